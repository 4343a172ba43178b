// Cortex-M4 core: single instructions whose results are easy to get wrong
// (flags of the 16-bit encodings, IT blocks, PC as an operand, loads and
// stores, saturation, division, special registers, floating point), and the
// step's frame (goto break, sleep, cycles, results).
#include "cairn_fixture.h"

namespace {

// The table's strings repeat this address in their PC-relative expectations, such as 20000104 for
// at + 4, so moving it means changing those strings too.
constexpr uint32_t at = 0x20000100;

// One row of the table. before is read by apply() and after by check(); a register or memory word
// that after does not name is not compared.
struct Case {
    const char* name;
    const char* code;   // halfwords at 0x20000100
    const char* before; // register and memory settings
    const char* after;  // expected values after one step
    // In the table this is the instruction's length in bytes, 2 or 4. The Step tests below show 1
    // for steps that execute no instruction.
    int32_t result;     // the step's result
};

// Every row runs as its own test with a newly built fixture and a restarted board, so rows do not
// depend on their order.
class Core : public CairnBoard, public ::testing::WithParamInterface<Case> {};

TEST_P(Core, OneStep)
{
    const Case& c = GetParam();
    // The code is placed before the settings are applied, so a row may override PC.
    // LdrLiteralMisaligned does, to start at 20000102.
    code(at, c.code);
    apply(c.before);
    EXPECT_EQ(step(), c.result);
    EXPECT_EQ(check(c.after), "");
}

// Flags: 7FFFFFFF + 1 gives 80000000, setting N and V without a carry, so 1001; 0 - 1 borrows,
// which clears C and leaves 1000. XPSR=41000800 means Z set, Thumb state and one IT slot left with
// condition EQ. The misaligned literal load adds 4 to 20000102 and rounds 20000106 down to
// 20000104. TbbForward reads table byte 2, which is 3, and branches 6 bytes past 20000104. The
// unaligned trap reads vector 6 at 2001C000 + 24.
const Case cases[] = {
    // 16-bit flags.
    {"AddsOverflow", "1840", "R0=7FFFFFFF R1=1 NZCV=0000", "R0=80000000 NZCV=1001", 2},
    {"AddsCarryZero", "1840", "R0=FFFFFFFF R1=1 NZCV=0000", "R0=0 NZCV=0110", 2},
    {"CmpEqual", "4288", "R0=1 R1=1 NZCV=0000", "NZCV=0110", 2},
    {"CmpBorrow", "4288", "R0=0 R1=1 NZCV=0010", "NZCV=1000", 2},
    {"CmnNoCarry", "42C8", "R0=1 R1=1 NZCV=0010", "NZCV=0000", 2},
    {"CmnCarryZero", "42C8", "R0=FFFFFFFF R1=1 NZCV=0000", "NZCV=0110", 2},
    {"NegsZero", "4248", "R1=0 R0=5 NZCV=0000", "R0=0 NZCV=0110", 2},
    {"NegsMinimum", "4248", "R1=80000000 NZCV=0000", "R0=80000000 NZCV=1001", 2},
    {"HighAddKeepsFlags", "4408", "R0=FFFFFFFF R1=1 NZCV=0101", "R0=0 NZCV=0101", 2},
    {"HighAddToSp", "448D", "SP=20001000 R1=10", "SP=20001010", 2},
    {"TstKeepsCarry", "4208", "R0=F0 R1=F NZCV=0011", "NZCV=0111", 2},
    {"MovsRegKeepsCarry", "0008", "R1=80000000 NZCV=0010", "R0=80000000 NZCV=1010", 2},
    {"LslsRegisterSetsCarry", "4088", "R0=80000001 R1=1 NZCV=0000", "R0=2 NZCV=0010", 2},
    {"LslsRegisterByZeroKeepsCarry", "4088", "R0=5 R1=0 NZCV=0010", "R0=5 NZCV=0010", 2},
    {"LsrsRegisterBy32", "40C8", "R0=80000000 R1=20 NZCV=0000", "R0=0 NZCV=0110", 2},
    {"LsrsRegisterBy33", "40C8", "R0=80000000 R1=21 NZCV=0000", "R0=0 NZCV=0100", 2},
    {"AsrsRegisterBy40", "4108", "R0=80000000 R1=28 NZCV=0000", "R0=FFFFFFFF NZCV=1010", 2},
    {"RorsRegisterBy32", "41C8", "R0=80000001 R1=20 NZCV=0000", "R0=80000001 NZCV=1010", 2},
    {"LsrImmediate32", "0808", "R1=80000000 NZCV=0000", "R0=0 NZCV=0110", 2},
    {"MulsSetsNZOnly", "4348", "R0=3 R1=FFFFFFFF NZCV=0011", "R0=FFFFFFFD NZCV=1011", 2},
    {"AdcsCarryIn", "4148", "R0=1 R1=1 NZCV=0010", "R0=3 NZCV=0000", 2},
    {"SbcsBorrowIn", "4188", "R0=5 R1=2 NZCV=0000", "R0=2 NZCV=0010", 2},
    // Inside an IT block flags are left alone; CMP always sets them.
    {"AddsInsideIt", "1840", "R0=1 R1=1 XPSR=41000800", "R0=2 NZCV=0100 XPSR=41000000", 2},
    {"CmpInsideIt", "4288", "R0=1 R1=2 XPSR=41000800", "NZCV=1000", 2},
    // PC as an operand reads the instruction's address plus 4.
    {"MovFromPc", "4678", "", "R0=20000104", 2},
    {"AddPcRegister", "4487", "R0=10", "PC=20000114", 2},
    {"MovPcClearsBit0", "4687", "R0=20000201", "PC=20000200", 2},
    {"AdrAligned", "A001", "", "R0=20000108", 2},
    {"LdrLiteralMisaligned", "BF00 4800", "PC=20000102 M20000104=11223344", "R0=11223344", 2},
    // Loads and stores.
    {"LdrshSignExtends", "5E88", "R1=20000400 R2=0 M20000400=8001", "R0=FFFF8001", 2},
    {"LdrsbSignExtends", "5688", "R1=20000400 R2=1 M20000400=8000", "R0=FFFFFF80", 2},
    {"LdmiaBaseInListNoWriteBack", "C803", "R0=20000400 M20000400=AA M20000404=BB", "R0=AA R1=BB", 2},
    {"StmiaWritesBack", "C104", "R1=20000400 R2=5 M20000400=0", "R1=20000404 M20000400=5", 2},
    {"StmiaBaseLowestStoresOriginal", "C106", "R1=20000400 R2=5", "R1=20000408 M20000400=20000400 M20000404=5", 2},
    {"PushPop", "B503", "SP=20001000 R0=1 R1=2 LR=3", "SP=20000FF4 M20000FF4=1 M20000FF8=2 M20000FFC=3", 2},
    {"UnalignedTrapVectors", "6808", "R1=20000401 R0=7 CCR=218 M2001C018=20000301", "R0=7 PC=20000300 CFSR=1000000", 2},
    {"UnalignedAllowed", "6808", "R1=20000401 R0=7 CCR=200 M20000400=44332211 M20000404=55", "R0=55443322", 2},
    // Extends and reversals.
    {"Sxtb", "B248", "R1=1234F680", "R0=FFFFFF80", 2},
    {"Uxth", "B288", "R1=1234F680", "R0=F680", 2},
    {"Rev16", "BA48", "R1=11223344", "R0=22114433", 2},
    {"Revsh", "BAC8", "R1=1234F680", "R0=FFFF80F6", 2},
    // 32-bit data processing.
    {"MovsWideSetsNZ", "F05F 4000", "NZCV=0010", "R0=80000000 NZCV=1010", 4},
    {"AndsUnrotatedKeepsCarry", "F011 00FF", "R1=180 NZCV=0010", "R0=80 NZCV=0010", 4},
    {"AndsRotatedSetsCarry", "F011 4000", "R1=80000000 NZCV=0000", "R0=80000000 NZCV=1010", 4},
    {"ThumbExpandRotation8", "F04F 407F", "", "R0=FF000000", 4},
    {"Addw", "F201 1023", "R1=1000", "R0=1123", 4},
    {"AdrWide", "F20F 0004", "", "R0=20000108", 4},
    {"LslsWideRegisterSetsFlags", "FA11 F002", "R1=80000000 R2=1 NZCV=0000", "R0=0 NZCV=0110", 4},
    {"LslWideImmediate", "EA5F 00C1", "R1=20000000 NZCV=0000", "R0=0 NZCV=0110", 4},
    {"RsbsWide", "EBD1 0002", "R1=1 R2=80000000 NZCV=0000", "R0=7FFFFFFF NZCV=0011", 4},
    {"UdivSeven", "FBB1 F0F2", "R1=7 R2=2", "R0=3", 4},
    {"SdivNegative", "FB91 F0F2", "R1=FFFFFFF9 R2=2", "R0=FFFFFFFD", 4},
    {"SdivOverflow", "FB91 F0F2", "R1=80000000 R2=FFFFFFFF", "R0=80000000", 4},
    {"SdivByZeroGivesZero", "FB91 F0F2", "R1=5 R2=0 R0=7 CCR=200", "R0=0", 4},
    {"Smull", "FB81 0102", "R1=FFFFFFFF R2=2", "R0=FFFFFFFE R1=FFFFFFFF", 4},
    {"Umaal", "FBE2 0163", "R0=1 R1=2 R2=FFFFFFFF R3=FFFFFFFF", "R0=4 R1=FFFFFFFE", 4},
    {"Mls", "FB01 3012", "R1=3 R2=4 R3=20", "R0=14", 4},
    {"ClzZero", "FAB1 F081", "R1=0", "R0=20", 4},
    {"ClzOne", "FAB1 F081", "R1=1", "R0=1F", 4},
    {"Uxtb16", "FA3F F081", "R1=12345678", "R0=340078", 4},
    {"UxtbRotated", "FA5F F091", "R1=12345678", "R0=56", 4},
    {"SxtahRotated", "FA02 F0A1", "R1=80001234 R2=10", "R0=FFFF8010", 4},
    {"Ssat8", "F301 0007", "R1=12C", "R0=7F NZCV=0000", 4},
    {"SsatNegative", "F301 0007", "R1=FFFFFE00", "R0=FFFFFF80", 4},
    {"SsatShifted", "F301 0087", "R1=100", "R0=7F", 4},
    {"UsatNegative", "F381 0008", "R1=FFFFFFFF", "R0=0", 4},
    {"Usat8", "F381 0008", "R1=12C", "R0=FF", 4},
    {"UsatSetsQ", "F381 0008", "R1=12C XPSR=01000000", "XPSR=09000000", 4},
    {"Sbfx", "F341 1003", "R1=F0", "R0=FFFFFFFF", 4},
    {"Ubfx", "F3C1 1003", "R1=F0", "R0=F", 4},
    {"Bfi", "F361 1007", "R0=FFFFFFFF R1=0", "R0=FFFFFF0F", 4},
    {"Bfc", "F36F 1007", "R0=FFFFFFFF", "R0=FFFFFF0F", 4},
    {"Movt", "F2C1 2034", "R0=5678", "R0=12345678", 4},
    {"LdrexOffset", "E851 0F01", "R1=20000400 M20000404=77", "R0=77", 4},
    {"StrexOffset", "E841 2301", "R1=20000400 R2=99 R3=5", "R3=0 M20000404=99", 4},
    {"LdrdPreIndexedWriteBack", "E9F1 2302", "R1=20000400 M20000408=A M2000040C=B", "R2=A R3=B R1=20000408", 4},
    {"StrPostIndexed", "F841 0B04", "R1=20000400 R0=5", "M20000400=5 R1=20000404", 4},
    {"LdrbNegativeOffset", "F811 0C01", "R1=20000401 M20000400=AB", "R0=AB", 4},
    {"LdrRegisterShifted", "F851 0022", "R1=20000400 R2=1 M20000404=66", "R0=66", 4},
    {"TbbForward", "E8DF F000", "R0=2 M20000104=00030000", "PC=2000010A", 4},
    {"Ldmdb", "E911 000C", "R1=20000408 M20000400=1 M20000404=2", "R2=1 R3=2 R1=20000408", 4},
    {"PushWide", "E92D 5000", "SP=20001000 R12=C LR=E", "SP=20000FF8 M20000FF8=C M20000FFC=E", 4},
    // Special registers.
    {"MrsApsrWholeRegister", "F3EF 8000", "R0=FFFFFFFF XPSR=A1000000", "R0=A0000000", 4},
    {"MrsIpsr", "F3EF 8005", "R0=FFFFFFFF XPSR=01000003", "R0=3", 4},
    {"MsrApsrNzcvqg", "F380 8C00", "R0=F80F0000 XPSR=01000000", "XPSR=F90F0000", 4},
    {"MsrApsrGOnly", "F380 8400", "R0=F80F0000 XPSR=01000000", "XPSR=010F0000", 4},
    {"MsrPrimaskUnprivileged", "F380 8810", "R0=1 CONTROL=1", "PRIMASK=0 PC=20000104", 4},
    {"MsrBasepriMax", "F380 8812", "R0=40 BASEPRI=80", "BASEPRI=40", 4},
    {"CpsidI", "B672", "PRIMASK=0", "PRIMASK=1", 2},
    {"MsrControlSwitchesToPsp", "F380 8814", "R0=2 SP=20001000 PSP=20000800", "SP=20000800 MSP=20001000", 4},
    // Floating point.
    {"Vadd", "EE30 0A81", "S1=3F800000 S2=40000000 FPSCR=0", "S0=40400000 FPSCR=0", 4},
    {"VmulOverflow", "EE20 0A81", "S1=7F61ED66 S2=41200000 FPSCR=0", "S0=7F800000 FPSCR=14", 4},
    {"VdivByZero", "EE80 0A81", "S1=3F800000 S2=0 FPSCR=0", "S0=7F800000 FPSCR=2", 4},
    {"VcmpLess", "EEB4 0A60", "S0=3F800000 S1=40000000", "FPSCR=80000000", 4},
    {"VcmpZeroes", "EEB4 0A60", "S0=80000000 S1=0", "FPSCR=60000000", 4},
    {"VcmpNaN", "EEB4 0A60", "S0=7FC00000 S1=0", "FPSCR=30000000", 4},
    {"VmrsToFlags", "EEF1 FA10", "FPSCR=80000000 NZCV=0000", "NZCV=1000", 4},
    {"VcvtSignedTruncates", "EEBD 0AC0", "S0=C0200000", "S0=FFFFFFFE", 4},
    {"VcvtUnsignedNegative", "EEBC 0AC0", "S0=C0200000", "S0=0", 4},
    {"VcvtSignedNaN", "EEBD 0AC0", "S0=7FC00000", "S0=0", 4},
    {"VcvtSignedSaturates", "EEBD 0AC0", "S0=4F800000", "S0=7FFFFFFF", 4},
    {"VcvtUnsignedSaturates", "EEBC 0AC0", "S0=4F800000", "S0=FFFFFFFF", 4},
    {"VcvtRoundsToNearest", "EEBD 0A40", "S0=40200000", "S0=2", 4},
    {"VcvtFromSigned", "EEB8 0AC0", "S0=FFFFFFFE", "S0=C0000000", 4},
    {"VmovImmediate", "EEB7 0A00", "", "S0=3F800000", 4},
    {"VmovTwoSingles", "EC51 0A11", "S2=11 S3=22", "R0=11 R1=22", 4},
    {"VmovDoubleFromCore", "EC41 0B11", "R0=33 R1=44", "S2=33 S3=44", 4},
    {"VsqrtNegative", "EEB1 0AC0", "S0=BF800000", "S0=7FC00000", 4},
    {"VnegSignOnly", "EEB1 0A40", "S0=7FC00000", "S0=FFC00000", 4},
    {"Vldr", "ED91 0A01", "R1=20000400 M20000404=3F800000", "S0=3F800000", 4},
    {"Vpush", "ED2D 8A02", "SP=20001000 S16=1 S17=2", "SP=20000FF8 M20000FF8=1 M20000FFC=2", 4},
    {"VmrsUnprivileged", "EEF1 0A10", "FPSCR=80000000 CONTROL=1 CPACR=F00000", "R0=80000000", 4},
};

// The row's name becomes the last part of the test name, so names must be unique and use only
// characters the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Cairn, Core, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- the step's frame ---------------------------------------------------------

using Step = CairnBoard;

TEST_F(Step, GotoBreakStopsOnceThenExecutes)
{
    code(0x20000100, "2005"); // MOVS R0, #5
    board->goto_break = 1;
    board->goto_address = 0x20000100;
    // The first step only stops: it disarms the goto, sets break_hit and leaves PC on the
    // instruction. Because the goto is disarmed, the second step executes MOVS instead of stopping
    // there again.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(board->goto_break, 0);
    EXPECT_EQ(board->break_hit, 1);
    EXPECT_EQ(reg(15), 0x20000100u);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(reg(0), 5u);
}

TEST_F(Step, ItBlockExecutesAndSkipsByCondition)
{
    // ITETE EQ: MOVEQ R0,#1; MOVNE R1,#1; MOVEQ R2,#1; ADD.W R3,R3,#1 (NE)
    code(0x20000100, "BF0B 2001 2101 2201 F103 0301 2405");
    // With Z set the EQ slots, first and third, execute, and the NE slots are skipped.
    apply("NZCV=0100 R0=0 R1=0 R2=0 R3=0");
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(board->cycles, 0u); // IT costs nothing
    step();
    step();
    step();
    // A skipped instruction still reports its own length, so PC moves by 4 here and ends at
    // 2000010C: 2 for IT, three times 2, then 4.
    EXPECT_EQ(step(), 4); // skipped 32-bit instruction
    // cycles holds the cost of the last step and is not a running total; a skipped instruction
    // costs one.
    EXPECT_EQ(board->cycles, 1u);
    EXPECT_EQ(check("R0=1 R1=0 R2=1 R3=0 PC=2000010C"), "");
    // All four slots are used up, so the MOVS R4 that follows executes unconditionally.
    EXPECT_EQ(reg(armRegXPSR) & armITMask, 0u);
    step();
    EXPECT_EQ(reg(4), 5u);
}

TEST_F(Step, CyclesOfHintsAndSleep)
{
    code(0x20000100, "BF00 BF30 BF00");
    step();
    EXPECT_EQ(board->cycles, 0u); // NOP
    EXPECT_EQ(step(), 2);         // WFI
    EXPECT_EQ(board->cycles, 1u);
    EXPECT_EQ(cpu->sleeping, 1);
    // While asleep a step executes nothing, returns 1 and counts 100 cycles. PC already points
    // past WFI, at the second NOP.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(board->cycles, 100u);
    EXPECT_EQ(reg(15), 0x20000104u);
}

TEST_F(Step, SleepEndsWhenAnInterruptIsTaken)
{
    code(0x20000100, "BF30 BF00");
    // The vector table lies at 2001C000 after a restart, with four bytes per exception number. Bit
    // 0 of the entry selects Thumb state and is not part of the address, so the handler starts at
    // 20000300.
    poke32(0x2001C000 + 4 * 14, 0x20000301); // PendSV vector
    step();
    step();
    EXPECT_EQ(cpu->sleeping, 1);
    poke32(0xE000ED04, 0x10000000); // PENDSVSET
    // This step only wakes the core and enters the exception: PC is on the handler's first
    // instruction, which has not executed yet.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(cpu->sleeping, 0);
    EXPECT_EQ(reg(15), 0x20000300u);
}

TEST_F(Step, UnpredictableReportedWithCatchMode)
{
    // With catch_mode set to 1 the core reports the problem through the host's message hook and
    // leaves PC on the instruction.
    board->catch_mode = 1;
    code(0x20000100, "BF08 D000"); // IT EQ; BEQ inside the block
    apply("NZCV=0100");
    step();
    EXPECT_EQ(step(), 1);
    // IT itself completed, so PC is on the branch at 20000102 and the message names that address.
    EXPECT_EQ(reg(15), 0x20000102u);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "UNPREDICTABLE at: 0x20000102, ");
    EXPECT_EQ(board->break_hit, 1);
}

