// Single-precision floating point: data processing, conversions, compares,
// moves between core and floating-point registers, loads and stores. Values
// are computed in host double precision and rounded to single precision to
// nearest; a result that is not a number is the default NaN unless an operand
// NaN propagates (quietened).
#include "cortexm4.h"
#include "cortexm4_alu.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace armm4;

namespace {

// Runs one floating-point instruction, keeping register contents as raw 32-bit patterns and
// turning them into host numbers only to calculate or compare. vfp_instruction checks coprocessor
// access, then passes the halfwords to dataProcessing, coreTransfer or loadStore. Arithmetic and
// square root go through propagateNaN first and roundResult last, so a NaN that reaches
// roundResult was produced by the operation itself. Exceptions are gathered in fpscr and raise no
// fault. Operations that end in unimplemented are reported through exception_sim and leave their
// destination unchanged.
constexpr int32_t kDone = 4;
constexpr int32_t kUnpredictable = 0;
constexpr int32_t kUndefined = -1;

// FPSCR cumulative exception bits.
enum : uint32_t {
    // These bits accumulate: the calculations only set them, and a program clears them by writing
    // FPSCR through coreTransfer.
    fpIOC = 1u << 0,
    fpDZC = 1u << 1,
    fpOFC = 1u << 2,
    fpUFC = 1u << 3,
    fpIXC = 1u << 4,
};
constexpr uint32_t defaultNaN = 0x7FC00000u;

inline uint32_t bits(uint32_t v, int hi, int lo) { return (v >> lo) & ((1u << (hi - lo + 1)) - 1); }

inline float asFloat(uint32_t raw)
{
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules.
    float f;
    std::memcpy(&f, &raw, 4);
    return f;
}
inline uint32_t asRaw(float f)
{
    uint32_t raw;
    std::memcpy(&raw, &f, 4);
    return raw;
}
// An exponent of all ones with a zero fraction is an infinity, so the fraction has to be tested
// too. Its top bit then tells quiet from signalling.
inline bool isNaN(uint32_t raw) { return (raw & 0x7F800000u) == 0x7F800000u && (raw & 0x7FFFFF); }
inline bool isSignallingNaN(uint32_t raw) { return isNaN(raw) && !(raw & 0x00400000u); }

// Field decoders: single registers Vx:bit, double registers bit:Vx as an S index.
inline uint32_t sd(uint32_t hw1, uint32_t hw2) { return bits(hw2, 15, 12) << 1 | bits(hw1, 6, 6); }
// The extra bit is the lowest one of a single register number: field 3 with the bit set is s7.
inline uint32_t sn(uint32_t hw1, uint32_t hw2) { return (hw1 & 15) << 1 | bits(hw2, 7, 7); }
inline uint32_t sm(uint32_t hw2) { return (hw2 & 15) << 1 | bits(hw2, 5, 5); }

void unimplemented(vPlatform* record, const char* name) { exception_sim(record, 0, name); }

// Double to single precision, rounding to nearest even; values beyond the
// single range become the largest single or an infinity as that rounding
// says (the conversion itself would be undefined for them).
float toSingle(double v)
{
    constexpr double largest = 3.4028234663852886e38;  // the largest single
    constexpr double midpoint = 3.4028235677973366e38; // halfway to 2^128: rounds up
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(v) >= midpoint)
        return std::signbit(v) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    if (std::fabs(v) > largest)
        return static_cast<float>(std::signbit(v) ? -largest : largest);
    return static_cast<float>(v);
}

