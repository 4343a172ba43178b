// Faulty lines: the exact message line on both streams, the error count as
// the status, and no S-record file left behind.
#include "as_run.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Feeds brasm09 one small faulty source per table row and requires the exact message on both
// streams, an exit status equal to the error count and no S-record file. Each row holds the
// source, the line that is blamed and the text after "Error: ". The parameterised test builds the
// full expected line from these and the scratch path. Two further tests check that a line with two
// faults counts once and that errors in an include file are reported under that file's path.
struct BadLine {
    std::string source;
    int line;
    std::string message;
};

// Names a failing row by its source text, since the rows have no name of their own.
void PrintTo(const BadLine& b, std::ostream* os) { *os << b.source; }

// Each row must cause exactly one error. Messages are compared to the letter, including the blank
// that some begin with. Positions count from 0: in " LDA #1)" the parenthesis is at 7, and in "
// LDA #(1" the missing one is noticed at 8, just past the end. For the address limit, LDX #1 at
// $FFFE takes three bytes and the third would land on $10000; $101 bytes from $FF00 overrun by
// one. The rows with a NUL need the s suffix, because a plain literal would end at the NUL.
const std::vector<BadLine> badLines = {
    {" FOO", 1, "Illegal mnemonic"},
    {" nop;", 1, "Illegal mnemonic"},
    {" ZAP", 1, "Illegal mnemonic"},
    {"1abc NOP", 1, "Illegal label"},
    {" LDA [,X+]", 1, "Syntax Error"},
    {" LDA ,Q", 1, "Syntax Error"},
    {" LDA 5,X+1", 1, "Syntax Error"},
    {" LEAX #1", 1, "Illegal Addressing Mode"},
    {" STA #1", 1, "Illegal Addressing Mode"},
    {" ANDCC $10", 1, "Illegal Addressing Mode"},
    {" BRA #1", 1, "Illegal addressing mode"},
    {" BRA ,X", 1, "Illegal addressing mode"},
    {" TFR A,X", 1, " Registers of different size"},
    {" TFR A", 1, " Comma expected"},
    {" TFR A,PCR", 1, " Register Expected"},
    {" TFR A,B,", 1, " operand delimiter expected"},
    {" PSHS A,Q", 1, " Invalid register list"},
    {" PSHS A;B", 1, " Comma expected"},
    {" LDA #(1", 1, "Missing Parenthesis, Position[8]"},
    {" LDA #1)", 1, "Unexpected Parenthesis, Position[7]"},
    {" LDA #+1", 1, "Operand expected, Position[6]"},
    {" LDA #1+", 1, "Unterminated expression, Position[8]"},
    {" LDA #X", 1, "Illegal use of reserved word, Position[6]"},
    {"vx EQU (1", 1, "Missing Parenthesis, Position[9]"},
    {"vx SET 1+", 1, "Unterminated expression, Position[9]"},
    {" FCB 1+#", 1, "Illegal character, Position[7]"},
    {" LDA #$1G", 1, "Illegal hexadecimal digit"},
    {" LDA #%102", 1, "Illegal binary digit"},
    {" LDA #@8", 1, "Illegal octal digit"},
    {" LDA #12a", 1, "Illegal decimal digit"},
    {" LDA nowhere", 1, "Undefined symbol 'nowhere'"},
    {" NOP\n LDA #256", 2, "Word sized operand/data truncated"},
    {" LDX #$12345", 1, "Word sized operand/data truncated"},
    {" LDA $12345", 1, "Word sized operand/data truncated"},
    {" FCB 1/0", 1, "Integer divide by zero"},
    {" FCB 1%%0", 1, "Integer divide by zero"},
    {" ORG later\nlater NOP", 1, "Forward reference"},
    {" RMB 0", 1, "Undetermined size for reservation of storage"},
    {" RMB 2,3", 1, "Bad constant delimiter"},
    {" FCB 1;2", 1, "Bad delimiter"},
    {" FCS abc", 1, "Bad operand syntax"},
    {" FCS \"abc", 1, "Bad operand syntax"},
    {" EQU 5", 1, "No label for \"equ\""},
    {" ALIGN 3", 1, "Illegal alignment"},
    {" OPTION", 1, "'option' requires argument(s)"},
    {" OPTION FAST", 1, "Unrecognised option"},
    {"#else", 1, "#else with no #if"},
    {"#elif X", 1, "#elif with no #if"},
    {"#endif", 1, "#endif with no #if"},
    {"#if 1\n#else\n#else\n#endif", 3, "#else after #else"},
    {"#if 0\n#else\n#elif X\n#endif", 3, "#elif after #else"},
    {"#error stop here", 1, "Message Directive"},
    {"#define V 1\n#define V 2", 2, "symbol 'V' redefined at line 2"},
    {"v EQU 1\nv EQU 2", 2, "symbol 'v' previously defined at line 1"},
    {" FCB " + std::string(5000, '1'), 1, "Source line is to long"},
    // A NUL byte would cut its line short without a word.
    {" NOP\n\0\0 NOP"s, 2, "Illegal character"},
    {" FCB 1\0,2"s, 1, "Illegal character"},
    {"#if 1\0 junk\n#endif"s, 1, "Illegal character"},
    // Numbers and products that do not fit 32 bits.
    {" LDA #4294967296", 1, "Number too large"},
    {" LDX #$100000000", 1, "Number too large"},
    {" FCB 99999999999999999999", 1, "Number too large"},
    {" FCB %111111111111111111111111111111111", 1, "Number too large"},
    {" FDB 65536*65536", 1, "Integer overflow"},
    {" FDB -65536*65537", 1, "Integer overflow"},
    // Code and reservations stay inside the 16-bit address space.
    {" ORG $FFFF\n FCB 1,2,3", 2, "Code at $10000 passes the end of the address space ($FFFF)"},
    {" ORG $FFFF\n NOP\n NOP", 3, "Code at $10000 passes the end of the address space ($FFFF)"},
    {" ORG $FFFE\n LDX #1", 2, "Code at $10000 passes the end of the address space ($FFFF)"},
    {" RMB $100000", 1, "Reservation of 1048576 bytes at $0 passes the end of the address space ($FFFF)"},
    {" ORG $10\n RMB $7FFFFFFF", 2, "Reservation of 2147483647 bytes at $10 passes the end of the address space ($FFFF)"},
    {" ORG $FF00\n RMB $101", 2, "Reservation of 257 bytes at $FF00 passes the end of the address space ($FFFF)"},
    // A conditional block left open would swallow the rest of the source.
    {" NOP\n#if 0\n FCB 2", 3, "#if at line 2 of 'bad.s09' has no #endif"},
    {"#ifdef NOTHING\n#if 1\n#endif\n NOP", 4, "#if at line 1 of 'bad.s09' has no #endif"},
};

