// Small sources through brasm09: symbol values from the -S listing and the
// bytes of the S-record file. Expressions, symbols, directives and
// conditional assembly.
#include "as_run.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One unbroken run of expected bytes, written as hexadecimal words, with the address of its first
// byte.
struct Bytes {
    uint32_t address;
    const char* hex;
};

struct AsmCase {
    const char* name;
    std::string source;
    std::map<std::string, uint32_t> symbols;  // expected values (subset)
    // The ranges must not overlap and together must cover the whole image, since the test also
    // compares the total number of bytes. An empty list therefore demands an image without data.
    std::vector<Bytes> bytes;                 // expected image (subset)
    // These go on the command line ahead of -S and the source name.
    std::vector<std::string> args = {};
    // Pairs of a path relative to the scratch directory and the text to put there; missing
    // directories are made.
    std::vector<std::pair<std::string, std::string>> files = {};
    std::string outContains = "";             // a text standard output must hold
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of a dump
// of the object.
void PrintTo(const AsmCase& c, std::ostream* os) { *os << c.name; }

// Picks the lines of the form tab, hexadecimal value, tab, name: "\t1001\tsecond" yields 0x1001
// under "second". Other lines are passed over, but a line of that shape whose first field is not
// hexadecimal makes stoul throw.
std::map<std::string, uint32_t> symbolsOf(const std::string& out)
{
    std::map<std::string, uint32_t> m;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line[0] == '\t' && line.find('\t', 1) != std::string::npos) {
            size_t tab = line.find('\t', 1);
            m[line.substr(tab + 1)] = static_cast<uint32_t>(std::stoul(line.substr(1, tab - 1), nullptr, 16));
        }
    }
    return m;
}

