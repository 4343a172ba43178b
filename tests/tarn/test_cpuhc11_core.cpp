// BraeHC11 core: exact disassembly text, the decoder's frame (program
// counter, lengths, cycles, goto break, decode without side effects) and
// instruction cases whose results are easy to get wrong (stacks, divisions,
// bit instructions, prebyte pages, addressing at the top of memory).
#include "tarn_fixture.h"

#include <cstring>

namespace {

using Core = TarnBoard;

// Branch targets count from the end of the instruction and wrap at 16 bits. BRSET at 0x2000 is 4
// bytes long, so offset 0x10 gives 0x2004 + 0x10 = $2014. BRA with 0x80 goes back 128 from 0x2002
// to $1F82, and BRA at 0xFFFE with offset 1 ends at $0001.
TEST_F(Core, DisassemblyText)
{
    // The text is compared exactly, so layout counts. Operands start after the mnemonic has been
    // padded to six characters, index offsets are unsigned decimals (0xFF is 255, not -1), and
    // direct addresses carry a "<". Masks of bit instructions use lower-case hex, while other
    // immediates use upper case. An undefined byte on page 1 is an FCB of length 1. Behind a
    // prebyte the length is 2, even where operand bytes follow, as in CD A6 00.
    const TextCase cases[] = {
        {0x2000, {0x86, 0x0F}, "LDAA  #$0F", 2},
        {0x2000, {0x18, 0xA6, 0x05}, "LDAA  5,Y", 3},
        {0x2000, {0x12, 0x40, 0x80, 0x10}, "BRSET <$40,#$80,$2014", 4},
        {0x2000, {0x1E, 0x08, 0x80, 0x0C}, "BRSET 8,X,#$80,$2010", 4},
        {0x2000, {0x18, 0x1F, 0x08, 0x80, 0x0B}, "BRCLR 8,Y,#$80,$2010", 5},
        {0x2000, {0x14, 0x40, 0x0F}, "BSET  <$40,#$0f", 3},
        {0x2000, {0x18, 0x1C, 0xFF, 0xA0}, "BSET  255,Y,#$a0", 4},
        {0x2000, {0x1D, 0x00, 0x01}, "BCLR  0,X,#$01", 3},
        {0x2000, {0x41}, "FCB   $41", 1},
        {0x2000, {0x87}, "FCB   $87", 1},
        {0x2000, {0xC7}, "FCB   $C7", 1},
        {0x2000, {0x5E}, "FCB   $5E", 1},
        {0x2000, {0x00}, "TEST (Illegal Opcode)", 1},
        {0x2000, {0x1A, 0x00}, "", 2},
        {0x2000, {0x18, 0x00}, "", 2},
        {0x2000, {0x18, 0x61}, "", 2},
        {0x2000, {0x18, 0x87}, "", 2},
        {0x2000, {0xCD, 0x00}, "", 2},
        {0x2000, {0xCD, 0xA6, 0x00}, "", 2},
        {0x2000, {0xCE, 0x10, 0x00}, "LDX   #$1000", 3},
        {0x2000, {0x97, 0x40}, "STAA  <$40", 2},
        {0x2000, {0xBD, 0xE0, 0x00}, "JSR   $E000", 3},
        {0x2000, {0xE7, 0x0C}, "STAB  12,X", 2},
        {0x2000, {0x18, 0xE7, 0x0C}, "STAB  12,Y", 3},
        {0x2000, {0x26, 0x0E}, "BNE   $2010", 2},
        {0x2000, {0x20, 0xFF}, "BRA   $2001", 2},
        {0x2000, {0x20, 0x80}, "BRA   $1F82", 2},
        {0xFFFE, {0x20, 0x01}, "BRA   $0001", 2},
        {0x2000, {0x8D, 0x00}, "BSR   $2002", 2},
        {0x2000, {0x1A, 0x83, 0x12, 0x34}, "CPD   #$1234", 4},
        {0x2000, {0x1A, 0x93, 0x40}, "CPD   <$40", 3},
        {0x2000, {0x1A, 0xB3, 0x20, 0x00}, "CPD   $2000", 4},
        {0x2000, {0x1A, 0xA3, 0x07}, "CPD   7,X", 3},
        {0x2000, {0x1A, 0xEE, 0x00}, "LDY   0,X", 3},
        {0x2000, {0x1A, 0xEF, 0x01}, "STY   1,X", 3},
        {0x2000, {0x1A, 0xAC, 0x05}, "CPY   5,X", 3},
        {0x2000, {0xCD, 0xA3, 0x00}, "CPD   0,Y", 3},
        {0x2000, {0xCD, 0xAC, 0x05}, "CPX   5,Y", 3},
        {0x2000, {0xCD, 0xEE, 0x00}, "LDX   0,Y", 3},
        {0x2000, {0xCD, 0xEF, 0x10}, "STX   16,Y", 3},
        {0x2000, {0x18, 0xCE, 0x12, 0x34}, "LDY   #$1234", 4},
        {0x2000, {0x18, 0x8C, 0x00, 0x01}, "CPY   #$0001", 4},
        {0x2000, {0x18, 0x9C, 0x40}, "CPY   <$40", 3},
        {0x2000, {0x18, 0xDF, 0x40}, "STY   <$40", 3},
        {0x2000, {0x18, 0xFF, 0x20, 0x00}, "STY   $2000", 4},
        {0x2000, {0x18, 0xAC, 0x03}, "CPY   3,Y", 3},
        {0x2000, {0x18, 0xEE, 0x03}, "LDY   3,Y", 3},
        {0x2000, {0x18, 0xA3, 0x03}, "SUBD  3,Y", 3},
        {0x2000, {0x18, 0xAD, 0x00}, "JSR   0,Y", 3},
        {0x2000, {0x18, 0xAF, 0x00}, "STS   0,Y", 3},
        {0x2000, {0x8C, 0xFF, 0xFF}, "CPX   #$FFFF", 3},
        {0x2000, {0xC3, 0x00, 0x01}, "ADDD  #$0001", 3},
        {0x2000, {0x83, 0x80, 0x00}, "SUBD  #$8000", 3},
        {0x2000, {0xCC, 0xAB, 0xCD}, "LDD   #$ABCD", 3},
        {0x2000, {0x8E, 0x3F, 0xFF}, "LDS   #$3FFF", 3},
        {0x2000, {0xDD, 0x10}, "STD   <$10", 2},
        {0x2000, {0x43}, "COMA", 1},
        {0x2000, {0x5F}, "CLRB", 1},
        {0x2000, {0x48}, "ASLA", 1},
        {0x2000, {0x70, 0x20, 0x00}, "NEG   $2000", 3},
        {0x2000, {0x78, 0x00, 0x20}, "ASL   $0020", 3},
        {0x2000, {0x6E, 0x00}, "JMP   0,X", 2},
        {0x2000, {0x18, 0x6E, 0x00}, "JMP   0,Y", 3},
        {0x2000, {0x18, 0x6C, 0x80}, "INC   128,Y", 3},
        {0x2000, {0x7F, 0x20, 0x00}, "CLR   $2000", 3},
        {0x2000, {0x6D, 0xFF}, "TST   255,X", 2},
        {0x2000, {0x3C}, "PSHX", 1},
        {0x2000, {0x18, 0x3C}, "PSHY", 2},
        {0x2000, {0x18, 0x38}, "PULY", 2},
        {0x2000, {0x18, 0x8F}, "XGDY", 2},
        {0x2000, {0x18, 0x3A}, "ABY", 2},
        {0x2000, {0x18, 0x30}, "TSY", 2},
        {0x2000, {0x18, 0x35}, "TYS", 2},
        {0x2000, {0x18, 0x08}, "INY", 2},
        {0x2000, {0x18, 0x09}, "DEY", 2},
        {0x2000, {0x8F}, "XGDX", 1},
        {0x2000, {0xCF}, "STOP", 1},
        {0x2000, {0x3E}, "WAI", 1},
        {0x2000, {0x3F}, "SWI", 1},
        {0x2000, {0x3B}, "RTI", 1},
        {0x2000, {0x02}, "IDIV", 1},
        {0x2000, {0x03}, "FDIV", 1},
        {0x2000, {0x04}, "LSRD", 1},
        {0x2000, {0x05}, "ASLD", 1},
        {0x2000, {0x19}, "DAA", 1},
        {0x2000, {0x06}, "TAP", 1},
        {0x2000, {0x07}, "TPA", 1},
    };
    expectTexts(cases);
}

// The size limits only the text. The returned length is still that of the whole instruction, so a
// caller can step on to the next one even when its buffer is too small for the operands.
TEST_F(Core, DecodeTextStaysWithinTheGivenSize)
{
    poke(0x2000, {0x12, 0x40, 0x80, 0x10});
    // The buffer is larger than the size passed below, so the bytes past the limit can be looked
    // at afterwards.
    char text[8];
    // A zero fill would hide both a missing terminator and a zero written too far; '#' occurs
    // nowhere in "BRSET" and shows either.
    std::memset(text, '#', sizeof text);
    // Six bytes hold the five letters of BRSET and the terminator, so the cut falls just before
    // the operands.
    EXPECT_EQ(cpuHC11_Decode(board, 0x2000, text, 6), 4);
    EXPECT_STREQ(text, "BRSET");
    // Index 6 is the first byte outside the six that were offered.
    EXPECT_EQ(text[6], '#');
    // With a size of 1 there is room for the terminator and nothing else.
    char one = '#';
    EXPECT_EQ(cpuHC11_Decode(board, 0x2000, &one, 1), 4);
    EXPECT_EQ(one, '\0');
}

// The address 0xFFFFFFFF stands for the current program counter. In this form the result is the
// following address, 0x2000 + 4 = 0x2004, instead of the length 4, and the text buffer is not
// written.
TEST_F(Core, DecodeAtTheProgramCounterGivesTheNextAddress)
{
    // PC is set nowhere else in this test, so both the decode and the PC check depend on it being
    // 0x2000 after this call.
    code(0x2000, {0x18, 0xCE, 0x12, 0x34});
    // Known contents make any write visible, even one that only stores a terminator.
    char text[16] = "untouched";
    EXPECT_EQ(cpuHC11_Decode(board, 0xFFFFFFFFu, text, sizeof text), 0x2004);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(cpu->PC, 0x2000u);
    // The decoded instruction is LDY #$1234, so Y would hold 0x1234 had it been run.
    EXPECT_EQ(cpu->Y, 0);
}

// The two instructions are picked for their side effects: INC would write to memory, and PSHX
// would write to the stack and move SP. The INC takes three bytes, which puts PSHX at 0x2003.
TEST_F(Core, DecodingChangesNoRegisterAndNoMemory)
{
    // INC $2000 and PSHX decoded: nothing runs.
    code(0x2000, {0x7C, 0x20, 0x10, 0x3C});
    // An executed INC would turn this 0x41 into 0x42.
    poke(0x2010, {0x41});
    cpu->SP = 0x3FFF;
    // Running PSHX would leave the low byte 0x34 at 0x3FFF and take SP down to 0x3FFD. The nonzero
    // value makes the later comparison of 0x3FFF with zero meaningful.
    cpu->X = 0x1234;
    decode(0x2000);
    decode(0x2003);
    EXPECT_EQ(peek(0x2010), 0x41);
    EXPECT_EQ(cpu->SP, 0x3FFF);
    // The test never writes this byte itself, so the check relies on the memory starting out as
    // zero.
    EXPECT_EQ(peek(0x3FFF), 0x00);
    EXPECT_EQ(cpu->PC, 0x2000u);
}

// The break address is compared with the PC the instruction leaves behind, not with the one it
// started from. The JMP runs at 0x2000 and is reported because it arrives at 0x2100, before
// anything at 0x2100 has run.
TEST_F(Core, GotoBreakIsCheckedAfterTheInstruction)
{
    code(0x2000, {0x7E, 0x21, 0x00});
    board->goto_break = 1;
    board->goto_address = 0x2100;
    // The flag is cleared by hand before each run, so what is read afterwards comes from that run
    // alone.
    board->break_hit = 0;
    execute();
    EXPECT_EQ(cpu->PC, 0x2100u);
    EXPECT_EQ(board->break_hit, 1);
    // Elsewhere nothing is hit.
    code(0x2000, {0x01});
    // Without this reset the hit from the JMP would still be seen. The NOP ends at 0x2001, which
    // is not the break address.
    board->break_hit = 0;
    execute();
    EXPECT_EQ(board->break_hit, 0);
}

// The numbers are 0 for X, 1 for D, 2 for Y, 3 for SP, 4 for PC and 7 for CC. Numbers 5, 6 and
// those from 8 up that are tried here have no register.
TEST_F(Core, RegistersByNumber)
{
    // Three of the values are wider than their register and must be cut to its width: 0x11234
    // becomes 0x1234 in X, 0x12000 becomes 0x2000 in PC, and 0x1D5 becomes 0xD5 in CC.
    const std::pair<uint32_t, uint64_t> writes[] = {{0, 0x11234}, {1, 0xA1B2}, {2, 0x3456}, {3, 0x3FF0}, {4, 0x12000}, {7, 0x1D5}};
    for (const auto& w : writes)
        board->regwrite(board, w.first, w.second);
    EXPECT_EQ(check("X=1234 A=A1 B=B2 Y=3456 SP=3FF0 PC=2000 CC=D5"), "");
    // The array is indexed by register number; entries 5 and 6 only fill the gap and are not
    // compared.
    const uint64_t want[8] = {0x1234, 0xA1B2, 0x3456, 0x3FF0, 0x2000, 0, 0, 0xD5};
    for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 7u}) {
        // No expected value equals this marker, so a read that stores nothing fails the
        // comparison.
        uint64_t value = 0xDEAD;
        board->regread(board, n, &value);
        EXPECT_EQ(value, want[n]) << n;
    }
    // An unknown number must leave the caller's variable as it was and must not write to a
    // register.
    for (uint32_t n : {5u, 6u, 8u, 100u}) {
        uint64_t value = 0xDEAD;
        board->regread(board, n, &value);
        EXPECT_EQ(value, 0xDEADu) << n;
        // Every register holds a nonzero value by now, so a zero that landed in one of them would
        // show in the check after the loop.
        board->regwrite(board, n, 0);
    }
    EXPECT_EQ(check("X=1234 A=A1 B=B2 Y=3456 SP=3FF0 PC=2000 CC=D5"), "");
}

