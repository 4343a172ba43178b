// brasm32 checked against GNU as for the cpu32 (m68k-linux-gnu-as), the
// encodings the assembler chooses itself, and its messages.
#include "as_run.h"
#include "optab_brae.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Full path, because the assembler is started through runPath. Its companion objcopy is named by
// its own literal path in assembleWithGnu, so a toolchain installed elsewhere means changing both.
const char* const gnuAs = "/usr/bin/m68k-linux-gnu-as";

// Joins the list's letter to the rest of the name, since the rows of optab_brae are stored without
// their first letter: 'a' and "dd.w" give "add.w".
std::string mnemonic(char first, const char* rest)
{
    std::string m(1, first);
    m += rest;
    return m;
}

// Operands written the same way for both assemblers (decimal numbers, no
// register prefixes), one per addressing-mode class. The PC-relative ones
// refer to the label at the start of the code.
const std::vector<std::pair<uint32_t, std::string>>& samples()
{
    // No entry stands for the immediate class, so everyRow writes immediates itself with a value
    // that suits the size. everyRow also compares against the text "a2" to leave out address
    // registers, so changing that sample means changing those comparisons too. The displacement
    // 1000 does not fit the 8 bits of a brief extension word, which is what sets the M32_FULL
    // sample apart from M32_IX.
    static const std::vector<std::pair<uint32_t, std::string>> s = {
        {M32_DN, "d3"},
        {M32_AN, "a2"},
        {M32_AI, "(a4)"},
        {M32_PI, "(a5)+"},
        {M32_PD, "-(a6)"},
        {M32_DI, "(100,a1)"},
        {M32_PCD, "(tgt,pc)"},
        {M32_IX, "(4,a1,d2.w)"},
        {M32_PCIX, "(tgt,pc,d2.l)"},
        {M32_FULL, "(1000,a0,d0.w)"},
        {M32_ABSW, "(4096).w"},
        {M32_ABSL, "(305419896).l"},
    };
    return s;
}

// Picks a value that fits the operand size but not the next smaller one: 100 fits a byte, 1000
// needs a word and 100000 needs a long. A wrong extension size therefore shows up in the bytes.
std::string immediateFor(uint16_t opcode)
{
    // Bits 6 and 7 of the opcode hold the size here. MOVE keeps its size elsewhere, so its case
    // passes a made-up value instead of its opcode.
    switch (opcode & 0xC0) {
    case 0x00: return "#100";
    case 0x40: return "#1000";
    default: return "#100000";
    }
}

