// Shared pieces of the MC68000/CPU32 core: the step context, operand reader
// and writer, text writers and flag helpers. Private to cpu/m68k.
#pragma once

#include "cpu68k.h"

#include <cstdint>

namespace m68k {

// One pass of the decoder over one instruction.
struct Step {
    vPlatform* rec;
    Cpu68k* s;
    bool exec;
    bool dis;
};

typedef void (*Handler)(Step&);
// The handler of every first word, built once.
extern Handler opcodeTable[0x10000];
void buildOpcodeTable();

inline uint32_t sizeMask(int size) { return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
inline uint32_t signBit(int size) { return size == 1 ? 0x80u : size == 2 ? 0x8000u : 0x80000000u; }
inline uint32_t signExtend(uint32_t v, int size)
{
    return size == 1 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)))
           : size == 2 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)))
                       : v;
}
// Size field (bits 7-6): 0 byte, 1 word, 2 long; 3 gives 0.
inline int sizeField(uint16_t op)
{
    static const int sizes[4] = {1, 2, 4, 0};
    return sizes[(op >> 6) & 3];
}

// ---- memory ----------------------------------------------------------------------
inline bool served(uint8_t status) { return status != vpStatusUnmapped && status != vpStatusBadSize; }

// One big-endian access; false when no memory serves it or the board raised
// an address error during it (which ends the instruction like a failed
// access). A failed read gives all ones.
inline bool memRead(vPlatform* record, Cpu68k* s, uint32_t address, uint32_t* value, int size)
{
    const uint8_t before = s->pc_changed;
    bool ok;
    if (size == 1) {
        uint8_t b;
        ok = served(read8(record, address, &b));
        *value = b;
    } else if (size == 2) {
        uint16_t w;
        ok = served(read16(record, address, &w));
        *value = w;
    } else {
        ok = served(read32(record, address, value));
    }
    if (!ok || s->pc_changed != before) {
        *value = 0xFFFFFFFFu;
        return false;
    }
    return true;
}

inline bool memWrite(vPlatform* record, Cpu68k* s, uint32_t address, uint32_t value, int size)
{
    const uint8_t before = s->pc_changed;
    uint8_t status;
    if (size == 1)
        status = write8(record, address, static_cast<uint8_t>(value));
    else if (size == 2)
        status = write16(record, address, static_cast<uint16_t>(value));
    else
        status = write32(record, address, value);
    return served(status) && s->pc_changed == before;
}

// ---- execution side -----------------------------------------------------------
// The next extension word or long word; advances fetch_pc also when the read
// fails (all ones then).
inline uint32_t fetch(Step& m, int size)
{
    uint32_t value;
    memRead(m.rec, m.s, m.s->fetch_pc, &value, size);
    m.s->fetch_pc += static_cast<uint32_t>(size);
    return value;
}
bool get_ea(Step& m, int mode, int reg, int size);
bool put_ea(Step& m, int mode, int reg, int size);
// Advances fetch_pc over the operand's extension words without any memory
// access (for instructions that are only skipped or reported).
void skip_ea(Step& m, int mode, int reg, int size);

// The reader and writer specialised on mode and size, for the handlers that
// run most (MOVE): the register and simple memory modes inline, the others
// through get_ea and put_ea. The same rules; only for operands read and
// written with ea_resolved clear.
template <int Mode, int Size> inline bool getEaFast(Step& m, int reg)
{
    Cpu68k* s = m.s;
    uint32_t v;
    if constexpr (Mode == 0) {
        v = s->d[reg];
    } else if constexpr (Mode == 1) {
        v = s->a[reg];
    } else if constexpr (Mode >= 2 && Mode <= 5) {
        const uint32_t step = (Size == 1 && reg == 7) ? 2u : static_cast<uint32_t>(Size);
        uint32_t address;
        if constexpr (Mode == 2 || Mode == 3) {
            address = s->a[reg];
        } else if constexpr (Mode == 4) {
            address = s->a[reg] - step;
            m68kSetA(s, reg, address);
        } else {
            address = s->a[reg] + signExtend(fetch(m, 2), 2);
        }
        s->ea = address;
        if (!memRead(m.rec, s, address, &v, Size))
            return false;
        if constexpr (Mode == 3)
            m68kSetA(s, reg, address + step);
    } else {
        return get_ea(m, Mode, reg, Size);
    }
    if (Size != 4 && (v & signBit(Size)))
        v = signExtend(v, Size);
    s->operand = v;
    return true;
}

