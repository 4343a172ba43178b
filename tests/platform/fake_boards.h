// Small boards for the platform tests, installed through the registry's
// allocator table. Each has RAM, an I/O page, ROM and an alias of the ROM.
#pragma once

#include "vplatform.h"

#include <cstring>

namespace fake {

constexpr uint64_t ramStart = 0x0000, ramSize = 0x1000;
constexpr uint64_t ioStart = 0x1000, ioSize = 0x100;
constexpr uint64_t romStart = 0x2000, romSize = 0x1000;
constexpr uint64_t aliasStart = 0x8000;

// The I/O page decodes one register at 0x1000 (reads 0x5A, keeps the last
// write); other addresses are left alone, as a chip that does not decode them.
inline uint8_t ioRegister;
inline int ioReads, ioWrites;

inline void ioRead(vPlatform*, uint64_t address, uint32_t, uint8_t* buffer)
{
    ++ioReads;
    if (address == ioStart)
        buffer[0] = 0x5A;
}

inline void ioWrite(vPlatform*, uint64_t address, uint32_t, uint8_t* buffer)
{
    ++ioWrites;
    if (address == ioStart)
        ioRegister = buffer[0];
}

// Registers: 0 to 3 plain values; the program counter lives at the board's
// PC number.
struct Cpu {
    vpCpuHeader hdr;
    uint64_t regs[70];
};

inline void regread(vPlatform* p, uint32_t n, uint64_t* v)
{
    if (n < 70)
        *v = vpCpuState<Cpu>(p)->regs[n];
}

inline void regwrite(vPlatform* p, uint32_t n, uint64_t v)
{
    if (n < 70)
        vpCpuState<Cpu>(p)->regs[n] = v;
}

inline vPlatform* fill(vPlatform* p, vpPlatformType type, const char* name)
{
    p->type = p->platform_type = type;
    std::strcpy(p->name, name);
    p->big_endian = type != vpTypeCairn;
    vpCpuCreate<Cpu>(p);
    p->read = ioRead;
    p->write = ioWrite;
    p->regread = regread;
    p->regwrite = regwrite;
    if (type == vpTypeCairn) {
        // Cairn-like map for ELF loading: flash and RAM at their addresses.
        vpMemorySegment* flash = vpAddSegment(p, vpSegmentROM, 0x08000000, 0x100000, "flash");
        vpAddSegment(p, vpSegmentRAM, 0x20000000, 0x20000, "ram");
        vpAddAliasSegment(p, 0, 0x100000, "boot", flash);
        return p;
    }
    vpAddSegment(p, vpSegmentRAM, ramStart, ramSize, "ram");
    vpAddSegment(p, vpSegmentIO, ioStart, ioSize, "io");
    vpMemorySegment* rom = vpAddSegment(p, vpSegmentROM, romStart, romSize, "rom");
    vpAddAliasSegment(p, aliasStart, romSize, "alias", rom);
    return p;
}

inline vPlatform* cairn(vPlatform* p) { return fill(p, vpTypeCairn, "CAIRN"); }
inline vPlatform* holm(vPlatform* p) { return fill(p, vpTypeHolm, "HOLM"); }
inline vPlatform* skerry(vPlatform* p) { return fill(p, vpTypeSkerry, "SKERRY"); }
inline vPlatform* brae(vPlatform* p) { return fill(p, vpTypeBrae, "BRAE"); }
inline vPlatform* tarn(vPlatform* p) { return fill(p, vpTypeTarn, "TARN"); }
inline vPlatform* fell(vPlatform* p) { return fill(p, vpTypeFell, "FELL"); }

inline void install()
{
    const vpAllocator table[vpRegistrySlots] = {nullptr, cairn, nullptr, holm, skerry, brae, tarn, fell};
    vpSetAllocators(table);
}

// A registry of the six fake boards for the length of a test.
struct Registry {
    Registry()
    {
        install();
        current_platform_index = 0;
        vpStartPlatform();
    }
    ~Registry() { vpStopPlatform(); current_platform_index = 0; }
};

} // namespace fake
