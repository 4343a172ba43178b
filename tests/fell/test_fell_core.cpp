// HCS12 core: exact disassembly text, the decoder's frame (program counter,
// lengths, cycles, goto break, decode without side effects) and instruction
// cases whose results are easy to get wrong (addressing forms, stacks,
// transfers, interrupts, loop primitives, moves).
#include "fell_fixture.h"
#include "hcs12_addressing.h"

#include <cstring>
#include <vector>

namespace {

using Core = FellBoard;

TEST_F(Core, DisassemblyText)
{
    const TextCase cases[] = {
        {0x2000, {0x86, 0x41}, "LDAA  #$41", 2},
        {0x2000, {0x5A, 0x10}, "STAA  <$10", 2},
        {0x2000, {0xFE, 0x10, 0x00}, "LDX   $1000", 3},
        {0x2000, {0xEC, 0x9E}, "LDD   -2,SP", 2},
        {0x2000, {0x6C, 0x31}, "STD   2,X+", 2},
        {0x2000, {0xE6, 0x6F}, "LDAB  1,-Y", 2},
        {0x2000, {0x6C, 0x3F}, "STD   1,X-", 2},
        {0x2000, {0xA6, 0x28}, "LDAA  8,-X", 2},
        {0x2000, {0xA6, 0x27}, "LDAA  8,+X", 2},
        {0x2000, {0xA6, 0xE4}, "LDAA  A,X", 2},
        {0x2000, {0xA6, 0xF5}, "LDAA  B,SP", 2},
        {0x2000, {0xA6, 0xFE}, "LDAA  D,PC", 2},
        {0x2000, {0x05, 0xE7}, "JMP   [D,X]", 2},
        {0x2000, {0xED, 0xF3, 0x00, 0x04}, "LDY   [$0004,SP]", 4},
        {0x2000, {0xA6, 0xE1, 0x00}, "LDAA  -256,X", 3},
        {0x2000, {0xA6, 0xE8, 0x7F}, "LDAA  127,Y", 3},
        {0x2000, {0xA6, 0xE2, 0xFF, 0xFE}, "LDAA  $FFFE,X", 4},
        {0x2000, {0xA6, 0xC5}, "LDAA  $2007,PC", 2},
        {0x2100, {0xA6, 0xC5}, "LDAA  $2107,PC", 2},
        {0x2000, {0xA6, 0xF9, 0xFC}, "LDAA  $1FFF,PC", 3},
        {0x2000, {0xA6, 0xFA, 0x10, 0x00}, "LDAA  $3004,PC", 4},
        {0x2000, {0xA6, 0xFB, 0x00, 0x10}, "LDAA  [$2014,PC]", 4},
        {0x2000, {0x26, 0x0E}, "BNE   $2010", 2},
        {0x2000, {0x18, 0x20, 0x1F, 0xFC}, "LBRA  $4000", 4},
        {0x2000, {0x18, 0x2F, 0xFF, 0xFC}, "LBLE  $2000", 4},
        {0x2000, {0x07, 0xFE}, "BSR   $2000", 2},
        {0x2000, {0x1C, 0x10, 0x00, 0x0F}, "BSET  $1000,#$0f", 4},
        {0x2000, {0x4D, 0x20, 0xA5}, "BCLR  <$20,#$a5", 3},
        {0x2000, {0x0F, 0x00, 0x80, 0x06}, "BRCLR 0,X,#$80,$200A", 4},
        {0x2000, {0x0E, 0xC2, 0x01, 0x05}, "BRSET $2006,PC,#$01,$2009", 4},
        {0x2000, {0x18, 0x0B, 0x01, 0x30, 0x00}, "MOVB  #$01,$3000", 5},
        {0x2000, {0x18, 0x03, 0x12, 0x34, 0x10, 0x00}, "MOVW  #$1234,$1000", 6},
        {0x2000, {0x18, 0x0A, 0x30, 0x42}, "MOVB  1,X+,2,Y", 4},
        {0x2000, {0x18, 0x08, 0x42, 0x05}, "MOVB  #$05,2,Y", 4},
        {0x2000, {0x18, 0x00, 0x42, 0x12, 0x34}, "MOVW  #$1234,2,Y", 5},
        {0x2000, {0x18, 0x09, 0x42, 0x12, 0x34}, "MOVB  $1234,2,Y", 5},
        {0x2000, {0x18, 0x05, 0x42, 0x12, 0x34}, "MOVW  2,Y,$1234", 5},
        {0x2000, {0x18, 0x0C, 0x10, 0x00, 0x20, 0x00}, "MOVB  $1000,$2000", 6},
        {0x2000, {0x04, 0x25, 0x01}, "DBNE  X,$2004", 3},
        {0x2000, {0x04, 0x94, 0xFD}, "IBEQ  D,$2000", 3},
        {0x2000, {0x04, 0x47, 0x00}, "TBEQ  SP,$2003", 3},
        {0x2000, {0x04, 0xC0, 0x00}, "????  A,$2003", 3},
        {0x2000, {0x04, 0x22, 0x00}, "DBNE  ???  $2003", 3},
        {0x2000, {0x4A, 0x80, 0x00, 0x30}, "CALL  $8000,$30", 4},
        {0x2000, {0x4B, 0x05, 0x31}, "CALL  5,X,$31", 3},
        {0x2000, {0x4B, 0xE3, 0x00, 0x10}, "CALL  [$0010,X],$30", 4},
        {0x2000, {0x4B, 0xF7}, "CALL  [D,SP],$30", 2},
        {0x2000, {0xB7, 0x01}, "TFR   A,B", 2},
        {0x2000, {0xB7, 0x81}, "EXG   A,B", 2},
        {0x2000, {0xB7, 0xC5}, "EXG   D,X", 2},
        {0x2000, {0xB7, 0x47}, "TFR   D,SP", 2},
        {0x2000, {0xB7, 0x16}, "SEX   B,Y", 2},
        {0x2000, {0xB7, 0x20}, "TFR   CCR,A", 2},
        {0x2000, {0xB7, 0x83}, "", 2},
        {0x2000, {0xB7, 0x0B}, "", 2},
        {0x2000, {0xB7, 0x30}, "FCB   $B7", 1},
        {0x2000, {0xB7, 0x08}, "FCB   $B7", 1},
        {0x2000, {0x18, 0x30}, "TRAP  $30", 2},
        {0x2000, {0x18, 0xFF}, "TRAP  $FF", 2},
        {0x2000, {0x3C}, "WAVR ui", 1},
        {0x2000, {0x18, 0x3A}, "REV ui", 2},
        {0x2000, {0x18, 0x3B}, "REVW ui", 2},
        {0x2000, {0x18, 0x3C}, "WAV ui", 2},
        {0x2000, {0x18, 0x12, 0x12, 0x34}, "EMACS (ui)", 4},
        {0x2000, {0x18, 0x3D, 0x05}, "TBL (ui)5,X", 3},
        {0x2000, {0x18, 0x3F, 0xE2, 0x01, 0x00}, "ETBL (ui)$0100,X", 5},
        {0x2000, {0x12}, "MUL   ", 1},
        {0x2000, {0x13}, "EMUL", 1},
        {0x2000, {0x11}, "EDIV", 1},
        {0x2000, {0x18, 0x13}, "EMULS", 2},
        {0x2000, {0x18, 0x14}, "EDIVS", 2},
        {0x2000, {0x18, 0x15}, "IDIVS", 2},
        {0x2000, {0x18, 0x10}, "IDIV", 2},
        {0x2000, {0x18, 0x11}, "FDIV", 2},
        {0x2000, {0x18, 0x07}, "DAA", 2},
        {0x2000, {0x18, 0x3E}, "STOP", 2},
        {0x2000, {0x8F, 0x12, 0x34}, "CMPS  #$1234", 3},
        {0x2000, {0x87}, "CLRA", 1},
        {0x2000, {0xD7}, "TSTB", 1},
        {0x2000, {0xF7, 0x10, 0x00}, "TST   $1000", 3},
        {0x2000, {0x69, 0x00}, "CLR   0,X", 2},
        {0x2000, {0x71, 0x10, 0x00}, "COM   $1000", 3},
        {0x2000, {0xA7}, "NOP", 1},
        {0x2000, {0x49}, "LSRD", 1},
        {0x2000, {0x59}, "ASLD", 1},
        {0x2000, {0x17, 0x10}, "JSR   <$10", 2},
        {0x2000, {0x16, 0x40, 0x00}, "JSR   $4000", 3},
        {0x2000, {0x10, 0xFE}, "ANDCC #$FE", 2},
        {0x2000, {0x14, 0x10}, "ORCC  #$10", 2},
        {0x2000, {0x1B, 0x9C}, "LEAS  -4,SP", 2},
        {0x2000, {0x1A, 0xE5}, "LEAX  B,X", 2},
        {0x2000, {0x18, 0x18, 0x00}, "MAXA  0,X", 3},
        {0x2000, {0x18, 0x1F, 0x42}, "EMINM 2,Y", 3},
        {0x2000, {0x3B}, "PSHD", 1},
        {0x2000, {0x00}, "BGND", 1},
        {0x2000, {0x01}, "MEM", 1},
        {0x2000, {0x0B}, "RTI", 1},
        {0x2000, {0x0A}, "RTC", 1},
    };
    expectTexts(cases);
}

TEST_F(Core, DecodeFrame)
{
    // Decoding changes no register and no memory, also for auto increment.
    code(0x2000, {0x62, 0x31});
    apply("X=1000 M1000=7F CC=C0");
    EXPECT_EQ(decode(0x2000), "INC   2,X+");
    EXPECT_EQ(check("X=1000 M1000=7F CC=C0 PC=2000"), "");

    // The address 0xFFFFFFFF gives PC plus the length and writes no text.
    char text[16] = "untouched";
    EXPECT_EQ(cpuHCS12_Decode(board, 0xFFFFFFFFu, text, sizeof text), 0x2002);
    EXPECT_STREQ(text, "untouched");

    // The text is always terminated within the given size.
    poke(0x2010, {0x18, 0x0B, 0x01, 0x30, 0x00});
    char small[6];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(cpuHCS12_Decode(board, 0x2010, small, sizeof small), 5);
    EXPECT_STREQ(small, "MOVB ");
}

TEST_F(Core, TextBufferIsCutAt511Characters)
{
    for (int i = 0; i < 600; ++i)
        hcs12::appendChar('x');
    EXPECT_EQ(hcs12::disass_index, 511);
    hcs12::disass_index = 0;
}

TEST_F(Core, GotoBreakStopsBeforeTheInstruction)
{
    code(0x2000, {0x86, 0x41});
    board->goto_address = 0x2000;
    board->goto_break = 1;
    board->cycles = 99;
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(check("A=0 PC=2000"), "");
    EXPECT_EQ(board->break_hit, 1);
    EXPECT_EQ(board->goto_break, 0);
    EXPECT_EQ(board->cycles, 0u);

    board->goto_break = 1;
    board->ignore_breaks = 1;
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(check("A=41 PC=2002"), "");
}

// One instruction at 0x2000 from a state; the state afterwards.
struct StepCase {
    const char* name;
    const char* before;
    std::vector<uint8_t> bytes;
    const char* after;
};

class Steps : public FellBoard, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, Run)
{
    const StepCase& c = GetParam();
    apply("SP=3C80 CC=00");
    apply(c.before);
    code(0x2000, c.bytes);
    execute();
    EXPECT_EQ(check(c.after), "") << c.name;
}

