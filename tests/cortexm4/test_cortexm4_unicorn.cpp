// The core against the unicorn engine's Cortex-M4: generated encodings of
// every 16-bit and 32-bit instruction class the core executes, each run once
// on both from the same random registers, flags, floating-point registers and
// memory; registers, flags, floating-point values and the data memory must
// agree. What the core deliberately does differently is masked in one list
// (keptDeviations below) and not generated.
#include "cairn_fixture.h"

#include <unicorn/unicorn.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

namespace {

// The tested instruction sits here whether or not an IT precedes it. An IT goes two bytes lower,
// and the literals start four bytes higher, which is the value Thumb code reads as PC.
constexpr uint32_t codeAt = 0x20000100;
constexpr uint32_t dataAt = 0x20010000;
// Large enough for the generated offsets. pointer() yields window offsets 0x400 to 0xBFF: a 12-bit
// offset reaches at most 0x1BFE, and VLDR backwards by 0x3FC ends no lower than 4.
constexpr uint32_t dataSize = 0x2000;
constexpr uint32_t literalSize = 0x1000; // random bytes after the instruction (literals, tables)
// Encodings run for one class, unless five disagreements stop it sooner.
constexpr int iterations = 1500;

// Deviations kept on purpose, and how this test keeps clear of them:
//  - FPSCR's cumulative exception bits (IOC ... IXC) are approximations: only
//    FPSCR's N Z C V are compared.
//  - STREX always succeeds: STREX is not generated (unicorn fails it without
//    a preceding LDREX).
//  - 0xBA80-0xBABF executes as RBIT, BKPT and the DSP group are undefined or
//    different: not generated.
//  - B.W, BL and B<cond>.W ignore J1 and J2: offsets stay inside the reach
//    where those bits follow from the sign.
//  - Unaligned LDM/STM/LDRD/STRD/exclusive accesses are not trapped: the
//    generated bases are word-aligned for them.
//  - VMLA, VMLS, VNMLA, VNMLS, VNMUL, VFMA..., VCVTB/T, fixed point and
//    double precision conversions are not executed: not generated.
const char* const keptDeviations[] = {"FPSCR cumulative flags", "STREX status", "0xBA80 RBIT", "J1/J2",
                                      "unaligned multiple", "unimplemented VFP"};

// The starting point given to both machines. It is filled at random first, then the generator
// overwrites the registers its instruction depends on, such as bases and indexes.
struct State {
    // Entry 15 is not loaded by either machine; both start at codeAt, or two bytes below it with
    // an IT.
    uint32_t r[16];
    uint32_t apsr; // N Z C V Q and GE
    uint32_t s[32];
    uint32_t fpscr;
    std::vector<uint8_t> data;
    std::vector<uint8_t> literals;
};

using Rng = std::mt19937;

// Gives 0 to n - 1. n must not be 0, as it is the divisor.
uint32_t pick(Rng& rng, uint32_t n) { return static_cast<uint32_t>(rng() % n); }

// A quarter of the draws are boundary values, a quarter are below 64 and half are fully random.
// Purely random words would hardly ever reach zero operands or shift counts near 32.
uint32_t interesting(Rng& rng)
{
    static const uint32_t values[] = {0, 1, 2, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0xFFFF, 0x8000, 0xFF, 0x80, 31, 32, 33};
    switch (pick(rng, 4)) {
    case 0: return values[pick(rng, sizeof values / sizeof values[0])];
    case 1: return pick(rng, 64);
    default: return static_cast<uint32_t>(rng());
    }
}

// Mixes fixed special patterns, raw random bits, whole numbers and ordinary finite values, so that
// special cases and normal arithmetic both get a share.
uint32_t interestingFloat(Rng& rng)
{
    static const uint32_t values[] = {0, 0x80000000, 0x3F800000, 0xBF800000, 0x7F800000, 0xFF800000, 0x7FC00000,
                                      0x7FC12345, 0x7F812345, 0x00000001, 0x807FFFFF, 0x7F7FFFFF, 0x4F000000,
                                      0xCF000000, 0x4F800000, 0x3F000000, 0x40200000, 0xC0200000, 0x3FC00000};
    switch (pick(rng, 5)) {
    case 0: return values[pick(rng, sizeof values / sizeof values[0])];
    case 1: return static_cast<uint32_t>(rng());
    case 2: { // an integer-valued float in the integer ranges
        // The arithmetic shift by 0 to 31 spreads the magnitudes from the full int32_t range down
        // to 0 and -1, which suits the conversions to and from integers.
        float f = static_cast<float>(static_cast<int32_t>(rng()) >> pick(rng, 32));
        uint32_t raw;
        std::memcpy(&raw, &f, 4);
        return raw;
    }
    default: // a finite float of modest size
        // The exponent field lies between 100 and 154, a scale of 2^-27 to 2^27, so neither NaN,
        // infinity nor a denormal comes from this case.
        return (rng() & 0x80000000u) | ((100 + pick(rng, 55)) << 23) | (rng() & 0x7FFFFF);
    }
}

// A word-aligned address in the data window with room for offsets.
uint32_t pointer(Rng& rng, uint32_t align = 4) { return (dataAt + 0x400 + pick(rng, 0x800)) & ~(align - 1); }

// R0-R7, for the three-bit register fields of the 16-bit encodings.
uint32_t lowReg(Rng& rng) { return pick(rng, 8); }
uint32_t anyReg(Rng& rng) { return pick(rng, 13); } // R0-R12

// Distinct registers from R0-R12 (or R0-R7).
std::vector<uint32_t> distinct(Rng& rng, int n, uint32_t limit = 13)
{
    std::vector<uint32_t> out;
    // Draws again on a duplicate until n registers are found, so n must not exceed limit or the
    // loop does not end.
    while (static_cast<int>(out.size()) < n) {
        const uint32_t r = pick(rng, limit);
        bool seen = false;
        for (uint32_t x : out)
            seen |= x == r;
        if (!seen)
            out.push_back(r);
    }
    return out;
}

struct Encoding {
    // Held in 32 bits so that fields can be ORed together without casts; both machines cut them to
    // 16 bits when storing. hw2 is ignored unless wide is set.
    uint32_t hw1, hw2;
    bool wide;
    // An IT instruction in front (0 = none): then two instructions run.
    uint32_t it = 0;
};

// Builds one random encoding and may change the state to suit it. It has to run after the random
// fill, or its base registers would be overwritten.
typedef std::function<Encoding(Rng&, State&)> Generator;

Encoding narrow(uint32_t hw) { return {hw, 0, false}; }
Encoding wide(uint32_t hw1, uint32_t hw2) { return {hw1, hw2, true}; }

// Branch offsets: encodings built from a true offset.
Encoding branchWide(int32_t offset, bool link)
{
    // The offset counts halfwords: bits 0-10 go to hw2, bits 11-20 to hw1, and bits 21 and 22 are
    // carried by J2 and J1.
    const uint32_t imm = static_cast<uint32_t>(offset) >> 1;
    const uint32_t s = (static_cast<uint32_t>(offset) >> 31) & 1;
    const uint32_t i1 = (imm >> 22) & 1, i2 = (imm >> 21) & 1;
    // The encoding stores J = NOT(I XOR S). For offset 0x100 the sign, I1 and I2 are 0, so J1 = J2
    // = 1 and B.W comes out as F000 B880.
    const uint32_t j1 = (~(i1 ^ s)) & 1, j2 = (~(i2 ^ s)) & 1;
    const uint32_t hw1 = 0xF000 | s << 10 | ((imm >> 11) & 0x3FF);
    const uint32_t hw2 = (link ? 0xD000 : 0x9000) | j1 << 13 | j2 << 11 | (imm & 0x7FF);
    return wide(hw1, hw2);
}

// One instruction class, run as one test. The name becomes the test's name, so it must be unique
// and made of letters and digits.
struct Class {
    const char* name;
    Generator generate;
};

uint32_t fpReg(Rng& rng) { return pick(rng, 32); }
// Sd-style fields: Vd:D split into hw2 bits 15-12 and hw1 bit 6.
uint32_t dField(uint32_t s) { return (s >> 1) << 12; }
// The lowest bit of a single register number is stored apart from the other four. S5 gives dField
// 0x2000 and dBit 0x40.
uint32_t dBit(uint32_t s) { return (s & 1) << 6; }
uint32_t nField(uint32_t s) { return s >> 1; }
uint32_t nBit(uint32_t s) { return (s & 1) << 7; }
// For the M operand both parts are in hw2, the lowest bit at bit 5: S5 gives 2 | 0x20 = 0x22.
uint32_t mField(uint32_t s) { return (s >> 1) | (s & 1) << 5; }

// The position in this list is the test parameter and also goes into the random seed, so inserting
// a class in the middle changes the encodings drawn for those after it.
std::vector<Class> classes()
{
    std::vector<Class> c;
    // ---- 16-bit ----
    c.push_back({"ShiftImmediate", [](Rng& g, State&) {
                     // Just the three shift types; the fourth value of this field is the add and
                     // subtract group of the next class.
                     return narrow(pick(g, 3) << 11 | pick(g, 32) << 6 | lowReg(g) << 3 | lowReg(g));
                 }});
    c.push_back({"AddSubRegisterImm3", [](Rng& g, State&) {
                     return narrow(0x1800 | pick(g, 4) << 9 | pick(g, 8) << 6 | lowReg(g) << 3 | lowReg(g));
                 }});
    c.push_back({"MovCmpAddSubImm8", [](Rng& g, State&) {
                     return narrow(0x2000 | pick(g, 4) << 11 | lowReg(g) << 8 | pick(g, 256));
                 }});
    c.push_back({"DataProcessing", [](Rng& g, State&) {
                     // Covers the shifts by register too, whose counts come from whatever the
                     // state holds, including 0, 32 and more.
                     return narrow(0x4000 | pick(g, 16) << 6 | lowReg(g) << 3 | lowReg(g));
                 }});
    c.push_back({"HighRegisters", [](Rng& g, State& s) {
                     // ADD, CMP and MOV. The fourth value is BX and BLX, which need a prepared
                     // target and have their own class.
                     const uint32_t op = pick(g, 3);
                     uint32_t rd = pick(g, 15), rm = pick(g, 16);
                     // Keeps ADD and MOV from writing SP or PC; a replacement comes from R8-R12.
                     if (rd == 13 || rd == 15)
                         rd = 8 + pick(g, 5);
                     if (rm == 13)
                         rm = 14;
                     // This form of CMP is unpredictable with two low registers, so the first is
                     // moved up by 8.
                     if (op == 1 && rd < 8 && rm < 8)
                         rd += 8;
                     if (op == 1 && rm == 15)
                         rm = 12;
                     (void)s;
                     // The top bit of rd is stored apart, at bit 7: R10 becomes 0x80 | 2.
                     return narrow(0x4400 | op << 8 | (rd & 8) << 4 | rm << 3 | (rd & 7));
                 }});
    c.push_back({"BranchExchange", [](Rng& g, State& s) {
                     const uint32_t rm = anyReg(g);
                     // Bit 0 must be set, since BX to an even address leaves Thumb state and
                     // faults. The target lies between 0x20000500 and 0x200006FE.
                     s.r[rm] = (codeAt + 0x400 + pick(g, 0x100) * 2) | 1;
                     return narrow(0x4700 | pick(g, 2) << 7 | rm << 3);
                 }});
    // The offset is at most 255 words, 1020 bytes, which stays inside the literals.
    c.push_back({"LoadLiteral", [](Rng& g, State&) { return narrow(0x4800 | lowReg(g) << 8 | pick(g, 256)); }});
    c.push_back({"LoadStoreRegister", [](Rng& g, State& s) {
                     // Base and index must differ, or setting the index would destroy the pointer.
                     // The base may be unaligned, which single loads and stores accept while the
                     // alignment trap is off.
                     const auto r = distinct(g, 2, 8);
                     s.r[r[0]] = pointer(g, 1);
                     s.r[r[1]] = pick(g, 0x100);
                     return narrow(0x5000 | pick(g, 8) << 9 | r[1] << 6 | r[0] << 3 | lowReg(g));
                 }});
    c.push_back({"LoadStoreImm5", [](Rng& g, State& s) {
                     const uint32_t rn = lowReg(g);
                     // Replaces the random value with an address in the data window; alignment 1
                     // brings in unaligned accesses.
                     s.r[rn] = pointer(g, 1);
                     return narrow(0x6000 | pick(g, 4) << 11 | pick(g, 32) << 6 | rn << 3 | lowReg(g));
                 }});
    c.push_back({"LoadStoreHalfImm5", [](Rng& g, State& s) {
                     const uint32_t rn = lowReg(g);
                     s.r[rn] = pointer(g, 1);
                     return narrow(0x8000 | pick(g, 2) << 11 | pick(g, 32) << 6 | rn << 3 | lowReg(g));
                 }});
    c.push_back({"LoadStoreSp", [](Rng& g, State& s) {
                     s.r[13] = pointer(g);
                     return narrow(0x9000 | pick(g, 2) << 11 | lowReg(g) << 8 | pick(g, 256));
                 }});
    c.push_back({"AdrAddSp", [](Rng& g, State&) { return narrow(0xA000 | pick(g, 2) << 11 | lowReg(g) << 8 | pick(g, 256)); }});
    c.push_back({"AdjustSp", [](Rng& g, State& s) {
                     s.r[13] = pointer(g);
                     return narrow(0xB000 | pick(g, 2) << 7 | pick(g, 128));
                 }});
    c.push_back({"CompareBranchZero", [](Rng& g, State& s) {
                     const uint32_t rn = lowReg(g);
                     // Forces zero half the time, so that both outcomes of the test are well
                     // covered.
                     if (pick(g, 2))
                         s.r[rn] = 0;
                     return narrow(0xB100 | pick(g, 2) << 11 | pick(g, 2) << 9 | pick(g, 32) << 3 | rn);
                 }});
    c.push_back({"Extend", [](Rng& g, State&) { return narrow(0xB200 | pick(g, 4) << 6 | lowReg(g) << 3 | lowReg(g)); }});
    c.push_back({"Reverse", [](Rng& g, State&) {
                     // The value 2 is left out because it is the 0xBA80 row, listed among the
                     // deviations.
                     static const uint32_t ops[] = {0, 1, 3};
                     return narrow(0xBA00 | ops[pick(g, 3)] << 6 | lowReg(g) << 3 | lowReg(g));
                 }});
    c.push_back({"PushPop", [](Rng& g, State& s) {
                     s.r[13] = pointer(g);
                     const bool pop = pick(g, 2);
                     uint32_t list = pick(g, 256);
                     // An empty list is not a valid PUSH, even though LR may be added to it below.
                     if (!list && !pop)
                         list = 1;
                     // Adds LR to a PUSH. For POP this bit would load PC from random data, often
                     // an even address, so it stays 0.
                     const uint32_t extra = pop ? 0 : pick(g, 2);
                     // Reached with an empty list by POP alone, as PUSH was given R0 above.
                     if (!list && !extra)
                         list = 0x80;
                     return narrow((pop ? 0xBC00 : 0xB400) | extra << 8 | list);
                 }});
    c.push_back({"LoadStoreMultiple", [](Rng& g, State& s) {
                     const uint32_t rn = lowReg(g);
                     const bool load = pick(g, 2);
                     s.r[rn] = pointer(g);
                     // Between 1 and 255, so the list is not empty.
                     uint32_t list = pick(g, 255) + 1;
                     // STM with writeback stores an unknown base value unless the base is the
                     // lowest register listed. With R3 as base, list 0x0F becomes 0x08.
                     if (!load && (list & (1u << rn)))
                         list &= ~((1u << rn) - 1); // the base may only be the lowest
                     if (!list)
                         list = 1u << rn;
                     return narrow(0xC000 | load << 11 | rn << 8 | list);
                 }});
    // Conditions 0 to 13; the values 14 and 15 in this position are an undefined instruction and
    // SVC.
    c.push_back({"ConditionalBranch", [](Rng& g, State&) { return narrow(0xD000 | pick(g, 14) << 8 | pick(g, 256)); }});
    c.push_back({"Branch", [](Rng& g, State&) { return narrow(0xE000 | pick(g, 2048)); }});
    c.push_back({"InsideItBlock", [](Rng& g, State&) {
                     // IT with one instruction: a flag-setting 16-bit operation
                     // (which then sets none), a compare (which does), or a
                     // 32-bit operation.
                     Encoding e;
                     switch (pick(g, 4)) {
                     case 0: e = narrow(0x1800 | pick(g, 4) << 9 | pick(g, 8) << 6 | lowReg(g) << 3 | lowReg(g)); break;
                     case 1: e = narrow(0x4000 | pick(g, 16) << 6 | lowReg(g) << 3 | lowReg(g)); break;
                     case 2: e = narrow(0x2800 | lowReg(g) << 8 | pick(g, 256)); break;
                     // ADD immediate with its S bit drawn: unlike the 16-bit forms, a 32-bit
                     // instruction keeps its own flag setting inside an IT block.
                     default: {
                         const uint32_t imm12 = pick(g, 4096);
                         e = wide(0xF100 | (imm12 >> 11) << 10 | pick(g, 2) << 4 | anyReg(g),
                                  ((imm12 >> 8) & 7) << 12 | anyReg(g) << 8 | (imm12 & 0xFF));
                     }
                     }
                     // Mask 8 makes the block one instruction long. The condition is 0 to 13, so
                     // depending on the flags the instruction is executed or skipped, and both
                     // must match.
                     e.it = 0xBF08 | pick(g, 14) << 4;
                     return e;
                 }});

    // ---- 32-bit integer ----
    c.push_back({"DataProcessingImmediate", [](Rng& g, State&) {
                     // The opcodes that exist in this group; the gaps are left out.
                     static const uint32_t ops[] = {0, 1, 2, 3, 4, 8, 10, 11, 13, 14};
                     const uint32_t op = ops[pick(g, 10)];
                     const uint32_t s = pick(g, 2);
                     uint32_t rn = anyReg(g), rd = anyReg(g);
                     // PC as first operand turns ORR and ORN into MOV and MVN.
                     if ((op == 2 || op == 3) && pick(g, 2))
                         rn = 15;
                     // PC as destination turns AND, EOR, ADD and SUB into TST, TEQ, CMN and CMP.
                     // This needs the S bit, hence the test of s.
                     if ((op == 0 || op == 4 || op == 8 || op == 13) && s && pick(g, 3) == 0)
                         rd = 15;
                     // The 12 bits are split over three fields: 0xABC gives i = 1, imm3 = 2 and a
                     // low byte of 0xBC.
                     const uint32_t imm12 = pick(g, 4096);
                     return wide(0xF000 | (imm12 >> 11) << 10 | op << 5 | s << 4 | rn,
                                 ((imm12 >> 8) & 7) << 12 | rd << 8 | (imm12 & 0xFF));
                 }});
    c.push_back({"DataProcessingShiftedRegister", [](Rng& g, State&) {
                     static const uint32_t ops[] = {0, 1, 2, 3, 4, 8, 10, 11, 13, 14};
                     const uint32_t op = ops[pick(g, 10)];
                     const uint32_t s = pick(g, 2);
                     uint32_t rn = anyReg(g), rd = anyReg(g);
                     if ((op == 2 || op == 3) && pick(g, 2))
                         rn = 15;
                     if ((op == 0 || op == 4 || op == 8 || op == 13) && s && pick(g, 3) == 0)
                         rd = 15;
                     // The shift amount is split into three and two bits: 13 is stored as 3 and 1.
                     // The shift type is drawn separately.
                     const uint32_t imm5 = pick(g, 32);
                     return wide(0xEA00 | op << 5 | s << 4 | rn,
                                 (imm5 >> 2) << 12 | rd << 8 | (imm5 & 3) << 6 | pick(g, 4) << 4 | anyReg(g));
                 }});
    c.push_back({"PlainImmediate", [](Rng& g, State&) {
                     // Add and subtract with a plain 12-bit immediate, the 16-bit moves,
                     // saturation and the bit fields; the meaning of rn, lsb and low depends on
                     // op, so the steps below adjust them.
                     static const uint32_t ops[] = {0, 4, 10, 12, 16, 18, 20, 22, 24, 26, 28};
                     uint32_t op = ops[pick(g, 11)];
                     uint32_t rn = anyReg(g);
                     const uint32_t rd = anyReg(g);
                     uint32_t imm3 = pick(g, 8), imm2 = pick(g, 4), low = pick(g, 256);
                     uint32_t lsb = imm3 << 2 | imm2;
                     uint32_t i = pick(g, 2);
                     // PC as base makes these the two forms of ADR.
                     if ((op == 0 || op == 10) && pick(g, 3) == 0)
                         rn = 15;
                     // For the 16-bit moves this field is the top four bits of the immediate, so
                     // any value from 0 to 15 is valid.
                     if (op == 4 || op == 12)
                         rn = pick(g, 16);
                     if (op == 18 || op == 26) { // SSAT/USAT with ASR: a non-zero shift
                         // A shift of 0 here would encode the 16-bit pair saturation of the DSP
                         // group. The comma expression belongs to the if as a whole and leaves
                         // imm3 = 0 and imm2 = 1, a shift of 1.
                         if (lsb == 0)
                             lsb = imm3 = 1, imm3 = 0, imm2 = 1;
                         low = pick(g, 32);
                     }
                     if (op == 16 || op == 24)
                         low = pick(g, 32);
                     if (op == 20 || op == 28) {
                         // The field must end within the word: with lsb 28 the width is 1 to 4.
                         // The encoding stores width - 1.
                         const uint32_t width = 1 + pick(g, 32 - lsb);
                         low = width - 1;
                     }
                     if (op == 22) {
                         // Here the low bits hold the top bit number of the field, not its width,
                         // so they run from lsb to 31. Base 15 turns the insert into a clear.
                         low = lsb + pick(g, 32 - lsb);
                         if (pick(g, 3) == 0)
                             rn = 15;
                     }
                     // From 16 on, bit 10 of hw1 is not part of an immediate and has to be 0.
                     if (op >= 16)
                         i = 0;
                     return wide(0xF200 | i << 10 | op << 4 | rn, imm3 << 12 | rd << 8 | imm2 << 6 | low);
                 }});
    c.push_back({"RegisterShift", [](Rng& g, State&) {
                     return wide(0xFA00 | pick(g, 4) << 5 | pick(g, 2) << 4 | anyReg(g), 0xF000 | anyReg(g) << 8 | anyReg(g));
                 }});
    c.push_back({"ExtendAndAdd", [](Rng& g, State&) {
                     // PC in this field selects the plain extension without an addition.
                     uint32_t rn = pick(g, 2) ? 15 : anyReg(g);
                     return wide(0xFA00 | pick(g, 6) << 4 | rn, 0xF080 | anyReg(g) << 8 | pick(g, 4) << 4 | anyReg(g));
                 }});
    c.push_back({"ReverseCountLeadingZeros", [](Rng& g, State&) {
                     // Rm is encoded in both halfwords and the two must agree, so it is drawn once
                     // and used twice.
                     const uint32_t rm = anyReg(g), rd = anyReg(g);
                     if (pick(g, 5) == 0)
                         return wide(0xFAB0 | rm, 0xF080 | rd << 8 | rm);
                     return wide(0xFA90 | rm, 0xF080 | rd << 8 | pick(g, 4) << 4 | rm);
                 }});
    c.push_back({"Multiply", [](Rng& g, State&) {
                     uint32_t op = pick(g, 2), ra = anyReg(g);
                     // PC as accumulator turns MLA into MUL; MLS has no such form and keeps its
                     // register.
                     if (op == 0 && pick(g, 2))
                         ra = 15;
                     return wide(0xFB00 | anyReg(g), ra << 12 | anyReg(g) << 8 | op << 4 | anyReg(g));
                 }});
    c.push_back({"LongMultiply", [](Rng& g, State&) {
                     static const uint32_t ops[][2] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 6}};
                     const auto& op = ops[pick(g, 5)];
                     // The low and high halves of the result must go to different registers.
                     const auto r = distinct(g, 2);
                     return wide(0xFB80 | op[0] << 4 | anyReg(g), r[0] << 12 | r[1] << 8 | op[1] << 4 | anyReg(g));
                 }});
    c.push_back({"Divide", [](Rng& g, State& s) {
                     const uint32_t rm = anyReg(g);
                     // Division by zero gives 0 here, because runCore leaves the divide trap off.
                     if (pick(g, 8) == 0)
                         s.r[rm] = 0;
                     return wide(0xFB90 | pick(g, 2) << 5 | anyReg(g), 0xF0F0 | anyReg(g) << 8 | rm);
                 }});
    c.push_back({"LoadStoreSingle", [](Rng& g, State& s) {
                     const uint32_t load = pick(g, 2);
                     uint32_t size = pick(g, 3);
                     // Sign extension exists for byte and halfword loads, so words and stores keep
                     // the bit at 0.
                     const uint32_t sign = load && size < 2 ? pick(g, 2) : 0;
                     // Base, data and index differ: writeback to a register that is also
                     // transferred is unpredictable, and the index must not replace the pointer.
                     const auto r = distinct(g, 3);
                     uint32_t rn = r[0], rt = r[1];
                     s.r[rn] = pointer(g, 1);
                     // The four forms are a 12-bit offset, an 8-bit offset with indexing, a
                     // shifted index register and PC-relative.
                     const uint32_t form = pick(g, 4);
                     uint32_t hw1 = 0xF800 | sign << 8 | size << 5 | load << 4 | rn, hw2;
                     if (form == 0) {
                         hw1 |= 0x80;
                         hw2 = rt << 12 | pick(g, 0x1000);
                     } else if (form == 1) {
                         // Values of the P, U and W bits. 0 and 2 are missing because with neither
                         // P nor W set the encoding is undefined.
                         static const uint32_t puw[] = {3, 4, 5, 6, 7, 1};
                         hw2 = rt << 12 | 0x800 | puw[pick(g, 6)] << 8 | pick(g, 256);
                     } else if (form == 2) {
                         // Shifted left by at most 3, the index adds up to 0x7F8 and stays in the
                         // window.
                         s.r[r[2]] = pick(g, 0x100);
                         hw2 = rt << 12 | pick(g, 4) << 4 | r[2];
                     } else {
                         // Stores have no PC-relative form, so they fall back to the 12-bit
                         // offset.
                         if (!load)
                             return wide(hw1 | 0x80, rt << 12 | pick(g, 0x1000));
                         const uint32_t up = pick(g, 2); // PC-relative, inside the literals
                         hw1 = (hw1 & ~0xFu) | 15 | up << 7;
                         hw2 = rt << 12 | pick(g, up ? 0x400 : 0x100);
                     }
                     return wide(hw1, hw2);
                 }});
    c.push_back({"LoadStoreDual", [](Rng& g, State& s) {
                     // Three different registers, since writeback to a transferred base or a load
                     // of one register twice is unpredictable.
                     const auto r = distinct(g, 3);
                     s.r[r[0]] = pointer(g);
                     // The P and W bits. The pair 0, 0 is left out because that space belongs to
                     // the exclusive and table branch instructions.
                     static const uint32_t pw[][2] = {{1, 0}, {1, 1}, {0, 1}};
                     const auto& f = pw[pick(g, 3)];
                     return wide(0xE840 | f[0] << 8 | pick(g, 2) << 7 | f[1] << 5 | pick(g, 2) << 4 | r[0],
                                 r[1] << 12 | r[2] << 8 | pick(g, 64));
                 }});
    c.push_back({"LoadStoreMultipleWide", [](Rng& g, State& s) {
                     const uint32_t rn = anyReg(g);
                     const bool load = pick(g, 2), db = pick(g, 2), w = pick(g, 2);
                     s.r[rn] = pointer(g);
                     // The mask removes SP and PC from the list; LR may stay.
                     uint32_t list = static_cast<uint32_t>(g()) & 0x5FFF;
                     // With writeback the base must not be in its own list.
                     if (w)
                         list &= ~(1u << rn);
                     // The wide form needs at least two registers. This adds R0 and R1, or R1 and
                     // R2 for base R0, again without a base that is written back.
                     if (__builtin_popcount(list) < 2)
                         list |= (rn == 0 ? 6u : 3u) & ~(w ? 1u << rn : 0u);
                     // Still needed for base R1 with writeback: an empty list has gained just R0
                     // above, and R4 and R5 make it 0x31.
                     if (__builtin_popcount(list) < 2)
                         list |= 0x30;
                     return wide(0xE800 | (db ? 2u : 1u) << 7 | w << 5 | load << 4 | rn, list);
                 }});
    c.push_back({"LoadExclusive", [](Rng& g, State& s) {
                     const uint32_t rn = anyReg(g);
                     s.r[rn] = pointer(g);
                     // Word with an offset, byte or halfword; the last two have no offset field.
                     const uint32_t kind = pick(g, 3);
                     if (kind == 0)
                         return wide(0xE850 | rn, anyReg(g) << 12 | 0xF00 | pick(g, 64));
                     return wide(0xE8D0 | rn, anyReg(g) << 12 | 0xF00 | (kind == 1 ? 0x4F : 0x5F));
                 }});
    c.push_back({"TableBranch", [](Rng& g, State& s) {
                     const auto r = distinct(g, 2);
                     uint32_t rn = r[0];
                     // With PC as base the table is the random bytes after the instruction;
                     // otherwise it lies in the data window, on an even address for the halfword
                     // form.
                     if (pick(g, 3) == 0)
                         rn = 15;
                     else
                         s.r[rn] = pointer(g, 2);
                     // Keeps the entry within 128 bytes of the base. Set after the base, which is
                     // safe for the pointer because the two registers differ.
                     s.r[r[1]] = pick(g, 64);
                     return wide(0xE8D0 | rn, 0xF000 | pick(g, 2) << 4 | r[1]);
                 }});
    c.push_back({"BranchWide", [](Rng& g, State&) {
                     // Even offsets from -0x200000 to 0x1FFFFE. In this range I1 and I2 equal the
                     // sign, so branchWide sets J1 and J2 to 1.
                     const int32_t offset = (static_cast<int32_t>(g() % 0x400000) - 0x200000) & ~1;
                     return branchWide(offset, pick(g, 2));
                 }});
    c.push_back({"ConditionalBranchWide", [](Rng& g, State&) {
                     const int32_t offset = (static_cast<int32_t>(g() % 0x40000) - 0x20000) & ~1;
                     const uint32_t imm = static_cast<uint32_t>(offset) >> 1;
                     const uint32_t s = (static_cast<uint32_t>(offset) >> 31) & 1;
                     // The conditional form stores J1 and J2 without the XOR, so within this reach
                     // both are copies of the sign. Conditions 14 and 15 would select other
                     // instructions.
                     return wide(0xF000 | s << 10 | pick(g, 14) << 6 | ((imm >> 11) & 0x3F),
                                 0x8000 | s << 13 | s << 11 | (imm & 0x7FF));
                 }});
    c.push_back({"StatusRegisters", [](Rng& g, State&) {
                     if (pick(g, 2))
                         return wide(0xF3EF, 0x8000 | anyReg(g) << 8 | (pick(g, 2) ? 3 : 0));
                     // The mask field is 1 to 3, choosing the flags, the GE bits or both; 0 would
                     // write nothing and is unpredictable.
                     return wide(0xF380 | anyReg(g), 0x8000 | (1 + pick(g, 3)) << 10);
                 }});

    // ---- floating point ----
    c.push_back({"VfpArithmetic", [](Rng& g, State&) {
                     // Multiply, add, subtract and divide; add and subtract share hw1 and differ
                     // in bit 6 of hw2.
                     static const uint32_t forms[][2] = {{0xEE20, 0}, {0xEE30, 0}, {0xEE30, 0x40}, {0xEE80, 0}};
                     const auto& f = forms[pick(g, 4)];
                     const uint32_t d = fpReg(g), n = fpReg(g), m = fpReg(g);
                     return wide(f[0] | dBit(d) | nField(n), dField(d) | 0xA00 | nBit(n) | f[1] | mField(m));
                 }});
    c.push_back({"VfpUnary", [](Rng& g, State&) {
                     // Move, absolute value, negate and square root.
                     static const uint32_t forms[][2] = {{0, 0x40}, {0, 0xC0}, {1, 0x40}, {1, 0xC0}};
                     const auto& f = forms[pick(g, 4)];
                     const uint32_t d = fpReg(g), m = fpReg(g);
                     return wide(0xEEB0 | dBit(d) | f[0], dField(d) | 0xA00 | f[1] | mField(m));
                 }});
    c.push_back({"VfpCompare", [](Rng& g, State&) {
                     const uint32_t d = fpReg(g), m = fpReg(g);
                     // Selects the comparison with zero, which has no second operand, so the M
                     // field is then left at 0.
                     const uint32_t zero = pick(g, 2);
                     return wide(0xEEB4 | dBit(d) | zero, dField(d) | 0xA40 | pick(g, 2) << 7 | (zero ? 0 : mField(m)));
                 }});
    c.push_back({"VfpConvert", [](Rng& g, State&) {
                     // From integer, to unsigned and to signed. The bit drawn below is the
                     // signedness for the first and the choice of rounding for the other two.
                     static const uint32_t opc2[] = {8, 12, 13};
                     const uint32_t d = fpReg(g), m = fpReg(g);
                     return wide(0xEEB0 | dBit(d) | opc2[pick(g, 3)], dField(d) | 0xA40 | pick(g, 2) << 7 | mField(m));
                 }});
    c.push_back({"VfpImmediate", [](Rng& g, State&) {
                     const uint32_t d = fpReg(g), imm = pick(g, 256);
                     return wide(0xEEB0 | dBit(d) | (imm >> 4), dField(d) | 0xA00 | (imm & 15));
                 }});
    c.push_back({"VfpCoreMoves", [](Rng& g, State&) {
                     const uint32_t rt = anyReg(g), n = fpReg(g);
                     switch (pick(g, 4)) {
                     case 0: return wide(0xEE00 | pick(g, 2) << 4 | nField(n), rt << 12 | 0xA10 | nBit(n));
                     case 2: { // VMOV two core registers and two singles, or a double
                         const auto r = distinct(g, 2);
                         // At most 30, because the instruction also uses the next register, S31 at
                         // the highest. The double form takes the low four bits, D0 to D15.
                         const uint32_t m = pick(g, 31);
                         if (pick(g, 2))
                             return wide(0xEC40 | pick(g, 2) << 4 | r[1], r[0] << 12 | 0xA10 | mField(m));
                         return wide(0xEC40 | pick(g, 2) << 4 | r[1], r[0] << 12 | 0xB10 | (m & 15));
                     }
                     case 3: { // VMOV Dn[x] and back
                         // Bit 5 of hw1 picks the half of the double and bit 4 the direction.
                         const uint32_t dn = pick(g, 16);
                         return wide(0xEE00 | pick(g, 2) << 5 | pick(g, 2) << 4 | dn, rt << 12 | 0xB10);
                     }
                     default: return wide(0xEE00 | nField(n), rt << 12 | 0xA10 | nBit(n));
                     }
                 }});
    c.push_back({"VfpStatus", [](Rng& g, State& s) {
                     const uint32_t rt = anyReg(g);
                     if (pick(g, 2)) // VMRS Rt or APSR_nzcv
                         return wide(0xEEF1, (pick(g, 3) ? rt : 15) << 12 | 0xA10);
                     s.r[rt] &= 0xF0000000u; // VMSR: flags only, the rest left as the model keeps it
                     return wide(0xEEE1, rt << 12 | 0xA10);
                 }});
    c.push_back({"VfpLoadStore", [](Rng& g, State& s) {
                     uint32_t rn = anyReg(g);
                     const uint32_t load = pick(g, 2);
                     switch (pick(g, 4)) {
                     case 0: { // VLDR, VSTR single or double
                         s.r[rn] = pointer(g);
                         const bool dbl = pick(g, 2);
                         // A double is kept as the number of its first single, so that d / 2 below
                         // is the D register.
                         const uint32_t d = dbl ? pick(g, 16) * 2 : fpReg(g);
                         const uint32_t up = pick(g, 2);
                         // PC-relative only for loads with a positive offset, which read the
                         // literals; a store would overwrite code memory that is not compared.
                         if (load && up && pick(g, 4) == 0)
                             rn = 15;
                         return wide(0xED00 | up << 7 | (dbl ? 0 : dBit(d)) | load << 4 | rn,
                                     (dbl ? (d / 2) << 12 : dField(d)) | (dbl ? 0xB00 : 0xA00) | pick(g, 256));
                     }
                     case 1: { // VLDM, VSTM increment after
                         s.r[rn] = pointer(g);
                         // The range has to end at S31: with 8 registers the first is at most S24.
                         const uint32_t count = 1 + pick(g, 8), d = pick(g, 32 - count + 1);
                         return wide(0xEC80 | dBit(d) | pick(g, 2) << 5 | load << 4 | rn, dField(d) | 0xA00 | count);
                     }
                     case 2: { // VSTMDB, VLDMDB
                         s.r[rn] = pointer(g);
                         const uint32_t count = 1 + pick(g, 8), d = pick(g, 32 - count + 1);
                         // Decrement before exists only with writeback, so that bit is fixed in
                         // 0xED20.
                         return wide(0xED20 | dBit(d) | load << 4 | rn, dField(d) | 0xA00 | count);
                     }
                     default: { // VPUSH, VPOP
                         s.r[13] = pointer(g);
                         const uint32_t count = 1 + pick(g, 8), d = pick(g, 32 - count + 1);
                         return wide(load ? 0xECBD | dBit(d) : 0xED2D | dBit(d), dField(d) | 0xA00 | count);
                     }
                     }
                 }});
    return c;
}

