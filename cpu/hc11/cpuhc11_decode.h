// BraeHC11 decoder frame shared by the entry points and the instruction set:
// instruction-stream fetch with the cycle model, the operand decoder and the
// disassembly text buffer.
//
// Everything is templated on the execute flag X. With X true nothing is
// formatted and registers and memory change; with X false the text is built
// and no register, flag or memory byte changes (the instruction's own bytes
// are still read). Both modes walk the same code, so what runs and what is
// shown cannot drift apart.
#pragma once

#include "cpuhc11.h"

#include <cstdint>
#include <cstdio>

#if defined(__GNUC__)
#define HC11_INLINE __attribute__((always_inline)) inline
#define HC11_NOINLINE __attribute__((noinline))
#else
#define HC11_INLINE inline
#define HC11_NOINLINE
#endif

namespace hc11 {

// ---- disassembly text -----------------------------------------------------

// One instruction's text; a character is stored only while the fill index is
// at most 510, so the terminator always fits.
constexpr int32_t textCapacity = 512;
extern char disass_ptr[textCapacity];
extern int32_t disass_index;
extern int32_t doprint;

inline void appendChar(char ch)
{
    if (disass_index <= textCapacity - 2)
        disass_ptr[disass_index++] = ch;
}

inline void appendText(const char* text)
{
    while (*text)
        appendChar(*text++);
}

template <class... Args> void appendFormat(const char* format, Args... args)
{
    char piece[32];
    std::snprintf(piece, sizeof piece, format, args...);
    appendText(piece);
}

template <bool X> HC11_INLINE void text(const char* piece)
{
    if constexpr (!X)
        appendText(piece);
}

template <bool X, class... Args> HC11_INLINE void textf(const char* format, Args... args)
{
    if constexpr (!X)
        appendFormat(format, args...);
}

// ---- memory -----------------------------------------------------------------

HC11_INLINE uint8_t readByte(CpuHC11& c, uint32_t address)
{
    uint8_t value;
    read8(c.hdr.platform, address, &value); // unmapped bytes come back as 0xFF
    return value;
}

HC11_INLINE void writeByte(CpuHC11& c, uint32_t address, uint8_t value) { write8(c.hdr.platform, address, value); }

// A word, high byte first; the second byte's address is not wrapped.
HC11_INLINE uint16_t readWord(CpuHC11& c, uint32_t address)
{
    const uint16_t high = readByte(c, address);
    return static_cast<uint16_t>(high << 8 | readByte(c, address + 1));
}

HC11_INLINE void writeWord(CpuHC11& c, uint32_t address, uint16_t value)
{
    writeByte(c, address, static_cast<uint8_t>(value >> 8));
    writeByte(c, address + 1, static_cast<uint8_t>(value));
}

// Every byte of the instruction stream costs one cycle.
HC11_INLINE uint8_t fetch(CpuHC11& c)
{
    ++c.inst_cycles;
    return readByte(c, c.fetch_address++);
}

HC11_INLINE uint16_t fetchWord(CpuHC11& c)
{
    const uint16_t high = fetch(c);
    return static_cast<uint16_t>(high << 8 | fetch(c));
}

// ---- operands ---------------------------------------------------------------

// Addressing mode in bits 5-4 of the opcodes 0x80 to 0xFF.
enum : unsigned {
    modeImmediate = 0,
    modeDirect = 1,
    modeIndexed = 2,
    modeExtended = 3,
};

// The effective address of a direct, indexed (by Y when iy) or extended
// operand, with its text and its cycles. Not reduced to 16 bits.
template <bool X> HC11_INLINE uint32_t effectiveAddress(CpuHC11& c, unsigned mode, bool iy)
{
    switch (mode) {
    case modeDirect: {
        const uint8_t address = fetch(c);
        c.inst_cycles += 1;
        textf<X>("<$%2.2X", address);
        return address;
    }
    case modeIndexed: {
        const uint8_t offset = fetch(c);
        if (iy) {
            c.inst_cycles += 3;
            textf<X>("%d,Y", offset);
            return static_cast<uint32_t>(c.Y) + offset;
        }
        c.inst_cycles += 2;
        textf<X>("%d,X", offset);
        return static_cast<uint32_t>(c.X) + offset;
    }
    default: {
        const uint16_t address = fetchWord(c);
        c.inst_cycles += 2;
        textf<X>("$%4.4X", address);
        return address;
    }
    }
}

// One operand by addressing mode (prmode): immediate data (8 or 16 bits), or
// the byte or word at the effective address, read only when executing.
template <bool X> HC11_INLINE uint16_t prmode(CpuHC11& c, unsigned mode, bool iy, bool word)
{
    if (mode == modeImmediate) {
        if (word) {
            const uint16_t value = fetchWord(c);
            textf<X>("#$%4.4X", value);
            return value;
        }
        const uint8_t value = fetch(c);
        textf<X>("#$%2.2X", value);
        return value;
    }
    const uint32_t address = effectiveAddress<X>(c, mode, iy);
    if constexpr (X)
        return word ? readWord(c, address) : readByte(c, address);
    return 0;
}

template <bool X> HC11_INLINE uint8_t operand8(CpuHC11& c, unsigned mode, bool iy)
{
    return static_cast<uint8_t>(prmode<X>(c, mode, iy, false));
}

template <bool X> HC11_INLINE uint16_t operand16(CpuHC11& c, unsigned mode, bool iy) { return prmode<X>(c, mode, iy, true); }

// A relative operand: the target, 16 bits, counted from the byte after the
// offset, with its text.
template <bool X> HC11_INLINE uint16_t ppcrel(CpuHC11& c)
{
    const int offset = static_cast<int8_t>(fetch(c));
    const uint16_t target = static_cast<uint16_t>(c.fetch_address + offset);
    textf<X>("$%4.4X", target);
    return target;
}

// The decoder: one instruction at the address. Returns its length.
template <bool X> int32_t Instruction(CpuHC11& c, uint32_t address);
extern template int32_t Instruction<true>(CpuHC11&, uint32_t);
extern template int32_t Instruction<false>(CpuHC11&, uint32_t);

} // namespace hc11
