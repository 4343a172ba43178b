// Run control as a state machine: a fake target that logs every request and
// poll timers that the test fires by hand.
#include "menu_rules.h"
#include "run_control.h"
#include "userbreak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives RunControl from a fake host, with no target and no real timers. Requests and view
// refreshes land in one log in the order they are made, and take() hands that list over for
// comparison. Arming a timer merely raises a flag; the test fires it by hand, which runs
// slowTick() or fastTick(). Fields such as pendingStop and stepWorks decide what the target
// answers. The run state lives in the vPlatform record that the host hands to RunControl, so a
// test can also write it directly. Queries such as cachedPC() leave no log entry.
class FakeHost : public RunControlHost {
public:
    // calloc gives a record whose fields and function pointers are all zero, so a test sets just
    // the fields it needs.
    FakeHost() : record_(static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)))) {}
    ~FakeHost() override { std::free(record_); }

    vPlatform* board() override { return haveBoard ? record_ : nullptr; }
    vPlatform* selectedBoard() override { return haveBoard ? record_ : nullptr; }
    void setWindowRunMode(int32_t mode) override { windowMode = mode; }

    // The comma operator logs first and then yields the right-hand value as the answer.
    int step() override { return log("step"), stepWorks; }
    int go() override { return log("go"), 1; }
    int interrupt() override { return log("interrupt"), 1; }
    int setBreakpoint(uint64_t a) override { return log("Z0," + hex(a)), breakpointWorks; }
    int removeBreakpoint(uint64_t a) override { return log("z0," + hex(a)), 1; }
    int instructionLength(uint64_t a) override { return log("dasm," + hex(a)), length; }
    int setBreakInfo(vPlatform* r) override
    {
        // The fields are read at the moment of the call, so the log shows whether RunControl
        // filled the record before sending it.
        log("breakinfo io=" + std::to_string(r->break_on_io) + " irq=" + std::to_string(r->catch_mode) +
            " goto=" + std::to_string(r->goto_break) + " ignore=" + std::to_string(r->ignore_breaks));
        return 1;
    }
    int miscCommand(const char* w) override { return log(std::string("misc ") + w), 1; }
    int readRegisters(vPlatform*) override { return log("g"), 1; }
    uint64_t cachedPC(vPlatform*) override { return pc; }
    int messagePending(int clear) override
    {
        // A nonzero clear answers 0 but leaves pendingStop as it is; message() is what consumes
        // the stop.
        return clear ? 0 : (pendingStop ? 1 : 0);
    }
    char message() override
    {
        const char c = pendingStop ? 'T' : 0;
        pendingStop = false;
        return c;
    }
    int reconnect() override { return log("reconnect"), 1; }
    bool connected() override { return isConnected; }

    bool breakOnIO() override { return ioBox; }
    bool breakOnIRQ() override { return irqBox; }
    void clearBreakOnIRQ() override { irqBox = false; }
    void refreshMemory() override { log("memory"); }
    void refreshDisassembly() override { log("dasmview"); }
    void refreshRegisters() override { log("regview"); }
    void updateCommandStates() override { log("states"); }
    void userBreakpointsChanged() override {}

    void armSlow() override { log("arm slow"), slowArmed = true; }
    void armFast() override { log("arm fast"), fastArmed = true; }
    void stopTimers() override { log("stop timers"), slowArmed = fastArmed = false; }

    // Fires a timer that is armed (one-shot).
    bool fireSlow(RunControl& rc)
    {
        if (!slowArmed)
            return false;
        // Lowered before the tick, because the tick may arm the timer again; clearing it
        // afterwards would lose that request.
        slowArmed = false;
        rc.slowTick();
        return true;
    }
    bool fireFast(RunControl& rc)
    {
        if (!fastArmed)
            return false;
        fastArmed = false;
        rc.fastTick();
        return true;
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector also clears the log, so the next take() shows just what
        // happened since this one.
        out.swap(calls);
        return out;
    }
    int32_t mode() const { return record_->run_state; }
    vPlatform* record() { return record_; }

    bool haveBoard = true;
    int stepWorks = 1;
    int breakpointWorks = 1;
    int length = 3;
    uint64_t pc = 0x400;
    bool pendingStop = false;
    bool isConnected = true;
    bool ioBox = false, irqBox = false;
    bool slowArmed = false, fastArmed = false;
    // -1 until setWindowRunMode() is first called.
    int32_t windowMode = -1;
    std::vector<std::string> calls;

private:
    void log(const std::string& s) { calls.push_back(s); }
    static std::string hex(uint64_t a)
    {
        char t[20];
        std::snprintf(t, sizeof t, "%llX", static_cast<unsigned long long>(a));
        return t;
    }
    vPlatform* record_;
};

using Calls = std::vector<std::string>;