// ---- the two machines --------------------------------------------------------------

struct Outcome {
    uint32_t r[16];
    uint32_t apsr;
    uint32_t s[32];
    uint32_t fpscr;
    std::vector<uint8_t> data;
    // Empty after a normal run, otherwise unicorn's error text or the core's last report to the
    // host.
    std::string error;
};

// Owns one engine that serves all runs of a test. Its state carries over, so run writes the
// memory, registers and flags again before starting.
class Unicorn {
public:
    Unicorn()
    {
        if (uc_open(UC_ARCH_ARM, static_cast<uc_mode>(UC_MODE_THUMB | UC_MODE_MCLASS), &uc) != UC_ERR_OK) {
            uc = nullptr;
            return;
        }
        // Chosen before memory is mapped and registers are written, since those calls already
        // initialise the engine for a model.
        uc_ctl_set_cpu_model(uc, UC_CPU_ARM_CORTEX_M4);
        // Wide enough for every branch target (+-4 MB around the code).
        uc_mem_map(uc, 0x1FB00000, 0xA00000, UC_PROT_ALL);
        // One floating-point instruction first: it opens the floating-point
        // context (CONTROL.FPCA), whose opening loads FPSCR from FPDSCR; the
        // board's restart turns that automatic preservation off for the core.
        uint32_t cpacr = 0xF00000;
        // Access to the floating-point unit must be open first, or the VMOV below would fault.
        uc_reg_write(uc, UC_ARM_REG_C1_C0_2, &cpacr);
        const uint16_t vmov[2] = {0xEEB0, 0x0A40}; // VMOV.F32 S0, S0
        uc_mem_write(uc, codeAt, vmov, sizeof vmov);
        uc_emu_start(uc, codeAt | 1, 0xFFFFFFFF, 0, 1);
    }
    ~Unicorn()
    {
        if (uc)
            uc_close(uc);
    }
    // The constructor cannot return an error, so a failed uc_open shows here; run must not be
    // called then.
    bool ok() const { return uc != nullptr; }

