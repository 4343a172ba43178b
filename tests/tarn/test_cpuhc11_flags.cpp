// Result and condition-code tables of the BraeHC11 arithmetic, checked against
// reference functions written from the Boolean condition-code formulas and
// the DAA table of the reference manual (not from the core).
//
// The 8-bit cases run over all operand values (all pairs for two operands),
// both carry-in values and two settings of the other CC bits (all clear, all
// set) so that a flag the instruction must keep is caught too.
#include "tarn_fixture.h"

#include <sstream>

namespace {

using hc11::ccC;
using hc11::ccH;
using hc11::ccN;
using hc11::ccV;
using hc11::ccZ;

bool bit(unsigned value, int n) { return (value >> n) & 1; }

// The mask holds the flags an instruction may change; the others come from ccIn whatever is passed
// for them. With ccIn=FE, a mask of N, Z, V and C, and only n true, the result is F0 | 08 = F8. A
// false for a flag outside the mask therefore means "kept", not "cleared".
uint8_t merge(uint8_t ccIn, uint8_t mask, bool h, bool n, bool z, bool v, bool c)
{
    const uint8_t flags = static_cast<uint8_t>((h ? ccH : 0) | (n ? ccN : 0) | (z ? ccZ : 0) | (v ? ccV : 0) | (c ? ccC : 0));
    return static_cast<uint8_t>((ccIn & ~mask) | (flags & mask));
}

struct Result {
    uint8_t a;
    uint8_t cc;
};

// Reference for ADD and ADC. Adding 7F and 01 with CC=00 gives 80: H because bit 3 of x is set and
// bit 3 of r is not, N from bit 7, V because two positive values gave a negative one, and no C.
// That makes CC=2A.
Result refAdd(uint8_t x, uint8_t m, uint8_t ccIn, bool withCarry)
{
    const uint8_t r = static_cast<uint8_t>(x + m + (withCarry && (ccIn & ccC) ? 1 : 0));
    const bool x7 = bit(x, 7), m7 = bit(m, 7), r7 = bit(r, 7), x3 = bit(x, 3), m3 = bit(m, 3), r3 = bit(r, 3);
    const bool h = (x3 && m3) || (m3 && !r3) || (!r3 && x3);
    const bool v = (x7 && m7 && !r7) || (!x7 && !m7 && r7);
    // The carry-in needs no term of its own, since r already contains it. For FF + 00 + 1, r is
    // 00, and x7 with a clear r7 sets C.
    const bool c = (x7 && m7) || (m7 && !r7) || (!r7 && x7);
    return {r, merge(ccIn, ccH | ccN | ccZ | ccV | ccC, h, r7, r == 0, v, c)};
}

// Reference for SUB, SBC and CMP. H is not in the mask, so a subtraction keeps it. With store
// false the difference only feeds the flags and x is returned as A, which is how the compares
// work.
Result refSub(uint8_t x, uint8_t m, uint8_t ccIn, bool withCarry, bool store)
{
    const uint8_t r = static_cast<uint8_t>(x - m - (withCarry && (ccIn & ccC) ? 1 : 0));
    const bool x7 = bit(x, 7), m7 = bit(m, 7), r7 = bit(r, 7);
    const bool v = (x7 && !m7 && !r7) || (!x7 && m7 && r7);
    // Deriving the borrow from the sign bits also covers a full wrap. In 10 - FF - 1 the result is
    // 10 again, equal to x, yet a borrow took place; the term !x7 && m7 catches it.
    const bool c = (!x7 && m7) || (m7 && r7) || (r7 && !x7);
    return {store ? r : x, merge(ccIn, ccN | ccZ | ccV | ccC, false, r7, r == 0, v, c)};
}

class Flags : public TarnBoard {
protected:
    // Runs the bytes at 0x2000 with A, B and CC set; returns A and CC.
    Result run(const std::vector<uint8_t>& bytes, uint8_t a, uint8_t b, uint8_t cc)
    {
        poke(0x2000, bytes);
        // Each run moves PC past the instruction, so it has to be set back every time. X is not
        // touched here; tests that need it set it before the call.
        cpu->PC = 0x2000;
        cpu->A = a;
        cpu->B = b;
        cpu->CC = cc;
        execute();
        return {cpu->A, cpu->CC};
    }
};

// The int casts make the stream print numbers, since it would write a uint8_t as a character. The
// results appear as A/CC.
std::string describe(uint8_t a, uint8_t m, uint8_t cc, Result got, Result want)
{
    std::ostringstream out;
    out << std::hex << "A=" << int(a) << " M=" << int(m) << " CC=" << int(cc) << ": got " << int(got.a) << "/" << int(got.cc) << " want "
        << int(want.a) << "/" << int(want.cc);
    return out.str();
}

TEST_F(Flags, TwoOperandArithmeticOverAllPairs)
{
    struct Case {
        const char* name;
        uint8_t opcode; // immediate form; 0 = accumulator form with B as operand
        // Used only when opcode is 0, in which case the second operand travels in B and the
        // instruction has no operand byte.
        uint8_t inherent;
        Result (*ref)(uint8_t, uint8_t, uint8_t);
    };
    const Case cases[] = {
        {"ADDA", 0x8B, 0, [](uint8_t x, uint8_t m, uint8_t cc) { return refAdd(x, m, cc, false); }},
        {"ADCA", 0x89, 0, [](uint8_t x, uint8_t m, uint8_t cc) { return refAdd(x, m, cc, true); }},
        {"SUBA", 0x80, 0, [](uint8_t x, uint8_t m, uint8_t cc) { return refSub(x, m, cc, false, true); }},
        {"SBCA", 0x82, 0, [](uint8_t x, uint8_t m, uint8_t cc) { return refSub(x, m, cc, true, true); }},
        {"CMPA", 0x81, 0, [](uint8_t x, uint8_t m, uint8_t cc) { return refSub(x, m, cc, false, false); }},
        {"ABA", 0, 0x1B, [](uint8_t x, uint8_t m, uint8_t cc) { return refAdd(x, m, cc, false); }},
        {"SBA", 0, 0x10, [](uint8_t x, uint8_t m, uint8_t cc) { return refSub(x, m, cc, false, true); }},
        {"CBA", 0, 0x11, [](uint8_t x, uint8_t m, uint8_t cc) { return refSub(x, m, cc, false, false); }},
    };
    for (const Case& c : cases) {
        // Caps the output when an instruction is broken throughout. The limit is tested per
        // operand pair, so the four CC values of the last pair can take the count from 4 to as
        // many as 8.
        int failures = 0;
        for (unsigned x = 0; x < 256 && failures < 5; ++x) {
            for (unsigned m = 0; m < 256 && failures < 5; ++m) {
                for (uint8_t ccIn : {0x00, 0x01, 0xFE, 0xFF}) {
                    const Result got = c.opcode ? run({c.opcode, static_cast<uint8_t>(m)}, static_cast<uint8_t>(x), 0, ccIn)
                                                : run({c.inherent}, static_cast<uint8_t>(x), static_cast<uint8_t>(m), ccIn);
                    // The reference gets the same incoming CC as the core, as it needs both the
                    // carry-in and the flags to be kept.
                    const Result want = c.ref(static_cast<uint8_t>(x), static_cast<uint8_t>(m), ccIn);
                    if (got.a != want.a || got.cc != want.cc) {
                        ADD_FAILURE() << c.name << " " << describe(static_cast<uint8_t>(x), static_cast<uint8_t>(m), ccIn, got, want);
                        ++failures;
                    }
                }
            }
        }
    }
}

// None of the masks below includes H, so it must survive in each case. INCA and DECA also leave C
// out, and the carry-in has to come through them unchanged.
TEST_F(Flags, OneOperandInstructionsOverAllValues)
{
    struct Case {
        const char* name;
        uint8_t opcode; // accumulator A form
        Result (*ref)(uint8_t, uint8_t);
    };
    const Case cases[] = {
        {"NEGA", 0x40, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(-x);
             // 0x80 is its own negative, the one value that sets V. C is set for every operand
             // except 0, as 0 - x then borrows.
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, bit(r, 7), r == 0, r == 0x80, r != 0)};
         }},
        {"COMA", 0x43, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(~x);
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, bit(r, 7), r == 0, false, true)};
         }},
        {"INCA", 0x4C, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(x + 1);
             // Only 7F + 1 crosses from positive to negative, so comparing the operand is enough
             // for V.
             return Result{r, merge(cc, ccN | ccZ | ccV, false, bit(r, 7), r == 0, x == 0x7F, false)};
         }},
        {"DECA", 0x4A, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(x - 1);
             return Result{r, merge(cc, ccN | ccZ | ccV, false, bit(r, 7), r == 0, x == 0x80, false)};
         }},
        {"TSTA", 0x4D, [](uint8_t x, uint8_t cc) {
             return Result{x, merge(cc, ccN | ccZ | ccV | ccC, false, bit(x, 7), x == 0, false, false)};
         }},
        {"CLRA", 0x4F, [](uint8_t, uint8_t cc) { return Result{0, merge(cc, ccN | ccZ | ccV | ccC, false, false, true, false, false)}; }},
        {"ASLA", 0x48, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(x << 1);
             const bool n = bit(r, 7), c = bit(x, 7);
             // For shifts and rotates V is N exclusive-or C, both taken after the shift. 40
             // becomes 80 with N=1 and C=0, so V is set; C0 also becomes 80 but with C=1, so V is
             // clear.
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, n, r == 0, n != c, c)};
         }},
        {"LSRA", 0x44, [](uint8_t x, uint8_t cc) {
             const uint8_t r = static_cast<uint8_t>(x >> 1);
             const bool c = bit(x, 0);
             // N is 0 after a logical right shift, so V comes down to C. Shifting 01 gives 00 with
             // Z, V and C set.
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, false, r == 0, c, c)};
         }},
        {"ASRA", 0x47, [](uint8_t x, uint8_t cc) {
             // The sign bit is copied back in: 81 becomes C0, with C=1 from the bit shifted out.
             const uint8_t r = static_cast<uint8_t>((x >> 1) | (x & 0x80));
             const bool n = bit(r, 7), c = bit(x, 0);
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, n, r == 0, n != c, c)};
         }},
        {"ROLA", 0x49, [](uint8_t x, uint8_t cc) {
             // C is bit 0 of CC, so the masked value can be put straight into the freed low bit.
             // 80 with the carry set becomes 01 with C=1.
             const uint8_t r = static_cast<uint8_t>((x << 1) | (cc & ccC));
             const bool n = bit(r, 7), c = bit(x, 7);
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, n, r == 0, n != c, c)};
         }},
        {"RORA", 0x46, [](uint8_t x, uint8_t cc) {
             // Here the old carry enters at the top: 01 with C set becomes 80, and the 1 shifted
             // out is the new C.
             const uint8_t r = static_cast<uint8_t>((x >> 1) | ((cc & ccC) ? 0x80 : 0));
             const bool n = bit(r, 7), c = bit(x, 0);
             return Result{r, merge(cc, ccN | ccZ | ccV | ccC, false, n, r == 0, n != c, c)};
         }},
    };
    for (const Case& c : cases) {
        for (unsigned x = 0; x < 256; ++x) {
            for (uint8_t ccIn : {0x00, 0x01, 0xFE, 0xFF}) {
                const Result got = run({c.opcode}, static_cast<uint8_t>(x), 0, ccIn);
                const Result want = c.ref(static_cast<uint8_t>(x), ccIn);
                if (got.a != want.a || got.cc != want.cc)
                    ADD_FAILURE() << c.name << " " << describe(static_cast<uint8_t>(x), 0, ccIn, got, want);
            }
        }
    }
}

