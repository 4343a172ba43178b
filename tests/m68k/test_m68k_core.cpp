// MC68000/CPU32 core: the decoder's frame (goto break, lengths, failed
// accesses), exception processing with its stack frames on both processors,
// the reports of caught exceptions and unimplemented instructions, and the
// instructions the differential test cannot compare.
#include "m68k_fixture.h"

#include <cstdio>

namespace {

using namespace m68k;

constexpr uint32_t at = 0x4000;
constexpr uint32_t stack = 0x8000;

// Both boards with a vector table in RAM: vector n's handler at 0x6000 + 4n.
void prepare(M68kBoard& b)
{
    Cpu68k* s = b.cpu;
    for (int i = 0; i < 8; ++i) {
        s->d[i] = 0;
        s->a[i] = 0;
    }
    s->sr = 0x2700;
    s->a[7] = s->ssp = stack;
    s->usp = 0x7000;
    s->vbr = 0;
    s->pc = at;
    b.board->catch_mode = 0;
    b.board->goto_break = 0;
    for (uint32_t v = 0; v < 64; ++v)
        write32(b.board, v * 4, 0x6000 + v * 4);
}

struct FrameCase {
    const char* what;
    std::vector<uint16_t> words;
    uint16_t sr;      // before
    uint32_t d0;      // before
    int vector;
    uint32_t stacked; // program counter in the frame
};

const FrameCase frameCases[] = {
    {"ILLEGAL", {0x4AFC}, 0x2700, 0, 4, at},
    {"line A", {0xA000}, 0x2700, 0, 10, at},
    {"line F", {0xF000}, 0x2700, 0, 11, at},
    {"DIVU.W #0,D0", {0x80FC, 0x0000}, 0x2700, 7, 5, at + 4},
    {"DIVS.W #0,D0", {0x81FC, 0x0000}, 0x2700, 7, 5, at + 4},
    {"CHK.W #5,D0 with 9", {0x41BC, 0x0005}, 0x2700, 9, 6, at + 4},
    {"CHK.W #5,D0 with -1", {0x41BC, 0x0005}, 0x2700, 0xFFFF, 6, at + 4},
    {"TRAP #15", {0x4E4F}, 0x2700, 0, 47, at + 2},
    {"TRAPV with V", {0x4E76}, 0x2702, 0, 7, at + 2},
    {"MOVE #0,SR in user mode", {0x46FC, 0x0000}, 0x0000, 0, 8, at},
    {"RTE in user mode", {0x4E73}, 0x0000, 0, 8, at},
    {"MOVE SR,D0 in user mode", {0x40C0}, 0x0000, 0, 8, at},
    {"ANDI #0,SR in user mode", {0x027C, 0x0000}, 0x0000, 0, 8, at},
    {"trace after NOP", {0x4E71}, 0xA700, 0, 9, at + 2},
};

// Checks the frame of one case; true when it matched.
void checkFrame(M68kBoard& b, const FrameCase& c)
{
    prepare(b);
    b.code(at, {});
    uint32_t p = at;
    for (uint16_t w : c.words) {
        write16(b.board, p, w);
        p += 2;
    }
    Cpu68k* s = b.cpu;
    s->sr = c.sr;
    if (!(c.sr & srS))
        s->a[7] = s->usp; // user mode runs on the user stack
    s->d[0] = c.d0;
    // A trace exception does not change the instruction's result.
    EXPECT_EQ(b.execute(), c.vector == 9 && c.words[0] == 0x4E71 ? 2 : 1) << c.what;
    const bool cpu32 = s->cpu32;
    const bool extra = cpu32 && (c.vector == 5 || c.vector == 6 || c.vector == 9);
    const uint32_t frame = cpu32 ? (extra ? 12 : 8) : 6;
    EXPECT_EQ(s->a[7], stack - frame) << c.what;
    EXPECT_EQ(s->ssp, stack - frame) << c.what;
    // CHK sets N for a negative value before the frame is stacked.
    const uint16_t stackedSr = (c.vector == 6 && (c.d0 & 0x8000)) ? static_cast<uint16_t>(c.sr | srN) : c.sr;
    EXPECT_EQ(b.peek16(s->a[7]) & ~(c.vector == 6 ? srN : 0), stackedSr & ~(c.vector == 6 ? srN : 0)) << c.what;
    EXPECT_EQ(b.peek32(s->a[7] + 2), c.stacked) << c.what;
    if (cpu32) {
        EXPECT_EQ(b.peek16(s->a[7] + 6), c.vector) << c.what;
        if (extra) {
            EXPECT_EQ(b.peek32(s->a[7] + 8), at) << c.what;
        }
    }
    EXPECT_EQ(s->pc, 0x6000u + 4u * static_cast<uint32_t>(c.vector)) << c.what;
    EXPECT_TRUE(s->sr & srS) << c.what;
    EXPECT_FALSE(s->sr & srT1) << c.what;
    if (!(c.sr & srS)) {
        EXPECT_EQ(s->usp, 0x7000u) << c.what;
    }
}

} // namespace