class RunControlTest : public ::testing::Test {
protected:
    // The user breakpoints are global and outlive the fixture, so InitBreak() runs on both sides
    // of a test.
    void SetUp() override { InitBreak(); }
    void TearDown() override { InitBreak(); }
    FakeHost host;
    // Declared after host, which it takes at construction and which must outlive it.
    RunControl rc{host};
};

TEST_F(RunControlTest, StepStepsAndRefreshesOnlyWhenStopped)
{
    rc.step();
    EXPECT_EQ(host.take(), (Calls{"states", "dasmview", "step", "g", "states", "memory", "dasmview", "regview"}));
    EXPECT_EQ(host.mode(), runStopped);

    // Any state other than stopped makes step() return without a single request.
    host.record()->run_state = runRunning;
    rc.step();
    EXPECT_TRUE(host.take().empty());

    host.record()->run_state = runStopped;
    // A failed step reads no registers and refreshes no memory; the command states are still
    // updated.
    host.stepWorks = 0;
    rc.step();
    EXPECT_EQ(host.take(), (Calls{"states", "dasmview", "step", "states"}));
    EXPECT_EQ(host.mode(), runStopped);
}

TEST_F(RunControlTest, NextSetsATemporaryBreakpointBehindTheInstructionAndRemovesItAtTheStop)
{
    // The breakpoint address is the cached PC plus the instruction length: 0x400 + 3 = 0x403.
    rc.next();
    EXPECT_EQ(host.take(), (Calls{"dasm,400", "breakinfo io=0 irq=0 goto=0 ignore=1", "misc honorbreak", "Z0,403",
                                  "dasmview", "go", "arm fast"}));
    EXPECT_EQ(host.mode(), runStepOver);
    EXPECT_EQ(host.windowMode, runStepOver);

    // No stop yet: the poll looks again without blocking.
    EXPECT_TRUE(host.fireFast(rc));
    EXPECT_EQ(host.take(), (Calls{"arm fast"}));

    // With a stop waiting, the tick removes the breakpoint before it reads registers and does not
    // arm the timer again.
    host.pendingStop = true;
    EXPECT_TRUE(host.fireFast(rc));
    EXPECT_EQ(host.take(), (Calls{"z0,403", "g", "memory", "regview", "dasmview", "states"}));
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_EQ(host.windowMode, runStopped);
    EXPECT_FALSE(host.fastArmed);
}

TEST_F(RunControlTest, NextWithoutAKnownInstructionLengthDoesNotRun)
{
    // Length 0 leaves no address for the temporary breakpoint, so next() ends after the length
    // query.
    host.length = 0;
    rc.next();
    EXPECT_EQ(host.take(), (Calls{"dasm,400"}));
    EXPECT_EQ(host.mode(), runStopped);
}

TEST_F(RunControlTest, GotoRemovesTheBreakpointOfTheRowSelectedAtTheStop)
{
    // The address comes from the selection, so unlike next() no instruction length is asked for.
    rc.selectedAddress = 0x420;
    rc.gotoSelected();
    EXPECT_EQ(host.take(), (Calls{"breakinfo io=0 irq=0 goto=0 ignore=1", "misc honorbreak", "Z0,420", "dasmview",
                                  "states", "go", "arm fast"}));
    EXPECT_EQ(host.mode(), runToAddress);
    rc.selectedAddress = 0x430;
    host.pendingStop = true;
    host.fireFast(rc);
    EXPECT_EQ(host.take().front(), "z0,430");
}

TEST_F(RunControlTest, RefusedTemporaryBreakpointStartsNoRun)
{
    host.breakpointWorks = 0;
    rc.selectedAddress = 0x420;
    rc.gotoSelected();
    const Calls calls = host.take();
    // Counts "go" instead of comparing the whole list, since the requests before the refusal are
    // not the point here.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "go"), 0);
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_FALSE(host.fastArmed);
}

TEST_F(RunControlTest, RunTakesTheBreakBoxesAndStopsAtTheStopReply)
{
    host.ioBox = true;
    // A goto break already in the record is passed on by run() (goto=1) and cleared, with its
    // address, at the stop.
    host.record()->goto_break = 1;
    host.record()->goto_address = 0x500;
    rc.run();
    EXPECT_EQ(host.take(), (Calls{"breakinfo io=1 irq=0 goto=1 ignore=0", "dasmview", "states", "go", "arm fast"}));
    EXPECT_EQ(host.mode(), runRunning);
    rc.step(); // a step while the run goes on does nothing
    rc.run();
    EXPECT_TRUE(host.take().empty());
    host.pendingStop = true;
    host.fireFast(rc);
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_EQ(host.record()->goto_break, 0);
    EXPECT_EQ(host.record()->goto_address, 0u);
}

TEST_F(RunControlTest, BreakOnIrqNeverAsksAMissingInterruptQuery)
{
    // The ticked box becomes catch_mode 1. The zeroed record has a null interrupt query, so the
    // stop must be handled without calling it, and the box stays ticked.
    host.irqBox = true;
    rc.run();
    EXPECT_EQ(host.record()->catch_mode, 1);
    host.pendingStop = true;
    host.fireFast(rc); // the record has no interrupt query: an ordinary stop
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_TRUE(host.irqBox);
}