// Some expected values differ from C. Multiplication and division group from the right, so 8/2*2
// is 8/(2*2) = 2 and 3*5/2 is 3*(5/2) = 6. Shifts bind tighter than addition, so 1<<2+3 is 4+3 =
// 7. Shift counts wrap at 32, giving 2 for 1<<33, and right shifts keep the sign, giving -4 for
// -16>>2. Reserved storage appears in the image as zero bytes. An END inside an include file ends
// that file alone, so the bytes 05 and 03 still follow.
const std::vector<AsmCase> cases = {
    {"operators and precedence",
     " ORG 0\n"
     "e1 EQU 2+3*4\ne2 EQU 8/2+2\ne3 EQU 8/2*2\ne4 EQU 3*5/2\ne5 EQU 1<<2+3\n"
     "e6 EQU 1+(1+2)*3\ne7 EQU 5-(-3)\ne8 EQU -2*-3\ne9 EQU !0\ne10 EQU ~0\n"
     "e11 EQU $FF&%1010\ne12 EQU @17\ne13 EQU 'A'\ne14 EQU 7%%3\ne15 EQU 1==1\n"
     "e16 EQU 10>>1\ne17 EQU 6^3\ne18 EQU 5|2\ne19 EQU 1&&0\ne20 EQU 0||2\n"
     "e21 EQU 3!=3\ne22 EQU 2<=3\ne23 EQU 0x1F\ne24 EQU -16>>2\ne25 EQU 1<<33\n"
     "e26 EQU $7FFFFFFF+1\ne27 EQU $10000*$FFFF+5\ne28 EQU -($80000000)\ne29 EQU 0-$80000000-1\n",
     {{"e1", 14}, {"e2", 6}, {"e3", 2}, {"e4", 6}, {"e5", 7}, {"e6", 10}, {"e7", 8}, {"e8", 6},
      {"e9", 1}, {"e10", 0xFFFFFFFF}, {"e11", 0x0A}, {"e12", 15}, {"e13", 65}, {"e14", 1},
      {"e15", 1}, {"e16", 5}, {"e17", 5}, {"e18", 7}, {"e19", 0}, {"e20", 1}, {"e21", 0},
      {"e22", 1}, {"e23", 31}, {"e24", 0xFFFFFFFC}, {"e25", 2},
      // Sums and products wrap in 32 bits.
      {"e26", 0x80000000}, {"e27", 0xFFFF0005}, {"e28", 0x80000000}, {"e29", 0x7FFFFFFF}},
     {}},
    {"location counter and labels",
     " ORG $1000\nfirst: NOP\nsecond\n NOP\nhere EQU *\n FDB *,.+2\n LDX #*\n",
     {{"first", 0x1000}, {"second", 0x1001}, {"here", 0x1002}},
     {{0x1000, "12 12 10 02 10 04 8E 10 06"}}},
    {"forward references resolve in pass 2",
     " ORG $100\n LDX #later\n LDA table,X\n FDB table\nlater EQU $1234\ntable FCB 1\n",
     {{"later", 0x1234}, {"table", 0x109}},
     {{0x100, "8E 12 34 A6 89 01 09 01 09 01"}}},
    {"SET takes its values in source order",
     " ORG 0\nv SET 1\n FCB v\nv SET v+1\n FCB v\n",
     {{"v", 2}},
     {{0, "01 02"}}},
    {"data, strings and storage",
     " ORG $200\nb FCB 1,-1,255\nw FDB $1234,-2\nq FQB $12345678\ns FCS \"A\\n\\\"\\0\"\nr RMB 2\nrw RMW 1\nend FCB 7\n",
     {{"b", 0x200}, {"w", 0x203}, {"q", 0x207}, {"s", 0x20B}, {"r", 0x20F}, {"rw", 0x211}, {"end", 0x213}},
     {{0x200, "01 FF FF 12 34 FF FE 12 34 56 78 41 0A 22 00 00 00 00 00 07"}}},
    {"alignment keeps the label before the fill",
     " ORG $301\nal ALIGN 4\n FCB 1\n ALIGN $10\n FCB 2\n",
     {{"al", 0x301}},
     {{0x301, "00 00 00 01 00 02"}}},
    {"a source without ORG starts at 0", " NOP\nx NOP\n", {{"x", 1}}, {{0, "12 12"}}},
    {"directive names in any case", " org $40\n Fcb 1\n fdb 2\n", {}, {{0x40, "01 00 02"}}},
    {"conditional blocks",
     "#if 0\n#define X\n FCB 1\n#endif\n#ifdef X\n FCB 2\n#else\n FCB 3\n#endif\n"
     "#define VAL 5\n#if VAL-5\n FCB 4\n#elif VAL\n FCB 5\n#elif VAL\n FCB 6\n#else\n FCB 7\n#endif\n"
     "#ifndef Z\n#if 1\n FCB 8\n#else\n FCB 9\n#endif\n#endif\n# if VAL+1==6\n FCB 10\n#endif\n#if VAL + 1 == 7\n FCB 11\n#endif\n",
     {},
     {{0, "03 05 08 0A 0B"}}},
    {"skipped lines define no labels",
     "#if 0\nskipped NOP\n#endif\nkept NOP\n",
     {{"kept", 0}},
     {{0, "12"}}},
    {"include files and END",
     " ORG $10\n USE \"sub/one.inc\"\n FCB 3\n END\n FCB 4\n",
     {{"inone", 0x10}, {"intwo", 0x11}},
     {{0x10, "01 02 05 03"}},
     {},
     {{"sub/one.inc", "inone FCB 1\n USE two.inc\n FCB 5\n"}, {"sub/two.inc", "intwo FCB 2\n END\n FCB 9\n"}}},
    {"an include file being read is not entered again",
     " USE \"self.inc\"\n FCB 2\n",
     {},
     {{0, "01 02"}},
     {},
     {{"self.inc", " FCB 1\n USE \"self.inc\"\n"}}},
    {"include directories and case-insensitive names",
     " USE \"Defs.INC\"\n FCB val\n",
     {{"val", 0x42}},
     {{0, "42"}},
     {"-I", "incdir"},
     {{"incdir/defs.inc", "val EQU $42\n"}}},
    {"CRLF line ends",
     " ORG $20\r\nx LDA #1\r\n FCS \"ab\"\r\n",
     {{"x", 0x20}},
     {{0x20, "86 01 61 62"}}},
    {"a lone CR ends a line as LF and CR LF do",
     " ORG $20\rx LDA #1\r\r FCB 2\r\ny FCB 3\n FCB 4\r",
     {{"x", 0x20}, {"y", 0x23}},
     {{0x20, "86 01 02 03 04"}}},
    {"USE of a file being read warns and is ignored",
     " NOP\n USE \"t.s09\"\n FCB 1\n",
     {},
     {{0, "12 01"}},
     {"-w"},
     {},
     "(2) Warning: File 't.s09' is being read already, USE ignored\n"},
    {"products up to 32 bits, signed or unsigned",
     "p1 EQU $10000*$FFFF\np2 EQU -$10000*$8000\np3 EQU 4294967295\np4 EQU %11111111111111111111111111111111\n"
     "p5 EQU $000000000000FF\n",
     {{"p1", 0xFFFF0000}, {"p2", 0x80000000}, {"p3", 0xFFFFFFFF}, {"p4", 0xFFFFFFFF}, {"p5", 255}},
     {}},
    {"code may end at the last address of the address space",
     " ORG $FFFC\n FCB 1\n RMB 1\n FDB $FFFE\n",
     {},
     {{0xFFFC, "01 00 FF FE"}}},
    {"SETDP sets the page direct addressing is checked against",
     " SETDP $12\n LDA <$1220\n",
     {},
     {{0, "96 20"}},
     {"-w"},
     {},
     "No errors.\n"},
    {"direct page mismatch warns and still emits",
     " LDA <$1220\n",
     {},
     {{0, "96 20"}},
     {"-w"},
     {},
     "Warning: 8-bit direct-page offset truncated\n"},
    {"names ignore case after -C nocase",
     "Loop NOP\n BRA loop\n",
     {{"LOOP", 0}},
     {{0, "12 20 FD"}},
     {"-C", "nocase"}},
    {"the END start symbol becomes the entry address",
     " ORG $100\n NOP\nmain NOP\n END main\n",
     {{"main", 0x101}},
     {{0x100, "12 12"}}},
};

