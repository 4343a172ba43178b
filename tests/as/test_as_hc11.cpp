// BraeHC11 encoding checked against GNU as for the 68HC11: every row of
// optab_hc11 in every addressing mode (immediate 8/16, direct, extended,
// indexed by X and Y, the bit-instruction forms, branches) is written in both
// syntaxes from one list; both assemblers must refuse the same lines and
// produce the same bytes for the others. Then chosen encodings and messages.
#include "as_run.h"
#include "optab_hc11.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// std::tolower is defined only for unsigned char values and EOF, so the cast keeps a negative char
// from being passed to it.
std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The format is not a literal at the call, so it must hold exactly one conversion that takes an
// unsigned. Text beyond 63 characters is cut by snprintf.
std::string fmt(const char* format, unsigned value)
{
    char b[64];
    std::snprintf(b, sizeof b, format, value);
    return b;
}

// A program on PATH, empty when there is none.
std::string onPath(const std::string& name)
{
    // An unset PATH becomes an empty stream: the loop body never runs and the result is the empty
    // string, which callers read as "not installed".
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// One candidate line in both syntaxes; `label` is the slot's own label.
struct Candidate {
    // Both strings describe the same instruction, so a position in the candidate list identifies
    // it in either source.
    std::string ours, gnu;
};

// A slot must hold the longest instruction, which is 5 bytes (BRSET or BRCLR indexed by Y). A
// longer one would run into the next slot and spoil the comparison of both.
constexpr unsigned slotSize = 8;

// Every row of the table in every operand form of its kind.
std::vector<Candidate> candidates()
{
    std::vector<Candidate> all;
    for (int bucket = 0; bucket < 26; ++bucket) {
        // The table has one bucket per first letter, and a row's name holds the letters after it,
        // so the bucket number supplies the missing letter. A null name ends each bucket.
        for (const OpRow* r = optab_hc11[bucket]; r->name; ++r) {
            const std::string name = upper(std::string(1, static_cast<char>('a' + bucket)) + r->name);
            const std::string gname = lower(name);
            // The label number is the index the candidate is about to get, so it has to be read
            // before push_back. The target lies 30 bytes past the slot's own start: a 2-byte
            // branch there gets displacement 30 - 2 = 28 ($1C), within the 8-bit range.
            const std::string target = fmt("L%u+$1E", static_cast<unsigned>(all.size()));
            switch (r->coder) {
            case 0:
            case 1:
                all.push_back({name, gname});
                break;
            case 3:
                all.push_back({name + " " + target, gname + " " + fmt("L%u+0x1e", static_cast<unsigned>(all.size()))});
                break;
            case 4:
            case 5: {
                // Coder 5 rows take a branch target after the mask; coder 4 rows end with the
                // mask.
                const bool withTarget = r->coder == 5;
                const std::string forms[3][2] = {{"<$20,#$81", "*0x20, #0x81"}, {"5,X,#$81", "5,x, #0x81"}, {"7,Y,#$81", "7,y, #0x81"}};
                for (const auto& f : forms) {
                    // The index is taken before the push, for the same reason as the target above:
                    // the label named must be the one source() puts on this line.
                    const unsigned n = static_cast<unsigned>(all.size());
                    all.push_back({name + " " + f[0] + (withTarget ? fmt(",L%u+$1E", n) : ""),
                                   gname + " " + f[1] + (withTarget ? fmt(", L%u+0x1e", n) : "")});
                }
                break;
            }
            default: {
                // The flag sets only the width of the immediate operand. All five forms are listed
                // even where the row does not take them, because the test also compares which
                // lines are refused.
                const bool wide = r->flags & F11_IMM16;
                const std::string forms[5][2] = {
                    {wide ? "#$1234" : "#$12", wide ? "#0x1234" : "#0x12"},
                    {"<$20", "*0x20"},
                    {"$1234", "0x1234"},
                    {"5,X", "5,x"},
                    {"7,Y", "7,y"},
                };
                for (const auto& f : forms)
                    all.push_back({name + " " + f[0], gname + " " + f[1]});
                break;
            }
            }
        }
    }
    return all;
}

// Each candidate in a slot of its own: a line placing the slot, then the
// labelled instruction (line 2i + 2 of the source).
std::string source(const std::vector<Candidate>& all, const std::set<size_t>& skip, bool gnu)
{
    std::string text;
    for (size_t i = 0; i < all.size(); ++i) {
        const unsigned at = static_cast<unsigned>(i * slotSize);
        text += gnu ? fmt("        .org 0x%x\n", at) : fmt("        ORG $%04X\n", at);
        const std::string line = skip.count(i) ? (gnu ? "nop" : "NOP") : (gnu ? all[i].gnu : all[i].ours);
        text += fmt(gnu ? "L%u:     " : "L%u     ", static_cast<unsigned>(i)) + line + "\n";
    }
    return text;
}

// Candidate indices of the lines a message names, by the pattern's line group.
std::set<size_t> refusedLines(const std::string& messages, const std::regex& pattern)
{
    std::set<size_t> lines;
    for (std::sregex_iterator it(messages.begin(), messages.end(), pattern), end; it != end; ++it) {
        const size_t line = std::stoul((*it)[1]);
        if (line >= 2 && line % 2 == 0)
            lines.insert(line / 2 - 1);
    }
    return lines;
}

// The image in slots of slotSize bytes, gaps as zeros.
std::vector<uint8_t> slots(const std::map<uint32_t, uint8_t>& image, size_t count)
{
    // Every candidate gets exactly slotSize bytes, so slot i starts at i * slotSize in both
    // images. Addresses past the last slot are dropped by the bounds check.
    std::vector<uint8_t> bytes(count * slotSize, 0);
    for (const auto& b : image)
        if (b.first < bytes.size())
            bytes[b.first] = b.second;
    return bytes;
}

TEST(Brasm11, EveryRowInEveryModeAgreesWithGnuAs)
{
    const std::string gas = onPath("m68hc11-as"), objcopy = onPath("m68hc11-objcopy");
    // Both tools are needed: the assembler makes an object file, and objcopy turns it into the
    // S-records that parseSrec can read.
    if (gas.empty() || objcopy.empty())
        GTEST_SKIP() << "GNU binutils for the 68HC11 are not installed";
    const std::vector<Candidate> all = candidates();
    Scratch s("hc11-table");

    // Which lines each assembler refuses.
    s.write("all.s11", source(all, {}, false));
    s.write("all.s", source(all, {}, true));
    // This first run is expected to fail on both sides, so no exit status is checked here; only
    // the error lines matter.
    const RunResult ours = s.run("brasm11", {"all.s11"});
    // Without strict direct mode GNU as may turn a direct operand into an extended one where the
    // instruction has no direct form. It would then accept lines that have to count as refused.
    const RunResult gnu = s.runPath(gas, {"--strict-direct-mode", "-o", "all.o", "all.s"});
    // The two patterns match "(8) Error" from brasm11 and "all.s:8: Error" from GNU as. Group 1 is
    // the line number that refusedLines expects. Warnings do not match, so a line with only a
    // warning counts as accepted.
    const std::set<size_t> oursRefused = refusedLines(ours.out + ours.err, std::regex(R"(\((\d+)\) Error)"));
    const std::set<size_t> gnuRefused = refusedLines(gnu.out + gnu.err, std::regex(R"(all\.s:(\d+): Error)"));
    // Differences are collected as text and compared once with the empty string, so a single
    // failure names every candidate the assemblers disagree on.
    std::ostringstream differ;
    for (size_t i = 0; i < all.size(); ++i) {
        if (oursRefused.count(i) != gnuRefused.count(i))
            differ << all[i].ours << (oursRefused.count(i) ? " refused by brasm11 only\n" : " refused by GNU as only\n");
    }
    EXPECT_EQ(differ.str(), "");
    // Immediate stores and JSR, immediate and direct read-modify-write and JMP.
    EXPECT_EQ(gnuRefused.size(), 33u) << "the list holds the forms a row does not take";

    // The accepted lines, byte for byte.
    std::set<size_t> refused = oursRefused;
    // The union is taken because the check above does not stop the test: a line refused by only
    // one assembler must be a NOP in both sources, or one of them would not assemble.
    refused.insert(gnuRefused.begin(), gnuRefused.end());
    s.write("ok.s11", source(all, refused, false));
    s.write("ok.s", source(all, refused, true));
    const RunResult ok = s.run("brasm11", {"ok.s11"});
    ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
    const RunResult okGnu = s.runPath(gas, {"--strict-direct-mode", "-o", "ok.o", "ok.s"});
    ASSERT_EQ(okGnu.status, 0) << okGnu.err;
    // The object is not linked. Its section starts at 0, as does the first ORG, so addresses in
    // both S-record files can be compared directly.
    ASSERT_EQ(s.runPath(objcopy, {"-O", "srec", "ok.o", "ok.srec"}).status, 0);
    std::map<uint32_t, uint8_t> mine, theirs;
    ASSERT_TRUE(parseSrec(s.read("ok.s19"), mine));
    ASSERT_TRUE(parseSrec(s.read("ok.srec"), theirs));
    const std::vector<uint8_t> a = slots(mine, all.size()), b = slots(theirs, all.size());
    std::ostringstream wrong;
    size_t compared = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (refused.count(i))
            continue;
        ++compared;
        // The whole slot is compared, including the zeros after the instruction, so an instruction
        // that is too long shows up too.
        const std::vector<uint8_t> x(a.begin() + i * slotSize, a.begin() + (i + 1) * slotSize);
        const std::vector<uint8_t> y(b.begin() + i * slotSize, b.begin() + (i + 1) * slotSize);
        if (x != y)
            wrong << all[i].ours << ": " << hexText(x) << " / GNU " << hexText(y) << "\n";
    }
    EXPECT_EQ(wrong.str(), "");
    // This keeps the byte comparison from passing because nearly every candidate was skipped.
    EXPECT_GT(compared, 250u);
}