// Lines that use every row of the table with the operand classes it allows.
std::vector<std::string> everyRow()
{
    std::vector<std::string> lines;
    // Gives the sample text of each addressing mode whose bit is in the mask, in the order of
    // samples(). A mask with no matching sample gives an empty list, and the loops over it then
    // add nothing.
    auto classes = [](uint32_t mask, bool withImmediate) {
        std::vector<std::string> v;
        for (const auto& s : samples())
            if (mask & s.first)
                v.push_back(s.second);
        (void)withImmediate;
        return v;
    };
    // One list per first letter, each ended by a row whose name is null.
    for (int b = 0; b < 26; ++b) {
        for (const OpRow68k* r = optab_brae[b]; r->name; ++r) {
            const std::string m = mnemonic(static_cast<char>('a' + b), r->name);
            // Byte operations cannot use an address register, so the cases below drop "a2" for a
            // ".b" mnemonic where the class mask would let it through. The length test keeps
            // size() - 2 from wrapping round on a one-letter name.
            const bool sizedB = m.size() > 2 && m.substr(m.size() - 2) == ".b";
            auto add = [&](const std::string& operands) { lines.push_back(m + " " + operands); };
            // The coder number of a row decides the shape of its operands. Rows that share a coder
            // share the lines written here, and opcode bits separate them where their operands
            // differ.
            switch (r->coder) {
            case 0:
                add("d1,d2");
                add("-(a1),-(a2)");
                break;
            case 1: // <ea>,Dn and Dn,<ea>
                // M32_DN is masked out of the destinations in the second loop, so a register to
                // register line comes from the first loop alone, as "d3,d5".
                for (const std::string& s : classes(r->source, false))
                    if (!(sizedB && s == "a2"))
                        add(s + ",d5");
                // (GNU as writes these as ADDI, ANDI, ...: see ImmediateSourceForms)
                if (r->destination != M32_DN)
                    for (const std::string& d : classes(r->destination & ~M32_DN, false))
                        add("d5," + d);
                break;
            case 4:
                add("(a1)+,(a2)+");
                break;
            case 5:
                add("d1,d2");
                add("a1,a2");
                add("a1,d2");
                break;
            case 9: // <ea>,An
                for (const std::string& s : classes(r->source, false))
                    add(s + ",a3");
                // The immediate has to fit a word instruction. Opcode $D0C0 passes the first test
                // and gets #1000; $D1C0 fails it, and $D1C0 & $3000 is $1000, so it gets #100000.
                // The second test catches a word MOVE to an address register, such as $3040, whose
                // top bit is clear.
                if (r->source & M32_IMM)
                    add((r->opcode & 0x8000) && (r->opcode & 0x01C0) == 0x00C0 ? "#1000,a3"
                        : (r->opcode & 0x3000) == 0x3000                     ? "#1000,a3"
                                                                             : "#100000,a3");
                break;
            case 12:
                // Five lies inside the range 1 to 8 that a quick immediate can hold; the errors
                // table tries 0 and 9.
                for (const std::string& d : classes(r->destination, false))
                    if (!(sizedB && d == "a2"))
                        add("#5," + d);
                break;
            case 13:
                for (const std::string& d : classes(r->destination, false))
                    add(immediateFor(r->opcode) + "," + d);
                break;
            case 14:
                add("#3,d1");
                add("d2,d1");
                break;
            case 15: {
                // EOR shares this coder with the bit instructions but takes a data register as its
                // source, the immediate form being EORI. The other rows also get #3, a bit number
                // that exists in a byte in memory as well as in a 32-bit register.
                const bool eor = b == 'e' - 'a';
                for (const std::string& d : classes(r->destination, false)) {
                    add("d1," + d);
                    if (!eor)
                        add("#3," + d);
                }
                break;
            }
            case 16:
                // Stores come first, then loads, because predecrement is valid just for a store,
                // and postincrement and PC-relative just for a load. Predecrement also reverses
                // the register mask: d0-d3/a6 is $F002 there and $400F in the other modes.
                add("d0-d3/a6,-(a7)");
                add("d1/a2,(a3)");
                add("d1/a2,(100,a3)");
                add("(a7)+,d0-d3/a6");
                add("(100,a1),d0/d4");
                add("(tgt,pc),a1-a3");
                break;
            case 17:
                add("d1,(8,a2)");
                add("(8,a2),d3");
                break;
            case 18:
                // A negative value checks the sign handling of the 8-bit immediate.
                add("#-5,d4");
                break;
            case 19:
            case 27:
                for (const std::string& s : classes(r->source, false))
                    add(s);
                break;
            case 20: // MOVE.x <ea>,<ea>
                for (const std::string& s : classes(r->source, false))
                    if (!(sizedB && s == "a2"))
                        add(s + ",d7");
                // MOVE encodes its size in the top bits ($1000 byte, $3000 word, otherwise long),
                // so it is translated to the bits 6 and 7 that immediateFor reads. Opcode $3000
                // becomes $40 and gives "#1000".
                add(immediateFor(r->opcode == 0x1000 ? 0x00 : r->opcode == 0x3000 ? 0x40 : 0x80) + ",d7");
                for (const std::string& d : classes(r->destination, false))
                    add("(a1)," + d);
                break;
            case 22:
                for (const std::string& s : classes(r->source, false))
                    add(s + ",d6");
                // Opcode $4100 is the long form of CHK and can take a value beyond 16 bits; the
                // word form gets one that fits.
                add(r->opcode == 0x4100 ? "#100000,d6" : "#1000,d6");
                break;
            case 23:
                // Both directions are tried, from control register to general register and back,
                // with data and address registers on the general side.
                add("vbr,a0");
                add("d0,sfc");
                add("usp,d1");
                add("a1,dfc");
                break;
            case 25:
                lines.push_back(m);
                break;
            case 29:
                add("#8");
                break;
            case 30:
                add("d1,(a2)");
                add("(4,a2),a3");
                break;
            case 41:
                // The low three bits of the opcode tell which operand follows: 4 means none, 2 a
                // word, otherwise a long. TRAPNE is $56FC without an operand and $56FA with a
                // word.
                if ((r->opcode & 7) == 4)
                    lines.push_back(m);
                else
                    add((r->opcode & 7) == 2 ? "#5" : "#100000");
                break;
            case 43:
                add("d1,d2");
                add("(a1),d3:d2");
                break;
            case 49:
                for (const std::string& s : classes(r->source, false))
                    add(s + ",d3");
                add("(a0),a3");
                break;
            case 50:
                // Rows with bit 0 set get just the register pair form, as the assembler refuses a
                // single destination register for DIVSL.L and DIVUL.L.
                if (r->opcode & 1) {
                    add("d1,d3:d2");
                } else {
                    add("d1,d2");
                    add("(a1),d3:d2");
                }
                break;
            case 58: {
                add("d1:d2,d3");
                const uint32_t sources = (r->opcode & 0xF) < 6 ? 0x187F4 : 0x187F0;
                for (const std::string& s : classes(sources, false))
                    add(s + ",d1");
                break;
            }
            // A row whose coder has no case adds no line and raises no failure here. A new coder
            // needs a case above, or entries in the encodings table, to be checked.
            default:
                break; // branches, vectors, STOP, LINK, MOVE to control registers: in the table below
            }
        }
    }
    return lines;
}