TEST_F(SkerryBoard, ExceptionsStackSixBytes)
{
    for (const FrameCase& c : frameCases)
        checkFrame(*this, c);
}

TEST_F(BraeBoard, ExceptionsStackTheVectorAndForSomeTheInstructionAddress)
{
    for (const FrameCase& c : frameCases)
        checkFrame(*this, c);
    // CPU32 only: TRAPcc, BKPT, BGND, CHK.L.
    const FrameCase cpu32Cases[] = {
        {"TRAPEQ.W", {0x57FA, 0x1234}, 0x2704, 0, 7, at + 4},
        {"TRAPT.L", {0x50FB, 0x1234, 0x5678}, 0x2700, 0, 7, at + 6},
        {"BKPT", {0x4848}, 0x2700, 0, 4, at},
        {"BGND", {0x4AFA}, 0x2700, 0, 4, at},
        {"CHK.L #5,D0 with 6", {0x413C, 0x0000, 0x0005}, 0x2700, 6, 6, at + 6},
        {"MOVEC in user mode", {0x4E7A, 0x0801}, 0x0000, 0, 8, at},
        {"trace (T0) after a taken branch", {0x6000, 0x0010}, 0x6700, 0, 9, at + 0x12},
    };
    for (const FrameCase& c : cpu32Cases)
        checkFrame(*this, c);
}

TEST_F(SkerryBoard, Cpu32FormsAreNoInstructionsAndChkLTrapsAsIllegal)
{
    checkFrame(*this, {"CHK.L", {0x413C, 0x0000, 0x0005}, 0x2700, 6, 4, at});
    // TRAPcc, BKPT and MOVEC are skipped as one word.
    for (uint16_t word : {0x57FC, 0x4848, 0x4E7A, 0x42C0, 0x4AFA}) {
        prepare(*this);
        code(at, {word, 0x0801});
        EXPECT_EQ(execute(), 2) << std::hex << word;
        EXPECT_EQ(cpu->pc, at + 2) << std::hex << word;
        EXPECT_EQ(cpu->a[7], stack) << std::hex << word;
    }
}

TEST_F(BraeBoard, RteRemovesTheWholeFrameAndReturnsToUserMode)
{
    // DIVU.W #0 from user mode; the handler is one RTE.
    prepare(*this);
    cpu->sr = 0x0000;
    cpu->a[7] = cpu->usp;
    code(at, {0x80FC, 0x0000, 0x4E71});
    write16(board, 0x6000 + 4 * 5, 0x4E73);
    execute();
    ASSERT_EQ(cpu->pc, 0x6014u);
    EXPECT_EQ(cpu->a[7], stack - 12);
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, at + 4);
    EXPECT_EQ(cpu->sr, 0x0000);
    EXPECT_EQ(cpu->a[7], 0x7000u);
    EXPECT_EQ(cpu->ssp, stack);
}

TEST_F(SkerryBoard, RteAfterTraceIsNotTracedItself)
{
    prepare(*this);
    cpu->sr = 0xA700;
    code(at, {0x4E71});
    write16(board, 0x6000 + 4 * 9, 0x4E73);
    execute(); // NOP, then the trace exception
    ASSERT_EQ(cpu->pc, 0x6024u);
    execute(); // RTE restores T1 but is not traced
    EXPECT_EQ(cpu->pc, at + 2);
    EXPECT_EQ(cpu->sr, 0xA700);
    EXPECT_EQ(cpu->a[7], stack);
}