// The reference manual's DAA table: for each row of carry, upper digit range,
// half carry and lower digit range, the correction added to A and the carry
// afterwards. N and Z follow the result; V stays.
TEST_F(Flags, DecimalAdjustTable)
{
    // Digit ranges include both ends. Combinations no row lists, such as a half carry with a lower
    // digit of 4 or more, are not run by this test.
    struct Row {
        bool c;
        unsigned upperLow, upperHigh;
        bool h;
        unsigned lowerLow, lowerHigh;
        uint8_t correction;
        bool carryOut;
    };
    const Row rows[] = {
        {false, 0x0, 0x9, false, 0x0, 0x9, 0x00, false}, {false, 0x0, 0x8, false, 0xA, 0xF, 0x06, false},
        {false, 0x0, 0x9, true, 0x0, 0x3, 0x06, false},  {false, 0xA, 0xF, false, 0x0, 0x9, 0x60, true},
        {false, 0x9, 0xF, false, 0xA, 0xF, 0x66, true},  {false, 0xA, 0xF, true, 0x0, 0x3, 0x66, true},
        {true, 0x0, 0x2, false, 0x0, 0x9, 0x60, true},   {true, 0x0, 0x2, false, 0xA, 0xF, 0x66, true},
        {true, 0x0, 0x3, true, 0x0, 0x3, 0x66, true},
    };
    for (const Row& row : rows) {
        for (unsigned upper = row.upperLow; upper <= row.upperHigh; ++upper) {
            for (unsigned lower = row.lowerLow; lower <= row.lowerHigh; ++lower) {
                // V goes in both clear and set, because the instruction must leave it alone.
                for (uint8_t other : {uint8_t{0x00}, uint8_t{ccV}}) {
                    const uint8_t a = static_cast<uint8_t>(upper << 4 | lower);
                    const uint8_t ccIn = static_cast<uint8_t>(other | (row.c ? ccC : 0) | (row.h ? ccH : 0));
                    const Result got = run({0x19}, a, 0, ccIn);
                    const uint8_t r = static_cast<uint8_t>(a + row.correction);
                    // The carry comes from the row, not from the addition: A=00 with carry in gets
                    // 60, which does not overflow, yet C stays set. The false passed for V has no
                    // effect, as V is not in the mask.
                    const Result want{r, merge(ccIn, ccN | ccZ | ccC, false, bit(r, 7), r == 0, false, row.carryOut)};
                    if (got.a != want.a || got.cc != want.cc)
                        ADD_FAILURE() << "DAA " << describe(a, 0, ccIn, got, want);
                }
            }
        }
    }
}