// Lines GNU as writes differently on purpose: the GNU form is given so that
// both sides are still compared.
struct Difference {
    std::string ours, gnu;
};

// Collects bytes from the address on and stops at the first one missing from the image, so the
// result may be shorter than size, or empty. For brasm32 this is what finds the end of an
// instruction: the space up to the next org must be absent from its S-records.
std::vector<uint8_t> slot(const std::map<uint32_t, uint8_t>& image, uint32_t at, int size)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < size; ++i) {
        auto it = image.find(at + static_cast<uint32_t>(i));
        if (it == image.end())
            break;
        bytes.push_back(it->second);
    }
    return bytes;
}

// The bytes of GNU as for the lines, each assembled at its slot; the lines
// GNU refuses are removed and named in refused.
bool assembleWithGnu(const Scratch& s, const std::vector<std::string>& lines, int slotSize, int fill,
                     std::map<uint32_t, uint8_t>& image, std::set<size_t>& refused)
{
    // An instruction GNU as does not accept fails the whole run, so each failed attempt adds the
    // lines named in its errors to refused and the next one leaves them out. After three failures
    // the result is false. The set is not cleared on entry, so a second call starts with what the
    // first one found.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string source = "tgt:\n";
        for (size_t i = 0; i < lines.size(); ++i) {
            // The .org is written even for a refused line, so the slots after it keep their
            // addresses. It pads with the fill byte from the end of one instruction to the next
            // slot, and slotSize must be no smaller than the longest instruction because .org
            // cannot move backwards.
            source += " .org " + std::to_string(i * slotSize) + "," + std::to_string(fill) + "\n";
            if (!refused.count(i))
                source += " " + lines[i] + "\n";
        }
        s.write("gnu.s", source);
        // The option for register prefixes lets GNU as read "d3" where it would otherwise want
        // "%d3", so both assemblers can be given the same operand text.
        RunResult r = s.runPath(gnuAs, {"-mcpu32", "--register-prefix-optional", "-o", "gnu.o", "gnu.s"});
        if (r.status == 0) {
            // Converting the object to S-records lets parseSrec read the output of both
            // assemblers. The image is filled on this path alone, and a failing objcopy ends the
            // call without another attempt.
            RunResult c = s.runPath("/usr/bin/m68k-linux-gnu-objcopy", {"-O", "srec", "gnu.o", "gnu.s19"});
            return c.status == 0 && parseSrec(s.read("gnu.s19"), image);
        }
        // "gnu.s:LINE: Error: ..." names the source line; map it back.
        std::istringstream err(r.err);
        std::string line;
        while (std::getline(err, line)) {
            unsigned n = 0;
            if (std::sscanf(line.c_str(), "gnu.s:%u: Error", &n) == 1 && n >= 3) {
                // Line 1 is the label, then two lines per slot.
                const size_t index = (n - 2) / 2;
                refused.insert(index);
            }
        }
    }
    return false;
}

} // namespace

