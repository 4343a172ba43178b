// HCS12 decoder frame shared by the core's entry points and its instruction
// set: instruction-stream fetch, the operand decoder (immediate, direct,
// extended, indexed), relative branch targets and the disassembly text.
//
// Everything is templated on the execute flag X. With X true nothing is
// formatted and registers and memory change; with X false the text is built
// and no register, flag or memory byte changes. Both modes walk the same
// code, so what runs and what is shown cannot drift apart.
#pragma once

#include "cpu_hcs12.h"

#include <cstdint>
#include <cstdio>

#if defined(__GNUC__)
#define HCS12_INLINE __attribute__((always_inline)) inline
#define HCS12_NOINLINE __attribute__((noinline))
#else
#define HCS12_INLINE inline
#define HCS12_NOINLINE
#endif

namespace hcs12 {

// ---- disassembly text ---------------------------------------------------------

// One instruction's text; a character is stored only while the fill index is
// at most 510, so the terminator always fits.
constexpr int32_t textCapacity = 512;
extern char disass_ptr[textCapacity];
extern int32_t disass_index;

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

template <bool X> HCS12_INLINE void text(const char* piece)
{
    if constexpr (!X)
        appendText(piece);
}

template <bool X, class... Args> HCS12_INLINE void textf(const char* format, Args... args)
{
    if constexpr (!X)
        appendFormat(format, args...);
}

// ---- memory ---------------------------------------------------------------------

inline vPlatform* board(CpuHcs12& c) { return c.hdr.platform; }

HCS12_INLINE uint8_t readByte(CpuHcs12& c, uint32_t address)
{
    uint8_t value;
    read8(board(c), address, &value); // unmapped bytes come back as 0xFF
    return value;
}

HCS12_INLINE void writeByte(CpuHcs12& c, uint32_t address, uint8_t value) { write8(board(c), address, value); }

// Operand accesses: the address is cut to 16 bits, the second byte of a word
// is not wrapped.
HCS12_INLINE uint16_t memacc(CpuHcs12& c, bool read, bool wide, uint16_t value, uint32_t address)
{
    address &= 0xFFFF;
    if (read) {
        if (!wide)
            return readByte(c, address);
        const uint16_t high = readByte(c, address);
        return static_cast<uint16_t>(high << 8 | readByte(c, address + 1));
    }
    if (wide) {
        writeByte(c, address, static_cast<uint8_t>(value >> 8));
        writeByte(c, address + 1, static_cast<uint8_t>(value));
    } else {
        writeByte(c, address, static_cast<uint8_t>(value));
    }
    return 0;
}

HCS12_INLINE uint8_t fetch(CpuHcs12& c)
{
    ++c.inst_cycles;
    return readByte(c, c.fetch_address++);
}

HCS12_INLINE uint16_t fetchWord(CpuHcs12& c)
{
    const uint16_t high = fetch(c);
    return static_cast<uint16_t>(high << 8 | fetch(c));
}

HCS12_INLINE uint16_t regD(const CpuHcs12& c) { return static_cast<uint16_t>(c.a << 8 | c.b); }

HCS12_INLINE void setD(CpuHcs12& c, uint16_t value)
{
    c.a = static_cast<uint8_t>(value >> 8);
    c.b = static_cast<uint8_t>(value);
}

// ---- indexed addressing -----------------------------------------------------------

// Number of extension bytes after an indexed postbyte.
constexpr int extensionBytes(uint8_t postbyte)
{
    if ((postbyte & 0xE0) != 0xE0)
        return 0;
    switch (postbyte & 0x07) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 2;
    default: return 0;
    }
}

inline const char* indexName(unsigned rr)
{
    static const char* const names[4] = {"X", "Y", "SP", "PC"};
    return names[rr & 3];
}

HCS12_INLINE uint16_t* indexRegister(CpuHcs12& c, unsigned rr)
{
    switch (rr & 3) {
    case 0: return &c.x;
    case 1: return &c.y;
    default: return &c.sp;
    }
}

// The base value of an index register; PC reads as the address the
// instruction's PC-relative operands count from: the byte `tail` bytes after
// this operand (the next instruction for ordinary instructions).
HCS12_INLINE uint16_t indexBase(CpuHcs12& c, unsigned rr, int tail)
{
    if ((rr & 3) == 3)
        return static_cast<uint16_t>(c.fetch_address + tail);
    return *indexRegister(c, rr);
}