// Rounds a double result to single precision and records the exceptions.
uint32_t roundResult(ArmM4* c, double exact, bool operandsFinite)
{
    const float f = toSingle(exact);
    // Infinity minus infinity or 0 times infinity ends here. The fixed pattern replaces the host's
    // NaN, so that the result does not depend on the host.
    if (std::isnan(f)) {
        c->fpscr |= fpIOC;
        return defaultNaN;
    }
    if (std::isinf(f)) {
        // An infinity is an overflow only if the operands were finite; one that comes from an
        // infinite operand is exact and sets nothing.
        if (operandsFinite) // overflow
            c->fpscr |= fpOFC | fpIXC;
        return asRaw(f);
    }
    // Widening f back to double is exact, so a difference means that rounding changed the value:
    // 16777217 becomes 16777216 and sets IXC.
    if (static_cast<double>(f) != exact) {
        c->fpscr |= fpIXC;
        // Underflow needs a result that is both inexact and below the smallest normal single; an
        // exact subnormal sets nothing.
        if (std::fabs(f) < 1.17549435e-38f)
            c->fpscr |= fpUFC;
    }
    return asRaw(f);
}

// A NaN operand, quietened: a signalling one first (IOC), then a quiet one;
// n before m.
bool propagateNaN(ArmM4* c, uint32_t a, uint32_t b, bool twoOperands, uint32_t* result)
{
    // Signalling beats order: with a quiet NaN in a and a signalling one in b, the result is b
    // with its quiet bit set. result is written only when the function returns true.
    if (isSignallingNaN(a) || (twoOperands && isSignallingNaN(b))) {
        c->fpscr |= fpIOC;
        *result = (isSignallingNaN(a) ? a : b) | 0x00400000u;
        return true;
    }
    if (isNaN(a)) {
        *result = a | 0x00400000u;
        return true;
    }
    if (twoOperands && isNaN(b)) {
        *result = b | 0x00400000u;
        return true;
    }
    return false;
}

uint32_t arithmetic(ArmM4* c, int op, uint32_t ra, uint32_t rb)
{
    uint32_t result;
    if (propagateNaN(c, ra, rb, true, &result))
        return result;
    // Two 24-bit significands give a product of at most 48 bits, which a double holds exactly, so
    // a multiplication is rounded only once, in roundResult.
    const double a = asFloat(ra), b = asFloat(rb);
    const bool finite = std::isfinite(a) && std::isfinite(b);
    switch (op) {
    case 0: return roundResult(c, a * b, finite);
    case 1: return roundResult(c, a + b, finite);
    case 2: return roundResult(c, a - b, finite);
    default:
        // This matches -0 as well, and the sign comes from both operands: 1 / -0 is minus
        // infinity. Infinity over zero is an infinity too, but does not count as a division by
        // zero.
        if (b == 0) {
            if (a == 0) { // 0 / 0
                c->fpscr |= fpIOC;
                return defaultNaN;
            }
            if (std::isfinite(a))
                c->fpscr |= fpDZC;
            return ((ra ^ rb) & 0x80000000u) | 0x7F800000u;
        }
        return roundResult(c, a / b, finite);
    }
}

void compare(ArmM4* c, uint32_t ra, uint32_t rb, bool signalAll)
{
    uint32_t nzcv;
    if (isNaN(ra) || isNaN(rb)) {
        // Unordered sets C and V, a pattern none of the ordered results below produces.
        nzcv = 0x3;
        if (signalAll || isSignallingNaN(ra) || isSignallingNaN(rb))
            c->fpscr |= fpIOC;
    } else {
        const float a = asFloat(ra), b = asFloat(rb);
        // Less is N, equal is Z and C, greater is C alone. Comparing as floats makes +0 and -0
        // equal.
        nzcv = a < b ? 0x8 : (a == b ? 0x6 : 0x2);
    }
    c->fpscr = (c->fpscr & 0x0FFFFFFFu) | nzcv << 28;
}