template <int Mode, int Size> inline bool putEaFast(Step& m, int reg)
{
    Cpu68k* s = m.s;
    if constexpr (Mode == 0) {
        const uint32_t mask = sizeMask(Size);
        s->d[reg] = (s->d[reg] & ~mask) | (s->operand & mask);
        return true;
    } else if constexpr (Mode == 1) {
        if (Size != 1)
            m68kSetA(s, reg, Size == 2 ? signExtend(s->operand, 2) : s->operand);
        return true;
    } else if constexpr (Mode >= 2 && Mode <= 5) {
        const uint32_t step = (Size == 1 && reg == 7) ? 2u : static_cast<uint32_t>(Size);
        uint32_t address;
        if constexpr (Mode == 2 || Mode == 3) {
            address = s->a[reg];
        } else if constexpr (Mode == 4) {
            address = s->a[reg] - step;
            m68kSetA(s, reg, address);
        } else {
            address = s->a[reg] + signExtend(fetch(m, 2), 2);
        }
        s->ea = address;
        if (!memWrite(m.rec, s, address, s->operand, Size))
            return false;
        if constexpr (Mode == 3)
            m68kSetA(s, reg, address + step);
        return true;
    } else {
        return put_ea(m, Mode, reg, Size);
    }
}

// Flags: N and Z from the result, V and C cleared, X kept.
inline void flagsLogic(Cpu68k* s, uint32_t r, int size)
{
    uint16_t f = 0;
    if (!(r & sizeMask(size)))
        f |= srZ;
    if (r & signBit(size))
        f |= srN;
    s->sr = static_cast<uint16_t>((s->sr & ~0x0F) | f);
}
// Add: X N Z V C.
inline void flagsAdd(Cpu68k* s, uint32_t src, uint32_t dst, uint32_t r, int size)
{
    const uint32_t m = signBit(size);
    const bool S = src & m, D = dst & m, R = r & m;
    uint16_t f = 0;
    if ((S && D) || (!R && (S || D)))
        f |= srC | srX;
    if ((S && D && !R) || (!S && !D && R))
        f |= srV;
    if (R)
        f |= srN;
    if (!(r & sizeMask(size)))
        f |= srZ;
    s->sr = static_cast<uint16_t>((s->sr & ~0x1F) | f);
}
// Subtract (r = dst - src): N Z V C, and X = C when withX.
inline void flagsSub(Cpu68k* s, uint32_t src, uint32_t dst, uint32_t r, int size, bool withX)
{
    const uint32_t m = signBit(size);
    const bool S = src & m, D = dst & m, R = r & m;
    uint16_t f = 0;
    const bool c = (S && !D) || (R && !D) || (S && R);
    if (c)
        f |= srC;
    if ((!S && D && !R) || (S && !D && R))
        f |= srV;
    if (R)
        f |= srN;
    if (!(r & sizeMask(size)))
        f |= srZ;
    if (withX)
        s->sr = static_cast<uint16_t>((s->sr & ~0x1F) | f | (c ? srX : 0));
    else
        s->sr = static_cast<uint16_t>((s->sr & ~0x0F) | f);
}

// The condition tests of Bcc, DBcc, Scc and TRAPcc.
inline bool checkCond(uint16_t sr, int condition)
{
    const bool C = sr & srC, V = sr & srV, Z = sr & srZ, N = sr & srN;
    switch (condition) {
    case 0: return true;
    case 1: return false;
    case 2: return !C && !Z;
    case 3: return C || Z;
    case 4: return !C;
    case 5: return C;
    case 6: return !Z;
    case 7: return Z;
    case 8: return !V;
    case 9: return V;
    case 10: return !N;
    case 11: return N;
    case 12: return N == V;
    case 13: return N != V;
    case 14: return !Z && N == V;
    case 15: return Z || N != V;
    default: return false;
    }
}

// Installs a new SR; leaving supervisor mode exchanges the stack pointers.
// Bits of SR that exist: T1 S I2-I0 X N Z V C, and T0 on the CPU32.
inline uint16_t srMask(const Cpu68k* s) { return s->cpu32 ? 0xE71F : 0xA71F; }
inline void setCCR(Cpu68k* s, uint32_t value) { s->sr = static_cast<uint16_t>((s->sr & 0xFF00) | (value & 0x1F)); }

inline void setSR(Cpu68k* s, uint16_t value)
{
    const bool wasSuper = s->sr & srS;
    value &= srMask(s);
    s->sr = value;
    if (wasSuper && !(value & srS)) {
        s->ssp = s->a[7];
        s->a[7] = s->usp;
    } else if (!wasSuper && (value & srS)) {
        s->usp = s->a[7];
        s->a[7] = s->ssp;
    }
}

// The privilege test of the supervisor instructions: false (and the
// privilege violation taken) in user mode.
bool supervisor(Step& m);

// ---- text side -------------------------------------------------------------------
void putd(const char* text);
void putc(char c);
void puthex(uint32_t v); // upper case, no leading zeros
void putdreg(int n);
void putareg(int n);
void putreg(int n); // 0-7 D, 8-15 A
void putsize(int size);
void put_smask(uint16_t mask);
void put_rmask(uint16_t mask);
uint16_t dword(Step& m); // next word of the text side
uint32_t dlong(Step& m);
void printea(Step& m, int mode, int reg, int size);
// Mnemonic, size letter and the tab.
void putsized(const char* mnemonic, int size);

extern const char* const bcondText[16];
extern const char* const dbcondText[16];

} // namespace m68k