TEST(Cpu32Table, HasEveryRow)
{
    // Pins the size of the table and the set of processor classes in it, so a row lost or added by
    // accident is noticed. A deliberate change to the table has to change these numbers too.
    int rows = 0;
    std::set<uint32_t> classes;
    for (int b = 0; b < 26; ++b)
        for (const OpRow68k* r = optab_brae[b]; r->name; ++r) {
            ++rows;
            classes.insert(r->cpuclass);
        }
    EXPECT_EQ(rows, 371);
    EXPECT_EQ(classes, (std::set<uint32_t>{1, 4, 8}));
}

TEST(Cpu32Encoding, EveryRowAgreesWithGnuAs)
{
    const std::vector<std::string> lines = everyRow();
    // Guards against a loop in everyRow that silently adds nothing, which would otherwise let the
    // comparison pass on very few lines.
    ASSERT_GT(lines.size(), 700u);
    const int slotSize = 16;
    Scratch s = Scratch::forCurrentTest();
    std::string ours = "tgt\n";
    for (size_t i = 0; i < lines.size(); ++i)
        ours += " org " + std::to_string(i * slotSize) + "\n " + lines[i] + "\n";
    s.write("all.s68", ours);
    RunResult r = s.run("brasm32", {"all.s68"});
    // The MC68020-only rows assemble and are refused afterwards.
    std::map<uint32_t, uint8_t> mine;
    ASSERT_TRUE(s.exists("all.s19") || r.status != 0);

    // GNU as fills the rest of each slot: filled once with zeros and once
    // with ones, its instruction is where the two agree.
    std::map<uint32_t, uint8_t> gnu, gnuOnes;
    // Shared by both GNU runs, so a line refused in either one is left out of the kept source and
    // of the comparison.
    std::set<size_t> refused;
    ASSERT_TRUE(assembleWithGnu(s, lines, slotSize, 0, gnu, refused)) << "GNU as failed";
    ASSERT_TRUE(assembleWithGnu(s, lines, slotSize, 255, gnuOnes, refused)) << "GNU as failed";
    // Caps what may be skipped at a tenth of the lines; without it a broken GNU setup could refuse
    // nearly everything unnoticed.
    EXPECT_LT(refused.size(), lines.size() / 10) << "too many lines refused by GNU as";

    // Our own run without the lines GNU refuses, so that it writes a file.
    std::string kept = "tgt\n";
    // A refused line loses its org as well, but the others still use their original index, so
    // their addresses match the GNU images without renumbering.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!refused.count(i))
            kept += " org " + std::to_string(i * slotSize) + "\n " + lines[i] + "\n";
    s.write("kept.s68", kept);
    r = s.run("brasm32", {"kept.s68"});
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 3000);
    ASSERT_TRUE(parseSrec(s.read("kept.s19"), mine));

    int compared = 0, failures = 0;
    // Stops after 25 mismatches to keep the report readable when one mistake affects many rows.
    // The count check after the loop may then fail as well.
    for (size_t i = 0; i < lines.size() && failures < 25; ++i) {
        if (refused.count(i))
            continue;
        const uint32_t at = static_cast<uint32_t>(i * slotSize);
        const std::vector<uint8_t> a = slot(mine, at, slotSize), zeros = slot(gnu, at, slotSize),
                                   ones = slot(gnuOnes, at, slotSize);
        std::vector<uint8_t> b;
        // Takes the common start of the two slots. NOP reads 4E 71 00 ... in one and 4E 71 FF ...
        // in the other, so two bytes are kept. A 00 or FF inside an instruction is equal in both
        // runs and is not mistaken for fill.
        for (size_t k = 0; k < zeros.size() && k < ones.size() && zeros[k] == ones[k]; ++k)
            b.push_back(zeros[k]);
        ++compared;
        if (a != b) {
            ++failures;
            ADD_FAILURE() << lines[i] << ": brasm32 " << hexText(a) << ", GNU as " << hexText(b);
        }
    }
    EXPECT_GT(compared, 650);
}