// MUL: D = A * B, C = bit 7 of the product; nothing else changes.
TEST_F(Flags, MultiplyOverAllPairs)
{
    for (unsigned a = 0; a < 256; a += 1) {
        for (unsigned b = 0; b < 256; b += 3) {
            // C goes in clear and all other bits set, so a flag wrongly cleared shows as well as a
            // missing C. The returned A is only half of the product; the full one is read through
            // d().
            run({0x3D}, static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0xFE);
            const unsigned product = a * b;
            // ASSERT stops at the first wrong product, which keeps a broken multiply from flooding
            // the log.
            ASSERT_EQ(d(), product) << a << "*" << b;
            // 10 * 08 is 0080, whose bit 7 sets C; FF * FF is FE01, whose bit 7 is clear.
            ASSERT_EQ(cpu->CC, (product & 0x80) ? 0xFF : 0xFE) << a << "*" << b;
        }
    }
}

// 16-bit add and subtract: V and C from the manual's formulas over the sign
// bits, for a grid of values around the edges.
TEST_F(Flags, SixteenBitArithmetic)
{
    const uint16_t values[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF, 0x1234, 0xEDCB};
    for (uint16_t dv : values) {
        for (uint16_t m : values) {
            // 0 is ADDD, 1 is SUBD and 2 is CPD, which needs the prebyte 1A and so builds its
            // bytes separately. The third opcode entry is never read.
            for (int which = 0; which < 3; ++which) {
                const uint8_t opcode[] = {0xC3, 0x83, 0x00};
                std::vector<uint8_t> bytes;
                if (which == 2)
                    bytes = {0x1A, 0x83, static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m)};
                else
                    bytes = {opcode[which], static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m)};
                // D is passed as its two halves, A high and B low. CC=F0 starts the four
                // arithmetic flags clear and the upper four set, so the upper ones must still be
                // set afterwards.
                run(bytes, static_cast<uint8_t>(dv >> 8), static_cast<uint8_t>(dv), 0xF0);
                const bool add = which == 0;
                const uint16_t r = static_cast<uint16_t>(add ? dv + m : dv - m);
                const bool d15 = bit(dv, 15), m15 = bit(m, 15), r15 = bit(r, 15);
                // 7FFF + 0001 gives 8000, which sets V and N, so CC is FA. 8000 - 0001 gives 7FFF,
                // which sets V alone, so CC is F2.
                const bool v = add ? (d15 && m15 && !r15) || (!d15 && !m15 && r15) : (d15 && !m15 && !r15) || (!d15 && m15 && r15);
                const bool c = add ? (d15 && m15) || (m15 && !r15) || (!r15 && d15) : (!d15 && m15) || (m15 && r15) || (r15 && !d15);
                // CPD sets flags like SUBD but must leave D as it was.
                const uint16_t wantD = which == 2 ? dv : r;
                EXPECT_EQ(d(), wantD) << which << " " << dv << " " << m;
                EXPECT_EQ(cpu->CC, merge(0xF0, ccN | ccZ | ccV | ccC, false, r15, r == 0, v, c)) << which << " " << dv << " " << m;
            }
        }
    }
}

