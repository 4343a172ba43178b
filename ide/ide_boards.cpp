#include "ide_boards.h"

#include "asmnem.h"
#include "cpu6809.h"
#include "options.h"

#include <cstring>

namespace ide {

namespace {

// Register operations of the boards whose cores have not landed yet: the
// record's slots stay empty until each core brings its own pair (Tarn
// cpuHC11_*, Fell cpuHCS12_*, Skerry cpu68k_*, Brae cpu32_*, Cairn
// cairn_target_*), which then go in here.
constexpr vpRegReadOp noRegRead = nullptr;
constexpr vpRegWriteOp noRegWrite = nullptr;

struct BoardIdentity {
    int32_t type;
    const char* name;
    const char* cpu;
    double clock;
    bool bigEndian;
    vpRegReadOp regread;
    vpRegWriteOp regwrite;
    uint64_t viewHigh, viewLow, viewBase, viewAddressBytes;
    vpSyntaxOp directive, mnemonic, reg;
    vpCommentOp comment;
};

const BoardIdentity holm = {vpTypeHolm, "HOLM", "Motorola MC6809", 1000000.0, true, cpu6809_regread, cpu6809_regwrite,
                            0xFFFF, 0, 0x1000, 2, cpu6809_IsValidDirective, cpu6809_IsValidMnemonic,
                            cpu6809_IsValidRegister, cpu6809_IsCommentChar};
const BoardIdentity tarn = {vpTypeTarn, "TARN", "Motorola BraeHC11", 1000000.0, true, noRegRead, noRegWrite,
                            0xFFFF, 0, 0x2000, 2, cpuHC11_IsValidDirective, cpuHC11_IsValidMnemonic,
                            cpuHC11_IsValidRegister, cpuHC11_IsCommentChar};
const BoardIdentity fell = {vpTypeFell, "FELL", "Freescale S12", 25000000.0, true, noRegRead, noRegWrite,
                            0xFFFF, 0, 0x1000, 2, cpuHCS12_IsValidDirective, cpuHCS12_IsValidMnemonic,
                            cpuHCS12_IsValidRegister, cpuHCS12_IsCommentChar};
const BoardIdentity brae = {vpTypeBrae, "BRAE", "Motorola CPU32", 25000000.0, true, noRegRead, noRegWrite,
                            0xFFFF, 0, 0x2000, 2, cpu68k_IsValidDirective, cpu68k_IsValidMnemonic,
                            cpu68k_IsValidRegister, cpu68k_IsCommentChar};
const BoardIdentity skerry = {vpTypeSkerry, "SKERRY", "Motorola MC68000", 8000000.0, true, noRegRead, noRegWrite,
                              0xFFFF, 0, 0x4000, 2, cpu68k_IsValidDirective, cpu68k_IsValidMnemonic,
                              cpu68k_IsValidRegister, cpu68k_IsCommentChar};
const BoardIdentity cairn = {vpTypeCairn, "CAIRN", "ARM", 168000000.0, false, noRegRead, noRegWrite,
                             0xFFFFFFFF, 0, 0x20000000, 4, ARM_IsValidDirective, ARM_IsValidMnemonic,
                             ARM_IsValidRegister, ARM_IsCommentChar};

const MapRow holmMap[] = {
    {vpSegmentRAM, 0x0000, 0xE000, "SRAM memory"},
    {vpSegmentIO, 0xE000, 0x100, "HOLM IO"},
    {vpSegmentROM, 0xE100, 0x1F00, "EPROM (E100-FFFF)"},
};
const MapRow tarnMap[] = {
    {vpSegmentRAM, 0x0000, 0x100, "SRAM memory"},
    {vpSegmentIO, 0x1000, 0x1000, "TARN internal registers/external IO"},
    {vpSegmentRAM, 0x2000, 0x2000, "SRAM memory"},
    {vpSegmentROM, 0x4000, 0xC000, "FLASH block (4000-FFFF)"},
};
const MapRow fellMap[] = {
    {vpSegmentIO, 0x0000, 0x400, "S12 internal registers"},
    {vpSegmentIO, 0x0400, 0xC00, "FELL external IO"},
    {vpSegmentRAM, 0x1000, 0x3000, "SRAM memory"},
    {vpSegmentROM, 0x4000, 0x4000, "FLASH block (4000-7FFF)"},
    {vpSegmentROM, 0x8000, 0x4000, "FLASH block (8000-BFFF)"},
    {vpSegmentROM, 0xC000, 0x4000, "FLASH block (C000-FFFF)"},
};
const MapRow braeMap[] = {
    {vpSegmentRAM, 0x0, 0x80000, "SRAM memory (0-7FFFF)"},
    {vpSegmentROM, 0x100000, 0x20000, "FLASH memory (100000-11FFFF)"},
    {vpSegmentIO, 0x80000, 0x10000, "BRAE IO-area"},
    {vpSegmentIO, 0xFFFFF000, 0x800, "BRAE SIM40 module"},
};
// The I/O area ends one byte short of 0x420000, as on the simulator.
const MapRow skerryMap[] = {
    {vpSegmentRAM, 0x0, 0x40000, "SRAM memory (0-3FFFF)"},
    {vpSegmentROM, 0x300000, 0x10000, "ROM memory (300000-30FFFF)"},
    {vpSegmentIO, 0x3E0000, 0x3FFFF, "Skerry IO-area"},
};
// The boot alias shares the flash buffer, which reads 0xFF like erased flash.
const MapRow cairnMap[] = {
    {vpSegmentIO, 0x40000000, 0x20000000, "STM32F407 peripherals"},
    {vpSegmentRAM, 0x20000000, 0x20000, "SRAM memory (2000 0000-2001 BFFF)"},
    {vpSegmentROM, 0x08000000, 0x100000, "FLASH block (800 0000-80F FFFF)"},
    {vpSegmentAlias, 0x0, 0x100000, "Block 0 boot"},
    {vpSegmentIO, 0xE0000000, 0x20000000, "ARM system registers"},
};

template <size_t N> const MapRow* rows(const MapRow (&map)[N], int* count)
{
    *count = static_cast<int>(N);
    return map;
}

vPlatform* fill(vPlatform* record, const BoardIdentity& id)
{
    record->type = id.type;
    record->platform_type = id.type;
    std::strncpy(record->name, id.name, sizeof record->name - 1);
    record->clock_hz = id.clock;
    record->big_endian = id.bigEndian ? 1 : 0;
    record->always_one[0] = 1;
    record->always_one[1] = 1;
    if (id.type == vpTypeHolm) {
        // The MC6809 register operations read the core's own record.
        Cpu6809* cpu = vpCpuCreate<Cpu6809>(record);
        std::strncpy(cpu->cpu_name, id.cpu, sizeof cpu->cpu_name - 1);
    } else {
        vpCpuHeader* head = vpCpuHead(record);
        head->cpu_type = id.type;
        head->platform = record;
    }
    record->regread = id.regread;
    record->regwrite = id.regwrite;
    record->IsValidDirective = id.directive;
    record->IsValidMnemonic = id.mnemonic;
    record->IsValidRegister = id.reg;
    record->IsCommentChar = id.comment;

    record->view_high = id.viewHigh;
    record->view_low = id.viewLow;
    record->view_base = id.viewBase;
    record->view_address_bytes = id.viewAddressBytes;
    if (id.type == vpTypeSkerry) {
        record->instruction_unit = 2;
        record->address_bits = 32;
    }

    setDefaultAssemblerOptions(record);

    int count = 0;
    const MapRow* map = boardMap(id.type, &count);
    vpMemorySegment* flash = nullptr;
    for (int i = 0; i < count; ++i) {
        const MapRow& row = map[i];
        vpMemorySegment* segment = nullptr;
        if (row.kind == vpSegmentAlias) {
            if (!flash)
                continue; // made only together with the segment whose buffer it shares
            segment = vpAddAliasSegment(record, row.start, row.size, row.name, flash);
        } else {
            segment = vpAddSegment(record, row.kind, row.start, row.size, row.name);
            if (!segment && !(row.kind & vpSegmentIO)) {
                vpFree_platform(record);
                return nullptr;
            }
        }
        if (segment && row.kind == vpSegmentROM && id.type == vpTypeCairn) {
            std::memset(segment->buffer, 0xFF, row.size);
            flash = segment;
        }
    }
    return record;
}

} // namespace

const MapRow* boardMap(int32_t type, int* count)
{
    switch (type) {
    case vpTypeHolm: return rows(holmMap, count);
    case vpTypeTarn: return rows(tarnMap, count);
    case vpTypeFell: return rows(fellMap, count);
    case vpTypeBrae: return rows(braeMap, count);
    case vpTypeSkerry: return rows(skerryMap, count);
    case vpTypeCairn: return rows(cairnMap, count);
    default: *count = 0; return nullptr;
    }
}

vPlatform* holm_allocate_platform(vPlatform* record) { return fill(record, holm); }
vPlatform* tarn_allocate_platform(vPlatform* record) { return fill(record, tarn); }
vPlatform* fell_allocate_platform(vPlatform* record) { return fill(record, fell); }
vPlatform* brae_allocate_platform(vPlatform* record) { return fill(record, brae); }
vPlatform* skerry_allocate_platform(vPlatform* record) { return fill(record, skerry); }
vPlatform* cairn_allocate_platform(vPlatform* record) { return fill(record, cairn); }

void installBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeCairn] = cairn_allocate_platform;
    table[vpTypeHolm] = holm_allocate_platform;
    table[vpTypeSkerry] = skerry_allocate_platform;
    table[vpTypeBrae] = brae_allocate_platform;
    table[vpTypeTarn] = tarn_allocate_platform;
    table[vpTypeFell] = fell_allocate_platform;
    vpSetAllocators(table);
}

} // namespace ide

namespace {

vPlatform* selectedBoard()
{
    if (current_platform_index < 0 || current_platform_index >= vpRegistrySlots)
        return nullptr;
    return platforms[current_platform_index];
}

} // namespace

int32_t IsValidDirective(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidDirective && board->IsValidDirective(word) ? 1 : 0;
}

int32_t IsValidMnemonic(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidMnemonic ? board->IsValidMnemonic(word) : 0;
}

int32_t IsValidRegister(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidRegister ? board->IsValidRegister(word) : 0;
}

int32_t IsCommentChar(int32_t character)
{
    vPlatform* board = selectedBoard();
    return board && board->IsCommentChar ? board->IsCommentChar(character) : 0;
}