TEST_F(Step, FetchOutsideMemoryIsAnInstructionBusError)
{
    board->catch_mode = 1;
    // Nothing is mapped at 60000000, so the fetch itself fails and there is no instruction to
    // decode. The step still returns 2 and charges 20 cycles.
    reg(15, 0x60000000);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(board->cycles, 20u);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "BUS FAULT at: 0x60000000, IBUSERR");
    // Faults caught for the user carry this caption; the unimplemented instruction further down
    // uses a different one.
    EXPECT_EQ(host().captions[0], "Exception Handler");
}

TEST_F(Step, FailedStoreLeavesPcOnTheStore)
{
    board->catch_mode = 1;
    code(0x20000100, "8008"); // STRH R0, [R1]
    reg(1, 0x60000000);
    step();
    // PC must not advance past a failed store, so that the message and the stopped position both
    // point at the instruction that caused the fault.
    EXPECT_EQ(reg(15), 0x20000100u);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "BUS FAULT at: 0x20000100, PRECISERR");
}

TEST_F(Step, UnimplementedFloatingPointHaltsAndContinues)
{
    // Even with catch_mode off, an instruction the simulator lacks is reported and the host is
    // halted. The step then completes normally with PC moved past the 4 bytes, so execution can go
    // on.
    board->catch_mode = 0;
    code(0x20000100, "EE00 0A81"); // VMLA.F32 S0, S1, S2
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(reg(15), 0x20000104u);
    EXPECT_EQ(host().halts, 1);
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "Unimplemented instruction (VMLA) at: 0x20000100, ");
    EXPECT_EQ(host().captions[0], "Simulator exception");
}

