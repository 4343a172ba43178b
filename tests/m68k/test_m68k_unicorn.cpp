// Differential test of the MC68000/CPU32 core against the unicorn engine:
// single instructions generated over every group, operand size and
// addressing mode, with random registers and memory, run on this core and on
// unicorn's M68000 (Skerry) or M68020 (Brae, for the CPU32 additions where the
// two agree). Registers, condition codes, the program counter and the memory
// around the operands must match, except where the deviation list below says
// otherwise.
#include "m68k_fixture.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

namespace {

// The code lies below the data area, so random operands and stack words do not normally touch it,
// and a PC-relative operand has to bridge about 0x3000 bytes to reach the data.
constexpr uint32_t codeAt = 0x1000;
constexpr uint32_t dataLow = 0x4000, dataHigh = 0xA000; // random contents
constexpr uint32_t compareEnd = 0xC000;                 // compared after each case

// Addressing modes as bits: 0-6 the register modes, 7-11 the modes 7.0-7.4.
enum : unsigned {
    // The bit number is the mode's index in Gen::ea: bits 0 to 6 become the mode field directly,
    // and bits 7 to 11 become mode 7 with register 0 to 4. The sets below are the operand classes
    // of the instruction tables, built by leaving out what an instruction cannot take.
    mDn = 1 << 0, mAn = 1 << 1, mInd = 1 << 2, mPost = 1 << 3, mPre = 1 << 4, mDisp = 1 << 5, mIdx = 1 << 6,
    mAbsW = 1 << 7, mAbsL = 1 << 8, mPcd = 1 << 9, mPcx = 1 << 10, mImm = 1 << 11,
    mAll = 0xFFF,
    mData = mAll & ~mAn,
    // Destinations that can be written: no address register, no PC-relative mode and no immediate.
    mDataAlt = mDn | mInd | mPost | mPre | mDisp | mIdx | mAbsW | mAbsL,
    mMemAlt = mDataAlt & ~mDn,
    // Modes that name an address without changing a register, as needed by LEA, PEA, JMP and JSR.
    mControl = mInd | mDisp | mIdx | mAbsW | mAbsL | mPcd | mPcx,
    mControlAlt = mInd | mDisp | mIdx | mAbsW | mAbsL,
    // Taken out of the allowed set by groups that put an extension word before the operand's own.
    mPc = mPcd | mPcx,
};

// One instruction with its complete starting state. A group's make function fills in the opcode
// and extension words and may change registers that runGroups has already set at random;
// initialMemory then turns the rest into a memory image.
struct Case {
    std::vector<uint16_t> words;
    uint32_t d[8], a[8];
    uint16_t sr;
    bool bcd = false;                                  // memory and registers hold packed decimal digits
    bool nops = false;                                 // the data area holds NOPs (jump targets)
    std::vector<std::pair<uint32_t, uint32_t>> longs; // long words placed over the random memory
};

// Draws random operands for the groups. It keeps a reference to the generator of runGroups, so
// each draw moves the one shared sequence on and a change in one group changes the cases of the
// groups after it.
struct Gen {
    std::mt19937& rng;
    bool cpu32;
    bool full; // offer full-format extension words (CPU32)
    uint32_t any() { return rng(); }
    // Gives 0 to n - 1; n must not be 0.
    uint32_t below(uint32_t n) { return rng() % n; }
    // The upper limit is exclusive and the lowest bit is cleared, so evenIn(0, 0x100) gives even
    // values from 0 to 0xFE. An odd lower limit could come out one too small; the callers pass
    // even ones.
    uint32_t evenIn(uint32_t low, uint32_t high) { return (low + below(high - low)) & ~1u; }
    int sizeCode() { return static_cast<int>(below(3)); } // 0 byte, 1 word, 2 long

    // An operand of one of the allowed modes; its extension words are
    // appended. Registers are adjusted so that every address lies in the data
    // area and is even.
    unsigned ea(Case& c, unsigned allowed, int size)
    {
        // Address registers have no byte operations, so groups may offer mAn without looking at
        // the size.
        if (size == 1)
            allowed &= ~mAn;
        // Collects the allowed modes first, so that each is equally likely whatever the gaps in
        // the mask. The mask must leave at least one mode, or below would divide by zero.
        unsigned modes[12];
        int n = 0;
        for (int i = 0; i < 12; ++i)
            if (allowed & (1u << i))
                modes[n++] = static_cast<unsigned>(i);
        const unsigned pick = modes[below(static_cast<uint32_t>(n))];
        const unsigned reg = below(8);
        std::vector<uint16_t>& w = c.words;
        switch (pick) {
        // These modes have no extension word, and the index is also the value of the mode field.
        case 0: case 1: case 2: case 3: case 4: return pick << 3 | reg;
        // Displacements run from -0x80 to 0x7E. With the address registers of runGroups, 0x4100 to
        // 0x4EFE, the operand lies between 0x4080 and 0x4F7E.
        case 5: w.push_back(static_cast<uint16_t>(static_cast<int16_t>(evenIn(0, 0x100)) - 0x80)); return 5u << 3 | reg;
        // The index word has to be in the list before appendFull runs, because that adds the
        // displacement words behind it and may change it in place.
        case 6: w.push_back(indexWord(c, false)); appendFull(c); return 6u << 3 | reg;
        // The short address is sign-extended, so it stays below 0x8000.
        case 7: w.push_back(static_cast<uint16_t>(evenIn(0x4000, 0x7F00))); return 7u << 3 | 0;
        case 8: {
            const uint32_t address = evenIn(0x4000, 0x9F00);
            w.push_back(static_cast<uint16_t>(address >> 16));
            w.push_back(static_cast<uint16_t>(address));
            return 7u << 3 | 1;
        }
        // The base is at least codeAt + 2, so the smallest displacement, 0x3000, reaches 0x4002,
        // just inside the data area.
        case 9: w.push_back(static_cast<uint16_t>(evenIn(0x3000, 0x8000))); return 7u << 3 | 2;
        case 10: w.push_back(indexWord(c, true)); appendFull(c); return 7u << 3 | 3;
        default:
            // A long immediate is two words with the high one first. A byte immediate takes one
            // word, whose high byte is kept zero.
            if (size == 4)
                w.push_back(static_cast<uint16_t>(any()));
            w.push_back(static_cast<uint16_t>(size == 1 ? any() & 0xFF : any()));
            return 7u << 3 | 4;
        }
    }