    Outcome run(const State& st, const Encoding& e)
    {
        Outcome out;
        uc_mem_write(uc, codeAt + 4, st.literals.data(), st.literals.size());
        uc_mem_write(uc, dataAt, st.data.data(), st.data.size());
        uint16_t code[3] = {static_cast<uint16_t>(e.hw1), static_cast<uint16_t>(e.hw2), 0};
        uint32_t start = codeAt;
        if (e.it) {
            // The IT goes in front, so the instruction it covers stays at codeAt and its
            // PC-relative operands are the same as without it.
            start -= 2;
            uint16_t it = static_cast<uint16_t>(e.it);
            uc_mem_write(uc, start, &it, 2);
        }
        uc_mem_write(uc, codeAt, code, e.wide ? 4 : 2);
        uc_ctl_remove_cache(uc, start, codeAt + 4); // unicorn keeps translations of rewritten code
        uint32_t cpacr = 0xF00000;
        uc_reg_write(uc, UC_ARM_REG_C1_C0_2, &cpacr);
        static const int regs[16] = {UC_ARM_REG_R0, UC_ARM_REG_R1, UC_ARM_REG_R2,  UC_ARM_REG_R3,
                                     UC_ARM_REG_R4, UC_ARM_REG_R5, UC_ARM_REG_R6,  UC_ARM_REG_R7,
                                     UC_ARM_REG_R8, UC_ARM_REG_R9, UC_ARM_REG_R10, UC_ARM_REG_R11,
                                     UC_ARM_REG_R12, UC_ARM_REG_SP, UC_ARM_REG_LR, UC_ARM_REG_PC};
        // Stops before PC, which comes from the start address handed to uc_emu_start.
        for (int i = 0; i < 15; ++i)
            uc_reg_write(uc, regs[i], &st.r[i]);
        // Bit 24 is the Thumb bit; without it the core would fault on the first instruction.
        uint32_t xpsr = 0x01000000 | st.apsr;
        uc_reg_write(uc, UC_ARM_REG_XPSR, &xpsr);
        uc_reg_write(uc, UC_ARM_REG_APSR_NZCVQG, &st.apsr);
        for (int i = 0; i < 32; ++i)
            uc_reg_write(uc, UC_ARM_REG_S0 + i, &st.s[i]);
        uc_reg_write(uc, UC_ARM_REG_FPSCR, &st.fpscr);
        // unicorn counts IT and the instruction it covers as one.
        const uc_err err = uc_emu_start(uc, start | 1, 0xFFFFFFFF, 0, 1);
        if (err != UC_ERR_OK)
            out.error = uc_strerror(err);
        // Read back even after an error, so that a failure report also shows the registers.
        for (int i = 0; i < 16; ++i)
            uc_reg_read(uc, regs[i], &out.r[i]);
        uc_reg_read(uc, UC_ARM_REG_XPSR, &out.apsr);
        // Keeps N Z C V Q and GE, and drops the Thumb bit, the IT state and the exception number.
        out.apsr &= 0xF80F0000u;
        for (int i = 0; i < 32; ++i)
            uc_reg_read(uc, UC_ARM_REG_S0 + i, &out.s[i]);
        uc_reg_read(uc, UC_ARM_REG_FPSCR, &out.fpscr);
        out.data.resize(dataSize);
        uc_mem_read(uc, dataAt, out.data.data(), dataSize);
        return out;
    }

private:
    uc_engine* uc = nullptr;
};