TEST_F(Step, FloatingPointAccessFollowsCpacr)
{
    board->catch_mode = 1;
    code(0x20000100, "EE30 0A81");
    // CPACR holds two bits each for coprocessors 10 and 11, which are the floating-point unit.
    // Zero denies access, so VADD raises NOCP.
    cpu->cpacr = 0;
    step();
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "USAGE FAULT at: 0x20000100, NOCP");
    cpu->cpacr = 0x500000; // privileged access only
    // The failed step left PC on VADD, so this one executes the same instruction, now permitted
    // because the core is privileged.
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(host().texts.size(), 1u);
    // VADD has executed by now, so the code is placed again to bring PC back to it.
    code(0x20000100, "EE30 0A81");
    // Bit 0 of CONTROL makes thread mode unprivileged. With CPACR at 500000 access is then
    // refused, which adds a second message.
    reg(armRegCONTROL, 1);
    step();
    EXPECT_EQ(host().texts.size(), 2u);
}

TEST_F(Step, RegistersByNumber)
{
    reg(armRegPSP, 0x20000800);
    // Bit 1 of CONTROL selects the process stack, so register 13 now reads PSP while MSP keeps its
    // value from the restart.
    reg(armRegCONTROL, 2);
    EXPECT_EQ(reg(13), 0x20000800u);
    EXPECT_EQ(reg(armRegMSP), 0x2001C000u);
    reg(armRegCONTROL, 0xFF);
    // Only the three low bits of CONTROL can be set; the others read as zero.
    EXPECT_EQ(reg(armRegCONTROL), 7u);
    reg(armRegFPSCR, 0xFFFFFFFF);
    // Reserved bits of FPSCR do not keep ones written to them.
    EXPECT_EQ(reg(armRegFPSCR), 0xF7C0009Fu);
    // Reading number 20 leaves the low word of the caller's variable as it was and clears the
    // upper one: 1234567890 becomes 34567890. This is why the fixture's reg() starts its variable
    // at zero.
    uint64_t value = 0x1234567890ull;
    board->regread(board, 20, &value);
    EXPECT_EQ(value, 0x34567890ull);
}