    // Hands a full-format word from indexWord to appendFull. The flag is set by the first and
    // cleared by the second, so the two must be called in pairs for each operand.
    bool pendingFull = false, pendingPc = false;
    uint16_t fullWord = 0;
    // Brief word, or (CPU32, when offered) a full-format word without memory
    // indirection whose displacement words appendFull adds.
    uint16_t indexWord(Case& c, bool pcRelative)
    {
        const unsigned idx = below(8);
        const bool longIndex = below(2);
        // Half of the index words take the full format when the run offers it; the others stay
        // brief, so one run covers both.
        if (cpu32 && full && below(2)) {
            // The base is never suppressed for PC-relative operands, since the displacement drawn
            // for them counts from the code.
            const bool bs = !pcRelative && below(4) == 0, is = below(3) == 0;
            // 1 none, 2 word, 3 long; PC-relative ones reach the data area
            // through their displacement.
            const unsigned bd = pcRelative ? 2 + below(2) : 1 + below(3);
            const unsigned scale = below(4);
            // A word index uses only the low half of the register, so the high half is filled with
            // random bits that must have no effect. The index is at most 0x3E, or 0x1F0 after the
            // largest scale of 8.
            c.d[idx] = (longIndex ? 0 : (any() & 0xFFFF0000u)) | (evenIn(0, 0x40));
            // Bit 8 marks the full format; bit 7 suppresses the base, bit 6 the index, and bits 5
            // and 4 give the displacement size. The low three bits stay 0, which means no memory
            // indirection.
            fullWord = static_cast<uint16_t>(idx << 12 | (longIndex ? 0x800 : 0) | scale << 9 | 0x100 | (bs ? 0x80 : 0) |
                                             (is ? 0x40 : 0) | bd << 4);
            pendingFull = true;
            pendingPc = pcRelative;
            return fullWord;
        }
        // Even values from -0x40 to 0x3E; the subtraction wraps as unsigned, and masking with FF
        // below leaves the right signed byte.
        const unsigned disp = evenIn(0, 0x80) - 0x40;
        // The MC68000 ignores the scale bits, the engine's model does not:
        // only the CPU32 gets scaled indexes.
        unsigned scale = cpu32 ? below(4) : 0;
        if (pcRelative) {
            // The data area lies 0x3000 or more above the code.
            if (cpu32)
                scale = 0;
            // The index covers the distance to the data area, which a signed byte displacement
            // cannot. A scale would multiply it: 0x3000 times 8 is 0x18000, well past compareEnd.
            c.d[idx] = (longIndex ? 0 : (any() & 0xFFFF0000u)) | evenIn(0x3000, 0x4000);
            return static_cast<uint16_t>(idx << 12 | (longIndex ? 0x800 : 0) | scale << 9 | (disp & 0xFF));
        }
        // Two address registers add up to between 0x8200 and 0x9DFC, and the displacement still
        // leaves the sum below dataHigh. With a scale it would not, so CPU32 cases use data
        // registers as index.
        if (below(3) == 0 && !cpu32) {
            // An address register as index: the sum stays in the data area.
            return static_cast<uint16_t>(0x8000 | idx << 12 | (longIndex ? 0x800 : 0) | scale << 9 | (disp & 0xFF));
        }
        c.d[idx] = (longIndex ? 0 : (any() & 0xFFFF0000u)) | evenIn(0, 0x40);
        return static_cast<uint16_t>(idx << 12 | (longIndex ? 0x800 : 0) | scale << 9 | (disp & 0xFF));
    }
    void appendFull(Case& c)
    {
        // Brief words need nothing more, so ea can call this after each index word.
        if (!pendingFull)
            return;
        // Cleared at once, so that the second operand of a MOVE does not get displacement words
        // meant for the first.
        pendingFull = false;
        const bool bs = fullWord & 0x80;
        const unsigned bd = (fullWord >> 4) & 3;
        // With the base suppressed the displacement has to be the address itself, and as a
        // sign-extended word it stays below 0x8000.
        if (bd == 2)
            c.words.push_back(static_cast<uint16_t>(bs ? evenIn(0x4000, 0x7F00)
                                                    : pendingPc ? evenIn(0x3000, 0x6000) : evenIn(0, 0x100) - 0x80));
        else if (bd == 3) {
            // For a negative displacement the unsigned subtraction wraps to the right 32-bit
            // value: 0 - 0x80 is FFFFFF80, stored as FFFF and FF80.
            const uint32_t v = bs ? evenIn(0x4000, 0x9000) : pendingPc ? evenIn(0x3000, 0x6000) : evenIn(0, 0x100) - 0x80;
            c.words.push_back(static_cast<uint16_t>(v >> 16));
            c.words.push_back(static_cast<uint16_t>(v));
        }
        // Without base and displacement the address would be the small index alone, far below the
        // data area. Nothing has been appended in this case, so back() is still the full-format
        // word.
        if (bs && bd < 2)
            c.words.back() &= static_cast<uint16_t>(~0x80); // no base and no displacement: keep the base
    }
};

// Field helpers.
inline uint16_t sizeBits(int code) { return static_cast<uint16_t>(code << 6); }
// Turns the size code of the opcode, 0, 1 or 2, into bytes: 1, 2 or 4.
inline int sizeOf(int code) { return code == 0 ? 1 : code == 1 ? 2 : 4; }

// A kind of instruction and the function that draws one case of it. The name is more than a label:
// deviationOf and the test of the full index forms find groups by comparing it as text, so
// renaming a group means changing it there too.
struct Group {
    const char* name;
    std::function<void(Gen&, Case&)> make;
};

// ---- the deviations of this core from the chip, as the comparison sees them ----
//
// Flags that the manual leaves undefined or that this core sets its own
// documented way are not compared for these groups; encodings whose results
// differ on purpose are not generated at all:
//  - PC-relative operands behind a leading extension word (static bit
//    operations, MOVEM, MULx.L, DIVx.L, CMP2/CHK2: the PC base is the
//    instruction + 2), MOVE to CCR from memory (byte at the address), MOVE
//    from CCR (one byte), MOVEP, MOVES and TBL (not executed), Bcc.S with
//    displacement FF on the MC68000, memory-indirect full extension words,
//    MOVEM with its base register in the list, MOVE USP, RTE and every case
//    in which the engine takes an exception (the engine hands exceptions to
//    its host instead of stacking them).
//  - Not generated because the engine's model differs from the chip: scale
//    bits on the MC68000 (the chip ignores them), byte -(A7) in ADDX, SUBX,
//    ABCD and SBCD (the chip keeps A7 even), ASL/ASR on memory (the engine
//    takes bit 3 for the shift type), PEA and JSR based on A7 (the chip
//    computes the address before the push), CMP2/CHK2 (the engine writes
//    the base register) and TRAPcc (the engine does not know it); the unit
//    tests cover those.
struct Deviation {
    // Must equal Group::name exactly; an entry that matches no group has no effect and gives no
    // error.
    const char* group;
    uint16_t ignore;       // SR bits not compared
    bool ignoreNZOnV;      // N and Z not compared when V is set (divide overflow)
};
// For groups not listed here every bit of SR is compared, including supervisor, trace and the
// interrupt mask.
const Deviation deviations[] = {
    {"ABCD/SBCD", m68k::srN | m68k::srV, false}, // undefined on the chip; this core leaves them
    {"NBCD", m68k::srN | m68k::srV, false},
    {"CHK", m68k::srN | m68k::srZ | m68k::srV | m68k::srC, false},
    {"CHK.L", m68k::srN | m68k::srZ | m68k::srV | m68k::srC, false},
    {"DIVU/DIVS", 0, true},
    {"DIVx.L", 0, true},
};

const Deviation* deviationOf(const char* group)
{
    // A plain search by text. nullptr is the normal answer and means that nothing is ignored.
    for (const Deviation& d : deviations)
        if (std::strcmp(d.group, group) == 0)
            return &d;
    return nullptr;
}

// ---- groups -----------------------------------------------------------------------

std::vector<Group> groups68000()
{
    // The functions below share a convention: words arrives with one element, reserved for the
    // opcode. Extension words are appended in the order the processor reads them, and words[0] is
    // usually written last, because the mode and register bits are known only after ea returns.
    std::vector<Group> g;
    g.push_back({"MOVE", [](Gen& r, Case& c) {
                     const int code = r.sizeCode(), size = sizeOf(code);
                     // MOVE has its own size codes, 1 for byte, 3 for word and 2 for long, so the
                     // common size code serves as an index here and not as bits 7 and 6.
                     static const uint16_t lines[] = {0x1000, 0x3000, 0x2000};
                     // The source comes first because its extension words precede those of the
                     // destination.
                     const unsigned src = r.ea(c, mAll, size);
                     const unsigned dst = r.ea(c, mDataAlt | (size == 1 ? 0u : static_cast<unsigned>(mAn)), size);
                     // The destination has its fields swapped, register above mode. For (A2)+ ea
                     // returns 0x1A, which becomes 0x400 | 0xC0, so MOVE.W D0,(A2)+ is 34C0.
                     c.words[0] = static_cast<uint16_t>(lines[code] | (dst & 7) << 9 | (dst >> 3) << 6 | src);
                 }});
    g.push_back({"MOVEQ", [](Gen& r, Case& c) { c.words[0] = static_cast<uint16_t>(0x7000 | r.below(8) << 9 | r.below(256)); }});
    g.push_back({"immediate", [](Gen& r, Case& c) {
                     // ORI, ANDI, SUBI, ADDI, EORI and CMPI. The value 0x0800 between them belongs
                     // to the static bit operations.
                     static const uint16_t kinds[] = {0x0000, 0x0200, 0x0400, 0x0600, 0x0A00, 0x0C00};
                     const int code = r.sizeCode(), size = sizeOf(code);
                     // The immediate goes before the extension words of the destination, high word
                     // first.
                     if (size == 4)
                         c.words.push_back(static_cast<uint16_t>(r.any()));
                     c.words.push_back(static_cast<uint16_t>(size == 1 ? r.any() & 0xFF : r.any()));
                     const unsigned dst = r.ea(c, mDataAlt, size);
                     c.words[0] = static_cast<uint16_t>(kinds[r.below(6)] | sizeBits(code) | dst);
                 }});
    g.push_back({"to CCR/SR", [](Gen& r, Case& c) {
                     static const uint16_t kinds[] = {0x0000, 0x0200, 0x0A00};
                     const int k = static_cast<int>(r.below(3));
                     if (r.below(2)) {
                         c.words[0] = static_cast<uint16_t>(kinds[k] | 0x3C);
                         c.words.push_back(static_cast<uint16_t>(r.any() & 0xFF));
                     } else {
                         // Supervisor mode and no trace afterwards.
                         uint16_t v = static_cast<uint16_t>(r.any() & 0x071F);
                         // Index 1 is ANDI, which would clear the supervisor bit unless the mask
                         // has it set. ORI and EORI leave the bit alone when it is clear in the
                         // operand.
                         v = k == 1 ? static_cast<uint16_t>(v | 0x2000) : v;
                         c.words[0] = static_cast<uint16_t>(kinds[k] | 0x7C);
                         c.words.push_back(v);
                     }
                 }});
    g.push_back({"bit dynamic", [](Gen& r, Case& c) {
                     const unsigned kind = r.below(4);
                     // Kind 0 is BTST, which only reads and so may also take PC-relative and
                     // immediate operands; BCHG, BCLR and BSET write their operand.
                     const unsigned dst = r.ea(c, kind == 0 ? mData : mDataAlt, 1);
                     c.words[0] = static_cast<uint16_t>(0x0100 | r.below(8) << 9 | kind << 6 | dst);
                 }});
    g.push_back({"bit static", [](Gen& r, Case& c) {
                     const unsigned kind = r.below(4);
                     // The whole byte range is drawn, so bit numbers above 7 or 31 test the
                     // reduction to the operand's width.
                     c.words.push_back(static_cast<uint16_t>(r.below(256)));
                     const unsigned dst = r.ea(c, mDataAlt, 1);
                     c.words[0] = static_cast<uint16_t>(0x0800 | kind << 6 | dst);
                 }});
    g.push_back({"ADDQ/SUBQ", [](Gen& r, Case& c) {
                     const int code = r.sizeCode(), size = sizeOf(code);
                     const unsigned dst = r.ea(c, mDataAlt | mAn, size);
                     // The three data bits run from 0 to 7, and 0 stands for 8.
                     c.words[0] = static_cast<uint16_t>(0x5000 | r.below(8) << 9 | r.below(2) << 8 | sizeBits(code) | dst);
                 }});
    g.push_back({"Scc", [](Gen& r, Case& c) {
                     const unsigned dst = r.ea(c, mDataAlt, 1);
                     c.words[0] = static_cast<uint16_t>(0x50C0 | r.below(16) << 8 | dst);
                 }});
    g.push_back({"DBcc", [](Gen& r, Case& c) {
                     const unsigned n = r.below(8);
                     // Counters of 0, 1 and 2 make both outcomes common: 0 wraps to FFFF and ends
                     // the loop, the others branch when the condition is false.
                     c.d[n] = (c.d[n] & 0xFFFF0000u) | r.below(3);
                     c.words[0] = static_cast<uint16_t>(0x50C8 | r.below(16) << 8 | n);
                     // Targets lie on both sides of the instruction. Those that would overlap it
                     // are sorted out by runUnicorn.
                     c.words.push_back(static_cast<uint16_t>(r.evenIn(0, 0x200) - 0x100));
                 }});
    g.push_back({"Bcc", [](Gen& r, Case& c) {
                     const unsigned cc = r.below(16);
                     if (r.below(2)) {
                         // A displacement byte of 0 would announce a displacement word, so it is
                         // drawn again. Even values also leave out FF, which has a meaning of its
                         // own.
                         unsigned disp;
                         do
                             disp = r.evenIn(0, 256);
                         while (disp == 0);
                         c.words[0] = static_cast<uint16_t>(0x6000 | cc << 8 | disp);
                     } else {
                         c.words[0] = static_cast<uint16_t>(0x6000 | cc << 8);
                         // The displacement is 0 to 0x1FFE, so a taken branch ends between 0x1002
                         // and 0x3000, still below the data area.
                         c.words.push_back(static_cast<uint16_t>(r.evenIn(0, 0x2000)));
                     }
                 }});
    g.push_back({"dyadic", [](Gen& r, Case& c) {
                     static const uint16_t lines[] = {0x8000, 0x9000, 0xB000, 0xC000, 0xD000};
                     const uint16_t line = lines[r.below(5)];
                     const int code = r.sizeCode(), size = sizeOf(code);
                     const bool toEa = r.below(2);
                     // With bit 8 set, register modes encode other instructions on most lines,
                     // such as ADDX or EXG, so the destination must be memory. EOR is the
                     // exception and also takes a data register. OR and AND have no address
                     // register source.
                     unsigned modes;
                     if (line == 0xB000)
                         modes = toEa ? mDataAlt : mAll; // EOR, CMP
                     else if (toEa)
                         modes = mMemAlt;
                     else
                         modes = (line == 0x8000 || line == 0xC000) ? mData : mAll;
                     const unsigned e = r.ea(c, modes, size);
                     c.words[0] = static_cast<uint16_t>(line | r.below(8) << 9 | (toEa ? 0x100 : 0) | sizeBits(code) | e);
                 }});
    g.push_back({"ADDA/SUBA/CMPA", [](Gen& r, Case& c) {
                     static const uint16_t lines[] = {0x9000, 0xB000, 0xD000};
                     const bool isLong = r.below(2);
                     const unsigned e = r.ea(c, mAll, isLong ? 4 : 2);
                     // The word form has 3 in the size field, and the long form sets bit 8 as
                     // well.
                     c.words[0] = static_cast<uint16_t>(lines[r.below(3)] | r.below(8) << 9 | (isLong ? 0x1C0 : 0xC0) | e);
                 }});
    g.push_back({"ADDX/SUBX/CMPM", [](Gen& r, Case& c) {
                     const int code = r.sizeCode();
                     const unsigned which = r.below(3);
                     const uint16_t base = which == 0 ? 0xD100 : which == 1 ? 0x9100 : 0xB108;
                     // CMPM has a memory form only, and its base value already contains bit 3, so
                     // the extra bit is drawn for ADDX and SUBX alone.
                     const unsigned memory = which == 2 ? 0 : r.below(2) << 3;
                     // Seven registers leave out A7 for the byte predecrement forms. For CMPM
                     // memory is 0 here, so all eight stay in use.
                     const unsigned regs = (memory && code == 0) ? 7 : 8;
                     c.words[0] = static_cast<uint16_t>(base | r.below(regs) << 9 | sizeBits(code) | memory | r.below(regs));
                 }});
    g.push_back({"ABCD/SBCD", [](Gen& r, Case& c) {
                     // Makes runGroups and initialMemory turn the low register bytes and the data
                     // area into decimal digits after this function returns.
                     c.bcd = true;
                     const unsigned memory = r.below(2), regs = memory ? 7 : 8;
                     c.words[0] = static_cast<uint16_t>((r.below(2) ? 0xC100 : 0x8100) | r.below(regs) << 9 | memory << 3 | r.below(regs));
                 }});
    g.push_back({"NBCD", [](Gen& r, Case& c) {
                     c.bcd = true;
                     c.words[0] = static_cast<uint16_t>(0x4800 | r.ea(c, mDataAlt, 1));
                 }});
    g.push_back({"MULU/MULS", [](Gen& r, Case& c) {
                     // A divisor or factor is a word, so an immediate operand takes one extension
                     // word.
                     const unsigned e = r.ea(c, mData, 2);
                     c.words[0] = static_cast<uint16_t>((r.below(2) ? 0xC1C0 : 0xC0C0) | r.below(8) << 9 | e);
                 }});
    g.push_back({"DIVU/DIVS", [](Gen& r, Case& c) {
                     // A zero divisor raises an exception in the engine; runUnicorn then returns
                     // false and the case is not counted.
                     const unsigned e = r.ea(c, mData, 2);
                     c.words[0] = static_cast<uint16_t>((r.below(2) ? 0x81C0 : 0x80C0) | r.below(8) << 9 | e);
                     // Small dividends too, so that quotients fit.
                     if (r.below(2))
                         for (uint32_t& d : c.d)
                             d >>= r.below(20);
                 }});
    g.push_back({"EXG", [](Gen& r, Case& c) {
                     // Two data registers, two address registers, and one of each.
                     static const uint16_t kinds[] = {0xC140, 0xC148, 0xC188};
                     c.words[0] = static_cast<uint16_t>(kinds[r.below(3)] | r.below(8) << 9 | r.below(8));
                 }});
    g.push_back({"shift register", [](Gen& r, Case& c) {
                     const int code = r.sizeCode();
                     // From the top: count or count register, direction, size, where the count
                     // comes from, shift type and the register shifted. An immediate count field
                     // of 0 means 8.
                     c.words[0] = static_cast<uint16_t>(0xE000 | r.below(8) << 9 | r.below(2) << 8 | sizeBits(code) |
                                                        r.below(2) << 5 | r.below(4) << 3 | r.below(8));
                 }});
    g.push_back({"shift memory", [](Gen& r, Case& c) {
                     const unsigned e = r.ea(c, mMemAlt, 2);
                     // The type field gets 2 or 3, so this group covers ROXL, ROXR, ROL and ROR.
                     // Type 1, the logical shift, is not drawn either.
                     c.words[0] = static_cast<uint16_t>(0xE0C0 | (2 + r.below(2)) << 9 | r.below(2) << 8 | e);
                 }});
    g.push_back({"NEGX/CLR/NEG/NOT/TST", [](Gen& r, Case& c) {
                     static const uint16_t kinds[] = {0x4000, 0x4200, 0x4400, 0x4600, 0x4A00};
                     const int code = r.sizeCode();
                     const unsigned e = r.ea(c, mDataAlt, sizeOf(code));
                     c.words[0] = static_cast<uint16_t>(kinds[r.below(5)] | sizeBits(code) | e);
                 }});
    g.push_back({"SWAP/EXT", [](Gen& r, Case& c) {
                     static const uint16_t kinds[] = {0x4840, 0x4880, 0x48C0};
                     c.words[0] = static_cast<uint16_t>(kinds[r.below(3)] | r.below(8));
                 }});
    g.push_back({"TAS", [](Gen& r, Case& c) { c.words[0] = static_cast<uint16_t>(0x4AC0 | r.ea(c, mDataAlt, 1)); }});
    g.push_back({"LEA/PEA/JMP/JSR", [](Gen& r, Case& c) {
                     const unsigned which = r.below(4);
                     // The jump target is filled with NOPs, and runUnicorn later puts its MOVE SR
                     // there.
                     c.nops = true;
                     unsigned e;
                     // Draws again when PEA or JSR got an operand based on A7. The comma
                     // expression in the condition first cuts words back to the opcode slot, so
                     // that extension words of the rejected operand do not stay in the
                     // instruction.
                     do
                         e = r.ea(c, mControl, 4);
                     while ((which == 1 || which == 3) && (e >> 3) != 7 && (e & 7) == 7 && (c.words.resize(1), true));
                     // In the order of which: LEA, PEA, JMP, JSR. Indexes 1 and 3, the ones that
                     // push, are the ones the loop above tests for.
                     static const uint16_t kinds[] = {0x41C0, 0x4840, 0x4EC0, 0x4E80};
                     c.words[0] = static_cast<uint16_t>(kinds[which] | (which == 0 ? r.below(8) << 9 : 0) | e);
                 }});
    g.push_back({"LINK/UNLK", [](Gen& r, Case& c) {
                     if (r.below(2)) {
                         c.words[0] = static_cast<uint16_t>(0x4E50 | r.below(8));
                         // The displacement is 0 or negative, down to -0x3E, as for a stack frame
                         // that grows downward.
                         c.words.push_back(static_cast<uint16_t>(-static_cast<int>(r.evenIn(0, 0x40))));
                     } else {
                         // A7 is left out as the register of UNLK; LINK above may use it.
                         const unsigned n = r.below(7);
                         c.words[0] = static_cast<uint16_t>(0x4E58 | n);
                     }
                 }});
    g.push_back({"RTS/RTR", [](Gen& r, Case& c) {
                     c.nops = true;
                     c.words[0] = r.below(2) ? 0x4E75 : 0x4E77;
                     // The return address lies away from the stack words.
                     c.a[7] = r.evenIn(0x4100, 0x4400);
                     // RTR takes a word of condition codes from the stack before the return
                     // address, so the address lies two bytes higher than for RTS.
                     const uint32_t at = c.a[7] + (c.words[0] == 0x4E77 ? 2 : 0);
                     c.longs.push_back({at, r.evenIn(0x4000, 0x9000)});
                     if (c.words[0] == 0x4E77)
                         c.longs.push_back({c.a[7] - 2, static_cast<uint32_t>(r.any() & 0xFFFF0000u) | r.below(32) << 16});
                 }});
    g.push_back({"MOVEM", [](Gen& r, Case& c) {
                     const bool isLong = r.below(2);
                     const bool toRegs = r.below(2);
                     // Loading registers allows postincrement, storing them allows predecrement;
                     // neither direction has the other mode.
                     unsigned e = r.ea(c, (toRegs ? mControlAlt | mPost : mControlAlt | mPre), isLong ? 4 : 2);
                     uint16_t mask = static_cast<uint16_t>(r.any());
                     const unsigned mode = e >> 3, reg = e & 7;
                     // Takes the base register out of the list. Predecrement reverses the mask, so
                     // A6 is bit 1 there and bit 14 for postincrement.
                     if (mode == 3 || mode == 4)
                         mask &= static_cast<uint16_t>(~(mode == 4 ? (1u << (7 - reg)) : (1u << (8 + reg))));
                     // The register mask comes directly after the opcode, but ea has already
                     // appended the operand's words, so it is inserted in front of them.
                     c.words.insert(c.words.begin() + 1, mask);
                     c.words[0] = static_cast<uint16_t>((toRegs ? 0x4C80 : 0x4880) | (isLong ? 0x40 : 0) | e);
                 }});
    g.push_back({"MOVE to CCR/SR, from SR", [](Gen& r, Case& c) {
                     const unsigned which = r.below(3);
                     if (which == 2) {
                         c.words[0] = static_cast<uint16_t>(0x40C0 | r.ea(c, mDataAlt, 2));
                         return;
                     }
                     // Only a data register or an immediate is offered, because MOVE to CCR from
                     // memory is one of the deviations listed above.
                     const unsigned e = r.ea(c, mDn | mImm, 2);
                     uint16_t value = static_cast<uint16_t>(r.any());
                     // A value for SR must keep supervisor mode and leave trace off; for CCR any
                     // word will do.
                     if (which == 1)
                         value = static_cast<uint16_t>((value & 0x071F) | 0x2000);
                     // Puts the value where the instruction will read it: in the low word of the
                     // chosen register, or over the immediate that ea has just appended.
                     if ((e >> 3) == 0)
                         c.d[e & 7] = (c.d[e & 7] & 0xFFFF0000u) | value;
                     else
                         c.words.back() = value;
                     c.words[0] = static_cast<uint16_t>((which ? 0x46C0 : 0x44C0) | e);
                 }});
    g.push_back({"CHK", [](Gen& r, Case& c) {
                     const unsigned n = r.below(8);
                     // A small value that is not negative passes against many random limits. Where
                     // it does not, the engine takes an exception and the case is dropped.
                     c.d[n] = (c.d[n] & 0xFFFF0000u) | r.below(0x80);
                     const unsigned e = r.ea(c, mData, 2);
                     c.words[0] = static_cast<uint16_t>(0x4180 | n << 9 | e);
                 }});
    g.push_back({"NOP/TRAPV", [](Gen& r, Case& c) {
                     c.words[0] = r.below(2) ? 0x4E71 : 0x4E76;
                     // With V clear TRAPV falls through like NOP; with V set it would trap and
                     // could not be compared.
                     c.sr &= static_cast<uint16_t>(~m68k::srV);
                 }});
    return g;
}

std::vector<Group> groupsCpu32()
{
    // These follow the same convention for words[0]. MULx.L and DIVx.L have an extension word
    // ahead of the operand's words, which is why they leave out the PC-relative modes.
    std::vector<Group> g;
    g.push_back({"MULx.L", [](Gen& r, Case& c) {
                     const unsigned quad = r.below(2), dl = r.below(8);
                     // A 64-bit product needs two different registers for its halves. For a 32-bit
                     // product the second field has no such limit.
                     unsigned dh;
                     do
                         dh = r.below(8);
                     while (quad && dh == dl);
                     // Bits 14 to 12 hold the low register, bit 11 selects signed, bit 10 the
                     // 64-bit form, and the lowest bits the high register: 1C02 is MULS.L with
                     // D2:D1.
                     c.words.push_back(static_cast<uint16_t>(dl << 12 | r.below(2) << 11 | quad << 10 | dh));
                     c.words[0] = static_cast<uint16_t>(0x4C00 | r.ea(c, mData & ~mPc, 4));
                 }});
    g.push_back({"DIVx.L", [](Gen& r, Case& c) {
                     const unsigned quad = r.below(2), dq = r.below(8);
                     unsigned dr;
                     // Quotient and remainder must differ in the 64-bit form. Otherwise they may
                     // be equal, which gives the form without a remainder.
                     do
                         dr = r.below(8);
                     while (quad && dr == dq);
                     c.words.push_back(static_cast<uint16_t>(dq << 12 | r.below(2) << 11 | quad << 10 | dr));
                     c.words[0] = static_cast<uint16_t>(0x4C40 | r.ea(c, mData & ~mPc, 4));
                     // Half of the cases shift every data register down by 0 to 30 bits, so that
                     // more quotients fit in 32 bits.
                     if (r.below(2))
                         for (uint32_t& d : c.d)
                             d >>= r.below(31);
                 }});
    g.push_back({"EXTB.L", [](Gen& r, Case& c) { c.words[0] = static_cast<uint16_t>(0x49C0 | r.below(8)); }});
    g.push_back({"LINK.L", [](Gen& r, Case& c) {
                     c.words[0] = static_cast<uint16_t>(0x4808 | r.below(8));
                     // The high word FFFF makes the 32-bit displacement negative: with FFC2 behind
                     // it the value is -0x3E.
                     c.words.push_back(0xFFFF);
                     c.words.push_back(static_cast<uint16_t>(-static_cast<int>(r.evenIn(0, 0x40))));
                 }});
    g.push_back({"CHK.L", [](Gen& r, Case& c) {
                     const unsigned n = r.below(8);
                     // CHK.L compares all 32 bits, so the high half is cleared here, while the
                     // word form keeps it random.
                     c.d[n] = r.below(0x80);
                     const unsigned e = r.ea(c, mData, 4);
                     c.words[0] = static_cast<uint16_t>(0x4100 | n << 9 | e);
                 }});
    g.push_back({"Bcc.L", [](Gen& r, Case& c) {
                     // The displacement byte FF announces a 32-bit displacement, given by the next
                     // two words with the high one first.
                     c.words[0] = static_cast<uint16_t>(0x60FF | r.below(16) << 8);
                     c.words.push_back(0);
                     c.words.push_back(static_cast<uint16_t>(r.evenIn(0, 0x2000)));
                 }});
    g.push_back({"RTD", [](Gen& r, Case& c) {
                     c.words[0] = 0x4E74;
                     c.nops = true;
                     c.words.push_back(static_cast<uint16_t>(r.evenIn(0, 0x40)));
                     // The return address goes where A7 already points, as set by runGroups before
                     // this function is called. The displacement is added to A7 after the address
                     // has been popped.
                     c.longs.push_back({c.a[7], r.evenIn(0x4000, 0x9000)});
                 }});
    return g;
}

// ---- running one case on both ------------------------------------------------------------

struct Engine {
    // nullptr after a failed uc_open; runGroups checks this before running a case, and the
    // destructor leaves it alone.
    uc_engine* uc = nullptr;
    uc_hook hook{};
    // Set by the interrupt hook and cleared at the start of each run, so it tells of the latest
    // run alone.
    bool interrupted = false;
    // Tells the next run that instructions were executed in the data area, whose cached
    // translations must then be dropped.
    bool ranData = false;
    explicit Engine(int model)
    {
        if (uc_open(UC_ARCH_M68K, UC_MODE_BIG_ENDIAN, &uc) != UC_ERR_OK) {
            uc = nullptr;
            return;
        }
        uc_ctl_set_cpu_model(uc, model);
        // One megabyte from address 0 covers the code, the data area and the scratch word at
        // srScratch.
        uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
        // The hook gets this object's address, so an Engine must stay where it was constructed.
        // The range from 1 to 0 is empty, which the engine takes as no limit on the address.
        uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(+[](uc_engine*, uint32_t, void* self) {
                        static_cast<Engine*>(self)->interrupted = true;
                    }),
                    this, 1, 0);
    }
    ~Engine()
    {
        if (uc)
            uc_close(uc);
    }
};

