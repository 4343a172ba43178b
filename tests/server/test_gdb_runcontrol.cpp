// Run control on the hand-driven clock: steps, runs in slices, stops at
// breakpoints, the goto address and I/O breaks, halts reported once, cycles
// handed over, input queued while an instruction is unfinished.
#include "server_fixture.h"

namespace {

class RunControl : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // 0100: INCX; 0101: BRA 0100 (loops forever, X counts the rounds)
        poke(0x0100, {0x05, 0x04, 0xFD});
    }
};

TEST_F(RunControl, StepAnswersAtOnceAndHandsOverItsCycles)
{
    EXPECT_EQ(send("s"), ack("T05"));
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{2}));
    EXPECT_EQ(send("s100"), ack("T05")); // with an address: executes there
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(cpu()->regs[0], 2u);
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{2, 2}));
    const std::string log = newLog();
    EXPECT_NE(log.find("Single step @PC=100\n"), std::string::npos);
    EXPECT_NE(log.find("Single step @addr=100\n"), std::string::npos);
    EXPECT_NE(log.find("Target has halted (from stepping)  @0x101\n"), std::string::npos);
    // The 'g' after the stop reply is answered from the registers read then.
    EXPECT_EQ(send("g"), ack("0002000000000000010100000000" "0000"));
    // A step the core cannot execute still answers T05, with no message.
    poke(0x0101, {0x03});
    EXPECT_EQ(send("s"), ack("T05"));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(pc(), 0x0101u);
}

TEST_F(RunControl, RunStopsBeforeABreakpointAndStepsOffItWhenContinued)
{
    EXPECT_EQ(send("Z0,101,1"), ack("OK"));
    EXPECT_EQ(send("c"), "+"); // no reply until the run stops
    EXPECT_EQ(host.simDue, host.now + 100);
    host.advance(99);
    EXPECT_EQ(cpu()->executed, 0);
    EXPECT_EQ(host.pollDue, host.now + 1);
    host.advance(1); // first slice: INCX, then the breakpoint; the poll reports it
    EXPECT_EQ(cpu()->executed, 1);
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{2}));
    EXPECT_EQ(board()->cycle_sum, 0u);
    host.advance(1000);
    EXPECT_EQ(conn->take(), ""); // reported once
    const std::string log = newLog();
    EXPECT_NE(log.find("Target hit break @PC=101\n"), std::string::npos);
    EXPECT_NE(log.find("Target has halted (due to user break)  @0x101\n"), std::string::npos);

    // Continue on the breakpoint: one step off it (its cycles at once), then
    // the run goes round the loop back to it.
    EXPECT_EQ(send("c"), "+");
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{2, 3}));
    host.advance(200);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(cpu()->regs[0], 2u);
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{2, 3, 2}));
    EXPECT_EQ(send("g").substr(2 + 16, 4), "0101");
}

TEST_F(RunControl, LongRunGoesInSlicesAndTheBreakByteHaltsItOnce)
{
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(cpu()->executed, 10000);
    EXPECT_EQ(host.simDue, host.now + 10);
    host.advance(10);
    EXPECT_EQ(cpu()->executed, 20000);
    EXPECT_EQ(gdbServerTargetStatus(), gdbTargetRunning);
    EXPECT_EQ(sendRaw("\x03"), "+" + frame("T05"));
    EXPECT_EQ(host.simDue, -1);
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{10000 * 2 + 10000 * 3})); // INCX and BRA in turn
    host.advance(500);
    EXPECT_EQ(cpu()->executed, 20000);
    EXPECT_EQ(conn->take(), "");
    EXPECT_EQ(sendRaw("\x03"), "+");
    const std::string log = newLog();
    EXPECT_NE(log.find("Breaking...\n"), std::string::npos);
    EXPECT_NE(log.find("Target has halted (from running)  @0x"), std::string::npos);
    EXPECT_NE(log.find("Ignoring Break as not running\n"), std::string::npos);
}

