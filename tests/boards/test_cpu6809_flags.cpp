// Exhaustive result and condition-code tables of the MC6809 arithmetic,
// checked against reference functions written from the Boolean condition-code
// formulas of the MC6809 programming manual (not from the core).
//
// Every case runs over all operand values (all pairs for the two-operand
// instructions), both carry-in values, and two settings of the other CC bits
// (all clear, all set) so that a flag the instruction must keep is caught too.
// Where the manual leaves a flag undefined this simulator keeps it, except H
// after SUB and SBC, which it sets as the half carry of A + NOT M + carry-in.
#include "holm_fixture.h"

#include <functional>
#include <sstream>

namespace {

using m6809::ccC;
using m6809::ccH;
using m6809::ccN;
using m6809::ccV;
using m6809::ccZ;

bool bit(unsigned value, int n) { return (value >> n) & 1; }

struct Expect {
    uint8_t a;  // accumulator A afterwards
    uint8_t b;  // accumulator B afterwards
    uint8_t cc; // whole CC afterwards
};

// CC with the bits in `mask` replaced by the given flags.
uint8_t merge(uint8_t ccIn, uint8_t mask, bool h, bool n, bool z, bool v, bool c)
{
    uint8_t flags = (h ? ccH : 0) | (n ? ccN : 0) | (z ? ccZ : 0) | (v ? ccV : 0) | (c ? ccC : 0);
    return static_cast<uint8_t>((ccIn & ~mask) | (flags & mask));
}

// ADD and ADC: R = A + M (+ C).
Expect refAdd(uint8_t a, uint8_t m, uint8_t b, uint8_t ccIn, bool withCarry)
{
    const uint8_t r = static_cast<uint8_t>(a + m + (withCarry && (ccIn & ccC) ? 1 : 0));
    const bool a7 = bit(a, 7), m7 = bit(m, 7), r7 = bit(r, 7);
    const bool a3 = bit(a, 3), m3 = bit(m, 3), r3 = bit(r, 3);
    const bool h = (a3 && m3) || (m3 && !r3) || (!r3 && a3);
    const bool v = (a7 && m7 && !r7) || (!a7 && !m7 && r7);
    const bool c = (a7 && m7) || (m7 && !r7) || (!r7 && a7);
    return {r, b, merge(ccIn, ccH | ccN | ccZ | ccV | ccC, h, r7, r == 0, v, c)};
}

// SUB, SBC and CMP: R = A - M (- C). C is the borrow.
Expect refSub(uint8_t a, uint8_t m, uint8_t b, uint8_t ccIn, bool withCarry, bool store, bool setsH)
{
    const uint8_t r = static_cast<uint8_t>(a - m - (withCarry && (ccIn & ccC) ? 1 : 0));
    const bool a7 = bit(a, 7), m7 = bit(m, 7), r7 = bit(r, 7);
    const bool a3 = bit(a, 3), m3 = bit(m, 3), r3 = bit(r, 3);
    const bool v = (a7 && !m7 && !r7) || (!a7 && m7 && r7);
    const bool c = (!a7 && m7) || (m7 && r7) || (r7 && !a7);
    const bool halfBorrow = (!a3 && m3) || (m3 && r3) || (r3 && !a3);
    const uint8_t mask = (setsH ? ccH : 0) | ccN | ccZ | ccV | ccC;
    return {store ? r : a, b, merge(ccIn, mask, !halfBorrow, r7, r == 0, v, c)};
}

Expect refNeg(uint8_t a, uint8_t b, uint8_t ccIn)
{
    const uint8_t r = static_cast<uint8_t>(0 - a);
    return {r, b, merge(ccIn, ccN | ccZ | ccV | ccC, false, bit(r, 7), r == 0, a == 0x80, r != 0)};
}

// DAA: correction factor from the manual's table; C set by a carry out or
// when it was set before.
Expect refDaa(uint8_t a, uint8_t b, uint8_t ccIn)
{
    const unsigned msn = a >> 4, lsn = a & 0x0F;
    unsigned cf = 0;
    if ((ccIn & ccH) || lsn > 9)
        cf |= 0x06;
    if ((ccIn & ccC) || msn > 9 || (msn > 8 && lsn > 9))
        cf |= 0x60;
    const unsigned sum = a + cf;
    const uint8_t r = static_cast<uint8_t>(sum);
    const bool c = (ccIn & ccC) || sum > 0xFF;
    return {r, b, merge(ccIn, ccN | ccZ | ccC, false, bit(r, 7), r == 0, false, c)};
}

Expect refMul(uint8_t a, uint8_t b, uint8_t ccIn)
{
    const unsigned d = a * b;
    return {static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d), merge(ccIn, ccZ | ccC, false, false, d == 0, false, bit(d, 7))};
}

