// The integer helpers every Thumb instruction shares: flags, conditions, the
// IT state, shifts and immediates, saturation, byte reversal and extension,
// PC writes, the stack pointer banks and the stack push and pop. Only the
// core's own files include this.
#pragma once

#include "cortexm4.h"

#include <cstdint>

namespace armm4 {

// ---- operation numbers of aluop (also the shift types of DecodeImmShift) ----
enum : uint8_t {
    opAND = 1,
    opEOR = 2,
    opLSL = 3,
    opLSR = 4,
    opASR = 5,
    opADC = 6,
    opSBC = 7,
    opROR = 8,
    opTST = 9,
    opNEG = 10,
    opCMP = 11,
    opCMN = 12,
    opORR = 13,
    opMUL = 14,
    opBIC = 15,
    opMVN = 16,
    opADD = 17,
    opSUB = 18,
    opMOV = 19,
    opRRX = 20,
    opORN = 21,
    opRSB = 22,
};

// Flag masks.
constexpr uint32_t fNZCV = 0xF0000000u;
constexpr uint32_t fNZC = 0xE0000000u;
constexpr uint32_t fNZ = 0xC0000000u;

inline uint32_t carry(const ArmM4* c) { return (c->xpsr >> 29) & 1; }

inline void setFlags(ArmM4* c, uint32_t flags, uint32_t mask) { c->xpsr = (c->xpsr & ~mask) | (flags & mask); }

inline uint32_t nzOf(uint32_t result) { return (result & armN) | (result ? 0 : armZ); }

inline void setNZ(ArmM4* c, uint32_t result) { setFlags(c, nzOf(result), fNZ); }

inline void setNZC(ArmM4* c, uint32_t result, uint32_t carryOut)
{
    setFlags(c, nzOf(result) | (carryOut ? armC : 0), fNZC);
}

// a + b + carry in with its carry out and signed overflow.
inline uint32_t addWithCarry(uint32_t a, uint32_t b, uint32_t carryIn, uint32_t* flags)
{
    const uint64_t wide = static_cast<uint64_t>(a) + b + carryIn;
    const uint32_t result = static_cast<uint32_t>(wide);
    *flags = nzOf(result) | ((wide >> 32) ? armC : 0) | ((((a ^ result) & (b ^ result)) >> 31) ? armV : 0);
    return result;
}

// ---- IT state -------------------------------------------------------------------
inline uint32_t itState(const ArmM4* c) { return ((c->xpsr >> 25) & 3) | ((c->xpsr >> 8) & 0xFC); }

inline void setItState(ArmM4* c, uint32_t it)
{
    c->xpsr = (c->xpsr & ~armITMask) | ((it & 3) << 25) | ((it & 0xFC) << 8);
}

inline void ITAdvance(ArmM4* c)
{
    if (!(c->xpsr & armITMask)) // outside an IT block, the common case
        return;
    const uint32_t it = itState(c);
    setItState(c, (it & 7) == 0 ? 0 : (it & 0xE0) | ((it << 1) & 0x1F));
}

// IT[3:0] lie in xPSR bits 26-25 and 11-10.
inline bool InITBlock(const ArmM4* c) { return (c->xpsr & (3u << 25 | 3u << 10)) != 0; }
inline bool LastInITBlock(const ArmM4* c) { return (itState(c) & 0xF) == 0x8; }

// ---- conditions -------------------------------------------------------------------
constexpr bool evalcondSlow(uint32_t xpsr, uint32_t cond)
{
    const bool n = xpsr & armN, z = xpsr & armZ, cf = xpsr & armC, v = xpsr & armV;
    switch (cond & 15) {
    case 0: return z;
    case 1: return !z;
    case 2: return cf;
    case 3: return !cf;
    case 4: return n;
    case 5: return !n;
    case 6: return v;
    case 7: return !v;
    case 8: return cf && !z;
    case 9: return !cf || z;
    case 10: return n == v;
    case 11: return n != v;
    case 12: return !z && n == v;
    case 13: return z || n != v;
    case 14: return true;
    default: return false;
    }
}

// For each condition, bit NZCV (xPSR bits 31-28 as a number) tells whether
// it passes; built once from the rules above.
struct CondTable {
    uint16_t passes[16];
    constexpr CondTable() : passes()
    {
        for (uint32_t cond = 0; cond < 16; ++cond)
            for (uint32_t nzcv = 0; nzcv < 16; ++nzcv)
                if (evalcondSlow(nzcv << 28, cond))
                    passes[cond] = static_cast<uint16_t>(passes[cond] | (1u << nzcv));
    }
};
constexpr CondTable condTable{};

inline bool evalcond(uint32_t xpsr, uint32_t cond) { return (condTable.passes[cond & 15] >> (xpsr >> 28)) & 1; }

// ---- shifts ---------------------------------------------------------------------
// Shift_C with the shift types coded as aluop numbers (LSL, LSR, ASR, ROR,
// RRX). An amount of 0 gives the value and the carry in; amounts of 32 and
// more are defined for the register-controlled shifts.
inline uint32_t shiftC(uint32_t value, uint32_t type, uint32_t amount, uint32_t carryIn, uint32_t* carryOut)
{
    if (type == opRRX) {
        *carryOut = value & 1;
        return (carryIn << 31) | (value >> 1);
    }
    if (amount == 0) {
        *carryOut = carryIn;
        return value;
    }
    switch (type) {
    case opLSL:
        if (amount < 32) {
            *carryOut = (value >> (32 - amount)) & 1;
            return value << amount;
        }
        *carryOut = amount == 32 ? (value & 1) : 0;
        return 0;
    case opLSR:
        if (amount < 32) {
            *carryOut = (value >> (amount - 1)) & 1;
            return value >> amount;
        }
        *carryOut = amount == 32 ? (value >> 31) : 0;
        return 0;
    case opASR:
        if (amount < 32) {
            *carryOut = (value >> (amount - 1)) & 1;
            return static_cast<uint32_t>(static_cast<int32_t>(value) >> amount);
        }
        *carryOut = value >> 31;
        return static_cast<uint32_t>(static_cast<int32_t>(value) >> 31);
    case opROR: {
        const uint32_t n = amount & 31;
        const uint32_t result = n ? (value >> n) | (value << (32 - n)) : value;
        *carryOut = result >> 31;
        return result;
    }
    default:
        *carryOut = carryIn;
        return value;
    }
}

// DecodeImmShift: type 0-3 and imm5 to a shift type and amount.
inline void decodeImmShift(uint32_t type, uint32_t imm5, uint32_t* shiftType, uint32_t* amount)
{
    switch (type & 3) {
    case 0: *shiftType = opLSL; *amount = imm5; break;
    case 1: *shiftType = opLSR; *amount = imm5 ? imm5 : 32; break;
    case 2: *shiftType = opASR; *amount = imm5 ? imm5 : 32; break;
    default:
        if (imm5) {
            *shiftType = opROR;
            *amount = imm5;
        } else {
            *shiftType = opRRX;
            *amount = 1;
        }
        break;
    }
}

// ThumbExpandImm_C on the 12-bit i:imm3:imm8.
inline uint32_t thumbExpandImmC(uint32_t imm12, uint32_t carryIn, uint32_t* carryOut)
{
    const uint32_t imm8 = imm12 & 0xFF;
    if ((imm12 >> 10) == 0) {
        *carryOut = carryIn;
        switch ((imm12 >> 8) & 3) {
        case 0: return imm8;
        case 1: return imm8 << 16 | imm8;
        case 2: return imm8 << 24 | imm8 << 8;
        default: return imm8 << 24 | imm8 << 16 | imm8 << 8 | imm8;
        }
    }
    const uint32_t unrotated = 0x80 | (imm12 & 0x7F);
    const uint32_t n = (imm12 >> 7) & 31; // 8 to 31
    const uint32_t result = (unrotated >> n) | (unrotated << (32 - n));
    *carryOut = result >> 31;
    return result;
}

inline uint32_t imm12Of(uint32_t hw1, uint32_t hw2)
{
    return ((hw1 >> 10) & 1) << 11 | ((hw2 >> 12) & 7) << 8 | (hw2 & 0xFF);
}

inline uint32_t imm16Of(uint32_t hw1, uint32_t hw2) { return (hw1 & 0xF) << 12 | imm12Of(hw1, hw2); }

// VFPExpandImm for single precision.
inline uint32_t vfpExpandImm32(uint32_t imm8)
{
    const uint32_t sign = (imm8 >> 7) & 1;
    const uint32_t b6 = (imm8 >> 6) & 1;
    const uint32_t exp = ((b6 ^ 1) << 7) | (b6 ? 0x7C : 0) | ((imm8 >> 4) & 3);
    return sign << 31 | exp << 23 | (imm8 & 0xF) << 19;
}

// ---- saturation: the result and whether it saturated ----------------------------
inline int32_t signedSat(int64_t value, uint32_t bits, bool* saturated)
{
    const int64_t high = (int64_t{1} << (bits - 1)) - 1;
    const int64_t low = -(int64_t{1} << (bits - 1));
    *saturated = value > high || value < low;
    return static_cast<int32_t>(value > high ? high : (value < low ? low : value));
}

inline uint32_t unsignedSat(int64_t value, uint32_t bits, bool* saturated)
{
    const int64_t high = (int64_t{1} << bits) - 1;
    *saturated = value > high || value < 0;
    return static_cast<uint32_t>(value > high ? high : (value < 0 ? 0 : value));
}

// ---- byte reversal and extension ----------------------------------------------------
inline uint32_t rev(uint32_t v) { return __builtin_bswap32(v); }
inline uint32_t rev16(uint32_t v) { return ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu); }
inline uint32_t revsh(uint32_t v)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(((v & 0xFF) << 8) | ((v >> 8) & 0xFF))));
}
inline uint32_t rbit(uint32_t v)
{
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    return __builtin_bswap32(v);
}
// kind 0 REV, 1 REV16, 2 RBIT, 3 REVSH.
inline uint32_t doRev(uint32_t v, uint32_t kind)
{
    switch (kind) {
    case 0: return rev(v);
    case 1: return rev16(v);
    case 2: return rbit(v);
    default: return revsh(v);
    }
}

