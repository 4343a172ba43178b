// The board record and the board registry.
//
// Every part of the simulator and the IDE meets a lab computer through one
// record (tag_vPlatform): identity, run-control flags, program entry and load
// range, byte order, the CPU block, the peripheral chips, the memory map and
// the board's operation slots. The registry creates one record per board at
// start-up and keeps one of them selected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

struct tag_vPlatform;
typedef tag_vPlatform vPlatform;

// ---- board types and registry slots ------------------------------------------

typedef int32_t vpPlatformType;
enum : int32_t {
    vpTypeNone = 0,
    vpTypeCairn = 1,
    vpTypeVoe = 2,
    vpTypeHolm = 3,
    vpTypeSkerry = 4,
    vpTypeBrae = 5,
    vpTypeTarn = 6,
    vpTypeFell = 7,
};

typedef int32_t vpPlatformIndex;
enum : int32_t {
    vpIndexNone = 0,
    vpIndexCairn = 1,
    vpIndexFell = 2,
    vpIndexTarn = 3,
    vpIndexHolm = 4,
    vpIndexBrae = 5,
    vpIndexSkerry = 6,
};

constexpr int vpRegistrySlots = 8;
constexpr int vpMaxSegments = 32;

// ---- memory segments and requests ----------------------------------------------

enum : int32_t {
    vpSegmentRAM = 0x07,
    vpSegmentROM = 0x0b,
    vpSegmentAlias = 0x8b,
    vpSegmentIO = 0x10,
    vpSegmentWritable = 0x06, // a write is carried out where one of these bits is set
    vpSegmentNotOwner = 0x80, // the host buffer belongs to another segment
};

struct vpMemorySegment {
    int32_t kind;
    uint64_t size;
    char name[64];
    uint64_t start;
    uint8_t* buffer; // host bytes; none for I/O segments
};

enum : uint8_t {
    vpMemRead = 1,
    vpMemWrite = 2,
};

// Status codes of a memory access: on success the serving segment's kind.
enum : uint8_t {
    vpStatusUnmapped = 0x20,
    vpStatusBadSize = 0x40,
};

struct vpMemRequest {
    uint8_t op;
    uint8_t big_endian;
    uint8_t status;
    uint8_t count;
    uint32_t size;
    uint64_t address;
    uint8_t* buffer;
};

// ---- operation slots ----------------------------------------------------------

typedef void (*vpRestartOp)(vPlatform*);
typedef void (*vpResetOp)(vPlatform*);
typedef int32_t (*vpInstructionOp)(vPlatform*);
typedef int32_t (*vpDecodeOp)(vPlatform*, uint64_t address, char* text, int32_t size);
typedef void (*vpIoOp)(vPlatform*, uint64_t address, uint32_t length, uint8_t* buffer);
typedef void (*vpRegReadOp)(vPlatform*, uint32_t number, uint64_t* value);
typedef void (*vpRegWriteOp)(vPlatform*, uint32_t number, uint64_t value);
typedef void (*vpStepHookOp)(vPlatform*);
typedef int32_t (*vpIsIrqOp)(vPlatform*);
typedef void (*vpDoIrqOp)(vPlatform*);
// Syntax slots (IDE): a word, lower-cased and NUL-terminated, answers a
// directive code or 1 for a mnemonic or register, 0 otherwise; a character
// answers 1 when it starts a comment.
typedef int32_t (*vpSyntaxOp)(const char* word);
typedef int32_t (*vpCommentOp)(int32_t character);

// ---- CPU block and peripheral area ----------------------------------------------

// Common head of every core's state record. A core's record starts with this
// header and lives in the board record's CPU block (see vpCpuState).
struct vpCpuHeader {
    int32_t cpu_type;
    vPlatform* platform;
};

constexpr size_t vpCpuBlockSize = 8 * 1024;
constexpr size_t vpDevicesSize = 64 * 1024;