// Holds nothing; a new Scratch in each test keeps the rows apart although they all use the name
// bad.s09.
class Errors : public ::testing::TestWithParam<BadLine> {};

TEST_P(Errors, MessageLineAndNoOutput)
{
    const BadLine& b = GetParam();
    Scratch s = Scratch::forCurrentTest();
    // The rows leave out the final newline, so it is added here and the last line of each source
    // is a complete one.
    s.write("bad.s09", b.source + "\n");
    RunResult r = s.run("brasm09", {"bad.s09"});
    std::string line = s.dir() + "/bad.s09 (" + std::to_string(b.line) + ") Error: " + b.message + "\n";
    // Comparing the whole stream also proves that no second message follows. The two streams
    // differ only in the "-- " before the summary.
    EXPECT_EQ(r.err, line + "1 error(s).\n");
    EXPECT_EQ(r.out, line + "-- 1 error(s).\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(s.exists("bad.s19"));
}

// No name generator is given, so the tests are numbered by row, and inserting a row shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Brasm09, Errors, ::testing::ValuesIn(badLines));

// A line with two faults reports the first only; the count grows by one.
TEST(Brasm09Errors, OneErrorPerLine)
{
    Scratch s("errors-once");
    // The 256 is too wide for the byte operand by itself, so the line would have a second fault to
    // report after the undefined symbol.
    s.write("bad.s09", " LDA #nowhere+256\n");
    RunResult r = s.run("brasm09", {"bad.s09"});
    EXPECT_EQ(r.err, s.dir() + "/bad.s09 (1) Error: Undefined symbol 'nowhere'\n1 error(s).\n");
    EXPECT_EQ(r.status, 1);
}

// Messages of include files carry the include file's path and line.
TEST(Brasm09Errors, IncludeFileLines)
{
    Scratch s("errors-include");
    s.write("main.s09", " NOP\n USE \"lib/part.inc\"\n FOO\n");
    s.write("lib/part.inc", " NOP\n\n BAR\n");
    RunResult r = s.run("brasm09", {"-L", "main.s09"});
    EXPECT_EQ(r.err, s.dir() + "/lib/part.inc (3) Error: Illegal mnemonic\n" + s.dir() +
                         "/main.s09 (3) Error: Illegal mnemonic\n2 error(s).\n");
    EXPECT_EQ(r.status, 2);
    std::string listing = s.read("main.lst");
    // The listing names the file without its folder and words the message differently from the
    // streams. It is still there after a run with errors, unlike the S-record file.
    EXPECT_NE(listing.find("\"part.inc\" line 3, ERROR: Illegal mnemonic\n"), std::string::npos);
    // The total covers both files.
    EXPECT_NE(listing.find("\n\n****** Total Errors: 2\n"), std::string::npos);
}

} // namespace