namespace {

// Result of one small run of brasm32. The bytes stay empty when no S-record file was written,
// which is how FaultsAreErrors checks that a fault leaves no output.
struct Assembled {
    int status = -1;
    std::string messages;
    std::vector<uint8_t> bytes; // from the listing file's address onwards
};

// Assembles the lines at $1000 with warnings on; the bytes come from the
// S-record file when one was written.
Assembled assemble(const std::string& name, const std::string& body)
{
    Scratch s("cpu32-" + name);
    s.write("t.s68", " org $1000\n" + body);
    RunResult r = s.run("brasm32", {"-w", "t.s68"});
    Assembled a;
    a.status = r.status;
    a.messages = r.out;
    std::map<uint32_t, uint8_t> image;
    // The map is ordered by address, so the bytes come out in memory order, but the addresses are
    // dropped and a gap would close up. Expected bytes therefore describe code that runs on
    // without holes from $1000.
    if (s.exists("t.s19") && parseSrec(s.read("t.s19"), image))
        for (const auto& b : image)
            a.bytes.push_back(b.second);
    return a;
}

struct Case {
    const char* name;
    const char* source;
    const char* bytes;   // expected code from $1000 on
    const char* message; // expected message text, "" for none
};

// Encodings the assembler chooses itself, and the CPU32 instructions with
// their extension words.
const Case encodings[] = {
    {"addq8", " addq.l #8,d0\n", "50 80", ""},
    {"exg", " exg a1,d2\n exg d2,a1\n", "C5 89 C5 89", ""},
    {"chkl", " chk.l #$12345,d0\n", "41 3C 00 01 23 45", ""},
    {"bgnd", " bgnd\n", "4A FA", ""},
    {"trapne", " trapne\n trapne.w #5\n", "56 FC 56 FA 00 05", ""},
    {"mull", " muls.l d1,d2\n mulu.l d1,d3:d2\n", "4C 01 28 00 4C 01 24 03", ""},
    {"divl", " divs.l d1,d2\n divs.l d1,d3:d2\n", "4C 41 28 02 4C 41 2C 03", ""},
    {"chk2", " chk2.w (a0),d3\n cmp2.w (a0),a3\n", "02 D0 38 00 02 D0 B0 00", ""},
    {"tbl", " tblu.w (a0),d1\n", "F8 10 11 40", ""},
    {"movem", " movem.l d0-d3/a6,-(a7)\n movem.l (a7)+,d0-d3/a6\n", "48 E7 F0 02 4C DF 40 0F", ""},
    {"fullformat", " move.w (1000,a0,d0.w),$2000\n", "31 F0 01 20 03 E8 20 00", ""},
    {"scaled", " move.w (a0,d1.w*4),d0\n", "30 30 15 10", ""},
    {"brief", " move.w (2,a0,d1.w),d0\n", "30 30 10 02", ""},
    {"labelfull", "lab nop\n move.w (lab),d0\n", "4E 71 30 30 01 E0 10 00", ""},
    {"labellong", "lab nop\n move.w (lab).l,d0\n", "4E 71 30 39 00 00 10 00", ""},
    {"absshort", " move.w $7FFE,d0\n", "30 38 7F FE", ""},
    {"abslong", " move.w $7FFF,d0\n move.w ~32767,d0\n", "30 39 00 00 7F FF 30 39 FF FF 80 00", ""},
    {"pcword", " move.w ($9000,pc),d0\n", "30 3A 7F FE", ""},
    {"pcfull", " move.w ($9002,pc),d0\n", "30 3B 01 70 00 00 80 00", ""},
    {"predec", " lea (-4,a6),a0\n", "41 EE FF FC", ""},
    {"status", " andi #$1f,ccr\n ori #$700,sr\n", "02 3C 00 1F 00 7C 07 00", ""},
    {"movec", " movec vbr,a0\n movec d0,vbr\n", "4E 7A 88 01 4E 7B 08 01", ""},
    {"movespecial", " move sr,d0\n move d0,ccr\n move a0,usp\n move usp,a1\n",
     "40 C0 44 C0 4E 60 4E 69", ""},
    {"immediateforms", " add.w #1000,d5\n cmp.l #100000,d5\n",
     "DA 7C 03 E8 BA BC 00 01 86 A0", ""},
    {"lpstop", " lpstop #$2000\n", "F8 00 01 C0 20 00", ""},
    {"lpstoplabel", "lab lpstop #lab\n", "F8 00 01 C0 10 00", "Warning: Address referenced as immediate value"},
    {"divsame", " divs.l d1,d2:d2\n", "4C 41 2C 02", "Warning: Register for quotient and remainder are the same"},
    // Unsized branches: the smallest form for a known target, measured from
    // the word after the opcode; a forward target is always long.
    {"bra back", "lab bra lab\n", "60 FE", ""},
    {"bra forward", " bra lab\n nop\nlab nop\n", "60 FF 00 00 00 06 4E 71 4E 71", ""},
    {"bra next", " bra $1002\n", "60 00 00 00", ""},
    {"bra ahead 128", " bra $1082\n", "60 00 00 80", ""},
    {"bra ahead 126", " bra $1080\n", "60 7E", ""},
    {"dbra", "lab dbra d0,lab\n", "51 C8 FF FE", ""},
};

// Faults with the message of each; no S-record file is written.
const Case errors[] = {
    {"addq9", " addq.l #9,d0\n", "", "Error: Quick/Immediate data too large"},
    {"addq0", " subq.w #0,d1\n", "", "Error: Quick/Immediate data too large"},
    {"trap16", " trap #16\n", "", "Error: Trap vector out of range, should be 0-15"},
    {"bkpt8", " bkpt #8\n", "", "Error: Breakpoint vector out of range, should be 0-7"},
    {"vector", " trap #-1\n", "", "Error: Illegal vector"},
    {"shortzero", " bra.s $1002\n", "", "Error: Short branch displacement is zero"},
    {"short130", " bra.s $1084\n", "", "Error: 8-bit displacement truncated"},
    {"cas", " cas.l d0,d1,(a0)\n", "", "Error: Not supported by CPU32"},
    {"callm", " callm #2,(a0)\n", "", "Error: Not supported by CPU32"},
    {"bitfield", " bfchg d0{1:2}\n", "", "Error: Bad operand syntax"},
    {"bitfield2", " bfchg d0\n", "", "Error: Bitfield expected"},
    {"divsl", " divsl.l d1,d2\n", "", "Error: DIVxL.L requires two data registers"},
    {"tbls", " tbls.w (a0),d1\n", "", "Error: Illegal source operand"},
    {"negdisp", " move.w -4(a6),d0\n", "", "Error: Bad source operand syntax"},
    {"scalenosize", " move.w (a0,d1*4),d0\n", "", "Error: Bad source operand syntax"},
    {"combination", " abcd d1,-(a2)\n", "", "Error: Illegal combination, should be dn,dm or -(an),-(am)"},
    {"dataregister", " add.w (a0),(a1)\n", "", "Error: At least one dataregister"},
    {"destination", " add.w d0,a1\n", "", "Error: Illegal destination operand"},
    {"shiftcount", " lsl.w #9,d0\n", "", "Error: Illegal shift count"},
    {"movectwo", " movec vbr,sfc\n", "", "Error: At least one general register required"},
    {"movecnone", " movec d0,d1\n", "", "Error: At least one control register required"},
    {"moveillegal", " move vbr,d0\n", "", "Error: Illegal register for \"move\""},
    {"statusdest", " andi #1,d0\n", "", "Error: Illegal destination operand"},
    {"moveq", " moveq #300,d0\n", "", "Error: Byte sized operand/data truncated"},
    {"stop", " stop #$12345\n", "", "Error: Word sized operand/data truncated"},
    {"extra", " clr.w d0+x\n", "", "Error: Extra characters after operand"},
    {"rlist", " movem.l (a0),d0-a3\n", "", "Error: Bad source register list"},
    {"cas2", " cas2.w d0:d1,d2:d3,(a0)\n", "", "Error: Delimiter ':' expected"},
    {"odd", " dc.b 1\n dc.w 2\n", "", "Error: (F1011) Bad Alignment, can't continue"},
    {"zname", " zap d0\n", "", "Error: Illegal mnemonic"},
    {"sizeq", " move.q d0,d1\n", "", "Error: Illegal mnemonic"},
    // The data bytes of a run are bounded at 16 MiB, checked before any is written.
    {"bound", " ds.b $7FFFFFFF\n", "", "(2) Error: Output larger than 16 MiB"},
    {"boundcode", " ds.b $1000000\n nop\n", "", "(3) Error: Output larger than 16 MiB"},
};

} // namespace

