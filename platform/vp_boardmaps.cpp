/*
 * Holds a constant table of memory segments for each board and turns such a table into the
 * segments of a board record. vpBoardMap picks the table and its length; vpAddBoardMap walks it in
 * order and creates the segments. Row order matters, because an alias needs the flash segment made
 * earlier in the same walk. A type without a table leaves the record as it came.
 */
#include "vp_boardmaps.h"

#include <cstring>

namespace {

// The rows meet without gaps: 0xE000 + 0x100 = 0xE100, and 0xE100 + 0x1F00 = 0x10000, the end of a
// 16-bit address space.
const vpBoardMapRow holmMap[] = {
    {vpSegmentRAM, 0x0000, 0xE000, "SRAM memory"},
    {vpSegmentIO, 0xE000, 0x100, "HOLM IO"},
    {vpSegmentROM, 0xE100, 0x1F00, "EPROM (E100-FFFF)"},
};
// Addresses 0x100 to 0xFFF belong to no row.
const vpBoardMapRow tarnMap[] = {
    {vpSegmentRAM, 0x0000, 0x100, "SRAM memory"},
    {vpSegmentIO, 0x1000, 0x1000, "TARN internal registers/external IO"},
    {vpSegmentRAM, 0x2000, 0x2000, "SRAM memory"},
    {vpSegmentROM, 0x4000, 0xC000, "FLASH block (4000-FFFF)"},
};
const vpBoardMapRow fellMap[] = {
    {vpSegmentIO, 0x0000, 0x400, "S12 internal registers"},
    {vpSegmentIO, 0x0400, 0xC00, "FELL external IO"},
    {vpSegmentRAM, 0x1000, 0x3000, "SRAM memory"},
    {vpSegmentROM, 0x4000, 0x4000, "FLASH block (4000-7FFF)"},
    {vpSegmentROM, 0x8000, 0x4000, "FLASH block (8000-BFFF)"},
    {vpSegmentROM, 0xC000, 0x4000, "FLASH block (C000-FFFF)"},
};
const vpBoardMapRow braeMap[] = {
    {vpSegmentRAM, 0x0, 0x80000, "SRAM memory (0-7FFFF)"},
    {vpSegmentROM, 0x100000, 0x20000, "FLASH memory (100000-11FFFF)"},
    {vpSegmentIO, 0x80000, 0x10000, "BRAE IO-area"},
    {vpSegmentIO, 0xFFFFF000, 0x800, "BRAE SIM40 module"},
};
// The I/O area ends one byte short of 0x420000.
const vpBoardMapRow skerryMap[] = {
    {vpSegmentRAM, 0x0, 0x40000, "SRAM memory (0-3FFFF)"},
    {vpSegmentROM, 0x300000, 0x10000, "ROM memory (300000-30FFFF)"},
    {vpSegmentIO, 0x3E0000, 0x3FFFF, "Skerry IO-area"},
};
// The RAM's name ends at 2001 BFFF although the segment reaches 0x2001FFFF.
const vpBoardMapRow cairnMap[] = {
    {vpSegmentIO, 0x40000000, 0x20000000, "STM32F407 peripherals"},
    {vpSegmentRAM, 0x20000000, 0x20000, "SRAM memory (2000 0000-2001 BFFF)"},
    {vpSegmentROM, 0x08000000, 0x100000, "FLASH block (800 0000-80F FFFF)"},
    {vpSegmentAlias, 0x0, 0x100000, "Block 0 boot"},
    {vpSegmentIO, 0xE0000000, 0x20000000, "ARM system registers"},
};

// N is deduced from the array, so the count follows when a row is added or removed.
template <size_t N> const vpBoardMapRow* rows(const vpBoardMapRow (&map)[N], int* count)
{
    *count = static_cast<int>(N);
    return map;
}

} // namespace

const vpBoardMapRow* vpBoardMap(int32_t type, int* count)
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

vPlatform* vpAddBoardMap(vPlatform* record, int32_t type)
{
    int count = 0;
    const vpBoardMapRow* map = vpBoardMap(type, &count);
    vpMemorySegment* flash = nullptr;
    for (int i = 0; i < count; ++i) {
        const vpBoardMapRow& row = map[i];
        if (row.kind == vpSegmentAlias) {
            // Without a flash segment there is no buffer to share. On Cairn the flash at
            // 0x08000000 appears again at 0.
            if (flash)
                vpAddAliasSegment(record, row.start, row.size, row.name, flash);
            continue;
        }
        vpMemorySegment* segment = vpAddSegment(record, row.kind, row.start, row.size, row.name);
        if (!segment) {
            if (row.kind & vpSegmentIO)
                continue; // an I/O window without a record is left out
            // Segments added so far go with the record, so the caller must not use its pointer
            // after a null result.
            vpFree_platform(record);
            return nullptr;
        }
        // Only Cairn's ROM is remembered in flash; an alias row in another board's map would be
        // skipped.
        if (row.kind == vpSegmentROM && type == vpTypeCairn) {
            std::memset(segment->buffer, 0xFF, row.size);
            flash = segment;
        }
    }
    return record;
}