// Exactly one of bytes and message is set in each row. The test branches on bytes, so a null there
// means that the line must be refused.
struct Encoding {
    const char* line;
    const char* bytes;   // expected code, or
    const char* message; // the expected error
};

TEST(Brasm11, ChosenEncodingsAndMessages)
{
    // Every line is assembled at $20. That makes "FCB 2*3,." give 06 20: the dot is the address of
    // the statement, not of the second byte. Without "<" an address is extended even when it would
    // fit direct mode, so LDAA $20 gives B6 00 20 and LDAA <$20 gives 96 20. In the last row LDY
    // #1 takes 4 bytes from $FFFE, so its third byte falls on $10000.
    const Encoding cases[] = {
        {"LDAA $20", "B6 00 20", nullptr},
        {"LDAA <$20", "96 20", nullptr},
        {"LDAA >$20", "B6 00 20", nullptr},
        {"LDAA 5,Y", "18 A6 05", nullptr},
        {"LDAA ,X", "A6 00", nullptr},
        {"ldaa ,y", "18 A6 00", nullptr},
        {"ASL $20", "78 00 20", nullptr},
        {"NEG 0,X", "60 00", nullptr},
        {"JMP 0,Y", "18 6E 00", nullptr},
        {"LDY #$1234", "18 CE 12 34", nullptr},
        {"LDY 0,X", "1A EE 00", nullptr},
        {"STY 0,X", "1A EF 00", nullptr},
        {"CPY 0,X", "1A AC 00", nullptr},
        {"CPY #1", "18 8C 00 01", nullptr},
        {"CPD 0,Y", "CD A3 00", nullptr},
        {"CPD #$0102", "1A 83 01 02", nullptr},
        {"LDX 0,Y", "CD EE 00", nullptr},
        {"CPX 1,X", "AC 01", nullptr},
        {"BSET 5,X,#$80", "1C 05 80", nullptr},
        {"BCLR <$20,#$01", "15 20 01", nullptr},
        {"BCLR 2,Y,#3", "18 1D 02 03", nullptr},
        {"XGDY", "18 8F", nullptr},
        {"FCB 2*3,.", "06 20", nullptr},
        {"ASL <$20", nullptr, "Illegal Addressing Mode"},
        {"STAA #1", nullptr, "Illegal Addressing Mode"},
        {"LDAA 5,S", nullptr, "Syntax Error"},
        {"LDAA 300,X", nullptr, "Word sized operand/data truncated"},
        {"LDAA #256", nullptr, "Word sized operand/data truncated"},
        {"LDX 5,D", nullptr, "Bad operand syntax"},
        {"STX #5", nullptr, "Illegal addressing mode"},
        {"BRA #1", nullptr, "Illegal addressing mode"},
        {"BRA 5,X", nullptr, "Illegal addressing mode"},
        {"BRA $2100", nullptr, "8-bit displacement truncated"},
        {"BSET 5,X", nullptr, "Bad operand syntax"},
        {"BSET 5,X,#1,2", nullptr, "Bad operand syntax"},
        {"BRSET 5,Y,#1", nullptr, "Bad operand syntax"},
        {"ZAP", nullptr, "Illegal mnemonic"},
        {"nop;", nullptr, "Illegal mnemonic"},
        {"ORG $FFFE\n        LDY #1", nullptr, "Code at $10000 passes the end of the address space ($FFFF)"},
    };
    Scratch s = Scratch::forCurrentTest();
    for (const Encoding& c : cases) {
        s.write("t.s11", std::string("        ORG $20\n        ") + c.line + "\n");
        const RunResult r = s.run("brasm11", {"t.s11"});
        if (c.bytes) {
            EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out << r.err;
            // The line under test is the only one that makes code, so the complete S-record data
            // must equal the expected bytes.
            EXPECT_EQ(hexText(srecBytes(s.read("t.s19"))), c.bytes) << c.line;
        } else {
            EXPECT_NE(r.status, 0) << c.line;
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.line << "\n" << r.out << r.err;
        }
    }
}

