// Cortex-M4 exceptions and faults: an assembled program that takes SVC,
// PendSV, SysTick and nested, held back and tail-chained interrupts (loaded
// as ELF and as S-records), the stack frames (PSP, alignment padding,
// floating-point context), and every fault raised in both catch modes with
// the report texts the host receives.
#include "cairn_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t vectors = 0x2001C000;
constexpr uint32_t logCount = 0x2001B000;
constexpr uint32_t logStart = 0x2001B004;

std::vector<uint32_t> readLog(CairnBoard& b)
{
    std::vector<uint32_t> out;
    const uint32_t n = b.peek32(logCount);
    for (uint32_t i = 0; i < n && i < 64; ++i)
        out.push_back(b.peek32(logStart + 4 * i));
    return out;
}

class ExceptionProgram : public CairnBoard, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExceptionProgram, TakesNestsChainsAndReturns)
{
    const std::string path = std::string(CM4_PROGRAMS_DIR) + "/" + GetParam();
    ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1);
    board->restart(board);
    ASSERT_TRUE(runToBreakpoint(100000));
    const std::vector<uint32_t> expected = {
        1,
        0x105, 0xFFFFFFF9,      // SVC #5 from Thread mode on MSP
        14, 0xFFFFFFF9,         // PendSV
        15, 0xFFFFFFF9,         // SysTick
        16, 0xFFFFFFF9,         // IRQ0 ...
        17, 0xFFFFFFF1,         // ... preempted by IRQ1 (priority 0x40 before 0x80)
        16,                     // IRQ0 runs on as the active exception
        18, 0xFFFFFFF9,         // IRQ2 (0xC0) waited and is chained to IRQ0's return
        0x30,                   // PRIMASK holds IRQ2 and IRQ3
        18, 0xFFFFFFF9,         // released together: the lower number first,
        19, 0xFFFFFFF9,         // the other chained with the same return
        0x40,                   // BASEPRI 0xC0 holds IRQ3
        19, 0xFFFFFFF9,
        0x106, 0xFFFFFFFD,      // SVC #6 from Thread mode on PSP
        2, 0x20018000,          // back on PSP, balanced
        0xDD,
    };
    EXPECT_EQ(readLog(*this), expected);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, 0u);
    EXPECT_EQ(cpu->handler_mode, 0);
    EXPECT_EQ(reg(13), 0x2001C000u);
    EXPECT_EQ(cpu->sys->scb.icsr & 0x1FF, 0u);
    EXPECT_TRUE(host().texts.empty());
}

TEST_P(ExceptionProgram, CatchModeTwoAnnouncesEveryInterrupt)
{
    const std::string path = std::string(CM4_PROGRAMS_DIR) + "/" + GetParam();
    ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1);
    board->restart(board);
    board->catch_mode = 2;
    ASSERT_TRUE(runToBreakpoint(100000));
    // IRQ0, IRQ1, IRQ2, IRQ2, IRQ3, IRQ3; system exceptions are not announced.
    ASSERT_EQ(host().texts.size(), 6u);
    EXPECT_EQ(host().halts, 6);
    EXPECT_EQ(host().texts[0].rfind("Interrupt (0) at: 0x2000", 0), 0u) << host().texts[0];
    EXPECT_EQ(host().texts[1].rfind("Interrupt (1) at: 0x2000", 0), 0u) << host().texts[1];
    EXPECT_EQ(host().texts[5].rfind("Interrupt (3) at: 0x2000", 0), 0u) << host().texts[5];
    EXPECT_EQ(host().captions[0], "Exception Handler");
}

INSTANTIATE_TEST_SUITE_P(Cairn, ExceptionProgram, ::testing::Values("exceptions.elf", "exceptions.S19"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(11) == "elf" ? std::string("Elf") : std::string("SRecords");
                         });

// ---- faults ----------------------------------------------------------------------

struct Fault {
    const char* name;
    const char* code;
    const char* setup;
    const char* message; // with catch mode 1
    int vector;          // with catch mode 0 and the fault enabled
    uint32_t cfsr;
};