const StepCase stepCases[] = {
    // Addressing.
    {"direct page at 0x3000", "A=5A", {0x5A, 0x10}, "M3010=5A PC=2002"},
    {"5-bit PC offset", "M2007=77", {0xA6, 0xC5}, "A=77"},
    {"9-bit negative offset", "X=1200 M1100=44", {0xA6, 0xE1, 0x00}, "A=44"},
    {"16-bit offset wraps", "X=1002 M1000=45", {0xA6, 0xE2, 0xFF, 0xFE}, "A=45"},
    {"post increment by 2", "X=1000 M1000=11", {0xA6, 0x31}, "A=11 X=1002"},
    {"pre decrement by 1", "Y=1001 M1000=12", {0xE6, 0x6F}, "B=12 Y=1000"},
    {"INC post increment changes X once", "X=1000 M1000=7F", {0x62, 0x31}, "M1000=80 X=1002 CC=0A"},
    {"[D,X]", "D=0010 X=1000 W1010=1500 M1500=99", {0xA6, 0xE7}, "A=99 X=1000"},
    {"[n16,Y]", "Y=1000 W1004=1600 W1600=BEEF", {0xEC, 0xEB, 0x00, 0x04}, "D=BEEF"},
    {"B offset unsigned", "X=1000 B=FF M10FF=21", {0xA6, 0xE5}, "A=21"},
    {"word at 0xFFFF", "M3000=0 MFFFF=AB", {0xFC, 0xFF, 0xFF}, "D=ABFF"},
    {"LEAS -4,SP", "SP=3C80", {0x1B, 0x9C}, "SP=3C7C"},
    {"LEAX B,X (ABX)", "X=1000 B=80", {0x1A, 0xE5}, "X=1080"},
    {"JMP [D,X]", "D=0002 X=1000 W1002=4321", {0x05, 0xE7}, "PC=4321"},
    // Branches.
    {"BRA +127", "", {0x20, 0x7F}, "PC=2081"},
    {"BRA -1", "", {0x20, 0xFF}, "PC=2001"},
    {"BRA -128", "", {0x20, 0x80}, "PC=1F82"},
    {"BGT not taken on Z", "CC=04", {0x2E, 0x10}, "PC=2002"},
    {"BGE taken N=V", "CC=0A", {0x2C, 0x10}, "PC=2012"},
    {"LBNE taken", "", {0x18, 0x26, 0x10, 0x00}, "PC=3004"},
    {"BSR", "SP=3C80", {0x07, 0x10}, "PC=2012 SP=3C7E W3C7E=2002"},
    {"JSR direct", "SP=3C80", {0x17, 0x10}, "PC=3010 SP=3C7E W3C7E=2002"},
    {"BRSET all set", "M1000=F3", {0x1E, 0x10, 0x00, 0xF0, 0x10}, "PC=2015"},
    {"BRSET one clear", "M1000=73", {0x1E, 0x10, 0x00, 0xF0, 0x10}, "PC=2005"},
    {"BRCLR all clear", "X=1000 M1000=0F", {0x0F, 0x00, 0x80, 0x06}, "PC=200A"},
    {"BSET direct", "M3020=01", {0x4C, 0x20, 0x80}, "M3020=81 CC=08"},
    {"BCLR extended", "M1000=FF", {0x1D, 0x10, 0x00, 0xFF}, "M1000=0 CC=04"},
    // Stack and interrupts.
    {"PSHA pushes one byte", "A=77 SP=3C80", {0x36}, "SP=3C7F M3C7F=77"},
    {"PULC loads all eight bits", "SP=3C7F M3C7F=FF", {0x38}, "CC=FF SP=3C80"},
    {"SWI", "SP=3C80 A=1 B=2 X=3344 Y=5566 CC=C0 WFFF6=4000", {0x3F},
     "PC=4000 SP=3C77 CC=D0 M3C77=C0 M3C78=02 M3C79=01 W3C7A=3344 W3C7C=5566 W3C7E=2001"},
    {"TRAP", "SP=3C80 WFFF8=4100", {0x18, 0x30}, "PC=4100 SP=3C77 W3C7E=2002 CC=10"},
    {"WAI stacks and goes on", "SP=3C80", {0x3E}, "PC=2001 SP=3C77 W3C7E=2001"},
    {"STOP with S set", "SP=3C80 CC=D0", {0x18, 0x3E}, "PC=2002 SP=3C80"},
    {"STOP with S clear", "SP=3C80 CC=50", {0x18, 0x3E}, "PC=2002 SP=3C77 W3C7E=2002"},
    {"RTI", "SP=3C77 M3C77=C5 M3C78=02 M3C79=01 W3C7A=3344 W3C7C=5566 W3C7E=2001", {0x0B},
     "CC=85 B=2 A=1 X=3344 Y=5566 PC=2001 SP=3C80"},
    {"RTI cannot set X", "SP=2FF7 CC=00 M2FF7=FF M2FF8=22 M2FF9=11 W2FFA=3344 W2FFC=5566 W2FFE=2001", {0x0B},
     "CC=BF B=22 A=11 X=3344 Y=5566 PC=2001 SP=3000"},
    {"RTI keeps X pulled set", "SP=3C77 CC=40 M3C77=FF", {0x0B}, "CC=FF"},
    {"RTI clears X pulled clear", "SP=3C77 CC=FF M3C77=00", {0x0B}, "CC=00"},
    {"CALL", "SP=3C80", {0x4A, 0x80, 0x00, 0x35}, "PC=8000 SP=3C7D M3C7D=30 W3C7E=2004"},
    {"RTC", "SP=3C7D M3C7D=30 W3C7E=2004", {0x0A}, "PC=2004 SP=3C80"},
    // Transfers.
    {"TFR A,D sign-extends", "A=80 B=11", {0xB7, 0x04}, "D=FF80"},
    {"TFR CCR,D", "CC=D0", {0xB7, 0x24}, "D=FFD0"},
    {"TFR X,A low byte", "X=1234", {0xB7, 0x50}, "A=34"},
    {"EXG X,A", "X=1234 A=56", {0xB7, 0xD0}, "A=34 X=FF56"},
    {"EXG A,X", "X=1234 A=56", {0xB7, 0x85}, "A=34 X=0056"},
    {"EXG D,Y", "D=1234 Y=ABCD", {0xB7, 0xC6}, "D=ABCD Y=1234"},
    {"TFR A,CCR whole", "A=FF", {0xB7, 0x02}, "CC=FF"},
    {"destination code 3 does nothing", "A=1 B=2", {0xB7, 0x83}, "A=1 B=2 PC=2002"},
    {"source code 3 is illegal", "A=1", {0xB7, 0x30}, "A=1 PC=2000"},
    // Loop primitives.
    {"DBNE X=1 falls through", "X=1", {0x04, 0x25, 0x10}, "X=0 PC=2003"},
    {"DBNE X=2 branches", "X=2", {0x04, 0x25, 0x10}, "X=1 PC=2013"},
    {"IBEQ A=FF branches", "A=FF", {0x04, 0x80, 0x10}, "A=0 PC=2013"},
    {"IBNE D backwards", "D=0001", {0x04, 0xB4, 0xFD}, "D=2 PC=2000"},
    {"TBEQ B=0 branches, B unchanged", "B=0", {0x04, 0x41, 0x10}, "B=0 PC=2013"},
    {"TBNE SP nonzero", "SP=3C80", {0x04, 0x67, 0x10}, "SP=3C80 PC=2013"},
    {"kind 110 runs as DBEQ", "A=1", {0x04, 0xC0, 0x10}, "A=0 PC=2013"},
    {"register code 2 reads 0", "", {0x04, 0x42, 0x10}, "PC=2013"},
    // Moves.
    {"MOVB #,ext", "", {0x18, 0x0B, 0x01, 0x30, 0x00}, "M3000=1 PC=2005"},
    {"MOVW #,ext", "", {0x18, 0x03, 0x12, 0x34, 0x10, 0x00}, "W1000=1234 PC=2006"},
    {"MOVB idx,idx", "X=1000 Y=1100 M1000=5A", {0x18, 0x0A, 0x30, 0x42}, "M1102=5A X=1001 PC=2004"},
    {"MOVW ext,idx", "Y=1100 W1234=BEEF", {0x18, 0x01, 0x71, 0x12, 0x34}, "W1100=BEEF Y=1102 PC=2005"},
    {"MOVB #,idx", "Y=1100", {0x18, 0x08, 0x42, 0x05}, "M1102=5 PC=2004"},
    {"MOVW idx,ext", "X=1000 W1000=1234", {0x18, 0x05, 0x31, 0x11, 0x00}, "W1100=1234 X=1002 PC=2005"},
    {"MOVB ext,ext", "M1000=66", {0x18, 0x0C, 0x10, 0x00, 0x11, 0x00}, "M1100=66"},
    // Min and max.
    {"MAXA takes memory", "A=10 X=1000 M1000=20", {0x18, 0x18, 0x00}, "A=20 CC=09"},
    {"MINM writes memory back once", "A=10 X=1000 M1000=20", {0x18, 0x1D, 0x30}, "M1000=10 X=1001"},
    {"EMAXD", "D=8000 X=1000 W1000=7FFF", {0x18, 0x1A, 0x00}, "D=8000 CC=02"},
    {"EMINM", "D=0100 X=1000 W1000=0200", {0x18, 0x1F, 0x00}, "W1000=0100"},
    // Arithmetic with decisions of its own.
    {"CMPA #$FF", "A=10", {0x81, 0xFF}, "A=10 CC=01"},
    {"SBCA #$FF with C", "A=10 CC=01", {0x82, 0xFF}, "A=10 CC=01"},
    {"ADDA half carry", "A=0F", {0x8B, 0x01}, "A=10 CC=20"},
    {"SUBA leaves H", "A=10 CC=20", {0x80, 0x01}, "A=0F CC=20"},
    {"ADDD", "D=7FFF", {0xC3, 0x00, 0x01}, "D=8000 CC=0A"},
    {"CPX borrow", "X=1004", {0x8E, 0x20, 0x00}, "X=1004 CC=09"},
    {"CPS equal", "SP=3C80", {0x8F, 0x3C, 0x80}, "CC=04"},
    {"NEGA 0x80", "A=80", {0x40}, "A=80 CC=0B"},
    {"NEGA 0", "A=0", {0x40}, "A=0 CC=04"},
    {"COMB", "B=0F", {0x51}, "B=F0 CC=09"},
    {"DECA to 0x7F", "A=80", {0x43}, "A=7F CC=02"},
    {"LSRA", "A=01", {0x44}, "A=0 CC=07"},
    {"ROLA through C", "A=80 CC=01", {0x45}, "A=01 CC=03"},
    {"RORB through C", "B=01 CC=01", {0x56}, "B=80 CC=09"},
    {"ASRA keeps sign", "A=81", {0x47}, "A=C0 CC=09"},
    {"ASLD", "D=C000", {0x59}, "D=8000 CC=09"},
    {"LSRD", "D=0001", {0x49}, "D=0 CC=07"},
    {"CLR memory", "X=1000 M1000=55 CC=0B", {0x69, 0x00}, "M1000=0 CC=04"},
    {"TST memory clears C", "M1000=80 CC=03", {0xF7, 0x10, 0x00}, "CC=08"},
    {"INX only Z", "X=FFFF CC=0B", {0x08}, "X=0 CC=0F"},
    {"DEY only Z", "Y=0 CC=04", {0x03}, "Y=FFFF CC=00"},
    {"MUL C from bit 7", "A=10 B=08", {0x12}, "D=0080 CC=01"},
    {"LDAA clears V", "CC=02", {0x86, 0x00}, "A=0 CC=04"},
    {"STD sets N", "D=8000", {0x7C, 0x10, 0x00}, "W1000=8000 CC=08"},
    {"ABA", "A=0F B=01", {0x18, 0x06}, "A=10 CC=20"},
    {"SBA", "A=00 B=01", {0x18, 0x16}, "A=FF CC=09"},
    {"TAB", "A=80 CC=03", {0x18, 0x0E}, "B=80 CC=09"},
    {"DAA after 0x19+0x28", "A=41 CC=20", {0x18, 0x07}, "A=47 CC=20"},
    {"DAA with carry", "A=99 CC=01", {0x18, 0x07}, "A=F9 CC=09"},
    {"DAA decimal overflow", "A=9A", {0x18, 0x07}, "A=00 CC=05"},
    {"ANDCC", "CC=FF", {0x10, 0xFE}, "CC=FE"},
    {"ORCC sets X too", "CC=00", {0x14, 0xFF}, "CC=FF"},
    {"NOP", "A=5", {0xA7}, "A=5 PC=2001"},
};