class Differential : public CairnBoard, public ::testing::WithParamInterface<size_t> {
protected:
    // The counterpart of Unicorn::run: it loads the same state into the board, executes and
    // collects the same fields, so a field added to one must be added to the other.
    Outcome runCore(const State& st, const Encoding& e)
    {
        Outcome out;
        vpBlockWrite(board, codeAt + 4, static_cast<uint32_t>(st.literals.size()), const_cast<uint8_t*>(st.literals.data()));
        vpBlockWrite(board, dataAt, dataSize, const_cast<uint8_t*>(st.data.data()));
        write16(board, codeAt, static_cast<uint16_t>(e.hw1));
        if (e.wide)
            write16(board, codeAt + 2, static_cast<uint16_t>(e.hw2));
        cpu->sys->scb.ccr = 0x200; // no alignment or division trap, as unicorn starts
        cpu->cpacr = 0xF00000;
        for (uint32_t i = 0; i < 15; ++i)
            reg(i, st.r[i]);
        reg(15, codeAt);
        if (e.it) {
            write16(board, codeAt - 2, static_cast<uint16_t>(e.it));
            reg(15, codeAt - 2);
        }
        // Also clears any IT state left by the previous encoding, as those bits are 0 in the value
        // written.
        reg(armRegXPSR, 0x01000000 | st.apsr);
        for (uint32_t i = 0; i < 32; ++i)
            reg(armRegS0 + i, st.s[i]);
        reg(armRegFPSCR, st.fpscr);
        // The host's list grows over the whole test, so the count taken here tells a report of
        // this run from older ones.
        const size_t reports = host().texts.size();
        // The core takes IT and the instruction it covers as two steps, hence the second call.
        board->Instruction(board);
        if (e.it)
            board->Instruction(board);
        if (host().texts.size() != reports)
            out.error = host().texts.back();
        for (uint32_t i = 0; i < 16; ++i)
            out.r[i] = reg(i);
        out.apsr = reg(armRegXPSR) & 0xF80F0000u;
        for (uint32_t i = 0; i < 32; ++i)
            out.s[i] = reg(armRegS0 + i);
        out.fpscr = reg(armRegFPSCR);
        out.data.resize(dataSize);
        vpBlockRead(board, dataAt, dataSize, out.data.data());
        return out;
    }
};