inline uint32_t ror32(uint32_t v, uint32_t n) { return n ? (v >> n) | (v << (32 - n)) : v; }

// The extend family: kind 0 SXTH, 1 UXTH, 2 SXTB16, 3 UXTB16, 4 SXTB, 5 UXTB,
// of value rotated right by 8 x rotation, plus add (0 for the forms without
// add). The 16-bit halves of the B16 forms add separately.
inline uint32_t doExtend(uint32_t value, uint32_t kind, uint32_t rotation, uint32_t add)
{
    const uint32_t v = ror32(value, 8 * rotation);
    switch (kind) {
    case 0: return add + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    case 1: return add + (v & 0xFFFF);
    case 2: {
        const uint32_t lo = (add & 0xFFFF) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
        const uint32_t hi = (add >> 16) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v >> 16)));
        return (hi << 16) | (lo & 0xFFFF);
    }
    case 3: {
        const uint32_t lo = (add & 0xFFFF) + (v & 0xFF);
        const uint32_t hi = (add >> 16) + ((v >> 16) & 0xFF);
        return (hi << 16) | (lo & 0xFFFF);
    }
    case 4: return add + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
    default: return add + (v & 0xFF);
    }
}

// ---- the data-processing operation --------------------------------------------------
// Computes op on a and b; with setflags the flags selected by mask are
// replaced by the computed ones. Logical operations keep C and V (an
// instruction with a shifter carry sets C itself); shifts take the amount from
// the low byte of b and give the last bit shifted out (C unchanged for 0).
VP_ALWAYS_INLINE uint32_t aluop(ArmM4* c, uint8_t op, uint32_t a, uint32_t b, uint32_t mask, int setflags)
{
    uint32_t result = 0;
    uint32_t flags = c->xpsr & (armC | armV);
    uint32_t co;
    switch (op) {
    case opAND:
    case opTST: result = a & b; break;
    case opEOR: result = a ^ b; break;
    case opLSL:
    case opLSR:
    case opASR:
    case opROR:
        result = shiftC(a, op, b & 0xFF, carry(c), &co);
        flags = (flags & armV) | (co ? armC : 0);
        break;
    case opRRX:
        result = shiftC(a, opRRX, 1, carry(c), &co);
        flags = (flags & armV) | (co ? armC : 0);
        break;
    case opADC: result = addWithCarry(a, b, carry(c), &flags); break;
    case opSBC: result = addWithCarry(a, ~b, carry(c), &flags); break;
    case opNEG: result = addWithCarry(~b, 0, 1, &flags); break;
    case opCMP:
    case opSUB: result = addWithCarry(a, ~b, 1, &flags); break;
    case opCMN:
    case opADD: result = addWithCarry(a, b, 0, &flags); break;
    case opRSB: result = addWithCarry(~a, b, 1, &flags); break;
    case opORR: result = a | b; break;
    case opORN: result = a | ~b; break;
    case opMUL: result = a * b; break;
    case opBIC: result = a & ~b; break;
    case opMVN: result = ~b; break;
    case opMOV: result = a; break;
    default: return 0;
    }
    if (setflags)
        setFlags(c, (flags & (armC | armV)) | nzOf(result), mask);
    return result;
}