// Build options of a board (IDE): toolchain flags, own-assembler flags and
// the option strings for the GNU tools.
struct vpAssemblerOptions {
    uint8_t opt_create_listfile;
    uint8_t opt_print_warnings;
    uint8_t opt_print_symbol_table;
    uint8_t opt_nocase_sensitive;
    uint8_t opt_generate_S1;
    uint8_t opt_generate_S2;
    uint8_t opt_generate_S3;
    char gas_option_string[256];
    char ld_option_string[256];
    char objcopy_option_string[256];
    char objdump_option_string[256];
};

// ---- fast path of the sized accesses ------------------------------------------------
//
// The sized helpers (read8 to write32) carry every fetch and operand of the
// cores, so they first look in a small direct-mapped cache of 256-byte pages
// kept in the record: a page is cached only when one RAM, ROM or alias
// segment serves all of it under the table-order rule (it lies wholly inside
// that segment and no earlier segment touches the page). Everything else (I/O,
// unmapped addresses, pages shared by segments, an access that crosses a page
// boundary) takes the full search, which fills the cache on the way. A
// 16-bit address space fits the cache whole.
//
// Contract: vpAddSegment and vpAddAliasSegment empty the cache. Code that
// changes the segment table or a segment's start, size, kind or buffer in any
// other way calls vpMemoryMapChanged before the next access.
constexpr int vpPageShift = 8;
constexpr int vpPageCacheEntries = 256;

struct vpPageEntry {
    uint64_t tag;     // page number + 1; 0 marks an empty entry (a zeroed record has none)
    uintptr_t offset; // host address of a target byte of the page minus the target address
};

struct vpPageCache {
    vpPageEntry entries[vpPageCacheEntries];
    uint8_t kinds[vpPageCacheEntries]; // the serving segment's kind (the access's status)
};

// ---- the board record ----------------------------------------------------------

struct tag_vPlatform {
    int32_t type;
    char name[32];
    uint8_t break_on_io;
    uint8_t catch_mode;
    uint8_t goto_break;
    uint8_t break_hit;
    int32_t run_state;
    int32_t platform_type;
    int32_t always_one[2]; // set to 1 by the IDE's allocators
    uint64_t entry;
    uint64_t goto_address;
    uint64_t exc_return;
    uint64_t cycles;
    uint64_t cycle_sum;
    int32_t ignore_breaks;
    int32_t big_endian;
    uint64_t view_high, view_low, view_base, view_address_bytes;
    uint64_t load_low, load_end;
    uint64_t dasm_low, dasm_high, dasm_address;
    uint16_t instruction_unit, address_bits;
    double clock_hz;

    // IDE build settings.
    uint8_t opt_usegas;
    uint8_t opt_have_vexa_toolchain;
    uint8_t opt_have_gnu_toolchain;
    vpAssemblerOptions asOpt;

    // The core's state: a vpCpuHeader followed by the core's own fields.
    alignas(16) unsigned char cpu[vpCpuBlockSize];
    // The board's chips, laid out by each board.
    alignas(16) unsigned char devices[vpDevicesSize];

    vpMemorySegment* segments[vpMaxSegments];

    vpRestartOp restart;
    vpResetOp reset;
    vpInstructionOp Instruction;
    vpDecodeOp Decode;
    vpIoOp read;
    vpIoOp write;
    vpRegReadOp regread;
    vpRegWriteOp regwrite;
    vpStepHookOp preinstruction;
    vpStepHookOp postinstruction;
    vpIsIrqOp isirq;
    vpDoIrqOp doirq;

    vpSyntaxOp IsValidDirective;
    vpSyntaxOp IsValidMnemonic;
    vpSyntaxOp IsValidRegister;
    vpCommentOp IsCommentChar;

    // Optional gate of the pre- and post-instruction operations: a board whose
    // two operations only move bytes between its chips and linked device
    // windows (and do nothing while none is linked) points this at a count
    // that is 0 while no device is linked; vpStepPlatform then skips both
    // calls while it reads 0. Null (the default): both always run.
    const int32_t* device_links;

    // The memory access cache (see the sized helpers below); zeroed is empty.
    vpPageCache page_cache;
};

// The CPU block's header of any record.
inline vpCpuHeader* vpCpuHead(vPlatform* p) { return reinterpret_cast<vpCpuHeader*>(p->cpu); }