TEST_F(SkerryBoard, CaughtExceptionsHaltWithTheirReportAndKeepThePc)
{
    struct Report {
        std::vector<uint16_t> words;
        uint16_t sr;
        const char* text;
    };
    const Report reports[] = {
        {{0x4E43}, 0x2700, "Exception at: 0x00004000, TRAP 3 instruction"},
        {{0x80FC, 0x0000}, 0x2700, "Exception at: 0x00004000, Divide by Zero Exception"},
        {{0x4AFC}, 0x2700, "Exception at: 0x00004000, Illegal Instruction"},
        {{0x4E73}, 0x0000, "Exception at: 0x00004000, Privilege Violation"},
        {{0xA123}, 0x2700, "Exception at: 0x00004000, A-Line Trap"},
        {{0xF123}, 0x2700, "Exception at: 0x00004000, F-Line Trap"},
        {{0x41BC, 0x0005}, 0x2700, "Exception at: 0x00004000, CHK/CHK2 instruction trap"},
        {{0x4E76}, 0x2702, "Exception at: 0x00004000, Conditional instruction trap"},
        {{0x3039, 0x003E, 0x0011}, 0x2700, "Exception at: 0x00004000, Address Error"},
    };
    for (const Report& r : reports) {
        HostRecorder recorder;
        prepare(*this);
        board->catch_mode = 1;
        cpu->sr = r.sr;
        cpu->d[0] = 9;
        uint32_t p = at;
        for (uint16_t w : r.words) {
            write16(board, p, w);
            p += 2;
        }
        EXPECT_EQ(execute(), 1) << r.text;
        EXPECT_EQ(recorder.halts, 1) << r.text;
        ASSERT_EQ(recorder.texts.size(), 1u) << r.text;
        EXPECT_EQ(recorder.texts[0], r.text);
        EXPECT_EQ(recorder.captions[0], "Exception Handler");
        EXPECT_EQ(cpu->pc, at) << r.text;
        EXPECT_EQ(cpu->a[7], stack) << r.text;
        EXPECT_EQ(cpu->sr, r.sr) << r.text;
    }
    // Other vectors given to the routine.
    HostRecorder recorder;
    cpu->inst_pc = 0x1234;
    exception_m68k(board, 26);
    exception_m68k(board, 12);
    ASSERT_EQ(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[0], "Exception at: 0x00001234, Interrupt at level 2");
    EXPECT_EQ(recorder.texts[1], "Exception at: 0x00001234, Unknown exception");
}

TEST_F(SkerryBoard, UnimplementedInstructionsAreReportedOrSkipped)
{
    struct Unimp {
        bool cpu32;
        std::vector<uint16_t> words;
        const char* name;
        uint32_t length;
    };
    const Unimp cases[] = {
        {false, {0x0188, 0x0010}, "MOVEP", 4},
        {false, {0x4E74, 0x0008}, "RTD", 4},
        {false, {0x49C0}, "EXTB.L", 2},
        {true, {0x0E50, 0x8800}, "MOVES", 4},
        {true, {0x0E68, 0x8800, 0x0010}, "MOVES", 6},
        {false, {0xF810, 0x0140}, "TBLxx", 4},
        {true, {0xF828, 0x0140, 0x0100}, "TBLxx", 6},
    };
    for (const Unimp& u : cases) {
        for (uint8_t mode : {0, 2}) {
            HostRecorder recorder;
            prepare(*this);
            cpu->cpu32 = u.cpu32;
            board->catch_mode = mode;
            board->break_hit = 0;
            cpu->d[0] = 0x12345678;
            uint32_t p = at;
            for (uint16_t w : u.words) {
                write16(board, p, w);
                p += 2;
            }
            EXPECT_EQ(static_cast<uint32_t>(execute()), u.length) << u.name;
            EXPECT_EQ(cpu->pc, at + u.length) << u.name;
            EXPECT_EQ(cpu->d[0], 0x12345678u) << u.name;
            if (mode) {
                ASSERT_EQ(recorder.texts.size(), 1u) << u.name;
                EXPECT_EQ(recorder.texts[0], std::string("Unimplemented instruction '") + u.name + "' at: 0x00004000, ");
                EXPECT_EQ(recorder.captions[0], "Exception Handler");
                EXPECT_EQ(recorder.halts, 1);
                EXPECT_EQ(board->break_hit, 1);
            } else {
                EXPECT_TRUE(recorder.texts.empty()) << u.name;
            }
        }
    }
    cpu->cpu32 = 0;
}