INSTANTIATE_TEST_SUITE_P(Hcs12, Steps, ::testing::ValuesIn(stepCases));

TEST_F(Core, PushAndPullPairs)
{
    apply("SP=3C80 D=1234");
    code(0x2000, {0x3B, 0x30}); // PSHD, PULX
    execute();
    execute();
    EXPECT_EQ(check("X=1234 SP=3C80 PC=2002"), "");
}

TEST_F(Core, SwiHandlerReturnsWithRti)
{
    apply("SP=3C80 A=11 B=22 X=3344 Y=5566 CC=C1 WFFF6=4000");
    code(0x2000, {0x3F});
    poke(0x4000, {0x86, 0x00, 0xCE, 0x00, 0x00, 0x0B}); // LDAA #0, LDX #0, RTI
    for (int i = 0; i < 4; ++i)
        execute();
    EXPECT_EQ(check("PC=2001 SP=3C80 A=11 B=22 X=3344 Y=5566 CC=C1"), "");
}

TEST_F(Core, CallAndRtcReturnAfterTheCall)
{
    apply("SP=3C80");
    code(0x2000, {0x4B, 0xE2, 0x40, 0x00, 0x31}); // CALL $4000,X,$31 (X = 0)
    poke(0x4000, {0x0A});
    EXPECT_EQ(execute(), 5);
    EXPECT_EQ(check("PC=4000 SP=3C7D M3C7D=30"), "");
    execute();
    EXPECT_EQ(check("PC=2005 SP=3C80"), "");
}

