/*
 * Moves register values between the selected board's callbacks and the byte layout of the GDB
 * wire. currentLayout fetches the board's constant layout afresh on each use, so a change of board
 * takes effect at once. readRegs walks the layout's map and lets readReg append each field to
 * registerBuffer; writeReg takes a plain number, which registerValueFromWire recovers from wire
 * order. The remaining helpers swap words or reach the program counter without a layout.
 */
#include "gdb_registers.h"
#include "gdb_target_xml.h"

#include "vp_host.h"
#include "vplatform.h"

#include <cstdio>

uint8_t registerBuffer[gdbRegisterBufferSize];
int32_t registerBufferSize = 0;

namespace {

// Cairn: R0-R12, SP, LR, PC, then xPSR, MSP, PSP, CONTROL, FAULTMASK, BASEPRI,
// PRIMASK, S0-S31, FPSCR; positions 16 to 24 hold nothing.
const int32_t arm_registerMap[65] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    -1, -1, -1, -1, -1, -1, -1, -1, -1,
    25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64,
};
// Holm: X, Y, U, S, PC, D, CC, DP.
const int32_t holm_registerMap[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// Tarn: X, D, Y, SP, PC, D, D, CC (the sixth and seventh fields repeat D).
const int32_t hc11_registerMap[8] = {0, 1, 2, 3, 4, 1, 1, 7};
// Fell: the board's six registers.
const int32_t hc12_registerMap[6] = {0, 1, 2, 3, 4, 5};
// Skerry: D0-D7, A0-A7, USP, PC, SSP, SR.
const int32_t m68k_registerMap[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// Brae: as Skerry, then VBR, SFC, DFC.
const int32_t brae_registerMap[23] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// Each row gives map, entries, width and highest. The entries value must equal the length of its
// map, because readRegs trusts it as the index bound.
const GdbRegisterLayout cairnLayout{arm_registerMap, 65, 4, 64};
const GdbRegisterLayout holmLayout{holm_registerMap, 8, 2, 7};
const GdbRegisterLayout tarnLayout{hc11_registerMap, 8, 2, 7};
const GdbRegisterLayout fellLayout{hc12_registerMap, 6, 2, 5};
const GdbRegisterLayout skerryLayout{m68k_registerMap, 20, 4, 19};
const GdbRegisterLayout braeLayout{brae_registerMap, 23, 4, 22};

// Sets *record even when it is null. A non-null layout implies a non-null record, so callers test
// the layout alone.
const GdbRegisterLayout* currentLayout(vPlatform** record)
{
    *record = vpGetCurrentPlatformHandle();
    return *record ? gdbRegisterLayout((*record)->platform_type) : nullptr;
}

} // namespace

const GdbRegisterLayout* gdbRegisterLayout(int32_t platformType)
{
    switch (platformType) {
    case vpTypeCairn: return &cairnLayout;
    case vpTypeHolm: return &holmLayout;
    case vpTypeTarn: return &tarnLayout;
    case vpTypeFell: return &fellLayout;
    case vpTypeSkerry: return &skerryLayout;
    case vpTypeBrae: return &braeLayout;
    default: return nullptr;
    }
}

int32_t readReg(uint32_t number, uint8_t* out)
{
    vPlatform* record;
    const GdbRegisterLayout* layout = currentLayout(&record);
    if (!layout || number > static_cast<uint32_t>(layout->highest) || !record->regread)
        return 0;
    uint64_t value = 0;
    record->regread(record, number, &value);
    const int32_t width = layout->width;
    for (int32_t i = 0; i < width; ++i) {
        // Big-endian boards send the top byte first: with width 2, 0x1234 gives shifts 8 and 0, so
        // the bytes 0x12, 0x34. A little-endian board sends 0x34, 0x12.
        const int32_t shift = record->big_endian ? 8 * (width - 1 - i) : 8 * i;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
    return width;
}

int32_t writeReg(uint32_t number, uint64_t value)
{
    vPlatform* record;
    const GdbRegisterLayout* layout = currentLayout(&record);
    if (!layout || number > static_cast<uint32_t>(layout->highest))
        return 0;
    if (record->regwrite)
        record->regwrite(record, number, value);
    return 1;
}

uint64_t registerValueFromWire(uint64_t value, size_t digits)
{
    vPlatform* record;
    const GdbRegisterLayout* layout = currentLayout(&record);
    if (!layout || record->big_endian || digits != static_cast<size_t>(2 * layout->width))
        return value;
    // The digits were read as one number with the first byte on top. For width 4 the text 78563412
    // arrives as 0x78563412, and taking its lowest byte first rebuilds 0x12345678.
    uint64_t swapped = 0;
    for (int32_t i = 0; i < layout->width; ++i)
        swapped = swapped << 8 | ((value >> (8 * i)) & 0xFF);
    return swapped;
}

int32_t readRegs()
{
    // Cleared first, so the early return below leaves the buffer marked stale.
    registerBufferSize = 0;
    vPlatform* record;
    const GdbRegisterLayout* layout = currentLayout(&record);
    if (!layout)
        return -1;
    // The map of the board now selected bounds the walk, whatever board the
    // loaded description was made for.
    int32_t last = static_cast<int32_t>(targetLastRegIndex);
    if (last > layout->entries - 1)
        last = layout->entries - 1;
    int32_t size = 0;
    for (int32_t i = 0; i <= last; ++i) {
        // A skipped position takes no bytes: on Cairn, position 25 lands at offset 64, right after
        // the sixteen 4-byte registers before the gap, and the full block is 56 * 4 = 224 bytes.
        if (layout->map[i] < 0)
            continue;
        size += readReg(static_cast<uint32_t>(layout->map[i]), registerBuffer + size);
    }
    registerBufferSize = size;
    return 0;
}

uint32_t nativeToTarget32(uint32_t value)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (record && record->big_endian)
        return __builtin_bswap32(value);
    return value;
}

uint16_t nativeToTarget16(uint16_t value)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (record && record->big_endian)
        return __builtin_bswap16(value);
    return value;
}

void vpWritePC(uint64_t value)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record || !record->regwrite)
        return;
    const int32_t number = vpPCRegister(record->platform_type);
    // A negative number writes nothing; the cast would otherwise turn it into a huge register
    // number.
    if (number >= 0)
        record->regwrite(record, static_cast<uint32_t>(number), value);
}

const char* getCachedPC()
{
    // Room for "0x", sixteen hex digits and the NUL, 19 bytes in all.
    static char text[20];
    uint64_t pc = 0;
    vpReadPC(&pc);
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(pc));
    return text;
}