// The state after one instruction, filled in by runUnicorn and by runCore, so that compare need
// not know which side it came from.
struct Result {
    uint32_t d[8], a[8], pc;
    uint16_t sr;
    std::vector<uint8_t> memory;
};

// Builds the memory image that both sides start from: zeros outside the data area, then random
// bytes, then the case's long words, and the instruction last.
std::vector<uint8_t> initialMemory(const Case& c, std::mt19937& rng)
{
    std::vector<uint8_t> m(compareEnd, 0);
    uint32_t bits = 0;
    for (uint32_t i = dataLow; i < dataHigh; ++i) {
        // One draw serves four bytes.
        if ((i & 3) == 0)
            bits = rng();
        uint8_t b = static_cast<uint8_t>(bits >> (8 * (i & 3)));
        // Even addresses get 4E and odd ones 71, which makes NOPs at each word boundary.
        if (c.nops)
            b = (i & 1) ? 0x71 : 0x4E;
        // Reduces each half of the byte to a digit: BF becomes 15, since 11 % 10 is 1 and 15 % 10
        // is 5.
        if (c.bcd)
            b = static_cast<uint8_t>((b >> 4) % 10 << 4 | (b & 15) % 10);
        m[i] = b;
    }
    // Written after the random fill, high byte first, so return addresses replace what was there.
    for (const auto& l : c.longs)
        for (int i = 0; i < 4; ++i)
            m[l.first + i] = static_cast<uint8_t>(l.second >> (24 - 8 * i));
    for (size_t i = 0; i < c.words.size(); ++i) {
        m[codeAt + 2 * i] = static_cast<uint8_t>(c.words[i] >> 8);
        m[codeAt + 2 * i + 1] = static_cast<uint8_t>(c.words[i]);
    }
    return m;
}