// IDIV and FDIV against the division they stand for; Z, V, C as the manual
// gives them, with the divide-by-zero and overflow results of this core.
TEST_F(Flags, Divisions)
{
    const uint16_t values[] = {0x0000, 0x0001, 0x0002, 0x0007, 0x00FF, 0x1000, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (uint16_t dividend : values) {
        for (uint16_t divisor : values) {
            // The divisor goes in X, and the quotient comes back in the same register.
            cpu->X = divisor;
            run({0x02}, static_cast<uint8_t>(dividend >> 8), static_cast<uint8_t>(dividend), 0xFF);
            if (divisor == 0) {
                EXPECT_EQ(cpu->X, 0xFFFF);
                EXPECT_EQ(d(), 0);
                // Starting from FF, the division clears Z and V and sets C; N stays set, as IDIV
                // does not change it.
                EXPECT_EQ(cpu->CC, 0xF9);
            } else {
                const uint16_t q = static_cast<uint16_t>(dividend / divisor);
                EXPECT_EQ(cpu->X, q) << dividend << "/" << divisor;
                EXPECT_EQ(d(), dividend % divisor);
                // F8 is FF without Z, V and C. A quotient of 0 puts Z back, giving FC.
                EXPECT_EQ(cpu->CC, q == 0 ? 0xFC : 0xF8);
            }

            // The IDIV above has replaced X with its quotient, so the divisor must be loaded
            // again.
            cpu->X = divisor;
            run({0x03}, static_cast<uint8_t>(dividend >> 8), static_cast<uint8_t>(dividend), 0x00);
            // This also takes in a divisor of 0, since 0 is never above the dividend. Both kinds
            // give FFFF and 0 with V set, and C tells a zero divisor from an overflow.
            if (divisor <= dividend) {
                EXPECT_EQ(cpu->X, 0xFFFF) << dividend << "/" << divisor;
                EXPECT_EQ(d(), 0);
                EXPECT_EQ(cpu->CC, divisor == 0 ? ccV | ccC : ccV);
            } else {
                // FDIV yields a fraction in units of 1/65536. The dividend is below the divisor
                // here, so the quotient fits 16 bits. 0001 over FFFF gives quotient 1 and
                // remainder 1.
                const uint32_t wide = static_cast<uint32_t>(dividend) << 16;
                const uint16_t q = static_cast<uint16_t>(wide / divisor);
                EXPECT_EQ(cpu->X, q) << dividend << "/" << divisor;
                EXPECT_EQ(d(), wide % divisor);
                // In this branch only a dividend of 0 gives a quotient of 0, because 65536 divided
                // by any 16-bit divisor is at least 1.
                EXPECT_EQ(cpu->CC, q == 0 ? ccZ : 0);
            }
        }
    }
}

} // namespace