// Shifts and rotates of A.
Expect refShift(char kind, uint8_t a, uint8_t b, uint8_t ccIn)
{
    const bool carryIn = ccIn & ccC;
    uint8_t r = 0;
    bool c = false;
    switch (kind) {
    case 'l': r = static_cast<uint8_t>(a << 1); c = bit(a, 7); break;                      // ASL/LSL
    case 'o': r = static_cast<uint8_t>(a << 1 | carryIn); c = bit(a, 7); break;            // ROL
    case 'a': r = static_cast<uint8_t>(a >> 1 | (a & 0x80)); c = bit(a, 0); break;         // ASR
    case 'r': r = static_cast<uint8_t>(a >> 1); c = bit(a, 0); break;                      // LSR
    case 'R': r = static_cast<uint8_t>(a >> 1 | (carryIn ? 0x80 : 0)); c = bit(a, 0); break; // ROR
    }
    if (kind == 'l' || kind == 'o')
        return {r, b, merge(ccIn, ccN | ccZ | ccV | ccC, false, bit(r, 7), r == 0, bit(a, 7) != bit(a, 6), c)};
    return {r, b, merge(ccIn, ccN | ccZ | ccC, false, bit(r, 7), r == 0, false, c)};
}

Expect refIncDec(bool inc, uint8_t a, uint8_t b, uint8_t ccIn)
{
    const uint8_t r = static_cast<uint8_t>(inc ? a + 1 : a - 1);
    const bool v = inc ? a == 0x7F : a == 0x80;
    return {r, b, merge(ccIn, ccN | ccZ | ccV, false, bit(r, 7), r == 0, v, false)};
}

Expect refCom(uint8_t a, uint8_t b, uint8_t ccIn)
{
    const uint8_t r = static_cast<uint8_t>(~a);
    return {r, b, merge(ccIn, ccN | ccZ | ccV | ccC, false, bit(r, 7), r == 0, false, true)};
}

struct FlagCase {
    const char* name;
    uint8_t opcode;
    bool immediate; // second operand follows the opcode; otherwise it is B
    std::function<Expect(uint8_t a, uint8_t m, uint8_t ccIn)> reference;
};

class Flags : public HolmBoard {
protected:
    // Runs the instruction for every A, every second operand (the immediate
    // byte, or B) and every CC start; returns a description of the first few
    // mismatches.
    std::string sweep(const FlagCase& fc, bool unary)
    {
        std::ostringstream out;
        int mismatches = 0;
        const uint8_t ccStarts[] = {0x00, 0x01, 0xFE, 0xFF};
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned m = 0; m < (unary ? 1u : 256u); ++m) {
                for (uint8_t ccIn : ccStarts) {
                    const uint8_t second = static_cast<uint8_t>(m);
                    if (fc.immediate)
                        code(0x1000, {fc.opcode, second});
                    else
                        code(0x1000, {fc.opcode});
                    cpu->a = static_cast<uint8_t>(a);
                    cpu->b = fc.immediate ? 0x5A : second;
                    cpu->cc = ccIn;
                    execute();
                    const Expect want = fc.reference(static_cast<uint8_t>(a), second, ccIn);
                    const uint8_t wantB = fc.immediate ? 0x5A : want.b;
                    if (cpu->a != want.a || cpu->b != wantB || cpu->cc != want.cc) {
                        if (mismatches++ < 5)
                            out << fc.name << " A=" << std::hex << a << " M=" << m << " CC=" << int(ccIn) << ": got A="
                                << int(cpu->a) << " B=" << int(cpu->b) << " CC=" << int(cpu->cc) << ", want A=" << int(want.a)
                                << " B=" << int(wantB) << " CC=" << int(want.cc) << "\n";
                    }
                }
            }
        }
        if (mismatches)
            out << std::dec << mismatches << " mismatches\n";
        return out.str();
    }
};

TEST_F(Flags, TwoOperandArithmeticOverAllPairs)
{
    const FlagCase cases[] = {
        {"ADDA", 0x8B, true, [](uint8_t a, uint8_t m, uint8_t cc) { return refAdd(a, m, 0x5A, cc, false); }},
        {"ADCA", 0x89, true, [](uint8_t a, uint8_t m, uint8_t cc) { return refAdd(a, m, 0x5A, cc, true); }},
        {"SUBA", 0x80, true, [](uint8_t a, uint8_t m, uint8_t cc) { return refSub(a, m, 0x5A, cc, false, true, true); }},
        {"SBCA", 0x82, true, [](uint8_t a, uint8_t m, uint8_t cc) { return refSub(a, m, 0x5A, cc, true, true, true); }},
        {"CMPA", 0x81, true, [](uint8_t a, uint8_t m, uint8_t cc) { return refSub(a, m, 0x5A, cc, false, false, false); }},
        {"MUL", 0x3D, false, [](uint8_t a, uint8_t m, uint8_t cc) { return refMul(a, m, cc); }},
    };
    for (const FlagCase& fc : cases)
        EXPECT_EQ(sweep(fc, false), "") << fc.name;
}