// The engine's condition codes are only exact inside one run, so the
// instruction is run once to learn where it goes, then again with a MOVE SR
// to a scratch word placed there. False when the engine took an exception
// or the next instruction would overlap the one under test.
constexpr uint32_t srScratch = 0xF000;

// Loads memory and registers anew and runs count instructions from codeAt. Nothing but the
// translation cache is carried over, so the two runs of a case start from the same state.
bool runOnEngine(Engine& e, const Case& c, const std::vector<uint8_t>& memory, uint64_t count)
{
    uc_mem_write(e.uc, 0, memory.data(), memory.size());
    // Translations of earlier cases: the code words always, the data area
    // only after something ran there.
    uc_ctl_remove_cache(e.uc, 0, dataLow);
    if (e.ranData)
        uc_ctl_remove_cache(e.uc, dataLow, compareEnd);
    e.ranData = false;
    uint32_t v = c.sr;
    // SR goes in before the address registers, because its supervisor bit decides which stack
    // pointer A7 stands for.
    uc_reg_write(e.uc, UC_M68K_REG_SR, &v);
    for (int i = 0; i < 8; ++i) {
        v = c.d[i];
        uc_reg_write(e.uc, UC_M68K_REG_D0 + i, &v);
        v = c.a[i];
        uc_reg_write(e.uc, UC_M68K_REG_A0 + i, &v);
    }
    v = codeAt;
    uc_reg_write(e.uc, UC_M68K_REG_PC, &v);
    e.interrupted = false;
    // With this variable set, the opcode is printed before the run, so the last line shows the
    // case if the engine does not come back.
    if (std::getenv("M68K_DIFF_DEBUG"))
        std::fprintf(stderr, "case %04X\n", c.words[0]);
    // The end address lies far outside the mapped memory, so count is what stops the run.
    const uc_err err = uc_emu_start(e.uc, codeAt, 0xFFFFFFF0u, 0, count);
    if (std::getenv("M68K_DIFF_DEBUG"))
        std::fprintf(stderr, "engine: %s%s\n", uc_strerror(err), e.interrupted ? " (exception)" : "");
    return err == UC_ERR_OK && !e.interrupted;
}