TEST_F(Core, IllegalTransferRepeats)
{
    code(0x2000, {0xB7, 0x30});
    board->cycles = 9;
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, 0x2000u);
    EXPECT_EQ(board->cycles, 0u);
}

TEST_F(Core, CyclesFollowTheTable)
{
    struct {
        std::vector<uint8_t> bytes;
        const char* before;
        uint64_t cycles;
    } cases[] = {
        {{0x86, 0x01}, "", 1},                   // immediate: 2 bytes - 1
        {{0x96, 0x01}, "", 3},                   // direct: 2 bytes + 1
        {{0xB6, 0x10, 0x00}, "", 3},             // extended
        {{0xA6, 0x00}, "", 3},                   // 5-bit: +1
        {{0x5A, 0x10}, "", 2},                   // store direct: -1
        {{0x20, 0x10}, "", 3},                   // branch taken
        {{0x26, 0x10}, "CC=04", 1},              // not taken: -2
        {{0x2E, 0x10}, "CC=04", 3},              // BGT on Z keeps the count
        {{0x18, 0x26, 0x10, 0x00}, "CC=04", 3},  // long, not taken: -1
        {{0x1A, 0xE2, 0x10, 0x00}, "", 2},       // LEA: always 2
        {{0x3D}, "SP=3C7E", 5},                  // RTS +4
        {{0x18, 0x10}, "X=1", 12},               // IDIV +10
        {{0xB7, 0x01}, "", 1},                   // TFR -1
        {{0x72, 0x10, 0x00}, "", 4},             // INC ext: read pass + 1
        {{0x04, 0x25, 0x10}, "X=2", 9},          // loop: 3 bytes + 3 + 3
    };
    for (const auto& c : cases) {
        apply("SP=3C80 CC=00 X=0");
        apply(c.before);
        code(0x2000, c.bytes);
        execute();
        EXPECT_EQ(board->cycles, c.cycles) << "opcode " << std::hex << unsigned(c.bytes[0]) << " " << unsigned(c.bytes[1]);
    }
}