TEST_F(Step, ResetReadsTheVectorTableAtZero)
{
    // Flash at 08000000 is also seen at address 0, where reset reads the initial stack pointer and
    // then the start address. Bit 0 of 08000101 goes into the Thumb bit of XPSR, leaving PC at
    // 08000100.
    poke32(0x08000000, 0x2001C000);
    poke32(0x08000004, 0x08000101);
    board->reset(board);
    EXPECT_EQ(check("MSP=2001C000 PC=08000100 XPSR=01000000 LR=FFFFFFFF"), "");
}

TEST_F(Step, RestartPreparesARamProgram)
{
    // An entry inside RAM makes restart set up for a RAM program. PC is expected at the start of
    // RAM, 20000000, and not at the entry itself.
    board->entry = 0x20000400;
    board->restart(board);
    EXPECT_EQ(check("PC=20000000 SP=2001C000 MSP=2001C000 CCR=218"), "");
    // The vector table offset register points at the table in RAM, which is where the other tests
    // write their handler addresses.
    EXPECT_EQ(peek32(0xE000ED08), 0x2001C000u);
    // Bits 16 to 18 enable the memory management, bus and usage faults, so each can reach its own
    // handler instead of escalating to a hard fault.
    EXPECT_EQ(peek32(0xE000ED24), 0x70000u);
    EXPECT_EQ(cpu->cpacr, 0x00F00000u);
    // Zero turns off the automatic saving of floating-point registers on exception entry.
    EXPECT_EQ(cpu->fpccr, 0u);
}

} // namespace