TEST_F(SkerryBoard, GotoBreakStopsBeforeTheInstruction)
{
    prepare(*this);
    code(at, {0x7005}); // MOVEQ #5,D0
    board->goto_break = 1;
    board->goto_address = at;
    board->break_hit = 0;
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(board->break_hit, 1);
    EXPECT_EQ(cpu->pc, at);
    EXPECT_EQ(cpu->d[0], 0u);
    board->ignore_breaks = 1;
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->d[0], 5u);
    board->ignore_breaks = 0;
    board->goto_break = 0;
}

TEST_F(SkerryBoard, BranchesAndFailedAccessesAdvanceAsTheDecoderSays)
{
    prepare(*this);
    code(at, {0x6706}); // BEQ.S +6
    cpu->sr = 0x2704;
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, at + 8);
    code(at, {0x6706});
    cpu->sr = 0x2700;
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->pc, at + 2);
    // MOVE.W ($500000).L,D0: nothing there; D0 stays, PC goes on.
    code(at, {0x3039, 0x0050, 0x0000});
    cpu->d[0] = 0x11112222;
    EXPECT_EQ(execute(), 6);
    EXPECT_EQ(cpu->d[0], 0x11112222u);
    // Running where no memory is: FFFF is a table instruction of size 3,
    // skipped as one word; with a catch mode the TBL report names it.
    cpu->pc = 0x500000;
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->pc, 0x500002u);
    HostRecorder recorder;
    board->catch_mode = 1;
    cpu->pc = 0x500000;
    EXPECT_EQ(execute(), 2);
    ASSERT_EQ(recorder.texts.size(), 1u);
    EXPECT_EQ(recorder.texts[0], "Unimplemented instruction 'TBLxx' at: 0x00500000, ");
    board->catch_mode = 0;
}

TEST_F(SkerryBoard, ConditionTests)
{
    struct Cond {
        uint16_t ccr;
        int condition;
        int expected;
    };
    const Cond cases[] = {
        {srN | srV, 14, 1}, {srN | srV | srZ, 14, 0}, {srN, 12, 0}, {srN | srV, 12, 1}, {srC, 2, 0},
        {0, 2, 1},          {srZ, 3, 1},              {srV, 13, 1}, {0, 0, 1},          {0, 1, 0},
        {srZ, 15, 1},       {srN, 15, 1},             {0, 15, 0},   {srC, 4, 0},        {0, 16, 0},
    };
    for (const Cond& c : cases)
        EXPECT_EQ(m68kCheckCond(c.ccr, c.condition), c.expected) << c.condition << " " << c.ccr;
}

// ---- single instructions the engine cannot compare -------------------------------------

TEST_F(SkerryBoard, LoopsStackAndReadModifyWrite)
{
    prepare(*this);
    // DBF D0 with the low word 0 falls through and leaves FFFF.
    code(at, {0x51C8, 0xFFFE});
    cpu->d[0] = 0x12340000;
    EXPECT_EQ(execute(), 4);
    EXPECT_EQ(cpu->d[0], 0x1234FFFFu);
    // With 3 it branches three times.
    cpu->d[0] = 3;
    int taken = 0;
    for (cpu->pc = at; cpu->pc == at && taken < 10;)
        taken += execute() == 1;
    EXPECT_EQ(taken, 3);
    // ADDQ.B #1,(A0)+ writes the same byte it read and steps A0 once.
    code(at, {0x5218});
    cpu->a[0] = 0x5000;
    write8(board, 0x5000, 0x7F);
    execute();
    EXPECT_EQ(peek(0x5000), 0x80);
    EXPECT_EQ(cpu->a[0], 0x5001u);
    // BSET #0,(d16,A0) reads one displacement word.
    code(at, {0x08E8, 0x0000, 0x0010});
    cpu->a[0] = 0x5000;
    write8(board, 0x5010, 0x02);
    EXPECT_EQ(execute(), 6);
    EXPECT_EQ(peek(0x5010), 0x03);
    // TAS on 05: Z and N clear, 85 left.
    code(at, {0x4AD0});
    write8(board, 0x5000, 0x05);
    execute();
    EXPECT_EQ(peek(0x5000), 0x85);
    EXPECT_EQ(cpu->sr & (srN | srZ), 0);
    // MOVE.B -(A7) keeps the stack pointer even.
    code(at, {0x1F00});
    cpu->a[7] = 0x7000;
    execute();
    EXPECT_EQ(cpu->a[7], 0x6FFEu);
}