TEST_F(Flags, OneOperandInstructionsOverAllValues)
{
    const FlagCase cases[] = {
        {"NEGA", 0x40, false, [](uint8_t a, uint8_t, uint8_t cc) { return refNeg(a, 0, cc); }},
        {"DAA", 0x19, false, [](uint8_t a, uint8_t, uint8_t cc) { return refDaa(a, 0, cc); }},
        {"ASLA", 0x48, false, [](uint8_t a, uint8_t, uint8_t cc) { return refShift('l', a, 0, cc); }},
        {"ROLA", 0x49, false, [](uint8_t a, uint8_t, uint8_t cc) { return refShift('o', a, 0, cc); }},
        {"ASRA", 0x47, false, [](uint8_t a, uint8_t, uint8_t cc) { return refShift('a', a, 0, cc); }},
        {"LSRA", 0x44, false, [](uint8_t a, uint8_t, uint8_t cc) { return refShift('r', a, 0, cc); }},
        {"RORA", 0x46, false, [](uint8_t a, uint8_t, uint8_t cc) { return refShift('R', a, 0, cc); }},
        {"INCA", 0x4C, false, [](uint8_t a, uint8_t, uint8_t cc) { return refIncDec(true, a, 0, cc); }},
        {"DECA", 0x4A, false, [](uint8_t a, uint8_t, uint8_t cc) { return refIncDec(false, a, 0, cc); }},
        {"COMA", 0x43, false, [](uint8_t a, uint8_t, uint8_t cc) { return refCom(a, 0, cc); }},
    };
    for (const FlagCase& fc : cases)
        EXPECT_EQ(sweep(fc, true), "") << fc.name;
}

// DAA reads H as well as C: every A with each of the four H/C combinations,
// the other bits clear and set.
TEST_F(Flags, DaaOverAllHalfCarryAndCarryInputs)
{
    std::ostringstream out;
    for (unsigned a = 0; a < 256; ++a) {
        for (uint8_t ccIn : {0x00, 0x01, 0x20, 0x21, 0xDE, 0xDF, 0xFE, 0xFF}) {
            code(0x1000, {0x19});
            cpu->a = static_cast<uint8_t>(a);
            cpu->cc = ccIn;
            execute();
            const Expect want = refDaa(static_cast<uint8_t>(a), 0, ccIn);
            if (cpu->a != want.a || cpu->cc != want.cc)
                out << std::hex << "A=" << a << " CC=" << int(ccIn) << ": got " << int(cpu->a) << "/" << int(cpu->cc)
                    << ", want " << int(want.a) << "/" << int(want.cc) << "\n";
        }
    }
    EXPECT_EQ(out.str(), "");
}

// The memory and B forms share the helpers with the A forms; one pass over
// all pairs each for the B register and a memory operand catches a form that
// is wired to the wrong register or flag mask.
TEST_F(Flags, OtherFormsMatchTheSameReference)
{
    std::ostringstream out;
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned m = 0; m < 256; ++m) {
            for (uint8_t ccIn : {0x00, 0xFF}) {
                // SBCB <$40 with DP = 0x20: the operand at 0x2040.
                code(0x1000, {0xD2, 0x40});
                poke(0x2040, {static_cast<uint8_t>(m)});
                cpu->dp = 0x20;
                cpu->b = static_cast<uint8_t>(b);
                cpu->a = 0x33;
                cpu->cc = ccIn;
                execute();
                Expect want = refSub(static_cast<uint8_t>(b), static_cast<uint8_t>(m), 0, ccIn, true, true, true);
                if (cpu->b != want.a || cpu->a != 0x33 || cpu->cc != want.cc)
                    out << std::hex << "SBCB B=" << b << " M=" << m << " CC=" << int(ccIn) << "\n";

                // ADCB $2040 (extended).
                code(0x1000, {0xF9, 0x20, 0x40});
                cpu->b = static_cast<uint8_t>(b);
                cpu->cc = ccIn;
                execute();
                want = refAdd(static_cast<uint8_t>(b), static_cast<uint8_t>(m), 0, ccIn, true);
                if (cpu->b != want.a || cpu->cc != want.cc)
                    out << std::hex << "ADCB B=" << b << " M=" << m << " CC=" << int(ccIn) << "\n";
            }
        }
        if (out.str().size() > 400)
            break;
    }
    // One-operand memory forms on every value: NEG and ROL through ,X.
    for (unsigned m = 0; m < 256; ++m) {
        for (uint8_t ccIn : {0x00, 0x01, 0xFE, 0xFF}) {
            code(0x1000, {0x60, 0x84}); // NEG ,X
            poke(0x3000, {static_cast<uint8_t>(m)});
            cpu->x = 0x3000;
            cpu->cc = ccIn;
            execute();
            Expect want = refNeg(static_cast<uint8_t>(m), 0, ccIn);
            if (peek(0x3000) != want.a || cpu->cc != want.cc)
                out << std::hex << "NEG M=" << m << " CC=" << int(ccIn) << "\n";

            code(0x1000, {0x69, 0x84}); // ROL ,X
            poke(0x3000, {static_cast<uint8_t>(m)});
            cpu->cc = ccIn;
            execute();
            want = refShift('o', static_cast<uint8_t>(m), 0, ccIn);
            if (peek(0x3000) != want.a || cpu->cc != want.cc)
                out << std::hex << "ROL M=" << m << " CC=" << int(ccIn) << "\n";
        }
    }
    EXPECT_EQ(out.str(), "");
}

} // namespace