// ---- the device bus and the timers ------------------------------------------------------

#include "../boards/fake_devices.h"

namespace {

// As a member, bus is built after the base class has started the board and is destroyed before the
// base class stops the platform.
struct Devices : CairnBoard {
    FakeDeviceBus bus;
};

TEST_F(Devices, DisplayServicesGoToAnLcdModule)
{
    // The type's row is filled in before connect is called for that type.
    iosimtype[0] = {vudazLcd, 4, 2, "LC display"};
    FakeDevice* lcd = bus.connect(vudazLcd, 0x40021000, 0x10);
    ASSERT_NE(lcd, nullptr);
    // Four SVC instructions with the immediates F2, F3, F1 and F0.
    code(0x20000100, "DFF2 DFF3 DFF1 DFF0");
    apply("R0=103 R1=205");
    for (int i = 0; i < 4; ++i)
        step();
    // The board also sends port E's two bytes to the display after every
    // instruction (registers 0 and 1); the services are the offsets above.
    std::vector<int32_t> services;
    std::vector<uint32_t> values;
    for (size_t i = 0; i < lcd->outputOffsets.size(); ++i) {
        // Offsets below 10000 are the port bytes, so only the services are kept, in the order they
        // arrived.
        if (lcd->outputOffsets[i] >= 0x10000) {
            services.push_back(lcd->outputOffsets[i]);
            values.push_back(lcd->outputs[i]);
        }
    }
    ASSERT_EQ(services.size(), 4u);
    // The offset combines the service with the low bytes of R0 and R1: 103 and 205 give 03 and 05,
    // so F2 sends 30305 and F3 sends 40305. F1 and F0 send 20000 and 10000 with no operands.
    EXPECT_EQ(services[0], 0x30305);
    EXPECT_EQ(services[1], 0x40305);
    EXPECT_EQ(services[2], 0x20000);
    EXPECT_EQ(services[3], 0x10000);
    EXPECT_EQ(values[0], 0u);
    // PC has simply moved past the four instructions, so none of them entered the SVC handler.
    EXPECT_EQ(check("PC=20000108 R0=103 R1=205"), "");
}

TEST_F(Devices, DisplayServiceWithoutDisplayIsAnSvc)
{
    // Exception 11 is SVCall. With no display connected, the same DFF2 has to vector here like any
    // other SVC.
    poke32(0x2001C000 + 4 * 11, 0x20000301);
    code(0x20000100, "DFF2");
    step();
    EXPECT_EQ(reg(15), 0x20000300u);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, 11u);
}