TEST(Brasm11, BranchDisplacementsAtTheirEnds)
{
    Scratch s = Scratch::forCurrentTest();
    // Backward to the instruction itself, forward to 127 past the end; and the
    // bit-branch counted from the end of its 4- or 5-byte instruction.
    s.write("t.s11",
            "        ORG $2000\n"
            "back    BRA back\n"
            "        BNE ahead\n"
            "        RMB 127\n"
            "ahead   BRSET 0,Y,#1,ahead\n"
            "        BRCLR <$10,#1,ahead\n");
    const RunResult r = s.run("brasm11", {"t.s11"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::map<uint32_t, uint8_t> image;
    ASSERT_TRUE(parseSrec(s.read("t.s19"), image));
    // A displacement counts from the end of the instruction: BRA at $2000 ends at $2002, so
    // reaching $2000 takes -2, or $FE. BNE ends at $2004 and its target is 127 bytes further, the
    // largest forward displacement, $7F.
    EXPECT_EQ(image[0x2001], 0xFE);
    EXPECT_EQ(image[0x2003], 0x7F);
    const uint32_t ahead = 0x2004 + 127;
    // BRSET with Y is 5 bytes long and jumps to its own start, so the displacement is -5, or $FB.
    EXPECT_EQ(hexText({image[ahead], image[ahead + 1], image[ahead + 2], image[ahead + 3], image[ahead + 4]}), "18 1E 00 01 FB");
    // BRCLR in direct mode takes 4 bytes and starts 5 after the label. It ends at ahead + 9, which
    // gives -9, or $F7.
    EXPECT_EQ(hexText({image[ahead + 5], image[ahead + 6], image[ahead + 7], image[ahead + 8]}), "13 10 01 F7");
}

TEST(Brasm11, HelpNamesTheProgramAndItsSources)
{
    Scratch s = Scratch::forCurrentTest();
    // Running without arguments prints the help text. The exit status is left unchecked.
    const RunResult r = s.run("brasm11", {});
    EXPECT_NE(r.out.find("BRASM11 - BraeHC11 Absolute crossassembler, Version 1.8.2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"file.s11\""), std::string::npos) << r.out;
}

} // namespace