TEST_F(RunControlTest, RunIgnoringBreakpoints)
{
    // Both boxes are ticked, yet the request carries io=0 and irq=0: ignoring breakpoints
    // overrides them.
    host.ioBox = host.irqBox = true;
    rc.runIgnoringBreakpoints();
    EXPECT_EQ(host.take(), (Calls{"breakinfo io=0 irq=0 goto=0 ignore=1", "dasmview", "states", "go", "arm fast"}));
    EXPECT_EQ(host.mode(), runNoBreak);
}

TEST_F(RunControlTest, HaltWithoutStopReplyRenewsTheConnection)
{
    rc.run();
    host.take();
    // halt() stops the running poll, sends the interrupt and arms one more poll to look for the
    // answer.
    rc.halt();
    EXPECT_EQ(host.take(), (Calls{"stop timers", "interrupt", "arm fast"}));
    EXPECT_EQ(host.mode(), runHaltRequested);
    // No stop is pending, so this single poll reconnects, sets the state to stopped and leaves the
    // timer unarmed. Nothing is read or refreshed.
    host.fireFast(rc);
    EXPECT_EQ(host.take(), (Calls{"states", "reconnect"}));
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_FALSE(host.fastArmed);
}

TEST_F(RunControlTest, HaltAnsweredByAStopReplyRefreshes)
{
    rc.run();
    rc.halt();
    // Drops the entries of run() and halt(), so the list below belongs to the final poll alone.
    host.take();
    host.pendingStop = true;
    host.fireFast(rc);
    EXPECT_EQ(host.take(), (Calls{"g", "memory", "regview", "dasmview", "states"}));
    EXPECT_EQ(host.mode(), runStopped);
}

TEST_F(RunControlTest, SlowRunStepsAtOnceThenEachTickUntilHalt)
{
    host.ioBox = true;
    // The first step comes before the timer is armed, and break info is sent after that step.
    rc.runSlow();
    EXPECT_EQ(host.take(), (Calls{"step", "g", "memory", "dasmview", "regview", "breakinfo io=1 irq=0 goto=0 ignore=0",
                                  "states", "arm slow"}));
    EXPECT_EQ(host.mode(), runSlow);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(host.fireSlow(rc));
        EXPECT_EQ(host.take(), (Calls{"step", "g", "memory", "dasmview", "regview", "arm slow"}));
    }
    // halt() just changes the state here. The timer stays armed, and the next tick sees the
    // stopped state, refreshes the views and does not arm again.
    rc.halt(); // no break byte during a slow run
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(host.mode(), runStopped);
    ASSERT_TRUE(host.fireSlow(rc));
    EXPECT_EQ(host.take(), (Calls{"g", "memory", "dasmview", "regview", "states"}));
    EXPECT_FALSE(host.slowArmed);
}

TEST_F(RunControlTest, StopReplyDuringSlowRunEndsIt)
{
    rc.runSlow();
    host.take();
    // A waiting stop takes precedence over stepping: the tick logs no "step", just the register
    // read and the refreshes.
    host.pendingStop = true;
    ASSERT_TRUE(host.fireSlow(rc));
    EXPECT_EQ(host.mode(), runStopped);
    EXPECT_EQ(host.take(), (Calls{"g", "memory", "dasmview", "regview", "states"}));
    EXPECT_FALSE(host.slowArmed);
}

TEST_F(RunControlTest, LostConnectionEndsThePolling)
{
    rc.run();
    host.take();
    // With the connection gone the tick neither asks for a stop nor arms the timer again, which
    // would otherwise poll forever.
    host.isConnected = false;
    host.fireFast(rc);
    EXPECT_EQ(host.take(), (Calls{"states"}));
    EXPECT_FALSE(host.fastArmed);
}

TEST_F(RunControlTest, BreakpointCommandsChangeOnlyTheList)
{
    rc.run();
    host.take();
    // During a run the command edits the list and redraws the disassembly; no Z0 request may
    // appear.
    rc.selectedAddress = 0x410;
    rc.setBreakpoint();
    EXPECT_NE(GetUserBreak(0x410), nullptr);
    EXPECT_EQ(host.take(), (Calls{"dasmview"})); // nothing sent to the running target
    rc.removeBreakpoint();
    EXPECT_EQ(GetUserBreak(0x410), nullptr);
}

TEST_F(RunControlTest, NothingWithoutABoard)
{
    // board() and selectedBoard() both return null now, so each command and both ticks must return
    // early, and setBreakpoint() must add nothing to the list.
    host.haveBoard = false;
    rc.step();
    rc.next();
    rc.run();
    rc.runSlow();
    rc.halt();
    rc.slowTick();
    rc.fastTick();
    rc.setBreakpoint();
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(userbreak, nullptr);
}

} // namespace