TEST(Cpu32Encoding, ChosenForms)
{
    // Displacements count from $1002, the word after the opcode. For "pcword" $9000 - $1002 is
    // $7FFE and fits a signed word; for "pcfull" $9002 gives $8000, so the full format is used.
    // For branches $1080 gives $7E, a byte, while $1082 gives $80 and takes a word. A displacement
    // of zero also takes a word, because a zero byte in the opcode marks the word form.
    for (const Case& c : encodings) {
        SCOPED_TRACE(c.name);
        Assembled a = assemble(c.name, c.source);
        EXPECT_EQ(a.status, 0) << a.messages;
        if (*c.bytes) {
            EXPECT_EQ(hexText(a.bytes), c.bytes);
        }
        if (*c.message) {
            EXPECT_NE(a.messages.find(c.message), std::string::npos) << a.messages;
        } else {
            // A case without a message must also be free of warnings, so correct bytes with an
            // unexpected warning still fail.
            EXPECT_EQ(a.messages.find("Warning"), std::string::npos) << a.messages;
        }
    }
}

TEST(Cpu32Encoding, BackwardBranchOf128IsShort)
{
    // 126 bytes of storage, then the branch: the target is 128 bytes before
    // the word after the opcode.
    Assembled a = assemble("back128", "lab ds.b 126\n bra lab\n");
    // The status and the size are asserted first because the next check indexes the last two
    // bytes. The branch is at $107E and counts from $1080; the target $1000 is then -128, stored
    // as $80, the lowest value a signed byte holds.
    ASSERT_EQ(a.status, 0) << a.messages;
    ASSERT_EQ(a.bytes.size(), 128u);
    EXPECT_EQ(hexText({a.bytes[126], a.bytes[127]}), "60 80");
}