TEST_F(SkerryBoard, MemoryShiftsFollowTheirType)
{
    struct Shift {
        uint16_t word;
        uint16_t before, after;
        uint16_t flags; // X N Z V C after
    };
    const Shift cases[] = {
        {0xE0D0, 0x8001, 0xC000, srX | srN | srC},  // ASR
        {0xE1D0, 0x4000, 0x8000, srN | srV},        // ASL
        {0xE1D0, 0xC000, 0x8000, srX | srN | srC},  // ASL: sign kept, no V
        {0xE2D0, 0x8001, 0x4000, srX | srC},        // LSR
        {0xE3D0, 0x8000, 0x0000, srX | srZ | srC},  // LSL
        {0xE6D0, 0x0001, 0x8000, srN | srC},        // ROR leaves X
        {0xE4D0, 0x0001, 0x0000, srX | srZ | srC},  // ROXR with X clear
    };
    for (const Shift& c : cases) {
        prepare(*this);
        code(at, {c.word});
        cpu->a[0] = 0x5000;
        write16(board, 0x5000, c.before);
        execute();
        EXPECT_EQ(peek16(0x5000), c.after) << std::hex << c.word;
        EXPECT_EQ(cpu->sr & 0x1F, c.flags) << std::hex << c.word;
    }
}

TEST_F(SkerryBoard, LongShiftCountsAndZeroCounts)
{
    struct Shift {
        uint16_t word;
        uint32_t d0, d1;
        uint16_t ccrBefore;
        uint32_t result;
        uint16_t flags;
    };
    const Shift cases[] = {
        {0xE3A8, 0x80000001, 40, 0, 0x00000000, srZ},                  // LSL.L D1,D0 by 40
        {0xE2A8, 0x80000001, 32, 0, 0x00000000, srX | srZ | srC},      // LSR.L by 32: bit 31 out last
        {0xE2A0, 0x80000000, 63, 0, 0xFFFFFFFF, srX | srN | srC},      // ASR.L by 63
        {0xE3A0, 0x00000001, 33, 0, 0x00000000, srZ | srV},            // ASL.L by 33
        {0xE3B0, 0x12345678, 0, srX, 0x12345678, srX | srC},           // ROXL count 0: C = X
        {0xE3B8, 0x12345678, 64, srX | srC, 0x12345678, srX},          // ROL count 64 mod 64 = 0
        {0xE3B8, 0x80000001, 33, 0, 0x00000003, srC},                 // ROL.L by 33
    };
    for (const Shift& c : cases) {
        prepare(*this);
        code(at, {c.word});
        cpu->d[0] = c.d0;
        cpu->d[1] = c.d1;
        cpu->sr = static_cast<uint16_t>(0x2700 | c.ccrBefore);
        execute();
        EXPECT_EQ(cpu->d[0], c.result) << std::hex << c.word << " " << c.d1;
        EXPECT_EQ(cpu->sr & 0x1F, c.flags) << std::hex << c.word << " " << c.d1;
    }
}