// ---- flags ---------------------------------------------------------------------------------

// The 8-bit adder against a model written from the definitions of the flags
// (signed and unsigned results computed wide), over every operand pair and
// both carry inputs.
TEST_F(Core, EightBitArithmeticFlagsAllPairs)
{
    struct Op {
        const char* name;
        uint8_t opcode;
        bool subtract, withCarry, writes, halfCarry;
    } ops[] = {
        {"ADDA", 0x8B, false, false, true, true}, {"ADCA", 0x89, false, true, true, true},
        {"SUBA", 0x80, true, false, true, false}, {"SBCA", 0x82, true, true, true, false},
        {"CMPA", 0x81, true, false, false, false},
    };
    poke(0x2000, {0, 0});
    int failures = 0;
    for (const Op& op : ops) {
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned m = 0; m < 256; ++m) {
                for (unsigned cin = 0; cin < 2; ++cin) {
                    const unsigned carry = op.withCarry ? cin : 0;
                    const int sa = static_cast<int8_t>(a), sm = static_cast<int8_t>(m);
                    const int wide = op.subtract ? int(a) - int(m) - int(carry) : int(a + m + carry);
                    const int signedResult = op.subtract ? sa - sm - int(carry) : sa + sm + int(carry);
                    const uint8_t r = static_cast<uint8_t>(wide);
                    uint8_t cc = static_cast<uint8_t>(cin | 0xC0); // S and X untouched
                    if (op.halfCarry && ((a & 15) + (m & 15) + carry) > 15)
                        cc |= hcs12::ccH;
                    if (r & 0x80)
                        cc |= hcs12::ccN;
                    if (r == 0)
                        cc |= hcs12::ccZ;
                    if (signedResult < -128 || signedResult > 127)
                        cc |= hcs12::ccV;
                    cc = static_cast<uint8_t>((cc & ~hcs12::ccC) | ((wide < 0 || wide > 255) ? hcs12::ccC : 0));
                    cpu->a = static_cast<uint8_t>(a);
                    cpu->ccr = static_cast<uint8_t>(cin | 0xC0);
                    cpu->pc = 0x2000;
                    write8(board, 0x2000, op.opcode);
                    write8(board, 0x2001, static_cast<uint8_t>(m));
                    execute();
                    const uint8_t wantA = op.writes ? r : static_cast<uint8_t>(a);
                    if ((cpu->a != wantA || cpu->ccr != cc) && ++failures < 10)
                        ADD_FAILURE() << op.name << " a=" << a << " m=" << m << " c=" << cin << ": A=" << unsigned(cpu->a)
                                      << " CC=" << unsigned(cpu->ccr) << " want A=" << unsigned(wantA) << " CC=" << unsigned(cc);
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

struct MulDivCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* before;
    const char* after;
};

TEST_F(Core, MultiplyAndDivide)
{
    const MulDivCase cases[] = {
        {"EMUL FFFF*FFFF", {0x13}, "D=FFFF Y=FFFF CC=00", "Y=FFFE D=0001 CC=08"},
        {"EMUL C from bit 15", {0x13}, "D=8000 Y=0001 CC=00", "Y=0000 D=8000 CC=01"},
        {"EMUL zero keeps V", {0x13}, "D=0 Y=1234 CC=02", "Y=0 D=0 CC=06"},
        {"EMULS -1*-1", {0x18, 0x13}, "D=FFFF Y=FFFF CC=00", "Y=0000 D=0001 CC=00"},
        {"EMULS -2*3", {0x18, 0x13}, "D=FFFE Y=0003 CC=00", "Y=FFFF D=FFFA CC=09"},
        {"IDIV", {0x18, 0x10}, "D=0064 X=0007 CC=0F", "X=000E D=0002 CC=08"},
        {"IDIV zero quotient", {0x18, 0x10}, "D=0003 X=0007 CC=00", "X=0 D=3 CC=04"},
        {"IDIV by zero", {0x18, 0x10}, "D=1234 X=0 CC=06", "X=FFFF D=0 CC=01"},
        {"IDIVS -100/7", {0x18, 0x15}, "D=FF9C X=0007 CC=08", "X=FFF2 D=FFFE CC=08"},
        {"IDIVS by zero", {0x18, 0x15}, "D=1234 X=0 CC=06", "X=0 D=1234 CC=01"},
        {"IDIVS -32768/-1", {0x18, 0x15}, "D=8000 X=FFFF CC=00", "X=8000 D=0 CC=00"},
        {"FDIV", {0x18, 0x11}, "D=4000 X=8000 CC=00", "X=8000 D=0 CC=00"},
        {"FDIV remainder", {0x18, 0x11}, "D=0001 X=0003 CC=00", "X=5555 D=0001 CC=00"},
        {"FDIV overflow", {0x18, 0x11}, "D=8000 X=4000 CC=05", "X=FFFF D=0 CC=02"},
        {"FDIV by zero", {0x18, 0x11}, "D=0 X=0 CC=04", "X=FFFF D=0 CC=03"},
        {"EDIV", {0x11}, "Y=0001 D=0000 X=0010 CC=08", "Y=1000 D=0 CC=08"},
        {"EDIV remainder", {0x11}, "Y=0000 D=0011 X=0010 CC=00", "Y=0001 D=0001 CC=00"},
        {"EDIV zero quotient", {0x11}, "Y=0 D=5 X=10 CC=03", "Y=0 D=5 CC=04"},
        {"EDIV by zero", {0x11}, "Y=1 D=2 X=0 CC=06", "Y=1 D=2 CC=01"},
        {"EDIV quotient too wide keeps low half", {0x11}, "Y=0002 D=0000 X=0001 CC=00", "Y=0000 D=0 CC=00"},
        {"EDIVS -65536/16", {0x18, 0x14}, "Y=FFFF D=0000 X=0010 CC=00", "Y=F000 D=0 CC=00"},
        {"EDIVS -17/16", {0x18, 0x14}, "Y=FFFF D=FFEF X=0010 CC=00", "Y=FFFF D=FFFF CC=00"},
        {"EDIVS by zero", {0x18, 0x14}, "Y=1 D=2 X=0 CC=0E", "Y=1 D=2 CC=09"},
        {"EDIVS -2^31/-1 does not fault", {0x18, 0x14}, "Y=8000 D=0000 X=FFFF CC=00", "Y=0 D=0"},
    };
    for (const MulDivCase& c : cases) {
        apply(c.before);
        code(0x2000, c.bytes);
        execute();
        EXPECT_EQ(check(c.after), "") << c.name;
    }
}

} // namespace