// A reservation below the bound on the output keeps its zero fill.
TEST(Cpu32Encoding, ReservationOfOneMebibyteIsFilled)
{
    Assembled a = assemble("mebibyte", " ds.b $100000\n nop\n");
    ASSERT_EQ(a.status, 0) << a.messages;
    ASSERT_EQ(a.bytes.size(), 0x100002u);
    // Leaves out the last two bytes, which are the NOP, and requires each of the $100000 reserved
    // bytes to be present as zero rather than skipped in the S-records.
    EXPECT_EQ(std::count(a.bytes.begin(), a.bytes.end() - 2, 0), 0x100000);
    EXPECT_EQ(hexText({a.bytes[0x100000], a.bytes[0x100001]}), "4E 71");
}

TEST(Cpu32Messages, FaultsAreErrors)
{
    // Each source must fail in three ways at once: a nonzero status, no bytes written and the
    // expected text. The branch cases sit on the limits: $1002 gives displacement 0, which a short
    // branch cannot hold, and $1084 gives 130, above the 127 of a signed byte.
    for (const Case& c : errors) {
        SCOPED_TRACE(c.name);
        Assembled a = assemble(c.name, c.source);
        EXPECT_NE(a.status, 0) << a.messages;
        EXPECT_TRUE(a.bytes.empty());
        if (*c.message) {
            EXPECT_NE(a.messages.find(c.message), std::string::npos) << a.messages;
        }
    }
}