TEST_F(SkerryBoard, DivideOverflowsLeaveTheRegister)
{
    // DIVS.W #2,D0 with 00010000: quotient 32768.
    prepare(*this);
    code(at, {0x81FC, 0x0002});
    cpu->d[0] = 0x00010000;
    execute();
    EXPECT_EQ(cpu->d[0], 0x00010000u);
    EXPECT_TRUE(cpu->sr & srV);
    EXPECT_FALSE(cpu->sr & srC);
    // DIVS.W #-1 of the most negative long.
    code(at, {0x81FC, 0xFFFF});
    cpu->d[0] = 0x80000000;
    execute();
    EXPECT_EQ(cpu->d[0], 0x80000000u);
    EXPECT_TRUE(cpu->sr & srV);
}

TEST_F(BraeBoard, LongDivideOfTheMostNegativeValueByMinusOneOverflows)
{
    prepare(*this);
    // DIVS.L #-1,D0 and DIVS.L #-1,D1:D0 with D1:D0 the most negative quad.
    code(at, {0x4C7C, 0x0800, 0xFFFF, 0xFFFF});
    cpu->d[0] = 0x80000000;
    execute();
    EXPECT_EQ(cpu->d[0], 0x80000000u);
    EXPECT_TRUE(cpu->sr & srV);
    code(at, {0x4C7C, 0x0C01, 0xFFFF, 0xFFFF});
    cpu->d[0] = 0;
    cpu->d[1] = 0x80000000;
    execute();
    EXPECT_EQ(cpu->d[0], 0u);
    EXPECT_EQ(cpu->d[1], 0x80000000u);
    EXPECT_TRUE(cpu->sr & srV);
}

TEST_F(BraeBoard, SystemInstructions)
{
    prepare(*this);
    // MOVEC USP,D0 and MOVEC D1,VBR.
    code(at, {0x4E7A, 0x0800});
    cpu->usp = 0x12345678;
    execute();
    EXPECT_EQ(cpu->d[0], 0x12345678u);
    code(at, {0x4E7B, 0x1801});
    cpu->d[1] = 0x10000;
    execute();
    EXPECT_EQ(cpu->vbr, 0x10000u);
    cpu->vbr = 0;
    // MOVEC D1,SFC keeps three bits.
    code(at, {0x4E7B, 0x1000});
    cpu->d[1] = 0xFF;
    execute();
    EXPECT_EQ(cpu->sfc, 7u);
    // RTD #8 returns to the popped address and removes 12 bytes.
    code(at, {0x4E74, 0x0008});
    cpu->a[7] = 0x7000;
    write32(board, 0x7000, 0x4400);
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, 0x4400u);
    EXPECT_EQ(cpu->a[7], 0x700Cu);
    // LPSTOP and STOP load SR and go on.
    code(at, {0xF800, 0x01C0, 0x2300});
    cpu->sr = 0x2700;
    EXPECT_EQ(execute(), 6);
    EXPECT_EQ(cpu->sr, 0x2300);
    EXPECT_EQ(cpu->stopped, 1);
    // MOVE #0,SR leaves supervisor mode: A7 becomes the user stack.
    code(at, {0x46FC, 0x0000});
    cpu->sr = 0x2700;
    cpu->a[7] = cpu->ssp = 0x7800;
    cpu->usp = 0x6000;
    execute();
    EXPECT_EQ(cpu->a[7], 0x6000u);
    EXPECT_EQ(cpu->ssp, 0x7800u);
    EXPECT_EQ(cpu->sr, 0x0000);
}