// A device that requests an interrupt all the time, whatever its inputs.
struct IrqDevice : FakeDevice {
    int IsIrq() override { return 1; }
};

TEST_F(Devices, RequestingWindowStallsTheCoreWhileInterruptsAreOn)
{
    iosimtype[0] = {vudazFlipFlop, 1, 1, "IRQ flip-flop"};
    FakeDevice* device = bus.connect(vudazFlipFlop, 0x40020C00, 0x1);
    ASSERT_NE(device, nullptr);
    int link = 0;
    // Finds the link that connect made for the device. The loop has no end test, so it relies on
    // the device being present in iolinks.
    while (iolinks[link].window != device)
        ++link;
    static IrqDevice requesting;
    // Only the window pointer is exchanged; the rest of the link stays as connect set it.
    iolinks[link].window = &requesting;
    code(0x20000100, "2005");
    EXPECT_EQ(step(), 1); // nothing pending in the NVIC: no instruction either
    EXPECT_EQ(reg(15), 0x20000100u);
    // With PRIMASK set the request no longer holds the core back and the MOVS executes.
    reg(armRegPRIMASK, 1);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(reg(0), 5u);
    // The original device goes back before the fixture's bus is destroyed, so the teardown finds
    // the link as it was made.
    iolinks[link].window = device;
}