bool runUnicorn(Engine& e, const Case& c, const std::vector<uint8_t>& memory, Result* out)
{
    // The first run only finds the address of the next instruction; its registers and flags are
    // not used.
    if (!runOnEngine(e, c, memory, 1))
        return false;
    uint32_t next;
    uc_reg_read(e.uc, UC_M68K_REG_PC, &next);
    const uint32_t end = codeAt + 2 * static_cast<uint32_t>(c.words.size());
    // The patch needs six bytes at an even address inside the compared memory and outside the
    // instruction. A branch to 0x0FFC is dropped because the patch would reach 0x1002, while going
    // on at the end of the instruction is fine.
    if ((next & 1) || next + 6 > compareEnd || (next + 6 > codeAt && next < end))
        return false;
    // Nor where the instruction itself wrote (a JSR pushing onto its target).
    uint8_t written[6];
    uc_mem_read(e.uc, next, written, sizeof written);
    if (std::memcmp(written, &memory[next], sizeof written) != 0)
        return false;
    // Set before the second run, so that runOnEngine also drops translations of the data area made
    // before the patch was written.
    e.ranData = next >= dataLow;
    std::vector<uint8_t> patched = memory;
    // MOVE SR to the absolute long address of srScratch: opcode 40F9 and the address in two words.
    const uint8_t moveSr[6] = {0x40, 0xF9, 0x00, 0x00, srScratch >> 8, srScratch & 0xFF};
    std::memcpy(&patched[next], moveSr, sizeof moveSr);
    // runOnEngine clears the flag, so it is saved here and put back afterwards. The next case must
    // still drop the translation of the patch itself.
    const bool ranData = e.ranData;
    // Two instructions: the one under test and the MOVE SR.
    if (!runOnEngine(e, c, patched, 2))
        return false;
    e.ranData = ranData;
    // These come from the second run, which is sound because MOVE SR to memory changes no data or
    // address register.
    for (int i = 0; i < 8; ++i) {
        uc_reg_read(e.uc, UC_M68K_REG_D0 + i, &out->d[i]);
        uc_reg_read(e.uc, UC_M68K_REG_A0 + i, &out->a[i]);
    }
    // The address from the first run; the engine's own counter now stands behind the patch.
    out->pc = next;
    uint8_t sr[2];
    uc_mem_read(e.uc, srScratch, sr, 2);
    out->sr = static_cast<uint16_t>(sr[0] << 8 | sr[1]);
    // The scratch word lies above compareEnd, so it is not part of the result.
    out->memory.resize(compareEnd);
    uc_mem_read(e.uc, 0, out->memory.data(), compareEnd);
    // The patch itself is no result of the instruction.
    std::memcpy(&out->memory[next], &memory[next], 6);
    return true;
}