// One instruction run from a known state. The state strings are lists of NAME=value in hex:
// registers, D for A and B together, Mxxxx for a memory byte, and CYC for cycles, so CYC=A means
// ten. What a row does not name in its result is not compared, which is why rows list just the
// effects they are about.
struct StepCase {
    const char* name;
    // Both the place where the bytes are stored and the PC at the start; rows at 0xFFFE use it to
    // test wrapping.
    uint16_t at;
    std::vector<uint8_t> bytes;
    const char* before;
    // Pushes store first and then decrement SP, low byte before high. JSR at 0x2000 with SP=3FFF
    // therefore leaves 03 at 3FFF, 20 at 3FFE and SP=3FFD. SWI and WAI stack nine bytes with CC
    // last at 3FF7, and RTI pulls them in reverse order. RTI can clear the X bit of CC (0x40) but
    // not set it: pulling FF over CC=00 gives BF.
    const char* after;
};

// CC values add up C=01, V=02, Z=04, N=08, I=10, H=20, X=40 and S=80. INC of 7F with C set gives
// 0B: N and V from the result, C kept. FDIV divides D times 65536 by X, so 1 over 2 gives 8000
// with remainder 0. IDIV of 0064 by 7 gives 000E, remainder 2. DAA on 9A adds 66, which leaves 00
// with Z and C, hence 05.
TEST_F(Core, InstructionResults)
{
    // Indexed addresses do not wrap: Y=FFF0 plus 20 reads FF, not the byte at 0010, and a word
    // read at FFFF gets FF as its low byte. The PC and SP do wrap. An undefined opcode on page 1
    // leaves PC in place and takes no cycles, while one behind a prebyte moves PC by 2 and takes
    // 2.
    const StepCase cases[] = {
        // Program counter, lengths and cycles.
        {"NOP", 0x2000, {0x01}, "", "PC=2001 CYC=1"},
        {"undefined stays", 0x2000, {0x41}, "A=12 CC=00", "PC=2000 A=12 CC=00 CYC=0"},
        {"prebyte undefined", 0x2000, {0x18, 0x00}, "", "PC=2002 CYC=2"},
        {"CD undefined", 0x2000, {0xCD, 0xA6, 0x00}, "A=00", "PC=2002 A=00 CYC=2"},
        {"TEST", 0x2000, {0x00}, "CC=00", "PC=2001 CC=00 CYC=1"},
        {"STOP", 0x2000, {0xCF}, "CC=00", "PC=2001 CC=00"},
        {"LDAA imm", 0x2000, {0x86, 0x80}, "CC=06", "A=80 CC=08 CYC=2"},
        {"LDAA dir", 0x2000, {0x96, 0x40}, "M0040=7F", "A=7F CYC=3"},
        {"LDAA ext", 0x2000, {0xB6, 0x20, 0x10}, "M2010=00 CC=0A", "A=00 CC=04 CYC=5"},
        {"LDAA idx X", 0x2000, {0xA6, 0x05}, "X=2010 M2015=33", "A=33 CYC=4"},
        {"LDAA idx Y", 0x2000, {0x18, 0xA6, 0x05}, "Y=2010 M2015=44", "A=44 PC=2003 CYC=6"},
        {"LDAA idx Y beyond 16 bits", 0x2000, {0x18, 0xA6, 0x20}, "Y=FFF0 A=00", "A=FF"},
        {"LDAA idx X beyond 16 bits", 0x2000, {0xA6, 0xFF}, "X=FF01 A=00", "A=FF"},
        {"LDX word at FFFF", 0x2000, {0xFE, 0xFF, 0xFF}, "MFFFF=AB", "X=ABFF"},
        {"STD word at FFFF", 0x2000, {0xFD, 0xFF, 0xFF}, "D=1234 MFFFF=00", "MFFFF=12 CC=00"},
        {"INC ext", 0x2000, {0x7C, 0x20, 0x10}, "M2010=7F CC=01", "M2010=80 CC=0B CYC=9"},
        {"INC idx Y", 0x2000, {0x18, 0x6C, 0x00}, "Y=2010 M2010=FF CC=00", "M2010=00 CC=04 CYC=A"},
        {"TST ext once", 0x2000, {0x7D, 0x20, 0x10}, "M2010=80 CC=03", "CC=08 CYC=5"},
        {"CLR idx", 0x2000, {0x6F, 0x10}, "X=2000 M2010=55 CC=0B", "M2010=00 CC=04 CYC=4"},
        {"FDIV", 0x2000, {0x03}, "D=0001 X=0002 CC=0F", "X=8000 D=0000 CC=08 CYC=B"},
        {"FDIV X not above D", 0x2000, {0x03}, "D=4000 X=4000 CC=04", "X=FFFF D=0000 CC=02"},
        {"FDIV by 0", 0x2000, {0x03}, "D=0000 X=0000 CC=04", "X=FFFF D=0000 CC=03"},
        {"FDIV quotient 0", 0x2000, {0x03}, "D=0001 X=FFFF CC=00", "X=0001 D=0001 CC=00"},
        {"IDIV", 0x2000, {0x02}, "D=0064 X=0007 CC=07", "X=000E D=0002 CC=00"},
        {"IDIV quotient 0", 0x2000, {0x02}, "D=0003 X=0007 CC=02", "X=0000 D=0003 CC=04"},
        {"IDIV by 0", 0x2000, {0x02}, "D=1234 X=0000 CC=06", "X=FFFF D=0000 CC=01"},
        {"MUL C from bit 7", 0x2000, {0x3D}, "A=10 B=08 CC=00", "D=0080 CC=01"},
        {"MUL", 0x2000, {0x3D}, "A=FF B=FF CC=0F", "D=FE01 CC=0E"},
        {"CMPA FF", 0x2000, {0x81, 0xFF}, "A=10 CC=00", "A=10 CC=01"},
        {"SBCA FF with borrow", 0x2000, {0x82, 0xFF}, "A=10 CC=01", "A=10 CC=01"},
        {"SUBA keeps H", 0x2000, {0x80, 0x01}, "A=10 CC=20", "A=0F CC=20"},
        {"NEGA 80", 0x2000, {0x40}, "A=80 CC=00", "A=80 CC=0B"},
        {"NEGB 00", 0x2000, {0x50}, "B=00 CC=0F", "B=00 CC=04"},
        {"ASLD", 0x2000, {0x05}, "D=8001 CC=00", "D=0002 CC=03"},
        {"LSRD", 0x2000, {0x04}, "D=0001 CC=08", "D=0000 CC=07"},
        {"ADDD", 0x2000, {0xC3, 0x20, 0x00}, "D=7000 CC=00", "D=9000 CC=0A"},
        {"SUBD", 0x2000, {0x83, 0x00, 0x01}, "D=0000 CC=00", "D=FFFF CC=09"},
        {"CPX overflow", 0x2000, {0x8C, 0x00, 0x01}, "X=8000 CC=08", "X=8000 CC=02"},
        {"CPD equal", 0x2000, {0x1A, 0x83, 0x12, 0x34}, "D=1234 CC=0B", "D=1234 CC=04 PC=2004"},
        {"CPY ind X", 0x2000, {0x1A, 0xAC, 0x00}, "X=2010 Y=0010 M2010=00 M2011=20 CC=00", "CC=09"},
        {"CPX ind Y", 0x2000, {0xCD, 0xAC, 0x00}, "Y=2010 X=0030 M2010=00 M2011=20 CC=00", "CC=00"},
        {"CPD ind Y", 0x2000, {0xCD, 0xA3, 0x01}, "Y=200F D=0020 M2010=00 M2011=20 CC=00", "CC=04"},
        {"LDX ind Y", 0x2000, {0xCD, 0xEE, 0x00}, "Y=2010 M2010=12 M2011=34", "X=1234 PC=2003"},
        {"STX ind Y", 0x2000, {0xCD, 0xEF, 0x02}, "Y=2010 X=8765", "M2012=87 M2013=65 CC=08"},
        {"LDY ind X", 0x2000, {0x1A, 0xEE, 0x00}, "X=2010 M2010=00 M2011=00 CC=08", "Y=0000 CC=04"},
        {"STY ind X", 0x2000, {0x1A, 0xEF, 0x00}, "X=2010 Y=5678", "M2010=56 M2011=78"},
        {"LDY imm", 0x2000, {0x18, 0xCE, 0x80, 0x00}, "CC=00", "Y=8000 CC=08 PC=2004"},
        {"STY ext", 0x2000, {0x18, 0xFF, 0x20, 0x10}, "Y=ABCD", "M2010=AB M2011=CD"},
        {"LDS", 0x2000, {0x8E, 0x3F, 0xF0}, "", "SP=3FF0"},
        {"STS idx Y", 0x2000, {0x18, 0xAF, 0x00}, "Y=2010 SP=3FFF", "M2010=3F M2011=FF"},
        {"ABX unsigned", 0x2000, {0x3A}, "X=FFF0 B=F0", "X=00E0"},
        {"ABY", 0x2000, {0x18, 0x3A}, "Y=0010 B=80", "Y=0090"},
        {"INX to zero", 0x2000, {0x08}, "X=FFFF CC=00", "X=0000 CC=04"},
        {"DEY", 0x2000, {0x18, 0x09}, "Y=0002 CC=04", "Y=0001 CC=00"},
        {"TAP all bits", 0x2000, {0x06}, "A=FF CC=00", "CC=FF"},
        {"TAP clears X", 0x2000, {0x06}, "A=00 CC=FF", "CC=00"},
        {"TPA", 0x2000, {0x07}, "CC=D5", "A=D5"},
        {"TAB", 0x2000, {0x16}, "A=80 B=00 CC=03", "B=80 CC=09"},
        {"XGDX", 0x2000, {0x8F}, "D=1234 X=5678", "D=5678 X=1234"},
        {"XGDY", 0x2000, {0x18, 0x8F}, "D=1234 Y=5678", "D=5678 Y=1234"},
        {"TSX", 0x2000, {0x30}, "SP=3FF0", "X=3FF1"},
        {"TXS", 0x2000, {0x35}, "X=3000", "SP=2FFF"},
        {"TSY TYS", 0x2000, {0x18, 0x30}, "SP=0000", "Y=0001"},
        {"CLI SEI", 0x2000, {0x0E}, "CC=FF", "CC=EF"},
        {"SEV", 0x2000, {0x0B}, "CC=00", "CC=02"},
        {"DAA", 0x2000, {0x19}, "A=9A CC=00", "A=00 CC=05"},
        {"DAA keeps V and H", 0x2000, {0x19}, "A=15 CC=22", "A=1B CC=22"},
        // Bit instructions.
        {"BSET dir", 0x2000, {0x14, 0x40, 0x80}, "M0040=01 CC=02", "M0040=81 CC=08 PC=2003"},
        {"BCLR idx X", 0x2000, {0x1D, 0x05, 0x01}, "X=0040 M0045=FF", "M0045=FE CC=08"},
        {"BSET idx Y", 0x2000, {0x18, 0x1C, 0x05, 0x0F}, "Y=0040 M0045=00", "M0045=0F PC=2004"},
        {"BRSET taken", 0x2000, {0x12, 0x40, 0x81, 0x10}, "M0040=81", "PC=2014 CYC=5"},
        {"BRSET not taken", 0x2000, {0x12, 0x40, 0x81, 0x10}, "M0040=80", "PC=2004"},
        {"BRCLR taken", 0x2000, {0x13, 0x40, 0x81, 0x10}, "M0040=7E", "PC=2014"},
        {"BRCLR not taken", 0x2000, {0x13, 0x40, 0x81, 0x10}, "M0040=01", "PC=2004"},
        {"BRSET idx Y", 0x2000, {0x18, 0x1E, 0x00, 0x01, 0x10}, "Y=0040 M0040=01", "PC=2015"},
        {"BRCLR idx X back", 0x2000, {0x1F, 0x00, 0x01, 0xFC}, "X=0040 M0040=00", "PC=2000"},
        // Branches.
        {"BRA +7F", 0x2000, {0x20, 0x7F}, "", "PC=2081 CYC=2"},
        {"BRA -1", 0x2000, {0x20, 0xFF}, "", "PC=2001"},
        {"BRN", 0x2000, {0x21, 0x10}, "CC=FF", "PC=2002"},
        {"BHI not on C", 0x2000, {0x22, 0x10}, "CC=01", "PC=2002"},
        {"BLS on Z", 0x2000, {0x23, 0x10}, "CC=04", "PC=2012"},
        {"BGE N=V", 0x2000, {0x2C, 0x10}, "CC=0A", "PC=2012"},
        {"BLT", 0x2000, {0x2D, 0x10}, "CC=08", "PC=2012"},
        {"BGT", 0x2000, {0x2E, 0x10}, "CC=00", "PC=2012"},
        {"BLE on Z", 0x2000, {0x2F, 0x10}, "CC=04", "PC=2012"},
        {"BMI", 0x2000, {0x2B, 0x10}, "CC=00", "PC=2002"},
        {"BRA wraps", 0xFFFE, {0x20, 0x10}, "", "PC=0010"},
        // Calls, returns and the stack.
        {"JSR ext", 0x2000, {0xBD, 0x21, 0x00}, "SP=3FFF", "PC=2100 SP=3FFD M3FFF=03 M3FFE=20"},
        {"JSR dir", 0x2000, {0x9D, 0x40}, "SP=3FFF", "PC=0040 SP=3FFD M3FFF=02 M3FFE=20 CYC=3"},
        {"JSR idx Y", 0x2000, {0x18, 0xAD, 0x10}, "Y=2100 SP=3FFF", "PC=2110 M3FFF=03"},
        {"BSR", 0x2000, {0x8D, 0x10}, "SP=3FFF", "PC=2012 SP=3FFD M3FFF=02 M3FFE=20"},
        {"JMP idx", 0x2000, {0x6E, 0x10}, "X=3000", "PC=3010 CYC=4"},
        {"RTS", 0x2000, {0x39}, "SP=3FFD M3FFE=AB M3FFF=CD", "PC=ABCD SP=3FFF"},
        {"PSHX", 0x2000, {0x3C}, "X=1234 SP=3FFF", "SP=3FFD M3FFF=34 M3FFE=12"},
        {"PULY", 0x2000, {0x18, 0x38}, "SP=3FFD M3FFE=12 M3FFF=34", "Y=1234 SP=3FFF"},
        {"PSHA PULB", 0x2000, {0x36}, "A=5A SP=3FFF", "SP=3FFE M3FFF=5A"},
        {"PULA", 0x2000, {0x32}, "SP=3FFE M3FFF=A5", "A=A5 SP=3FFF"},
        {"PSHB wraps SP", 0x2000, {0x37}, "B=77 SP=0000", "SP=FFFF M0000=77"},
        {"SWI", 0x2000, {0x3F}, "SP=3FFF X=2222 Y=1111 A=AA B=BB CC=00 MFFF6=E0 MFFF7=10",
         "PC=E010 SP=3FF6 CC=10 M3FFF=01 M3FFE=20 M3FFD=11 M3FFC=11 M3FFB=22 M3FFA=22 M3FF9=AA M3FF8=BB M3FF7=00"},
        {"WAI goes on", 0x2000, {0x3E}, "SP=3FFF X=2222 Y=1111 A=AA B=BB CC=C0",
         "PC=2001 SP=3FF6 CC=C0 M3FFF=01 M3FFE=20 M3FF9=AA M3FF8=BB M3FF7=C0"},
        {"RTI", 0x2000, {0x3B}, "SP=3FF6 M3FF7=05 M3FF8=BB M3FF9=AA M3FFA=22 M3FFB=23 M3FFC=11 M3FFD=12 M3FFE=30 M3FFF=40",
         "CC=05 B=BB A=AA X=2223 Y=1112 PC=3040 SP=3FFF"},
        {"RTI cannot set X", 0x2000, {0x3B},
         "SP=3F00 CC=00 M3F01=FF M3F02=11 M3F03=22 M3F04=33 M3F05=44 M3F06=55 M3F07=66 M3F08=77 M3F09=88",
         "CC=BF B=11 A=22 X=3344 Y=5566 PC=7788 SP=3F09"},
        {"RTI keeps X pulled set", 0x2000, {0x3B}, "SP=3F00 CC=40 M3F01=FF", "CC=FF"},
        {"RTI clears X pulled clear", 0x2000, {0x3B}, "SP=3F00 CC=FF M3F01=00", "CC=00"},
    };
    // Registers start afresh for each row, but this loop does not clear memory. Bytes stored by
    // earlier rows remain, so a row has to set the memory its result depends on.
    for (const StepCase& c : cases) {
        // Assigning a fresh CpuHC11 overwrites the header as well, so it is saved here and put
        // back before the core is used again.
        const vpCpuHeader header = cpu->hdr;
        *cpu = CpuHC11{};
        cpu->hdr = header;
        // A default for rows that do not care about the stack. It has to come before the row's own
        // settings, which may replace it.
        cpu->SP = 0x3F00;
        apply(c.before);
        // Stored after the row's settings, so the instruction bytes win if a memory setting falls
        // on the same address.
        poke(c.at, c.bytes);
        cpu->PC = c.at;
        execute();
        // EXPECT lets the loop go on after a failure, and the name tells which row it was.
        EXPECT_EQ(check(c.after), "") << c.name;
    }
}

} // namespace