// Describes where the outcomes differ; an empty string means agreement, which is what the test
// checks.
std::string differences(const Outcome& core, const Outcome& peer)
{
    std::ostringstream out;
    out << std::hex << std::uppercase;
    if (core.error != peer.error)
        out << "error core \"" << core.error << "\" unicorn \"" << peer.error << "\" ";
    // The output is set to hexadecimal, so register numbers are switched to decimal and back.
    for (int i = 0; i < 16; ++i)
        if (core.r[i] != peer.r[i])
            out << "R" << std::dec << i << std::hex << " " << core.r[i] << " vs " << peer.r[i] << "; ";
    if (core.apsr != peer.apsr)
        out << "APSR " << core.apsr << " vs " << peer.apsr << "; ";
    for (int i = 0; i < 32; ++i)
        if (core.s[i] != peer.s[i])
            out << "S" << std::dec << i << std::hex << " " << core.s[i] << " vs " << peer.s[i] << "; ";
    if ((core.fpscr ^ peer.fpscr) & 0xF0000000u)
        out << "FPSCR " << core.fpscr << " vs " << peer.fpscr << "; ";
    // Stops at the first differing byte, as one wrong store may change many. The casts to int
    // print numbers instead of characters.
    for (uint32_t i = 0; i < dataSize; ++i)
        if (core.data[i] != peer.data[i]) {
            out << "M" << dataAt + i << " " << int(core.data[i]) << " vs " << int(peer.data[i]) << "; ";
            break;
        }
    return out.str();
}

