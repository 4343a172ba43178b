// Output formats of brasm09: S-record files checked by srecord's tools,
// golden listing and debug-record files, and the C array compiled by the
// host compiler and compared with the S-record image.
#include "as_run.h"
#include "turkish_locale.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string golden(const std::string& name) { return readFile(std::string(VEXA_SOURCE_DIR) + "/tests/as/golden/" + name); }

// Record type and data length of every line of an S-record file.
std::vector<std::string> recordShapes(const std::string& text)
{
    std::vector<std::string> shapes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 4 || line[0] != 'S' || line[1] == 'X')
            continue;
        int count = std::stoi(line.substr(2, 2), nullptr, 16);
        int type = line[1] - '0';
        int asize = (type == 1 || type == 9) ? 2 : (type == 2 || type == 8) ? 3 : 4;
        shapes.push_back(line.substr(0, 2) + ":" + std::to_string(count - asize - 1));
    }
    return shapes;
}

struct SrecCase {
    const char* name;
    std::string source;
    std::vector<std::string> args;
    std::vector<std::string> shapes;  // "S1:30" = an S1 record with 30 data bytes
    std::string data;                 // srec_info's data ranges
    std::string start;                // srec_info's start address
    const char* program = "brasm09";  // as09_wide: the same over a 32-bit address space
};

void PrintTo(const SrecCase& c, std::ostream* os) { *os << c.name; }

std::string bytesSource(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " FCB " + std::to_string(i) + "\n";
    return s;
}

const std::vector<SrecCase> srecCases = {
    {"64 bytes give records of 30, 30 and 4", " ORG $1000\n" + bytesSource(64), {},
     {"S1:30", "S1:30", "S1:4", "S9:0"}, "1000 - 103F", "00001000"},
    {"S2 records above 64 KiB", " ORG $20000\n" + bytesSource(40), {},
     {"S2:29", "S2:11", "S8:0"}, "020000 - 020027", "00020000", "as09_wide"},
    {"S3 records above 16 MiB", " ORG $1000000\n" + bytesSource(30), {},
     {"S3:28", "S3:2", "S7:0"}, "01000000 - 0100001D", "01000000", "as09_wide"},
    {"-S3 does not change the record type", " ORG $1000\n NOP\n", {"-S3"}, {"S1:1", "S9:0"}, "1000 - 1000", "00001000"},
    {"an ORG without code leaves no empty record", " ORG $100\n ORG $200\n NOP\n ORG $300\n NOP\n", {},
     {"S1:1", "S1:1", "S9:0"}, "0200 - 0200\n        0300 - 0300", "00000100"},
    {"reserved storage is written as zeros", " ORG $40\n FCB 1\n RMB 3\n FCB 2\n", {}, {"S1:5", "S9:0"},
     "0040 - 0044", "00000040"},
};

class Srec : public ::testing::TestWithParam<SrecCase> {};