class Assemble : public ::testing::TestWithParam<AsmCase> {};

TEST_P(Assemble, SymbolsAndBytes)
{
    const AsmCase& c = GetParam();
    // Named after the running case, so cases run in parallel do not overwrite each other's t.s09
    // and t.s19.
    Scratch s = Scratch::forCurrentTest();
    s.write("t.s09", c.source);
    for (const auto& f : c.files)
        s.write(f.first, f.second);
    std::vector<std::string> args = c.args;
    // The symbol listing that symbolsOf parses is printed on standard output because of this
    // option.
    args.push_back("-S");
    args.push_back("t.s09");
    RunResult r = s.run("brasm09", args);
    ASSERT_EQ(r.status, 0) << r.out;
    if (!c.outContains.empty()) {
        EXPECT_NE(r.out.find(c.outContains), std::string::npos) << r.out;
    }
    std::map<std::string, uint32_t> symbols = symbolsOf(r.out);
    for (const auto& e : c.symbols) {
        // Presence is checked first because operator[] would insert a missing symbol as 0, and an
        // expected zero such as e19 would then pass.
        ASSERT_TRUE(symbols.count(e.first)) << e.first << "\n" << r.out;
        EXPECT_EQ(symbols[e.first], e.second) << e.first;
    }
    std::map<uint32_t, uint8_t> image;
    ASSERT_TRUE(parseSrec(s.read("t.s19"), image));
    size_t expected = 0;
    for (const Bytes& b : c.bytes) {
        std::vector<uint8_t> want = hexBytes(b.hex);
        std::vector<uint8_t> got;
        // The count test keeps operator[] from adding absent addresses to the image, which would
        // spoil the size comparison at the end. An absent byte shows as EE in the message, so the
        // remaining bytes stay in their columns.
        for (size_t i = 0; i < want.size(); ++i)
            got.push_back(image.count(b.address + static_cast<uint32_t>(i)) ? image[b.address + static_cast<uint32_t>(i)] : 0xEE);
        // Compared as text so that a failure prints both byte rows readably.
        EXPECT_EQ(hexText(got), hexText(want)) << "at " << std::hex << b.address;
        expected += want.size();
    }
    // Catches stray output the ranges cannot see: the location counter case lists nine bytes, so a
    // tenth anywhere fails here.
    EXPECT_EQ(image.size(), expected) << "bytes outside the expected ranges";
}

// Each row becomes a test of its own, so a failed assertion in one does not stop the others.
INSTANTIATE_TEST_SUITE_P(Brasm09, Assemble, ::testing::ValuesIn(cases), CaseName());

// The entry address of the end record: END start symbol, else the first
// ORG, else the final location counter.
TEST(Brasm09Assemble, EntryAddress)
{
    // In the second row the first ORG wins over the later $300. The third has no ORG, and three
    // one-byte NOPs leave the counter at 3. In the last, the number after END is not taken as the
    // entry, which stays 0x100.
    const struct {
        const char* source;
        uint32_t entry;
    } rows[] = {
        {" ORG $100\n NOP\nmain NOP\n END main\n", 0x101},
        {" ORG $200\n NOP\n ORG $300\n NOP\n", 0x200},
        {" NOP\n NOP\n NOP\n", 3},
        {" ORG $100\n NOP\n END 5\n", 0x100},
    };
    Scratch s("assemble-entry");
    for (const auto& row : rows) {
        s.write("t.s09", row.source);
        RunResult r = s.run("brasm09", {"t.s09"});
        ASSERT_EQ(r.status, 0) << r.out;
        std::map<uint32_t, uint8_t> image;
        // No row expects this value, so it exposes an output file in which no record set the
        // entry.
        uint32_t entry = 0xFFFFFFFF;
        ASSERT_TRUE(parseSrec(s.read("t.s19"), image, &entry));
        // A mismatch is recorded and the next row still runs, while the assertions above end the
        // whole test.
        EXPECT_EQ(entry, row.entry) << row.source;
    }
}

} // namespace
