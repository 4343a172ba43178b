// MC6809 decoder frame shared by the core's entry points and its instruction
// set: instruction-stream fetch, the operand decoder (immediate, direct,
// indexed, extended), relative branch targets, and the disassembly text.
//
// Everything is templated on the execute flag X. With X true nothing is
// formatted and registers and memory change; with X false the text is built
// and no register, flag or memory byte changes. Both modes walk the same code,
// so what runs and what is shown cannot drift apart.
#pragma once

#include "cpu6809.h"

#include <cstdint>
#include <cstdio>

#if defined(__GNUC__)
#define M6809_INLINE __attribute__((always_inline)) inline
#define M6809_NOINLINE __attribute__((noinline))
#else
#define M6809_INLINE inline
#define M6809_NOINLINE
#endif

namespace m6809 {

// ---- disassembly text ----------------------------------------------------------

// One instruction's text; a character is stored only while the fill index is at
// most 510, so the terminator always fits.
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

template <bool X> M6809_INLINE void text(const char* piece)
{
    if constexpr (!X)
        appendText(piece);
}

template <bool X, class... Args> M6809_INLINE void textf(const char* format, Args... args)
{
    if constexpr (!X)
        appendFormat(format, args...);
}

// ---- memory ----------------------------------------------------------------------

// The core runs only inside its board's record, so the memory helpers'
// check for a missing record can go.
inline vPlatform* board(Cpu6809& c)
{
    vPlatform* record = c.hdr.platform;
#if defined(__GNUC__)
    if (!record)
        __builtin_unreachable();
#endif
    return record;
}

M6809_INLINE uint8_t readByte(Cpu6809& c, uint32_t address)
{
    uint8_t value;
    read8(board(c), address, &value); // unmapped bytes come back as 0xFF
    return value;
}

M6809_INLINE void writeByte(Cpu6809& c, uint32_t address, uint8_t value) { write8(board(c), address, value); }

// A word in target order; the second byte's address is not wrapped.
M6809_INLINE uint16_t readWord(Cpu6809& c, uint32_t address)
{
    uint16_t high = readByte(c, address);
    return static_cast<uint16_t>(high << 8 | readByte(c, address + 1));
}

M6809_INLINE void writeWord(Cpu6809& c, uint32_t address, uint16_t value)
{
    writeByte(c, address, static_cast<uint8_t>(value >> 8));
    writeByte(c, address + 1, static_cast<uint8_t>(value));
}

M6809_INLINE uint8_t fetch(Cpu6809& c) { return readByte(c, c.fetch_address++); }

M6809_INLINE uint16_t fetchWord(Cpu6809& c)
{
    uint16_t high = fetch(c);
    return static_cast<uint16_t>(high << 8 | fetch(c));
}

// ---- indexed addressing --------------------------------------------------------------

// The index register selected by postbyte bits 6-5, its letter appended.
template <bool X> M6809_INLINE uint16_t& gireg(Cpu6809& c, uint8_t postbyte)
{
    static const char letters[4][2] = {"X", "Y", "U", "S"};
    const unsigned code = (postbyte >> 5) & 3;
    text<X>(letters[code]);
    switch (code) {
    case 0:
        return c.x;
    case 1:
        return c.y;
    case 2:
        return c.u;
    default:
        return c.s;
    }
}

template <bool X> M6809_INLINE void modind(uint16_t& reg, int delta)
{
    if constexpr (X)
        reg = static_cast<uint16_t>(reg + delta);
}

// Fetches the postbyte and its offset bytes, appends the operand text, makes
// the register change (executing only) and returns the effective address;
// for the indirect forms the pointer stored there when executing.
template <bool X> M6809_NOINLINE uint32_t indexedAddress(Cpu6809& c)
{
    const uint8_t postbyte = fetch(c);
    if (!(postbyte & 0x80)) {
        const int offset = static_cast<int>(postbyte & 0x0F) - static_cast<int>(postbyte & 0x10);
        textf<X>("%d,", offset);
        const uint16_t& reg = gireg<X>(c, postbyte);
        return static_cast<uint16_t>(reg + offset);
    }
    const bool indirect = (postbyte & 0x10) != 0;
    if (indirect)
        text<X>("[");
    uint16_t address = 0;
    switch (postbyte & 0x0F) {
    case 0x0: {
        text<X>(",");
        uint16_t& reg = gireg<X>(c, postbyte);
        text<X>("+");
        address = reg;
        modind<X>(reg, 1);
        break;
    }
    case 0x1: {
        text<X>(",");
        uint16_t& reg = gireg<X>(c, postbyte);
        text<X>("++");
        address = reg;
        modind<X>(reg, 2);
        break;
    }
    case 0x2: {
        text<X>(",-");
        uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg - 1);
        modind<X>(reg, -1);
        break;
    }
    case 0x3: {
        text<X>(",--");
        uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg - 2);
        modind<X>(reg, -2);
        break;
    }
    case 0x4:
        text<X>(",");
        address = gireg<X>(c, postbyte);
        break;
    case 0x5: {
        text<X>("B,");
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + static_cast<int8_t>(c.b));
        break;
    }
    case 0x6: {
        text<X>("A,");
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + static_cast<int8_t>(c.a));
        break;
    }
    case 0x8: {
        const int offset = static_cast<int8_t>(fetch(c));
        textf<X>("%d,", offset);
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + offset);
        break;
    }
    case 0x9: {
        const int offset = static_cast<int16_t>(fetchWord(c));
        textf<X>("%d,", offset);
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + offset);
        break;
    }
    case 0xB: {
        text<X>("D,");
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + (c.a << 8 | c.b));
        break;
    }
    case 0xC: {
        const int offset = static_cast<int8_t>(fetch(c));
        address = static_cast<uint16_t>(c.fetch_address + offset);
        textf<X>("$%4.4X,PCR", address);
        break;
    }
    case 0xD: {
        const int offset = static_cast<int16_t>(fetchWord(c));
        address = static_cast<uint16_t>(c.fetch_address + offset);
        textf<X>("$%4.4X,PCR", address);
        break;
    }
    case 0xF:
        address = fetchWord(c);
        textf<X>("$%4.4X", address);
        break;
    default: // 0x7, 0xA, 0xE: no such form; the register itself, nothing shown
        switch ((postbyte >> 5) & 3) {
        case 0: address = c.x; break;
        case 1: address = c.y; break;
        case 2: address = c.u; break;
        default: address = c.s; break;
        }
        break;
    }
    if (indirect) {
        text<X>("]");
        if constexpr (X)
            return readWord(c, address);
    }
    return address;
}