TEST_P(Srec, RecordsAndSrecordTools)
{
    const SrecCase& c = GetParam();
    Scratch s = Scratch::forCurrentTest();
    s.write("t.s09", c.source);
    std::vector<std::string> args = c.args;
    args.push_back("t.s09");
    RunResult r = s.run(c.program, args);
    ASSERT_EQ(r.status, 0) << r.out;
    std::string text = s.read("t.s19");
    EXPECT_EQ(recordShapes(text), c.shapes) << text;

    // srec_info reads every record and fails on a wrong checksum.
    RunResult info = s.runPath("/usr/bin/srec_info", {"t.s19"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Execution Start Address: " + c.start), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Data:   " + c.data + "\n"), std::string::npos) << info.out;

    // The bytes srec_cat extracts are the bytes the file holds.
    std::map<uint32_t, uint8_t> image;
    ASSERT_TRUE(parseSrec(text, image));
    uint32_t low = image.begin()->first;
    RunResult cat = s.runPath("/usr/bin/srec_cat",
                              {"t.s19", "-offset", "-" + std::to_string(low), "-o", "t.bin", "-binary"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    std::string binary = s.read("t.bin");
    ASSERT_EQ(binary.size(), image.rbegin()->first - low + 1);
    for (const auto& b : image)
        EXPECT_EQ(static_cast<uint8_t>(binary[b.first - low]), b.second) << std::hex << b.first;
}

INSTANTIATE_TEST_SUITE_P(Brasm09, Srec, ::testing::ValuesIn(srecCases));

// One representative source: listing (with symbol table and a warning in
// place) and the S-record file with its debug records.
TEST(Brasm09Formats, GoldenListingAndDebugRecords)
{
    Scratch s("formats-golden");
    s.write("demo.s09", golden("demo.s09"));
    s.write("demo_inc.s09", golden("demo_inc.s09"));
    RunResult r = s.run("brasm09", {"-L", "-g", "-w", "-S", "demo.s09"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(s.read("demo.lst"), golden("demo.lst"));
    EXPECT_EQ(s.read("demo.s19"), golden("demo.s19"));
}

// A Turkish locale changes nothing, also for a program that takes its
// locale from the environment (there the C library does not pair "I" with
// "i"): option words and mnemonics in either case, and an include file named
// in other letters than on disk (found case-blind), give the golden output.
TEST(Brasm09Formats, SameOutputInATurkishLocale)
{
    ASSERT_EQ(turkish::problem(), "");
    std::string source = golden("demo.s09");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"OPTION  LISTCOND", "option  listcond"}, {"OPTION  NOLISTCOND", "Option  NoListCond"},
             {"OPTION  NOLIST", "option  nolist"},     {"OPTION  LIST", "option  list"},
             {"USE     \"demo_inc.s09\"", "use     \"DEMO_INC.S09\""},
             {"LDX ", "ldx "},                          {"FCB ", "fcb "}}) {
        const size_t at = source.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        source.replace(at, from.size(), to);
    }
    const struct {
        const char* program;
        bool turkish;
    } runs[] = {{"brasm09", false}, {"brasm09", true}, {"as09_locale", false}, {"as09_locale", true}};
    std::string listing, messages;
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.program) + (run.turkish ? " in Turkish" : " in C"));
        Scratch s(std::string("formats-turkish-") + run.program + (run.turkish ? "-tr" : "-c"));
        s.write("demo.s09", source);
        s.write("demo_inc.s09", golden("demo_inc.s09"));
        const std::vector<std::string> environment =
            run.turkish ? turkish::environment() : std::vector<std::string>{"LC_ALL=C", "LANG="};
        RunAs how;
        how.environment = environment;
        RunResult r = s.run(run.program, {"-L", "-g", "-w", "-S", "demo.s09"}, how);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(s.read("demo.s19"), golden("demo.s19"));
        std::string out = r.out;
        for (size_t at; (at = out.find(s.dir())) != std::string::npos;)
            out.erase(at, s.dir().size());
        if (listing.empty()) {
            listing = s.read("demo.lst");
            messages = out;
        }
        EXPECT_EQ(s.read("demo.lst"), listing);
        EXPECT_EQ(out, messages);
    }
    EXPECT_EQ(messages, "/demo.s09 (25) Warning: 8-bit direct-page offset truncated\n-- No errors.\n1 warning(s).\n");
    EXPECT_NE(listing.find("option  list"), std::string::npos);
}

// The C array holds the bytes in emission order; compiled and printed, they
// equal the S-record image in file order.
TEST(Brasm09Formats, CArrayMatchesTheImage)
{
    Scratch s("formats-carray");
    s.write("prog.s09", " ORG $1000\n LDX #$1234\n FCS \"text\"\n ORG $2000\n RMB 20\n FDB 1,2,3\n NOP\n");
    RunResult r = s.run("brasm09", {"-A", "prog.s09"});
    ASSERT_EQ(r.status, 0) << r.out;
    s.write("main.c",
            "#include <stdio.h>\n#include \"prog_cout.c\"\n"
            "int main(void) { for (unsigned i = 0; i < sizeof algo; ++i) printf(\"%02X \", algo[i]); return 0; }\n");
    RunResult cc = s.runPath(VEXA_C_COMPILER, {"-std=c99", "-Wall", "-Werror", "-o", "dump", "main.c"});
    ASSERT_EQ(cc.status, 0) << cc.err;
    RunResult dump = s.runPath(s.path("dump"), {});
    ASSERT_EQ(dump.status, 0);
    std::vector<uint8_t> image = srecBytes(s.read("prog.s19"));
    EXPECT_EQ(image.size(), 3u + 4u + 20u + 6u + 1u);
    EXPECT_EQ(hexText(hexBytes(dump.out)), hexText(image));
}

TEST(Brasm09Formats, CArrayLines)
{
    const struct {
        int bytes;
        const char* text;
    } rows[] = {
        {0, "const unsigned char algo[] = {\n};\n"},
        {16, "const unsigned char algo[] = {\n0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,0x0E,0x0F,\n};\n"},
        {17, "const unsigned char algo[] = {\n0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0A,0x0B,0x0C,0x0D,0x0E,0x0F,\n0x10\n};\n"},
    };
    Scratch s("formats-carray-lines");
    for (const auto& row : rows) {
        s.write("p.s09", " ORG 0\n" + bytesSource(row.bytes));
        RunResult r = s.run("brasm09", {"-A", "p.s09"});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(s.read("p_cout.c"), row.text);
    }
}

} // namespace