// Fetches the postbyte and its extension bytes, appends the operand text,
// makes the register change (executing, and not on a read pass) and returns
// the effective address; for the indirect forms the pointer stored there
// when executing.
template <bool X> HCS12_NOINLINE uint32_t indexedAddress(CpuHcs12& c, int tail)
{
    const uint8_t xb = fetch(c);
    c.postbyte = xb;
    const unsigned rr = (xb >> 6) & 3;
    if (!(xb & 0x20)) { // 5-bit constant offset
        const int offset = static_cast<int>(xb & 0x0F) - static_cast<int>(xb & 0x10);
        c.inst_cycles += c.address_only ? 2 : 1;
        const uint16_t address = static_cast<uint16_t>(indexBase(c, rr, tail) + offset);
        if (rr == 3)
            textf<X>("$%4.4X,PC", address);
        else
            textf<X>("%d,%s", offset, indexName(rr));
        return address;
    }
    if ((xb & 0xE0) != 0xE0) { // auto increment or decrement
        const int amount = (xb & 0x08) ? static_cast<int>(xb & 0x0F) - 16 : static_cast<int>(xb & 0x0F) + 1;
        const bool post = (xb & 0x10) != 0;
        ++c.inst_cycles;
        if constexpr (!X) {
            appendFormat("%d,", amount < 0 ? -amount : amount);
            if (post)
                appendFormat("%s%c", indexName(rr), amount < 0 ? '-' : '+');
            else
                appendFormat("%c%s", amount < 0 ? '-' : '+', indexName(rr));
            return 0;
        } else {
            uint16_t& reg = *indexRegister(c, rr);
            const uint16_t changed = static_cast<uint16_t>(reg + amount);
            const uint16_t address = post ? reg : changed;
            if (!c.rmw)
                reg = changed;
            return address;
        }
    }
    const unsigned er = (xb >> 3) & 3; // 111rr...: the register field moves
    switch (xb & 0x07) {
    case 0:
    case 1: { // 9-bit constant offset
        const int offset = static_cast<int>(fetch(c)) - ((xb & 1) ? 256 : 0);
        if (c.address_only)
            ++c.inst_cycles;
        const uint16_t address = static_cast<uint16_t>(indexBase(c, er, tail) + offset);
        if (er == 3)
            textf<X>("$%4.4X,PC", address);
        else
            textf<X>("%d,%s", offset, indexName(er));
        return address;
    }
    case 2: { // 16-bit constant offset
        const uint16_t offset = fetchWord(c);
        if (c.address_only)
            ++c.inst_cycles;
        const uint16_t address = static_cast<uint16_t>(indexBase(c, er, tail) + offset);
        if (er == 3)
            textf<X>("$%4.4X,PC", address);
        else
            textf<X>("$%4.4X,%s", offset, indexName(er));
        return address;
    }
    case 3: { // 16-bit offset indirect
        const uint16_t offset = fetchWord(c);
        c.inst_cycles += 2;
        const uint16_t pointer = static_cast<uint16_t>(indexBase(c, er, tail) + offset);
        if (er == 3)
            textf<X>("[$%4.4X,PC]", pointer);
        else
            textf<X>("[$%4.4X,%s]", offset, indexName(er));
        if constexpr (X)
            return memacc(c, true, true, 0, pointer);
        return 0;
    }
    case 4:
    case 5:
    case 6: { // accumulator offset
        static const char* const acc[3] = {"A", "B", "D"};
        ++c.inst_cycles;
        textf<X>("%s,%s", acc[(xb & 7) - 4], indexName(er));
        const uint16_t base = indexBase(c, er, tail);
        switch (xb & 7) {
        case 4: return static_cast<uint16_t>(base + c.a);
        case 5: return static_cast<uint16_t>(base + c.b);
        default: return static_cast<uint16_t>(base + regD(c));
        }
    }
    default: { // accumulator D offset indirect
        c.inst_cycles += 4;
        textf<X>("[D,%s]", indexName(er));
        const uint16_t pointer = static_cast<uint16_t>(indexBase(c, er, tail) + regD(c));
        if constexpr (X)
            return memacc(c, true, true, 0, pointer);
        return 0;
    }
    }
}

// ---- operand decoder -----------------------------------------------------------------

enum : int {
    modeImmediate = 1,
    modeDirect = 2,
    modeExtended = 3,
    modeIndexed = 4,
};

// The effective address of a direct, extended or indexed operand, with its
// text. `tail` is the number of instruction bytes after the operand (for the
// PC base of indexed operands).
template <bool X> HCS12_INLINE uint32_t effectiveAddress(CpuHcs12& c, int mode, int tail)
{
    switch (mode) {
    case modeDirect: {
        const uint8_t offset = fetch(c);
        ++c.inst_cycles;
        textf<X>("<$%2.2X", offset);
        return 0x3000u + offset;
    }
    case modeExtended: {
        const uint16_t address = fetchWord(c);
        textf<X>("$%4.4X", address);
        return address;
    }
    default:
        return indexedAddress<X>(c, tail);
    }
}

// The operand decoder. Immediate operands are returned in every case; the
// other modes, when executing, return the effective address (address_only),
// the byte or word read there (read set), or store the value (read clear).
template <bool X> HCS12_INLINE uint16_t prmode(CpuHcs12& c, bool read, uint16_t value, bool wide, int mode, int tail = 0)
{
    if (mode == modeImmediate) {
        --c.inst_cycles;
        if (wide) {
            const uint16_t operand = fetchWord(c);
            textf<X>("#$%4.4X", operand);
            return operand;
        }
        const uint8_t operand = fetch(c);
        textf<X>("#$%2.2X", operand);
        return operand;
    }
    if (mode < modeImmediate || mode > modeIndexed)
        return 1;
    const uint32_t address = effectiveAddress<X>(c, mode, tail);
    if constexpr (!X)
        return 0;
    if (c.address_only)
        return static_cast<uint16_t>(address);
    return memacc(c, read, wide, value, address);
}

// A relative operand: one offset byte, or two for the long forms. Returns
// the target (16 bits) whether or not the branch is taken.
template <bool X> HCS12_INLINE uint16_t ppcrel(CpuHcs12& c, bool longForm)
{
    int offset;
    if (longForm) {
        offset = static_cast<int16_t>(fetchWord(c));
    } else {
        offset = static_cast<int8_t>(fetch(c));
        ++c.inst_cycles;
    }
    const uint16_t target = static_cast<uint16_t>(c.fetch_address + offset);
    textf<X>("$%4.4X", target);
    return target;
}

// The decoder: one instruction at the address. Returns its length.
template <bool X> int32_t Instruction(CpuHcs12& c, uint32_t address);
extern template int32_t Instruction<true>(CpuHcs12&, uint32_t);
extern template int32_t Instruction<false>(CpuHcs12&, uint32_t);

} // namespace hcs12