// bump_timers is a plain function pointer, so the amounts are collected in a static list. The list
// survives from test to test and must be cleared before use.
struct Timers {
    static std::vector<int32_t>& units()
    {
        static std::vector<int32_t> all;
        return all;
    }
    static void bump(vPlatform*, int32_t n) { units().push_back(n); }
};

TEST_F(Step, TimersAdvanceByCyclesOrTenWhileRunning)
{
    Timers::units().clear();
    cpu->bump_timers = Timers::bump;
    code(0x20000100, "2001 BF00 BF30 2002");
    step();              // MOVS: 1 cycle
    step();              // NOP: none
    step();              // WFI: 1
    step();              // asleep: 100
    // The core is still asleep, so running does not change the amount: it stays 100.
    board->run_state = 4;
    step();              // still asleep
    EXPECT_EQ(Timers::units(), (std::vector<int32_t>{1, 0, 1, 100, 100}));
    // Awake and running, the timers advance by a flat 10 per step instead of by the instruction's
    // cycles.
    cpu->sleeping = 0;
    step();
    EXPECT_EQ(Timers::units().back(), 10);
    board->goto_break = 1;
    board->goto_address = reg(15);
    step(); // the goto stop advances nothing
    // Six entries: the five compared above and the 10. The goto stop returned before the timers
    // were advanced.
    EXPECT_EQ(Timers::units().size(), 6u);
}