// The core state of type T in the record's CPU block. T begins with a
// vpCpuHeader member named hdr, has standard layout and fits the block.
template <class T> T* vpCpuState(vPlatform* p)
{
    static_assert(std::is_standard_layout<T>::value, "core state must be a plain record");
    static_assert(sizeof(T) <= vpCpuBlockSize, "core state does not fit the CPU block");
    return std::launder(reinterpret_cast<T*>(p->cpu));
}

// Starts the lifetime of a zeroed core state in the CPU block and fills the
// header; called by the board allocators.
template <class T> T* vpCpuCreate(vPlatform* p)
{
    static_assert(std::is_standard_layout<T>::value, "core state must be a plain record");
    static_assert(sizeof(T) <= vpCpuBlockSize, "core state does not fit the CPU block");
    T* state = new (p->cpu) T();
    state->hdr.cpu_type = p->platform_type;
    state->hdr.platform = p;
    return state;
}

// The board's chips of type T in the devices area (a plain record that fits).
template <class T> T* vpDevicesState(vPlatform* p)
{
    static_assert(std::is_standard_layout<T>::value, "device state must be a plain record");
    static_assert(sizeof(T) <= vpDevicesSize, "device state does not fit the devices area");
    return std::launder(reinterpret_cast<T*>(p->devices));
}

template <class T> T* vpDevicesCreate(vPlatform* p)
{
    static_assert(std::is_standard_layout<T>::value, "device state must be a plain record");
    static_assert(sizeof(T) <= vpDevicesSize, "device state does not fit the devices area");
    return new (p->devices) T();
}

// ---- registry ------------------------------------------------------------------

// A program's board allocators, indexed by board type (0 to 7). The simulator
// installs its own before vpStartPlatform, the IDE its own, tests theirs.
typedef vPlatform* (*vpAllocator)(vPlatform* zeroed);
void vpSetAllocators(const vpAllocator table[vpRegistrySlots]);

extern vPlatform* platforms[vpRegistrySlots];
extern int32_t nb_targets;
extern int32_t current_platform_index;

void vpStartPlatform();
void vpStopPlatform();
vPlatform* allocate_platform(vpPlatformType type);
void vpFree_platform(vPlatform* record);
vPlatform* vpSelectPlatform(int32_t index);
vPlatform* vpSelectPlatformByName(const char* name);
vPlatform* vpSelectPlatformByType(vpPlatformType type);
vPlatform* vpGetCurrentPlatformHandle();
vPlatform* vpGetPlatformHandle(int32_t index);
int32_t vpGetCurrentPlatform();
int32_t vpGetPlatformType(int32_t index);
int32_t vpGetCurrentTargetPlatformType();

// Helper for board allocators: a zeroed segment of the given kind in the next
// free entry of the map. RAM and ROM get a zeroed host buffer of their size.
// Returns the segment, or nullptr when the buffer could not be allocated (the
// caller then frees the whole record).
vpMemorySegment* vpAddSegment(vPlatform* record, int32_t kind, uint64_t start, uint64_t size, const char* name);
// An alias window over another segment's buffer (kind 0x8b).
vpMemorySegment* vpAddAliasSegment(vPlatform* record, uint64_t start, uint64_t size, const char* name, const vpMemorySegment* owner);

// ---- target memory ----------------------------------------------------------------

int32_t vpBlock(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer, int32_t read, uint8_t* status);
int32_t vpBlockRead(vPlatform* record, uint32_t address, uint32_t length, uint8_t* buffer);
int32_t vpBlockWrite(vPlatform* record, uint32_t address, uint32_t length, uint8_t* buffer);
int32_t vpMemAccess(vPlatform* record, vpMemRequest* request);
vpMemorySegment* vpMemoryType(vPlatform* record, uint64_t address);

// Empties the record's memory access cache; see vpPageCache for when.
void vpMemoryMapChanged(vPlatform* record);