// Runs the same case on this core and fills the same Result. No patch is needed here, since SR can
// be read directly from the processor state.
void runCore(M68kBoard& b, const Case& c, std::vector<uint8_t> memory, Result* out)
{
    vpBlockWrite(b.board, 0, compareEnd, memory.data());
    Cpu68k* s = b.cpu;
    std::memcpy(s->d, c.d, sizeof s->d);
    std::memcpy(s->a, c.a, sizeof s->a);
    s->sr = c.sr;
    // Cases start in supervisor mode, so the stored supervisor stack pointer must agree with A7.
    s->ssp = c.a[7];
    s->usp = 0;
    s->pc = codeAt;
    b.board->catch_mode = 0;
    b.execute();
    std::memcpy(out->d, s->d, sizeof out->d);
    std::memcpy(out->a, s->a, sizeof out->a);
    out->pc = s->pc;
    out->sr = s->sr;
    out->memory.resize(compareEnd);
    vpBlockRead(b.board, 0, compareEnd, out->memory.data());
}

// Gives the instruction words and starting registers in hex for the failure message. Memory is not
// included.
std::string describe(const Case& c)
{
    std::ostringstream o;
    o << std::hex << std::uppercase << "words";
    for (uint16_t w : c.words)
        o << " " << w;
    o << "  SR=" << c.sr;
    for (int i = 0; i < 8; ++i)
        o << " D" << i << "=" << c.d[i];
    for (int i = 0; i < 8; ++i)
        o << " A" << i << "=" << c.a[i];
    return o.str();
}