// To a 32-bit integer, saturating; NaN gives 0. Towards zero or to nearest even.
uint32_t toInteger(ArmM4* c, uint32_t raw, bool isSigned, bool towardsZero)
{
    if (isNaN(raw)) {
        c->fpscr |= fpIOC;
        return 0;
    }
    const double v = asFloat(raw);
    // nearbyint follows the host's rounding mode, by default nearest even: 2.5 gives 2 and 3.5
    // gives 4. The range checks work on this rounded value.
    const double r = towardsZero ? std::trunc(v) : std::nearbyint(v);
    if (isSigned) {
        // Saturation sets IOC and returns before the inexact test: 3e9 gives 0x7FFFFFFF without
        // IXC. The checks also keep the cast below within the range where it is defined.
        if (r > 2147483647.0) {
            c->fpscr |= fpIOC;
            return 0x7FFFFFFFu;
        }
        if (r < -2147483648.0) {
            c->fpscr |= fpIOC;
            return 0x80000000u;
        }
        if (r != v)
            c->fpscr |= fpIXC;
        return static_cast<uint32_t>(static_cast<int32_t>(r));
    }
    if (r > 4294967295.0) {
        c->fpscr |= fpIOC;
        return 0xFFFFFFFFu;
    }
    // Truncating -0.5 gives -0, which is not below 0, so it converts to 0 as an inexact result
    // rather than an invalid one.
    if (r < 0) {
        c->fpscr |= fpIOC;
        return 0;
    }
    if (r != v)
        c->fpscr |= fpIXC;
    return static_cast<uint32_t>(r);
}

int32_t twoRegister(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t d = sd(hw1, hw2), m = sm(hw2), opc2 = hw1 & 15, t = bits(hw2, 7, 6);
    const uint32_t vm = c->s[m];
    switch (opc2) {
    case 0:
        // The copy, the absolute value and the negation below work on the raw bits, so a NaN
        // passes through without being quietened and no exception is recorded.
        c->s[d] = t == 1 ? vm : (vm & 0x7FFFFFFFu);
        return kDone;
    case 1:
        if (t == 1) {
            c->s[d] = vm ^ 0x80000000u;
            return kDone;
        }
        {
            uint32_t result;
            if (propagateNaN(c, vm, 0, false, &result)) {
                c->s[d] = result;
            } else if (asFloat(vm) < 0) {
                // -0 is not below 0, so it goes on to the square root, which gives -0 back.
                c->fpscr |= fpIOC;
                c->s[d] = defaultNaN;
            } else {
                c->s[d] = roundResult(c, std::sqrt(static_cast<double>(asFloat(vm))), true);
            }
        }
        return kDone;
    case 2:
    case 3: unimplemented(record, "VCVTB"); return kDone;
    case 4:
    // The destination field names the first operand here, and opc2 5 compares it with zero. Bit 7
    // of hw2 is VCMPE, which records IOC for quiet NaNs too.
    case 5: compare(c, c->s[d], opc2 == 5 ? 0 : vm, hw2 & 0x80); return kDone;
    case 6: unimplemented(record, "VRINTZ"); return kDone;
    case 7: unimplemented(record, "VCVT (DP/SP)"); return kDone;
    case 8: {
        const double v = (hw2 & 0x80) ? static_cast<double>(static_cast<int32_t>(vm)) : static_cast<double>(vm);
        // A double holds any 32-bit integer exactly, so rounding happens once, on the way to
        // single.
        c->s[d] = roundResult(c, v, true);
        return kDone;
    }
    case 10:
    case 11:
    case 14:
    case 15: unimplemented(record, "VCVT FP/FFP"); return kDone;
    case 12:
    case 13: c->s[d] = toInteger(c, vm, opc2 == 13, hw2 & 0x80); return kDone;
    default: return kUndefined;
    }
}