const std::vector<Class>& allClasses()
{
    // Built once on first use, so it is ready when the suite is registered during static
    // initialisation, and an index means the same class in the parameters, names and test body.
    static const std::vector<Class> list = classes();
    return list;
}

TEST_P(Differential, AgreesWithUnicorn)
{
    Unicorn peer;
    ASSERT_TRUE(peer.ok());
    // A fault in the core then becomes a text at the host instead of entering a handler, and
    // runCore can turn it into an error.
    board->catch_mode = 1;
    // Ties the list to this test: adding or removing a deviation fails here until the number is
    // changed too.
    ASSERT_EQ(sizeof keptDeviations / sizeof keptDeviations[0], 6u);
    {
        const Class& cls = allClasses()[GetParam()];
        // A fixed seed for each class, so that a failure comes back with the same encodings on the
        // next run.
        Rng rng(0xC0FFEE + static_cast<uint32_t>(GetParam()));
        int failures = 0;
        // Five disagreements are enough to show a pattern; more would flood the log.
        for (int n = 0; n < iterations && failures < 5; ++n) {
            State st;
            for (uint32_t i = 0; i < 13; ++i)
                st.r[i] = interesting(rng);
            // SP starts inside the data window so that instructions using it without setting it
            // still have a usable stack.
            st.r[13] = pointer(rng);
            st.r[14] = interesting(rng) | 1;
            st.r[15] = codeAt;
            // The same mask that both machines apply to the result, so no bit is set that the
            // comparison ignores.
            st.apsr = (static_cast<uint32_t>(rng()) & 0xF80F0000u);
            for (uint32_t& s : st.s)
                s = interestingFloat(rng);
            // Only the flags are random; the rounding and mode bits stay 0 and both machines round
            // to nearest.
            st.fpscr = static_cast<uint32_t>(rng()) & 0xF0000000u;
            st.data.resize(dataSize);
            for (uint8_t& b : st.data)
                b = static_cast<uint8_t>(rng());
            st.literals.resize(literalSize);
            for (uint8_t& b : st.literals)
                b = static_cast<uint8_t>(rng());
            const Encoding e = cls.generate(rng, st);
            const Outcome core = runCore(st, e);
            const Outcome other = peer.run(st, e);
            const std::string diff = differences(core, other);
            if (!diff.empty()) {
                ++failures;
                std::ostringstream code;
                code << std::hex << std::uppercase << e.hw1;
                if (e.wide)
                    code << " " << e.hw2;
                // Not fatal, so the loop goes on and gathers further examples.
                ADD_FAILURE() << cls.name << " " << code.str() << ": " << diff;
            }
        }
    }
}

// The parameters are plain indexes, because a Class holds a function object that has no useful
// printed form.
std::vector<size_t> classIndexes()
{
    std::vector<size_t> out;
    for (size_t i = 0; i < allClasses().size(); ++i)
        out.push_back(i);
    return out;
}

// The name is looked up by index, so a single class can be run with a test filter on its name.
INSTANTIATE_TEST_SUITE_P(Classes, Differential, ::testing::ValuesIn(classIndexes()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(allClasses()[info.param].name); });

} // namespace