TEST_F(BraeBoard, Cmp2AndChk2)
{
    struct Bounds {
        uint16_t word, ext;
        uint32_t lower, upper; // placed at 0x5000 at the operation size
        uint32_t value;
        uint16_t flags; // Z C
        bool traps;
    };
    const Bounds cases[] = {
        {0x00D0, 0x0000, 10, 20, 15, 0, false},              // CMP2.B (A0),D0 inside
        {0x00D0, 0x0000, 10, 20, 10, srZ, false},            // on the lower bound
        {0x00D0, 0x0000, 10, 20, 20, srZ, false},            // on the upper bound
        {0x00D0, 0x0000, 10, 20, 25, srC, false},            // above
        {0x00D0, 0x0000, 10, 20, 0x1234FF05, srC, false},    // only the low byte counts
        {0x00D0, 0x0000, 0xF0, 0x10, 0x05, 0, false},        // a signed range
        {0x00D0, 0x0800, 10, 20, 25, srC, true},             // CHK2.B traps
        {0x02D0, 0x9000, 0xFFF0, 0x0010, 0xFFFFFFF8, 0, false}, // CMP2.W to A1: bounds sign-extended
        {0x02D0, 0x9000, 0xFFF0, 0x0010, 0x0000FFF8, srC, false},
    };
    for (const Bounds& c : cases) {
        prepare(*this);
        code(at, {c.word, c.ext});
        const int size = c.word == 0x00D0 ? 1 : c.word == 0x02D0 ? 2 : 4;
        if (size == 1) {
            write8(board, 0x5000, static_cast<uint8_t>(c.lower));
            write8(board, 0x5001, static_cast<uint8_t>(c.upper));
        } else {
            write16(board, 0x5000, static_cast<uint16_t>(c.lower));
            write16(board, 0x5002, static_cast<uint16_t>(c.upper));
        }
        cpu->a[0] = 0x5000;
        if (c.ext & 0x8000)
            cpu->a[1] = c.value;
        else
            cpu->d[0] = c.value;
        execute();
        EXPECT_EQ(cpu->sr & (srZ | srC), c.flags) << std::hex << c.value;
        EXPECT_EQ(cpu->pc, c.traps ? 0x6018u : at + 4) << std::hex << c.value;
    }
}

// ---- address-consuming instructions with a register operand ----------------------------

namespace {

// JMP, JSR, LEA, MOVEM and CMP2/CHK2 need the address of their operand. A
// word whose operand field names Dn or An (data run as code) has none: the
// instruction does nothing but step past its words, as for the other modes
// these instructions cannot use. It must never take the address the previous
// instruction left behind (MOVE.W D0,($2468).W here).
struct NoAddressCase {
    const char* what;
    std::vector<uint16_t> words;
    bool cpu32Only;
};

const NoAddressCase noAddressCases[] = {
    {"JMP A1", {0x4EC9}, false},
    {"JSR D0", {0x4E80}, false},
    {"LEA D1,A0", {0x41C1}, false},
    {"MOVEM.W D1,D1", {0x4C81, 0x0002}, false},
    {"MOVEM.L D2,A0", {0x48C8, 0x0004}, false},
    {"CMP2.W D0,D1", {0x02C0, 0x1000}, true},
    {"CHK2.L A1,D1", {0x04C9, 0x1800}, true},
};

void checkNoAddress(M68kBoard& b, const NoAddressCase& c)
{
    prepare(b);
    Cpu68k* s = b.cpu;
    s->a[0] = 0x2000;
    s->a[1] = 0x2222;
    s->d[0] = 0x1234;
    s->d[1] = 0x00011234;
    s->d[2] = 0xCAFEBABE;
    for (uint32_t a = 0x2460; a < 0x2470; ++a)
        write8(b.board, a, 0);
    b.code(at, {0x31C0, 0x2468}); // MOVE.W D0,($2468).W
    uint32_t p = at + 4;
    for (uint16_t w : c.words) {
        write16(b.board, p, w);
        p += 2;
    }
    b.execute();
    ASSERT_EQ(s->ea, 0x2468u) << c.what;
    const Cpu68k before = *s;
    std::vector<uint8_t> memory;
    for (uint32_t a = 0x2460; a < 0x2470; ++a)
        memory.push_back(b.peek(a));

    b.execute();
    EXPECT_EQ(s->pc, p) << c.what;
    EXPECT_EQ(s->sr, before.sr) << c.what;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s->d[i], before.d[i]) << c.what << " D" << i;
        EXPECT_EQ(s->a[i], before.a[i]) << c.what << " A" << i;
    }
    for (uint32_t a = 0x2460; a < 0x2470; ++a)
        EXPECT_EQ(b.peek(a), memory[a - 0x2460]) << c.what << " at " << std::hex << a;
}

} // namespace

TEST_F(SkerryBoard, RegisterOperandsGiveNoAddress)
{
    for (const NoAddressCase& c : noAddressCases)
        if (!c.cpu32Only)
            checkNoAddress(*this, c);
}

TEST_F(BraeBoard, RegisterOperandsGiveNoAddress)
{
    for (const NoAddressCase& c : noAddressCases)
        checkNoAddress(*this, c);
}