// Differences between the two results, "" when they agree.
std::string compare(const char* group, const Result& ours, const Result& theirs)
{
    // Each register that differs is added with both values, so one message shows every effect of a
    // wrong result.
    std::ostringstream o;
    o << std::hex << std::uppercase;
    for (int i = 0; i < 8; ++i) {
        if (ours.d[i] != theirs.d[i])
            o << " D" << i << "=" << ours.d[i] << " (engine " << theirs.d[i] << ")";
        if (ours.a[i] != theirs.a[i])
            o << " A" << i << "=" << ours.a[i] << " (engine " << theirs.a[i] << ")";
    }
    if (ours.pc != theirs.pc)
        o << " PC=" << ours.pc << " (engine " << theirs.pc << ")";
    uint16_t ignore = 0;
    if (const Deviation* d = deviationOf(group)) {
        ignore = d->ignore;
        // The engine's overflow flag decides, not ours: if only our V is set, N and Z are still
        // compared, and V itself shows the difference in any case.
        if (d->ignoreNZOnV && (theirs.sr & m68k::srV))
            ignore |= m68k::srN | m68k::srZ;
    }
    if ((ours.sr & ~ignore) != (theirs.sr & ~ignore))
        o << " SR=" << ours.sr << " (engine " << theirs.sr << ")";
    // Stops at the first differing byte, which keeps the message short when a whole block differs.
    for (uint32_t i = 0; i < compareEnd; ++i) {
        if (ours.memory[i] != theirs.memory[i]) {
            o << " M" << i << "=" << unsigned(ours.memory[i]) << " (engine " << unsigned(theirs.memory[i]) << ")";
            break;
        }
    }
    return o.str();
}