int32_t dataProcessing(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    if (hw1 & 0x1000) {
        // The ARMv8 additions in this space.
        const uint32_t op = bits(hw1, 11, 8);
        if (op == 0xE && !(hw1 & 0x80)) {
            unimplemented(record, "VSEL");
            return kDone;
        }
        if (op == 0xE && (hw1 & 0xB0) == 0x80 && !(hw2 & 0x40)) {
            unimplemented(record, "VMAXNM");
            return kDone;
        }
        if (op == 0xE && (hw1 & 0xBF) == 0xB8 && (hw2 & 0x40)) {
            unimplemented(record, "VRINT");
            return kDone;
        }
        if (op == 0xE && (hw1 & 0xBC) == 0xBC && (hw2 & 0x40)) {
            unimplemented(record, "VCVT");
            return kDone;
        }
        return kUndefined;
    }
    // Bit 6 of hw1 is part of the destination number and is left out: 0xEE30 gives 3, add or
    // subtract, and 0xEE80 gives 8, divide.
    const uint32_t opc1 = bits(hw1, 7, 7) << 3 | bits(hw1, 5, 4);
    const bool op = hw2 & 0x40;
    const uint32_t d = sd(hw1, hw2), n = sn(hw1, hw2), m = sm(hw2);
    switch (opc1) {
    case 0: unimplemented(record, "VMLA"); return kDone;
    case 1: unimplemented(record, "VNMLA"); return kDone;
    case 2:
        if (op) {
            unimplemented(record, "VNMLA");
            return kDone;
        }
        c->s[d] = arithmetic(c, 0, c->s[n], c->s[m]);
        return kDone;
    case 3: c->s[d] = arithmetic(c, op ? 2 : 1, c->s[n], c->s[m]); return kDone;
    case 8:
        if (op)
            return kUndefined;
        c->s[d] = arithmetic(c, 3, c->s[n], c->s[m]);
        return kDone;
    case 11:
        if (!op) {
            // The 8-bit constant is split over the two register fields, upper half in hw1.
            c->s[d] = vfpExpandImm32((hw1 & 15) << 4 | (hw2 & 15));
            return kDone;
        }
        return twoRegister(record, c, hw1, hw2);
    default: return kUndefined;
    }
}

int32_t coreTransfer(ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    if (hw1 & 0x1000)
        return kUnpredictable;
    const bool toCore = hw1 & 0x10;
    const uint32_t opc1 = bits(hw1, 7, 5), rt = bits(hw2, 15, 12);
    if (hw2 & 0x100) { // VMOV between a core register and half a double register
        if (bits(hw2, 6, 5) != 0 || (hw1 & 0x40))
            return kUndefined;
        // A double register is two neighbouring singles, and bit 5 of hw1 picks the upper one: the
        // upper half of d2 is s5. With 32 singles, a number from d16 up is rejected below.
        const uint32_t index = (bits(hw2, 7, 7) << 4 | (hw1 & 15)) << 1 | bits(hw1, 5, 5);
        if (index >= 32)
            return kUndefined;
        if (toCore)
            c->r[rt] = c->s[index];
        else
            c->s[index] = c->r[rt];
        return kDone;
    }
    if (opc1 == 0) {
        const uint32_t n = sn(hw1, hw2);
        if (toCore)
            c->r[rt] = c->s[n];
        else
            c->s[n] = c->r[rt];
        return kDone;
    }
    if (opc1 != 7)
        return kUndefined;
    if (toCore) {
        // Rt = 15 copies the compare flags into xpsr, where conditional instructions can test
        // them.
        if (rt == 15)
            c->xpsr = (c->xpsr & 0x0FFFFFFFu) | (c->fpscr & 0xF0000000u);
        else
            c->r[rt] = c->fpscr;
    } else {
        // The mask drops the reserved bits, so they read back as 0.
        c->fpscr = c->r[rt] & 0xF7C0009Fu;
    }
    return kDone;
}

// VMOV between two core registers and two single registers or one double.
int32_t fp_64extensionreg(ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    if ((hw2 & 0xD0) != 0x10)
        return kUndefined;
    const uint32_t rt = bits(hw2, 15, 12), rt2 = hw1 & 15;
    // A double operand is turned into the index of its lower single, d3 into s6, so both forms
    // move s[m] and s[m + 1]. That is why 31 is already out of range.
    const uint32_t m = (hw2 & 0x100) ? ((bits(hw2, 5, 5) << 4 | (hw2 & 15)) << 1) : sm(hw2);
    if (m >= 31)
        return kUndefined;
    if (hw1 & 0x10) {
        c->r[rt] = c->s[m];
        c->r[rt2] = c->s[m + 1];
    } else {
        c->s[m] = c->r[rt];
        c->s[m + 1] = c->r[rt2];
    }
    return kDone;
}

