// MC6809 decoder frame shared by the core's entry points and its instruction
// set: instruction-stream fetch, the operand decoder (immediate, direct,
// indexed, extended), relative branch targets, and the disassembly text.
//
// Everything is templated on the execute flag X. With X true nothing is
// formatted and registers and memory change; with X false the text is built
// and no register, flag or memory byte changes. Both modes walk the same code,
// so what runs and what is shown cannot drift apart.
//
// One decode's working state is a Frame, a local of the decoder, so that the
// compiler holds the stream address and the two per-instruction flags in
// registers; the record's fetch_address, pc_loaded and address_only receive
// them when the instruction is done.
#pragma once

#include "cpu6809.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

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

template <class... Args> M6809_NOINLINE void appendFormat(const char* format, Args... args)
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

// ---- one decode ------------------------------------------------------------------

struct Frame {
    Cpu6809& c;
    uint32_t fetch_address; // next instruction-stream byte
    // The host byte behind fetch_address while the whole instruction lies in
    // one page of the memory cache (the bytes are then read straight from
    // there, as read8 would find them); null otherwise.
    const uint8_t* stream;
    bool pc_loaded;
    bool address_only;
};

// A stream byte outside the cached page: the rare case, kept out of line.
M6809_NOINLINE inline uint8_t fetchByte(Cpu6809& c, uint32_t address) { return readByte(c, address); }

M6809_INLINE uint8_t fetch(Frame& f)
{
    if (f.stream) {
        ++f.fetch_address;
        return *f.stream++;
    }
    return fetchByte(f.c, f.fetch_address++);
}

M6809_INLINE uint16_t fetchWord(Frame& f)
{
    uint16_t high = fetch(f);
    return static_cast<uint16_t>(high << 8 | fetch(f));
}

// ---- indexed addressing --------------------------------------------------------------

// The index register selected by postbyte bits 6-5, its letter appended.
template <bool X> M6809_INLINE uint16_t& gireg(Cpu6809& c, uint8_t postbyte)
{
    static const char letters[4][2] = {"X", "Y", "U", "S"};
    static constexpr size_t offsets[4] = {offsetof(Cpu6809, x), offsetof(Cpu6809, y), offsetof(Cpu6809, u),
                                          offsetof(Cpu6809, s)};
    const unsigned code = (postbyte >> 5) & 3;
    text<X>(letters[code]);
    return *reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(&c) + offsets[code]);
}

template <bool X> M6809_INLINE void modind(uint16_t& reg, int delta)
{
    if constexpr (X)
        reg = static_cast<uint16_t>(reg + delta);
}

// Fetches the postbyte and its offset bytes, appends the operand text, makes
// the register change (executing only) and returns the effective address;
// for the indirect forms the pointer stored there when executing.
template <bool X> M6809_INLINE uint32_t indexedAddress(Frame& f)
{
    Cpu6809& c = f.c;
    const uint8_t postbyte = fetch(f);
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
        const int offset = static_cast<int8_t>(fetch(f));
        textf<X>("%d,", offset);
        const uint16_t& reg = gireg<X>(c, postbyte);
        address = static_cast<uint16_t>(reg + offset);
        break;
    }
    case 0x9: {
        const int offset = static_cast<int16_t>(fetchWord(f));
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
        const int offset = static_cast<int8_t>(fetch(f));
        address = static_cast<uint16_t>(f.fetch_address + offset);
        textf<X>("$%4.4X,PCR", address);
        break;
    }
    case 0xD: {
        const int offset = static_cast<int16_t>(fetchWord(f));
        address = static_cast<uint16_t>(f.fetch_address + offset);
        textf<X>("$%4.4X,PCR", address);
        break;
    }
    case 0xF:
        address = fetchWord(f);
        textf<X>("$%4.4X", address);
        break;
    default: // 0x7, 0xA, 0xE: no such form; the register itself, nothing shown
        address = gireg<true>(c, postbyte);
        break;
    }
    if (indirect) {
        text<X>("]");
        if constexpr (X)
            return readWord(c, address);
    }
    return address;
}

// The indexed operand's text, kept out of line: only the executing decoder
// needs the indexed forms inline.
M6809_NOINLINE inline uint32_t indexedText(Frame& f) { return indexedAddress<false>(f); }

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
template <bool X> M6809_INLINE uint32_t effectiveAddress(Frame& f, uint8_t opcode)
{
    switch (addressingMode(opcode)) {
    case modeDirect: {
        const uint8_t offset = fetch(f);
        textf<X>("<$%2.2X", offset);
        return static_cast<uint32_t>(f.c.dp) << 8 | offset;
    }
    case modeIndexed:
        if constexpr (X)
            return indexedAddress<true>(f);
        else
            return indexedText(f);
    default: {
        const uint16_t address = fetchWord(f);
        textf<X>("$%4.4X", address);
        return address;
    }
    }
}

// The operand decoder. Immediate operands are returned in both modes; the
// other modes, when executing, return the effective address (address_only),
// the byte or word read there (read set), or store the value (read clear).
template <bool X> M6809_INLINE uint16_t prmode(Frame& f, uint8_t opcode, bool read, uint16_t value, bool word)
{
    if (addressingMode(opcode) == modeImmediate) {
        uint16_t operand = fetch(f);
        if (word) {
            operand = static_cast<uint16_t>(operand << 8 | fetch(f));
            textf<X>("#$%4.4X", operand);
        } else {
            textf<X>("#$%2.2X", operand);
        }
        return operand;
    }
    const uint32_t address = effectiveAddress<X>(f, opcode);
    if constexpr (!X)
        return 0;
    if (f.address_only)
        return static_cast<uint16_t>(address);
    if (read)
        return word ? readWord(f.c, address) : readByte(f.c, address);
    if (word)
        writeWord(f.c, address, value);
    else
        writeByte(f.c, address, static_cast<uint8_t>(value));
    return 0;
}

// A relative operand: one offset byte, or two for the long forms. Returns the
// target (16 bits) whether or not the branch is taken.
template <bool X> M6809_INLINE uint16_t ppcrel(Frame& f, bool longForm)
{
    int offset = longForm ? static_cast<int16_t>(fetchWord(f)) : static_cast<int8_t>(fetch(f));
    const uint16_t target = static_cast<uint16_t>(f.fetch_address + offset);
    textf<X>("$%4.4X", target);
    return target;
}

// The disassembling decoder: the text of the instruction at the address.
// Returns its length.
int32_t Disassemble(Cpu6809& c, uint32_t address);

} // namespace m6809