const Fault faults[] = {
    {"Unaligned", "6808", "R1=20000401 CCR=218", "USAGE FAULT at: 0x20000100, UNALIGNED", 6, 1u << 24},
    {"DivideByZero", "FB91 F0F2", "R1=5 R2=0 CCR=218", "USAGE FAULT at: 0x20000100, DIVBYZERO", 6, 1u << 25},
    {"Undefined", "DE01", "", "USAGE FAULT at: 0x20000100, UNDEFINSTR", 6, 1u << 16},
    {"UndefinedWide", "FB10 F001", "", "USAGE FAULT at: 0x20000100, UNDEFINSTR", 6, 1u << 16},
    {"InvalidState", "4708", "R1=20000200", "USAGE FAULT at: 0x20000100, INVSTATE", 6, 1u << 17},
    {"NoCoprocessor", "EE30 0A81", "CPACR=0", "USAGE FAULT at: 0x20000100, NOCP", 6, 1u << 19},
    {"PreciseBusError", "6808", "R1=60000000", "BUS FAULT at: 0x20000100, PRECISERR", 5, 1u << 9},
    {"ReturnInThreadMode", "4770", "LR=FFFFFFF9", "MPU FAULT at: 0x20000100, IACCVIOL", 4, 0},
};

class Faults : public CairnBoard, public ::testing::WithParamInterface<Fault> {
protected:
    void prepare()
    {
        code(0x20000100, GetParam().code);
        apply(GetParam().setup);
        for (uint32_t n = 3; n <= 6; ++n)
            poke32(vectors + 4 * n, 0x20000401 + 0x10 * n);
    }
};

TEST_P(Faults, CatchModeHaltsWithTheReport)
{
    board->catch_mode = 1;
    prepare();
    step();
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], GetParam().message);
    EXPECT_EQ(host().captions[0], "Exception Handler");
    EXPECT_EQ(host().halts, 1);
    EXPECT_EQ(reg(15), 0x20000100u); // resuming executes it again
    EXPECT_EQ(cpu->handler_mode, 0);
    EXPECT_EQ(cpu->sys->scb.cfsr, 0u);
}

TEST_P(Faults, VectoredToTheEnabledHandler)
{
    board->catch_mode = 0;
    prepare();
    const uint32_t sp = reg(13);
    step();
    EXPECT_TRUE(host().texts.empty());
    EXPECT_EQ(reg(15), 0x20000400u + 0x10u * GetParam().vector);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, static_cast<uint32_t>(GetParam().vector));
    EXPECT_EQ(cpu->sys->scb.cfsr, GetParam().cfsr);
    EXPECT_EQ(peek32(sp - 32 + 24), 0x20000100u); // the faulting instruction is stacked
}

TEST_P(Faults, DisabledFaultBecomesHardFault)
{
    board->catch_mode = 0;
    prepare();
    cpu->sys->scb.shcsr = 0;
    step();
    EXPECT_EQ(reg(15), 0x20000430u);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, 3u);
}