int32_t loadStore(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    // The five bits are P, U, D, W and L from the top; D belongs to the register number and is
    // masked out or ignored below.
    const uint32_t puwl = bits(hw1, 8, 4);
    if ((puwl & 0x1E) == 0x04) // P=0 U=0 D=1 W=0
        return fp_64extensionreg(c, hw1, hw2);
    const bool p = puwl & 0x10, u = puwl & 0x08, w = puwl & 0x02, load = puwl & 0x01;
    const uint32_t rn = hw1 & 15, imm8 = hw2 & 0xFF;
    const bool isDouble = (hw2 & 0x100);
    const uint32_t first = isDouble ? (bits(hw1, 6, 6) << 4 | bits(hw2, 15, 12)) << 1 : sd(hw1, hw2);
    if (p && !w) { // VLDR, VSTR
        const uint32_t base = rn == 15 ? (c->r[15] & ~3u) : c->r[rn];
        const uint32_t address = u ? base + imm8 * 4 : base - imm8 * 4;
        const uint32_t words = isDouble ? 2 : 1;
        if (first + words > 32)
            return kUndefined;
        for (uint32_t i = 0; i < words; ++i) {
            if (load) {
                uint32_t value;
                // A failure on the second word of a double returns with the first already loaded.
                if (physread32(record, address + 4 * i, &value))
                    return kDone;
                c->s[first + i] = value;
            } else if (physwrite32(record, address + 4 * i, c->s[first + i])) {
                return kDone;
            }
        }
        return kDone;
    }
    if ((!p && !u) || (p && u) || (p && !w))
        return kUndefined;
    // Multiple registers: increment after (P=0 U=1) or decrement before
    // (P=1 U=0 W=1); imm8 counts words.
    if (imm8 == 0 || first + imm8 > 32)
        return kUnpredictable;
    const uint32_t base = c->r[rn];
    // Both modes transfer upwards from the lowest address: pushing four singles with SP at
    // 0x20001000 starts at 0x20000FF0, which also becomes the new SP.
    const uint32_t start = p ? base - imm8 * 4 : base;
    const bool stack = rn == 13; // VPUSH, VPOP: no checks, like PUSH and POP
    for (uint32_t i = 0; i < imm8; ++i) {
        const uint32_t address = start + 4 * i;
        if (load) {
            uint32_t value;
            if (stack)
                read32(record, address, &value);
            else if (physread32(record, address, &value))
                return kDone;
            c->s[first + i] = value;
        } else if (stack) {
            write32(record, address, c->s[first + i]);
        } else if (physwrite32(record, address, c->s[first + i])) {
            return kDone;
        }
    }
    // A failed checked access has already returned, so the base moves only when the whole list has
    // been transferred.
    if (w)
        c->r[rn] = p ? start : base + imm8 * 4;
    return kDone;
}

} // namespace

int32_t vfp_instruction(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    if (bits(hw2, 11, 9) != 5)
        return kUndefined; // not coprocessor 10 or 11
    // The access fields of coprocessors 10 and 11 are read together: 0 denies everyone, 5 (01 in
    // both) admits privileged code only, and other values pass.
    const uint32_t access = (c->cpacr >> 20) & 0xF;
    if (access == 0 || (access == 5 && !privileged(c))) {
        // npc is set back to this instruction before the fault is raised, so it can run again once
        // a handler has enabled the unit. Nothing has been decoded or changed by then.
        c->npc = c->pc;
        usage_fault_arm_m4(record, armNOCP);
        c->faulted = 1;
        return kDone;
    }
    // The mask leaves out bit 12, so that dataProcessing and coreTransfer see it and sort out the
    // encodings that set it.
    if ((hw1 & 0xEF00) == 0xEE00) {
        if ((hw2 & 0x0E10) == 0x0A00)
            return dataProcessing(record, c, hw1, hw2);
        if ((hw2 & 0x0E10) == 0x0A10)
            return coreTransfer(c, hw1, hw2);
        return kUnpredictable;
    }
    if ((hw1 & 0xEE00) == 0xEC00)
        return loadStore(record, c, hw1, hw2);
    return kUnpredictable;
}