// The full rules of the sized helpers: vpBlock's search, the first segment in
// table order that holds the whole access serves it, an I/O segment through
// the board's read or write slot (with the I/O break), a refusing segment ends
// a write. The result is the serving segment's kind, or 0x20 with all ones
// (0xFF, 0xFFFF, 0xFFFFFFFF) when none serves. Each fills the cache entry of
// the page it searched when that page qualifies. Called by the inline helpers
// below on a cache miss; the record is never null.
uint8_t vpRead8Search(vPlatform* record, uint64_t address, uint8_t* value);
uint8_t vpWrite8Search(vPlatform* record, uint64_t address, uint8_t value);
uint8_t vpReadSearch(vPlatform* record, uint64_t address, uint32_t size, uint32_t* value);
uint8_t vpWriteSearch(vPlatform* record, uint64_t address, uint32_t size, uint32_t value);

#if defined(__GNUC__)
#define VP_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define VP_ALWAYS_INLINE inline
#endif

namespace vp_detail {

// The cache entry of the page that holds all size bytes at the address, or
// null; with kind given, the serving segment's kind there too.
VP_ALWAYS_INLINE const vpPageEntry* cachedPage(vPlatform* record, uint64_t address, uint32_t size, uint8_t* kind)
{
    const uint64_t page = address >> vpPageShift;
    if (((address + size - 1) >> vpPageShift) != page)
        return nullptr;
    const uint32_t slot = static_cast<uint32_t>(page) & (vpPageCacheEntries - 1);
    const vpPageEntry* entry = &record->page_cache.entries[slot];
    if (entry->tag != page + 1)
        return nullptr;
    if (kind)
        *kind = record->page_cache.kinds[slot];
    return entry;
}

VP_ALWAYS_INLINE uint8_t* hostByte(const vpPageEntry* entry, uint64_t address)
{
    return reinterpret_cast<uint8_t*>(entry->offset + static_cast<uintptr_t>(address));
}

} // namespace vp_detail

// The host bytes behind size bytes at the address when they all lie in one
// page of the memory cache (plain memory: what read8 would return, with no
// chip behind them), else null. A core may read an instruction's bytes from
// there instead of calling read8 for each; the record is never null.
VP_ALWAYS_INLINE const uint8_t* vpCachedBytes(vPlatform* record, uint64_t address, uint32_t size)
{
    const vpPageEntry* entry = vp_detail::cachedPage(record, address, size, nullptr);
    if (!entry)
        return nullptr;
    const uint8_t* bytes = vp_detail::hostByte(entry, address);
#if defined(__GNUC__)
    if (!bytes) // a cached page lies in a segment's buffer
        __builtin_unreachable();
#endif
    return bytes;
}

VP_ALWAYS_INLINE uint8_t read8(vPlatform* record, uint64_t address, uint8_t* value)
{
    if (!record) {
        *value = 0xFF;
        return vpStatusUnmapped;
    }
    const uint64_t page = address >> vpPageShift;
    const uint32_t slot = static_cast<uint32_t>(page) & (vpPageCacheEntries - 1);
    const vpPageEntry& entry = record->page_cache.entries[slot];
    if (entry.tag == page + 1) {
        *value = *vp_detail::hostByte(&entry, address);
        return record->page_cache.kinds[slot];
    }
    return vpRead8Search(record, address, value);
}

VP_ALWAYS_INLINE uint8_t write8(vPlatform* record, uint64_t address, uint8_t value)
{
    if (!record)
        return vpStatusUnmapped;
    const uint64_t page = address >> vpPageShift;
    const uint32_t slot = static_cast<uint32_t>(page) & (vpPageCacheEntries - 1);
    const vpPageEntry& entry = record->page_cache.entries[slot];
    const uint8_t kind = record->page_cache.kinds[slot];
    if (entry.tag == page + 1 && (kind & vpSegmentWritable)) {
        *vp_detail::hostByte(&entry, address) = value;
        return kind;
    }
    return vpWrite8Search(record, address, value);
}