// ---- stack pointer banks -----------------------------------------------------------
inline bool usesPsp(const ArmM4* c) { return !c->handler_mode && (c->control & 2); }
// Around any change of handler_mode or CONTROL.SPSEL: park the stack pointer
// in use in its bank, then fetch the one that is in use afterwards.
inline void parkSp(ArmM4* c)
{
    if (usesPsp(c))
        c->psp = c->r[13];
    else
        c->msp = c->r[13];
}
inline void fetchSp(ArmM4* c) { c->r[13] = usesPsp(c) ? c->psp : c->msp; }
inline uint32_t mspOf(const ArmM4* c) { return usesPsp(c) ? c->msp : c->r[13]; }
inline uint32_t pspOf(const ArmM4* c) { return usesPsp(c) ? c->r[13] : c->psp; }

inline bool privileged(const ArmM4* c) { return c->handler_mode || !(c->control & 1); }

} // namespace armm4

// ---- shared by the core's files --------------------------------------------------------

// PC write with interworking: an EXC_RETURN value is kept for the end of the
// step; otherwise bit 0 must be set (else UsageFault INVSTATE) and PC takes
// the value without it.
void arm_m4_write_pc(vPlatform* record, ArmM4* c, uint32_t value);
// 4 done, 0 UNPREDICTABLE, -1 UNDEFINED.
int32_t thumb32(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2);
int32_t vfp_instruction(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2);
// Stack helpers on the stack pointer in use (psp false) or on PSP: no checks,
// no faults; an unmapped read yields all ones.
void armm4Push(vPlatform* record, ArmM4* c, bool psp, uint32_t value);
uint32_t armm4Pop(vPlatform* record, ArmM4* c, bool psp);