TEST_F(RunControl, GotoAddressStopsTheRunEvenWhenBreaksAreIgnored)
{
    EXPECT_EQ(monitor("misc", "ignorebreak"), ack("OK"));
    EXPECT_EQ(send("Z0,100,1"), ack("OK"));
    EXPECT_EQ(monitor("goto", "101"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(200);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(cpu()->executed, 1); // the breakpoint at 0x100 was ignored
    EXPECT_NE(newLog().find("Target hit gotobreak @PC=101\n"), std::string::npos);
    // On the goto address itself the run stops at once, the address stays set.
    EXPECT_EQ(send("c"), "+");
    host.advance(200);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(cpu()->executed, 1);
    EXPECT_EQ(board()->goto_address, 0x101u);
}

TEST_F(RunControl, IoBreakStopsAfterTheInstruction)
{
    poke(0x0100, {0x01, 0x02, 0x01, 0x04, 0xFB}); // NOP; LDIO; NOP; BRA 0100
    EXPECT_EQ(monitor("misc", "iobreak"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(200);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(pc(), 0x0102u);
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{6}));
    const std::string log = newLog();
    EXPECT_NE(log.find("Target hit IO break @PC=102\n"), std::string::npos);
    EXPECT_NE(log.find("Target has halted (from running)  @0x102\n"), std::string::npos);
    // Ignoring user breaks ignores I/O breaks too.
    EXPECT_EQ(monitor("misc", "ignorebreak"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(cpu()->executed, 2 + 10000);
}

TEST_F(RunControl, CoreThatCannotGoOnShowsAMessageAndOwesTheReplyToTheBreakByte)
{
    poke(0x0100, {0x01, 0x03});
    EXPECT_EQ(send("c"), "+");
    host.advance(300);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"Vantor: Premature: Unpredicted behaviour"}));
    EXPECT_EQ(conn->take(), "");
    EXPECT_EQ(gdbServerTargetStatus(), gdbTargetNotRunning);
    EXPECT_EQ(sendRaw("\x03"), "+" + frame("T05"));
}

TEST_F(RunControl, MonitorRunIsReportedWhenTheClientBreaks)
{
    EXPECT_EQ(monitor("run"), ack("O" + hexOf("User run of target\n")) + frame("OK"));
    host.advance(150);
    EXPECT_GT(cpu()->executed, 0);
    EXPECT_EQ(sendRaw("\x03"), "+" + frame("T05"));
}

TEST_F(RunControl, InputDuringAModalMessageWaitsForTheInstruction)
{
    poke(0x0100, {0x06, 0x01}); // FAULT: message box, then halt
    std::string writtenDuringBox = "unset";
    host.duringBox = [&] {
        conn->in += frame("g") + frame("?");
        gdbServerInput(conn.get()); // the box's event loop delivers the input
        writtenDuringBox = conn->out;
        host.advance(100); // and the poll timer
        writtenDuringBox += conn->out;
    };
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(writtenDuringBox, "");
    // After the instruction: the queued packets, then the stop reply that
    // the core's halt made owed.
    EXPECT_EQ(conn->take(), ack("0000000000000000" "0101" "000000000000") + ack("T05") + frame("T05"));
    host.advance(1000);
    EXPECT_EQ(conn->take(), "");
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(RunControl, StepInsideAModalMessageIsHeldBack)
{
    poke(0x0100, {0x06, 0x01});
    std::string during = "unset";
    host.duringBox = [&] {
        conn->in += frame("s");
        gdbServerInput(conn.get());
        during = conn->out;
    };
    EXPECT_EQ(send("s"), ack("T05") + ack("T05"));
    // Only the first step's acknowledgement went out before the box: a
    // client that waits longer than its time-out for it sends the packet again.
    EXPECT_EQ(during, "+");
    EXPECT_EQ(pc(), 0x0102u);
}

TEST_F(RunControl, LossDuringAModalMessageDropsAfterTheInstruction)
{
    poke(0x0100, {0x06, 0x01});
    bool droppedInside = true;
    host.duringBox = [&] { droppedInside = gdbServerDropConnection(conn.get()); };
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_FALSE(droppedInside);
    EXPECT_EQ(host.drops, 1);       // the core asked again afterwards
    EXPECT_EQ(host.connection, nullptr);
    EXPECT_EQ(runState, gdbRunNone);
}

TEST_F(RunControl, DroppedClientIsOwedNothing)
{
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    ASSERT_TRUE(gdbServerDropConnection(conn.get()));
    host.connection = nullptr;
    EXPECT_EQ(conn->take(), frame("EFF:Closing connection"));
    EXPECT_EQ(host.simDue, -1);
    EXPECT_EQ(host.pollDue, -1);
    EXPECT_EQ(gdbServerTargetStatus(), gdbTargetNotRunning);
    // The next client: its first input resets the target and empties the
    // breakpoints; no stop reply of the old run reaches it.
    connect();
    EXPECT_EQ(host.pollDue, host.now + 1000);
    const int resets = cpu()->resets;
    EXPECT_EQ(send("qAttached"), ack("0"));
    EXPECT_EQ(cpu()->resets, resets + 1);
    host.advance(1000);
    EXPECT_EQ(conn->take(), "");
}

TEST_F(RunControl, VContDoesWhatItsReplyClaims)
{
    EXPECT_EQ(send("vCont;s:1"), ack("T05"));
    EXPECT_EQ(pc(), 0x0101u);
    EXPECT_EQ(send("vCont;c"), "+");
    host.advance(150);
    EXPECT_GT(cpu()->executed, 1);
    EXPECT_EQ(send("vCont;t"), ack("T05"));
    EXPECT_EQ(send("vCont;t"), "+");
    EXPECT_EQ(send("vCont;x"), ack(""));
}

// A kill or a detach is the client's last word: the connection is dropped as
// soon as it is answered, and a packet behind it in the same input is not
// executed. The closing reply follows only the kill, once.
TEST_F(RunControl, KillAndDetachEndTheConversation)
{
    struct Ending {
        const char* packet;
        std::string wire;
        const char* log;
    };
    const Ending endings[] = {
        {"k", "+" + frame("EFF:Closing connection"), "Kill command received\n"},
        {"D", ack("OK"), ""},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.packet);
        if (!host.connection) {
            connect();
            ASSERT_EQ(send("?"), ack("T05"));
        }
        newLog();
        const int drops = host.drops;
        EXPECT_EQ(sendRaw(frame(ending.packet) + frame("?")), ending.wire);
        EXPECT_EQ(host.drops, drops + 1);
        EXPECT_EQ(host.connection, nullptr);
        EXPECT_NE(newLog().find(ending.log), std::string::npos);
        EXPECT_EQ(conn->take(), "");
    }
}

TEST_F(RunControl, NoAckModeAfterItsOK)
{
    EXPECT_EQ(send("QStartNoAckMode"), ack("OK"));
    EXPECT_EQ(send("?"), frame("T05"));
    EXPECT_EQ(sendRaw("\x03"), "");
}

TEST_F(RunControl, SplitAndBatchedPackets)
{
    const std::string bytes = frame("?") + frame("p4") + frame("qAttached");
    EXPECT_EQ(sendRaw(bytes.substr(0, 3)), "");
    EXPECT_EQ(sendRaw(bytes.substr(3)), ack("T05") + ack("0100") + ack("0"));
}

TEST_F(RunControl, FlashWriteTakesEscapedBinaryData)
{
    // Data bytes 01 7d 24 23 02: '}' '$' '#' travel escaped.
    std::string packet = "vFlashWrite:1000:\x01}\x5d}\x04}\x03\x02";
    unsigned sum = 0;
    for (unsigned char c : packet)
        sum += c;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", sum & 0xFF);
    EXPECT_EQ(sendRaw("$" + packet + "#" + digits), ack("OK"));
    EXPECT_EQ(send("m1000,5"), ack("017d242302"));
}

TEST_F(RunControl, CycleTotalsAreHandedOverWhole)
{
    board()->cycle_sum = 0x100000005ull;
    host.advance(1000); // the client's first poll
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{0x100000005ull}));
    EXPECT_EQ(board()->cycle_sum, 0u);
}