// Draws up to 600 cases for each group, runs each on the engine and on the core, and reports the
// differences. The engine goes first, because it decides whether a case can be compared at all.
void runGroups(M68kBoard& board, int model, bool cpu32, const std::vector<Group>& groups, uint32_t seed, bool full)
{
    Engine engine(model);
    ASSERT_NE(engine.uc, nullptr);
    // One generator serves all groups in turn, so adding, removing or reordering groups gives the
    // later ones other cases.
    std::mt19937 rng(seed);
    for (const Group& group : groups) {
        int compared = 0, failures = 0;
        // Five failures end a group early. The count of compared cases may then be too low as
        // well, so the check after the loop can fail as a consequence.
        for (int i = 0; i < 600 && failures < 5; ++i) {
            Gen gen{rng, cpu32, full};
            Case c;
            // The slot for the opcode, which the make functions overwrite and append to.
            c.words.push_back(0);
            for (int r = 0; r < 8; ++r) {
                c.d[r] = rng();
                // Even addresses that leave 0x100 bytes of the data area below them, enough for
                // negative displacements, pushes and a full MOVEM store.
                c.a[r] = gen.evenIn(0x4100, 0x4F00);
            }
            if (c.bcd)
                for (uint32_t& d : c.d)
                    d = (d & 0xFFFFFF00u) | ((d >> 4) % 10 << 4 | (d & 15) % 10);
            // Supervisor mode, interrupt mask 7 and no trace, with the five condition codes
            // random.
            c.sr = static_cast<uint16_t>(0x2700 | (rng() & 0x1F));
            group.make(gen, c);
            // This has to come after make, which is what sets bcd. Only the low byte is changed,
            // because the decimal instructions work on bytes.
            if (c.bcd)
                for (uint32_t& d : c.d)
                    d = (d & 0xFFFFFF00u) | ((d >> 4 & 15) % 10 << 4 | (d & 15) % 10);
            // Memory gets a generator of its own, so a case takes one draw from the main sequence
            // however large the data area is.
            std::mt19937 memoryRng(rng());
            const std::vector<uint8_t> memory = initialMemory(c, memoryRng);
            Result theirs, ours;
            // Exceptions and unsuitable next addresses are left out without a message; the count
            // at the end shows whether too many were lost.
            if (!runUnicorn(engine, c, memory, &theirs))
                continue;
            runCore(board, c, memory, &ours);
            ++compared;
            const std::string diff = compare(group.name, ours, theirs);
            if (!diff.empty()) {
                ++failures;
                ADD_FAILURE() << group.name << ": " << describe(c) << "\n  " << diff;
            }
        }
        // Most cases of every group must have been comparable.
        EXPECT_GT(compared, 200) << group.name;
    }
}

} // namespace

TEST_F(SkerryBoard, AgreesWithUnicornM68000OnEveryGroup)
{
    runGroups(*this, UC_CPU_M68K_M68000, false, groups68000(), 680001, false);
}

TEST_F(BraeBoard, AgreesWithUnicornM68020OnTheCpu32Additions)
{
    // The last argument is false, so operands use brief extension words; scaled indexes still
    // occur because the CPU32 flag is set.
    runGroups(*this, UC_CPU_M68K_M68020, true, groupsCpu32(), 683401, false);
}

TEST_F(BraeBoard, AgreesWithUnicornM68020OnScaledAndFullIndexForms)
{
    // Takes three of the MC68000 groups by name: MOVE for two operands in one instruction, dyadic
    // for reading and writing memory, and the last for the address calculation itself.
    std::vector<Group> g;
    for (Group& group : groups68000())
        if (std::strcmp(group.name, "MOVE") == 0 || std::strcmp(group.name, "dyadic") == 0 ||
            std::strcmp(group.name, "LEA/PEA/JMP/JSR") == 0)
            g.push_back(group);
    // The final true lets Gen::indexWord offer the full format.
    runGroups(*this, UC_CPU_M68K_M68020, true, g, 683402, true);
}