TEST_F(Step, SvcInsideItStacksTheAdvancedState)
{
    poke32(0x2001C000 + 4 * 11, 0x20000301);
    // The handler is a lone BX LR. It is placed first because the next call to code() moves PC to
    // the main program.
    code(0x20000300, "4770");
    code(0x20000100, "BF04 DF01 2001"); // ITT EQ; SVCEQ #1; MOVEQ R0, #1
    apply("NZCV=0100 R0=0");
    step();
    step(); // SVC
    // The handler starts with an empty IT state; otherwise its own first instruction would be
    // treated as conditional.
    EXPECT_EQ(reg(armRegXPSR) & armITMask, 0u);
    step(); // BX LR returns
    step(); // MOVEQ still conditional on EQ
    EXPECT_EQ(check("R0=1 PC=20000106"), "");
    // The stacked state must already count SVC as done. Had it been saved before advancing, one
    // slot would still be left here after MOVEQ.
    EXPECT_EQ(reg(armRegXPSR) & armITMask, 0u);
}

TEST_F(Step, FailedTransferKeepsWhatWasDone)
{
    board->catch_mode = 1;
    code(0x20000100, "C907"); // LDMIA R1!, {R0, R1, R2}
    // 2001FFFC is the last word of RAM, so the first load succeeds and the second, at 20020000,
    // fails.
    apply("R1=2001FFFC M2001FFFC=AA R0=0 R2=0");
    step();
    // R0 keeps the word it was given, the base R1 is neither loaded nor written back, R2 is
    // untouched and PC stays on the instruction.
    EXPECT_EQ(check("R0=AA R1=2001FFFC R2=0 PC=20000100"), "");
    ASSERT_EQ(host().texts.size(), 1u);
    EXPECT_EQ(host().texts[0], "BUS FAULT at: 0x20000100, PRECISERR");
}

} // namespace

namespace {

TEST_F(Step, PopAndMovIntoPcReturnFromExceptions)
{
    // SVC handler: MOV PC, LR; the caller's POP {PC} of an even address.
    poke32(0x2001C000 + 4 * 11, 0x20000301);
    code(0x20000300, "46F7");
    code(0x20000100, "DF00 BD00");
    step();
    EXPECT_EQ(reg(15), 0x20000300u);
    // LR holds the exception return code set on entry, so moving it into PC unstacks the caller's
    // state instead of branching. Execution resumes at 20000102, after the SVC.
    step();
    EXPECT_EQ(reg(15), 0x20000102u);
    EXPECT_EQ(cpu->handler_mode, 0);
    reg(13, 0x20001000);
    // The popped address has bit 0 clear. The pop is expected to act as an ordinary branch, with
    // SP raised by 4 and no fault reported.
    poke32(0x20001000, 0x20000400);
    step();
    EXPECT_EQ(check("PC=20000400 SP=20001004"), "");
    EXPECT_TRUE(host().texts.empty());
}

} // namespace

namespace {

TEST_F(Step, MemoryMapOfTheBoard)
{
    EXPECT_EQ(peek32(0x08000000), 0xFFFFFFFFu); // erased flash
    // An ordinary bus write changes the flash here, and the copy at address 0 shows the same word
    // because both addresses reach the same memory.
    poke32(0x08000010, 0x12345678);
    EXPECT_EQ(peek32(0x00000010), 0x12345678u); // seen again at 0
    EXPECT_EQ(peek32(0x40023800), 0u);          // undecoded peripherals read 0
    EXPECT_EQ(peek32(0x2001FFFC), 0u);          // RAM reaches 0x2001FFFF
    uint32_t v = 0;
    // The first address past RAM gives an error status instead of reading as 0. read32 is called
    // directly because peek32 would hide the status.
    EXPECT_EQ(read32(board, 0x20020000, &v), vpStatusUnmapped);
    EXPECT_STREQ(board->name, "CAIRN");
    EXPECT_EQ(board->big_endian, 0);
}

} // namespace