// ---- the log sink ------------------------------------------------------------------

TEST(GdbLogSink, FiltersByThresholdAndAsksForDrops)
{
    FakeHost host;
    gdbServerAttach(&host);
    struct Case {
        int threshold;
        GdbMessageLevel level;
        int status;
        bool shown;
    };
    const std::vector<Case> cases = {
        {gdbLogVerbose, gdbLevelVerbose, 0, true},   {gdbLogVerbose, gdbLevelError, 0, true},
        {gdbLogModerate, gdbLevelVerbose, 0, false}, {gdbLogModerate, gdbLevelModerate, 0, true},
        {gdbLogOff, gdbLevelModerate, 0, false},     {gdbLogOff, gdbLevelError, 0, true},
        {gdbLogOff, gdbLevelVerbose, 7, true},
    };
    for (const Case& c : cases) {
        host.log.clear();
        host.raised = 0;
        gdbSetLoggingLevel(c.threshold);
        EXPECT_EQ(gdbReportError("text", c.level, c.status), c.shown || c.status ? c.status : 0);
        EXPECT_EQ(host.log, c.shown ? (c.status ? "text\n" : "text") : "") << c.threshold << "/" << c.level;
        EXPECT_EQ(host.raised, c.status ? 1 : 0);
    }
    gdbSetDropPending(false);
    gdbSetLoggingLevel(gdbLogOff);
    gdbReportError("fatal", gdbLevelFatal, 0);
    EXPECT_TRUE(gdbDropPending());
    gdbSetDropPending(false);

    // The handler's reports are cut to 199 characters.
    gdbCallBackPtr = gdbReportError;
    host.log.clear();
    reportGdbPrintf(gdbLevelError, "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(host.log, std::string(199, 'x'));
    gdbServerAttach(nullptr);
}

TEST_F(RunControl, FatalLogMessageDropsTheClient)
{
    gdbReportError("fatal\n", gdbLevelFatal, 0);
    EXPECT_EQ(send("?"), ack("T05") + frame("EFF:Closing connection"));
    EXPECT_EQ(host.drops, 1);
    EXPECT_EQ(host.connection, nullptr);
}

} // namespace
