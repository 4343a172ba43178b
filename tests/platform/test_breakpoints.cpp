/*
 * Runs the breakpoint table and the host services against the fake boards. The breakpoint cases
 * select a board, insert addresses, write the PC through the board's own regwrite and ask
 * atMemoryBreakpoint whether it stands on a held one. The table and the host hooks outlive a
 * single test, so each user resets them.
 */
#include "fake_boards.h"
#include "vp_breakpoints.h"
#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

namespace {

struct Breakpoints : ::testing::Test {
    fake::Registry registry;
    // The registry member is built before this body and destroyed after the destructor's, so both
    // resets run while the boards exist.
    Breakpoints() { initBreakpoints(); }
    ~Breakpoints() override { initBreakpoints(); }
    // Select a board first: the handle is dereferenced unchecked.
    void setPC(uint64_t pc)
    {
        vPlatform* p = vpGetCurrentPlatformHandle();
        p->regwrite(p, static_cast<uint32_t>(vpPCRegister(p->platform_type)), pc);
    }
};

TEST_F(Breakpoints, InsertRemoveAndTypes)
{
    vpSelectPlatform(4);
    EXPECT_EQ(insertBreakpoint(breakSoftware, 0x100, 2), 1);
    EXPECT_EQ(insertBreakpoint(breakSoftware, 0x100, 2), 1); // held once
    setPC(0x100);
    EXPECT_EQ(atMemoryBreakpoint(), 1);
    EXPECT_EQ(removeBreakpoint(breakSoftware, 0x100, 2), 1);
    EXPECT_EQ(atMemoryBreakpoint(), 0);
    // A second entry left by the repeated insert would make this return 1.
    EXPECT_EQ(removeBreakpoint(breakSoftware, 0x100, 2), 0);
    for (int32_t type : {1, 2, 3, 4, -1}) {
        EXPECT_EQ(insertBreakpoint(type, 0x200, 0), 0);
        EXPECT_EQ(removeBreakpoint(type, 0x200, 0), 0);
    }
}

TEST_F(Breakpoints, TableLimitAndClear)
{
    vpSelectPlatform(4);
    for (uint32_t i = 0; i < vpBreakpointEntries; ++i)
        ASSERT_EQ(insertBreakpoint(breakSoftware, 0x1000 + i, 0), 1);
    EXPECT_EQ(insertBreakpoint(breakSoftware, 0x9999, 0), 0);
    EXPECT_EQ(insertBreakpoint(breakSoftware, 0x1000, 0), 1); // already there
    // Frees one place in the full table for 0x9999; addresses inserted after the removed one must
    // still be found.
    EXPECT_EQ(removeBreakpoint(breakSoftware, 0x1000 + 500, 0), 1);
    EXPECT_EQ(insertBreakpoint(breakSoftware, 0x9999, 0), 1);
    setPC(0x9999);
    EXPECT_EQ(atMemoryBreakpoint(), 1);
    setPC(0x1000 + 999);
    EXPECT_EQ(atMemoryBreakpoint(), 1);
    clearAllBreakpoints();
    for (uint64_t pc : {0x9999u, 0x1000u, 0x1000u + 999}) {
        setPC(pc);
        EXPECT_EQ(atMemoryBreakpoint(), 0);
    }
}

TEST_F(Breakpoints, ProgramCounterWidthAndNoBoard)
{
    vpSelectPlatform(1); // Cairn keeps the PC in register 15
    // Held for the last check, where the PC counts as 0.
    insertBreakpoint(breakSoftware, 0x0, 0);
    insertBreakpoint(breakSoftware, 0x1234, 0);
    // The low 32 bits are 0x1234, which is held, so a truncated compare would hit.
    setPC(0x100001234ull); // above 32 bits never matches
    EXPECT_EQ(atMemoryBreakpoint(), 0);
    setPC(0x1234);
    EXPECT_EQ(atMemoryBreakpoint(), 1);
    vpSelectPlatform(0); // no board reads as PC 0
    EXPECT_EQ(atMemoryBreakpoint(), 1);
}

TEST(HostServices, ReadPCAndHooks)
{
    fake::Registry registry;
    const int pcNumbers[] = {-1, 15, 32, 4, 17, 17, 4, 3};
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(vpPCRegister(type), pcNumbers[type]);
    uint64_t pc = 77;
    vpReadPC(&pc);
    EXPECT_EQ(pc, 77u); // no board: untouched
    vPlatform* fell = vpSelectPlatform(2);
    fell->regwrite(fell, 3, 0x4321);
    vpReadPC(&pc);
    EXPECT_EQ(pc, 0x4321u);

    // Nonzero, so that the halt's change to 0 shows.
    fell->run_state = 4;
    vpCTargetHalt(); // the default only marks the board halted
    EXPECT_EQ(fell->run_state, 0);

    // Static, so the lambdas can use them without a capture.
    static int halts;
    static std::string shown;
    vpHostHooks hooks{[] { ++halts; }, [](const char* t, const char* c) { shown = std::string(c) + ":" + t; }};
    vpSetHostHooks(&hooks);
    vpCTargetHalt();
    SimMessage("text", "Exception Handler");
    EXPECT_EQ(halts, 1);
    EXPECT_EQ(shown, "Exception Handler:text");
    // Later tests in this process must not reach these lambdas.
    vpSetHostHooks(nullptr);
}

} // namespace