INSTANTIATE_TEST_SUITE_P(Cairn, Faults, ::testing::ValuesIn(faults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// ---- entry, return and the frames ----------------------------------------------------

using Frames = CairnBoard;

TEST_F(Frames, ProcessStackFrameAndReturnToThreadMode)
{
    poke32(vectors + 4 * 11, 0x20000301);
    code(0x20000300, "4770");     // SVC handler: BX LR
    code(0x20000100, "DF01 BF00"); // SVC #1; NOP
    apply("PSP=20008000 CONTROL=2 R0=11 R12=CC LR=20000501");
    step();
    EXPECT_EQ(check("PC=20000300 LR=FFFFFFFD PSP=20007FE0 MSP=2001C000 R0=11"), "");
    EXPECT_EQ(check("M20007FE0=11 M20007FF0=CC M20007FF4=20000501 M20007FF8=20000102 M20007FFC=01000000"), "");
    EXPECT_EQ(cpu->handler_mode, 1);
    EXPECT_EQ(reg(13), 0x2001C000u); // Handler mode runs on MSP
    reg(0, 0);
    step();
    EXPECT_EQ(check("PC=20000102 PSP=20008000 SP=20008000 R0=11 LR=20000501 CONTROL=2"), "");
    EXPECT_EQ(cpu->handler_mode, 0);
}

TEST_F(Frames, AlignmentPaddingIsPushedAndPopped)
{
    poke32(vectors + 4 * 11, 0x20000301);
    code(0x20000300, "4770");
    code(0x20000100, "DF01");
    apply("SP=20001004 XPSR=81000000");
    step();
    EXPECT_EQ(reg(13), 0x20001004u - 36);
    EXPECT_EQ(peek32(0x20001004u - 36 + 28), 0x81000200u); // stacked xPSR says: padded
    step();
    EXPECT_EQ(check("SP=20001004 XPSR=81000000 PC=20000102"), "");
}

TEST_F(Frames, FloatingPointContextFrame)
{
    poke32(vectors + 4 * 11, 0x20000301);
    code(0x20000300, "EEB0 0A00 4770"); // VMOV.F32 S0, #2.0; BX LR
    code(0x20000100, "DF01");
    apply("SP=20001000 CONTROL=4 S0=3F800000 S15=12345678 FPSCR=80000000");
    step();
    EXPECT_EQ(reg(14), 0xFFFFFFE9u);
    EXPECT_EQ(reg(13), 0x20001000u - 104); // 8 + 18 words, SP stays 8-aligned
    EXPECT_EQ(peek32(0x20001000u - 104 + 32), 0x3F800000u); // S0
    EXPECT_EQ(peek32(0x20001000u - 104 + 32 + 60), 0x12345678u); // S15
    EXPECT_EQ(peek32(0x20001000u - 104 + 32 + 64), 0x80000000u); // FPSCR
    EXPECT_EQ(reg(armRegCONTROL) & 4, 0u);
    step();
    step();
    EXPECT_EQ(check("SP=20001000 S0=3F800000 FPSCR=80000000 PC=20000102 CONTROL=4"), "");
}

TEST_F(Frames, TailChainKeepsTheFirstReturn)
{
    // PendSV (priority 0xF0) pended inside an SVC handler is chained to its return.
    poke32(vectors + 4 * 11, 0x20000301);
    poke32(vectors + 4 * 14, 0x20000341);
    poke32(0xE000ED20, 0x00F00000);
    code(0x20000340, "4770");
    code(0x20000300, "6008 4770"); // STR R0, [R1]; BX LR
    code(0x20000100, "DF01 BF00");
    apply("R0=10000000 R1=E000ED04");
    step(); // SVC
    step(); // pend PendSV: its priority does not beat SVC's 0
    EXPECT_EQ(reg(15), 0x20000302u);
    step(); // return chains into PendSV without unstacking
    EXPECT_EQ(reg(15), 0x20000340u);
    EXPECT_EQ(reg(14), 0xFFFFFFF9u);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, 14u);
    step();
    EXPECT_EQ(check("PC=20000102 SP=2001C000"), "");
    EXPECT_EQ(cpu->handler_mode, 0);
}

TEST_F(Frames, PendingFieldsAfterEntry)
{
    // SysTick pending while IRQ 5 is entered.
    poke32(vectors + 4 * 21, 0x20000301);
    code(0x20000300, "BF00");
    code(0x20000100, "BF00");
    poke32(0xE000ED20, 0xF0000000); // SysTick at the lowest priority
    poke32(0xE000E100, 1u << 5);
    armm4SetPending(board, 15);
    armm4SetPending(board, 21);
    EXPECT_EQ(armm4PendingException(board), 21);
    step();
    const uint32_t icsr = cpu->sys->scb.icsr;
    EXPECT_EQ(icsr & 0x1FF, 21u);
    EXPECT_NE(icsr & (1u << 22), 0u);
    EXPECT_EQ((icsr >> 12) & 0x7F, 15u);
    EXPECT_EQ(NVICoperation(&cpu->sys->nvic, nvicIABR, 5, nvicTestBit), 1);
}

TEST_F(Frames, NmiIsTakenWhateverThePriorities)
{
    poke32(vectors + 4 * 2, 0x20000301);
    code(0x20000100, "BF00");
    reg(armRegPRIMASK, 1);
    armm4SetPending(board, 2);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(reg(15), 0x20000300u);
    EXPECT_EQ(cpu->sys->scb.icsr & 0x1FF, 2u);
    EXPECT_EQ(cpu->sys->scb.icsr & icsrNmiPendSet, 0u);
}

TEST_F(Frames, PriorityOfExceptionNumbers)
{
    EXPECT_EQ(get_priority(board, 0), 255);
    EXPECT_EQ(get_priority(board, 2), -2);
    EXPECT_EQ(get_priority(board, 3), -1);
    cpu->sys->nvic.ip[0] = 0x50;
    EXPECT_EQ(get_priority(board, 16), 5);
    reg(armRegBASEPRI, 0x60);
    EXPECT_EQ(get_priority(board, 0), 6);
}

TEST_F(Frames, HardFaultReportsAndVectors)
{
    board->catch_mode = 1;
    poke32(vectors + 4 * 3, 0x20000301);
    code(0x20000100, "BF00");
    cpu->npc = cpu->pc = 0x20000100;
    hard_fault_arm_m4(board, armFORCED);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "HARD FAULT at: 0x20000100, FORCED");
    EXPECT_EQ(reg(15), 0x20000300u);
}

TEST_F(Frames, PeripheralRaisesUnalignedOnTheSelectedBoard)
{
    board->catch_mode = 1;
    cpu->pc = 0x20000120;
    usage_fault_arm(armUNALIGNED);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "USAGE FAULT at: 0x20000120, UNALIGNED");
}

} // namespace
