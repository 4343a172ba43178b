// The board registry: one record per board, created at start-up through the
// program's allocator table, one of them selected.
#include "vplatform.h"

#include "vedavov.h"

#include <cstdlib>
#include <cstring>

vPlatform* platforms[vpRegistrySlots];
// Highest slot in use, so loops run up to and including it. Start-up leaves slot 0 empty, and
// index 0 stands for no selection.
int32_t nb_targets;
int32_t current_platform_index;

namespace {

// Indexed by board type, unlike platforms, which is indexed by registry slot.
vpAllocator allocators[vpRegistrySlots];

// Registry slots 1 to 6 hold the boards of these types.
constexpr vpPlatformType slotTypes[] = {vpTypeCairn, vpTypeFell, vpTypeTarn, vpTypeHolm, vpTypeBrae, vpTypeSkerry};

vPlatform* slotRecord(int32_t index)
{
    if (index < 0 || index > nb_targets || index >= vpRegistrySlots)
        return nullptr;
    return platforms[index];
}

} // namespace

void vpSetAllocators(const vpAllocator table[vpRegistrySlots])
{
    for (int i = 0; i < vpRegistrySlots; ++i)
        allocators[i] = table ? table[i] : nullptr;
}

// The allocator's result is passed on as it is, null included. vpTypeVoe is refused like a type
// with no allocator, and the unused record is freed.
vPlatform* allocate_platform(vpPlatformType type)
{
    // The record is large and must start zeroed; calloc gives both.
    void* raw = std::calloc(1, sizeof(vPlatform));
    if (!raw)
        return nullptr;
    vPlatform* record = new (raw) vPlatform();
    vpAllocator allocator = (type >= 0 && type < vpRegistrySlots && type != vpTypeVoe) ? allocators[type] : nullptr;
    if (!allocator) {
        vpFree_platform(record);
        return nullptr;
    }
    return allocator(record);
}

void vpFree_platform(vPlatform* record)
{
    if (!record)
        return;
    for (vpMemorySegment*& segment : record->segments) {
        if (!segment)
            continue;
        // An alias (0x8b) carries the 0x80 bit and shares its owner's buffer; freeing it here as
        // well would free the same block twice.
        if (segment->buffer && !(segment->kind & vpSegmentNotOwner))
            std::free(segment->buffer);
        std::free(segment);
        segment = nullptr;
    }
    std::free(record);
}

void vpStartPlatform()
{
    for (vPlatform*& slot : platforms)
        slot = nullptr;
    // Slot and type numbers differ: i = 1 puts type 7 (vpTypeFell) in slot 2. A board that cannot
    // be allocated leaves null in its slot, so code that walks the slots tests each one.
    for (int i = 0; i < 6; ++i)
        platforms[i + 1] = allocate_platform(slotTypes[i]);
    nb_targets = 6;
}

// The selected index is kept, but it resolves to null once the slots are cleared.
void vpStopPlatform()
{
    for (int i = 0; i <= nb_targets && i < vpRegistrySlots; ++i) {
        vpFree_platform(platforms[i]);
        platforms[i] = nullptr;
    }
}

vPlatform* vpSelectPlatform(int32_t index)
{
    if (index < 0 || index > nb_targets)
        index = 0;
    // The index is stored before the slot is looked at, so selecting an empty slot returns null
    // and still changes the selection.
    current_platform_index = index;
    return slotRecord(index);
}

// A name that is not found leaves the current selection alone, unlike an index out of range in
// vpSelectPlatform, which resets it to 0.
vPlatform* vpSelectPlatformByName(const char* name)
{
    if (!name)
        return nullptr;
    for (int32_t i = 1; i <= nb_targets && i < vpRegistrySlots; ++i) {
        if (platforms[i] && asciiCaseCompare(platforms[i]->name, name) == 0) {
            current_platform_index = i;
            return platforms[i];
        }
    }
    return nullptr;
}

vPlatform* vpSelectPlatformByType(vpPlatformType type)
{
    for (int32_t i = 1; i <= nb_targets && i < vpRegistrySlots; ++i) {
        if (platforms[i] && platforms[i]->platform_type == type) {
            current_platform_index = i;
            return platforms[i];
        }
    }
    return nullptr;
}

vPlatform* vpGetCurrentPlatformHandle() { return current_platform_index ? slotRecord(current_platform_index) : nullptr; }

vPlatform* vpGetPlatformHandle(int32_t index) { return slotRecord(index); }

int32_t vpGetCurrentPlatform() { return current_platform_index; }

int32_t vpGetPlatformType(int32_t index)
{
    vPlatform* record = index ? slotRecord(index) : nullptr;
    return record ? record->platform_type : 0;
}

int32_t vpGetCurrentTargetPlatformType()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    return record ? record->platform_type : 0;
}

vpMemorySegment* vpAddSegment(vPlatform* record, int32_t kind, uint64_t start, uint64_t size, const char* name)
{
    int slot = 0;
    while (slot < vpMaxSegments && record->segments[slot])
        ++slot;
    if (slot == vpMaxSegments)
        return nullptr;
    auto* segment = static_cast<vpMemorySegment*>(std::calloc(1, sizeof(vpMemorySegment)));
    if (!segment)
        return nullptr;
    if (!(kind & vpSegmentIO)) {
        segment->buffer = static_cast<uint8_t*>(std::calloc(1, size));
        if (!segment->buffer) {
            std::free(segment);
            return nullptr;
        }
    }
    segment->kind = kind;
    segment->start = start;
    segment->size = size;
    // At most 63 characters are copied; the zeroed struct supplies the final NUL.
    std::strncpy(segment->name, name ? name : "", sizeof segment->name - 1);
    // The segment enters the map only when complete, so a failed allocation leaves the map
    // unchanged. Where ranges overlap, the earlier entry wins.
    record->segments[slot] = segment;
    vpMemoryMapChanged(record);
    return segment;
}

vpMemorySegment* vpAddAliasSegment(vPlatform* record, uint64_t start, uint64_t size, const char* name, const vpMemorySegment* owner)
{
    // Asking for the I/O kind skips the buffer allocation; the real kind and the owner's buffer
    // are set afterwards. Byte n of the window is then byte n of the owner, whatever their start
    // addresses.
    vpMemorySegment* segment = vpAddSegment(record, vpSegmentIO, start, size, name); // no buffer of its own
    if (!segment)
        return nullptr;
    segment->kind = vpSegmentAlias;
    segment->buffer = owner ? owner->buffer : nullptr;
    // Kind and buffer changed after vpAddSegment emptied the cache, so it is emptied again.
    vpMemoryMapChanged(record);
    return segment;
}