VP_ALWAYS_INLINE uint8_t read16(vPlatform* record, uint64_t address, uint16_t* value)
{
    if (!record) {
        *value = 0xFFFF;
        return vpStatusUnmapped;
    }
    uint8_t kind;
    if (const vpPageEntry* entry = vp_detail::cachedPage(record, address, 2, &kind)) {
        const uint8_t* p = vp_detail::hostByte(entry, address);
        *value = record->big_endian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
        return kind;
    }
    uint32_t wide;
    const uint8_t status = vpReadSearch(record, address, 2, &wide);
    *value = static_cast<uint16_t>(wide);
    return status;
}

VP_ALWAYS_INLINE uint8_t read32(vPlatform* record, uint64_t address, uint32_t* value)
{
    if (!record) {
        *value = 0xFFFFFFFFu;
        return vpStatusUnmapped;
    }
    uint8_t kind;
    if (const vpPageEntry* entry = vp_detail::cachedPage(record, address, 4, &kind)) {
        const uint8_t* p = vp_detail::hostByte(entry, address);
        if (record->big_endian)
            *value = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                     static_cast<uint32_t>(p[2]) << 8 | p[3];
        else
            *value = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                     static_cast<uint32_t>(p[1]) << 8 | p[0];
        return kind;
    }
    return vpReadSearch(record, address, 4, value);
}

VP_ALWAYS_INLINE uint8_t write16(vPlatform* record, uint64_t address, uint16_t value)
{
    if (!record)
        return vpStatusUnmapped;
    uint8_t kind;
    const vpPageEntry* entry = vp_detail::cachedPage(record, address, 2, &kind);
    if (entry && (kind & vpSegmentWritable)) {
        uint8_t* p = vp_detail::hostByte(entry, address);
        const int high = record->big_endian ? 0 : 1;
        p[high] = static_cast<uint8_t>(value >> 8);
        p[1 - high] = static_cast<uint8_t>(value);
        return kind;
    }
    return vpWriteSearch(record, address, 2, value);
}

VP_ALWAYS_INLINE uint8_t write32(vPlatform* record, uint64_t address, uint32_t value)
{
    if (!record)
        return vpStatusUnmapped;
    uint8_t kind;
    const vpPageEntry* entry = vp_detail::cachedPage(record, address, 4, &kind);
    if (entry && (kind & vpSegmentWritable)) {
        uint8_t* p = vp_detail::hostByte(entry, address);
        if (record->big_endian) {
            p[0] = static_cast<uint8_t>(value >> 24);
            p[1] = static_cast<uint8_t>(value >> 16);
            p[2] = static_cast<uint8_t>(value >> 8);
            p[3] = static_cast<uint8_t>(value);
        } else {
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            p[3] = static_cast<uint8_t>(value >> 24);
        }
        return kind;
    }
    return vpWriteSearch(record, address, 4, value);
}


// ---- one simulation step ----------------------------------------------------------

// Inputs from the device windows into the chips, one instruction, outputs to
// the device windows. Returns the execute operation's result (the instruction's
// length; 0 when the core cannot go on). The run loop and single step of the
// server and the tests all step a board through this.
//
// A board that sets device_links has both device operations skipped while no
// device is linked, so a run with no device window costs the execute
// operation alone. The test reads the count that vpDeviceGate gives: the
// board's own, or a constant 1 for a board without a gate. A run loop looks it
// up once per run (a board's gate does not move while it runs) and then pays
// one load per instruction.
inline const int32_t* vpDeviceGate(const vPlatform* record)
{
    static const int32_t always = 1;
    return record->device_links ? record->device_links : &always;
}

inline int32_t vpStepPlatform(vPlatform* record, const int32_t* gate)
{
    const bool moves = *gate != 0;
    if (moves && record->preinstruction)
        record->preinstruction(record);
    int32_t length = record->Instruction(record);
    if (moves && record->postinstruction)
        record->postinstruction(record);
    return length;
}

inline int32_t vpStepPlatform(vPlatform* record) { return vpStepPlatform(record, vpDeviceGate(record)); }

// ---- program loaders ----------------------------------------------------------------

int32_t vpLoadFile(const char* path, uint64_t unused);
int32_t load_s19(vPlatform* record, const char* path);
// Why the last load was refused ("no data record", ...); empty after a load
// that succeeded.
const char* vpLoadFailure();