// ---- operand decoder ------------------------------------------------------------------

enum : uint8_t {
    modeImmediate = 0,
    modeDirect = 1,
    modeIndexed = 2,
    modeExtended = 3,
};

inline unsigned addressingMode(uint8_t opcode) { return (opcode >> 4) & 3; }

// The effective address of a direct, indexed or extended operand (the mode is
// bits 5-4 of the given opcode byte), with its text; register changes of the
// indexed forms happen here, once.
template <bool X> M6809_INLINE uint32_t effectiveAddress(Cpu6809& c, uint8_t opcode)
{
    switch (addressingMode(opcode)) {
    case modeDirect: {
        const uint8_t offset = fetch(c);
        textf<X>("<$%2.2X", offset);
        return static_cast<uint32_t>(c.dp) << 8 | offset;
    }
    case modeIndexed:
        return indexedAddress<X>(c);
    default: {
        const uint16_t address = fetchWord(c);
        textf<X>("$%4.4X", address);
        return address;
    }
    }
}

// The operand decoder. Immediate operands are returned in both modes; the
// other modes, when executing, return the effective address (address_only),
// the byte or word read there (read set), or store the value (read clear).
template <bool X> M6809_INLINE uint16_t prmode(Cpu6809& c, uint8_t opcode, bool read, uint16_t value, bool word)
{
    if (addressingMode(opcode) == modeImmediate) {
        uint16_t operand = fetch(c);
        if (word) {
            operand = static_cast<uint16_t>(operand << 8 | fetch(c));
            textf<X>("#$%4.4X", operand);
        } else {
            textf<X>("#$%2.2X", operand);
        }
        return operand;
    }
    const uint32_t address = effectiveAddress<X>(c, opcode);
    if constexpr (!X)
        return 0;
    if (c.address_only)
        return static_cast<uint16_t>(address);
    if (read)
        return word ? readWord(c, address) : readByte(c, address);
    if (word)
        writeWord(c, address, value);
    else
        writeByte(c, address, static_cast<uint8_t>(value));
    return 0;
}

// A relative operand: one offset byte, or two for the long forms. Returns the
// target (16 bits) whether or not the branch is taken.
template <bool X> M6809_INLINE uint16_t ppcrel(Cpu6809& c, bool longForm)
{
    int offset = longForm ? static_cast<int16_t>(fetchWord(c)) : static_cast<int8_t>(fetch(c));
    const uint16_t target = static_cast<uint16_t>(c.fetch_address + offset);
    textf<X>("$%4.4X", target);
    return target;
}

// The decoder: one instruction at the address. Returns its length.
template <bool X> int32_t Instruction(Cpu6809& c, uint32_t address);
extern template int32_t Instruction<true>(Cpu6809&, uint32_t);
extern template int32_t Instruction<false>(Cpu6809&, uint32_t);

} // namespace m6809
