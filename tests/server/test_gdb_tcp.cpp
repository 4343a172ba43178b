// A real client over TCP against the headless host: the conversation a
// debugger has with the simulator, from connection to kill.
#include "fake_board.h"
#include "fake_host.h"
#include "headless_host.h"
#include "rsp_client.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

class ServedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeBoardsStart();
        gdbSetLoggingLevel(gdbLogVerbose);
        port = host.listenOn(0);
        ASSERT_NE(port, 0);
        server = std::thread([this] { host.run(stop); });
    }
    void TearDown() override
    {
        stop = true;
        if (server.joinable())
            server.join();
        fakeBoardsStop();
    }

    HeadlessHost host;
    std::atomic<bool> stop{false};
    std::thread server;
    uint16_t port = 0;
};

TEST_F(ServedBoard, DebuggerConversation)
{
    const ScratchDir scratch("gdb-load");
    const std::string program = scratch.file("gdb_tcp_program.s19");
    {
        // 0100: INCX; INCX; INCX; NOP; BRA 0100
        std::ofstream out(program);
        out << "S10901000505050104FAE7\nS9030100FB\n";
    }
    RspClient gdb;
    ASSERT_TRUE(gdb.connectTo(port));
    EXPECT_EQ(gdb.transact("qSupported:multiprocess+;xmlRegisters=i386"),
              "QStartNoAckMode+;qXfer:memory-map:read+;PacketSize=7C6;qXfer:features:read+");
    EXPECT_EQ(gdb.transact("qRcmd," + hexOf("type") + ",HOLM"), "OK");
    ASSERT_TRUE(gdb.sendPacket("qRcmd," + hexOf("load") + "," + program) && gdb.readAck());
    EXPECT_EQ(gdb.readReply(), "O" + hexOf("Loaded file\n"));
    EXPECT_EQ(gdb.readReply(), "OK");
    EXPECT_EQ(gdb.transact("qRcmd," + hexOf("restart")), "O" + hexOf("User restart target\n"));
    EXPECT_EQ(gdb.readReply(), "OK");
    EXPECT_EQ(gdb.transact("?"), "T05");
    EXPECT_EQ(gdb.transact("m100,6"), "0505050104fa");
    EXPECT_EQ(gdb.transact("Z0,103,1"), "OK");

    ASSERT_TRUE(gdb.sendPacket("c") && gdb.readAck());
    EXPECT_EQ(gdb.readReply(), "T05"); // from the poll, after the run stopped
    // X = 3, PC at the breakpoint.
    EXPECT_EQ(gdb.transact("g"), "0003000000000000" "0103" "000000000000");
    EXPECT_EQ(gdb.transact("M2000,3:a1b2c3"), "OK");
    EXPECT_EQ(gdb.transact("m2000,3"), "a1b2c3");
    EXPECT_EQ(gdb.transact("s"), "T05");
    EXPECT_EQ(gdb.transact("p4"), "0104");

    // Run on; a break byte halts it and gets exactly one stop reply.
    EXPECT_EQ(gdb.transact("z0,103,1"), "OK");
    ASSERT_TRUE(gdb.sendPacket("c") && gdb.readAck());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(gdb.sendRaw("\x03"));
    EXPECT_TRUE(gdb.readAck());
    EXPECT_EQ(gdb.readReply(), "T05");

    EXPECT_EQ(gdb.transact("QStartNoAckMode"), "OK");
    ASSERT_TRUE(gdb.sendPacket("k"));
    EXPECT_EQ(gdb.readReply(false), "EFF:Closing connection");
    ::shutdown(gdb.fd, SHUT_WR);
    EXPECT_EQ(gdb.readByte(), -1); // the server saw the end and closed its side

    // A second client after the first has gone is served afresh.
    RspClient next;
    ASSERT_TRUE(next.connectTo(port));
    EXPECT_EQ(next.transact("?"), "T05");
    EXPECT_EQ(next.transact("p4"), "0100"); // its first input reset the target
    stop = true;
    server.join();
    EXPECT_NE(host.log.find("Kill command received\n"), std::string::npos);
    EXPECT_NE(host.log.find("Target has halted (due to user break)  @0x103\n"), std::string::npos);
    EXPECT_GT(host.cyclesCounted, 0u);
}

TEST_F(ServedBoard, SecondClientIsRejectedWhileTheFirstIsServed)
{
    RspClient first;
    ASSERT_TRUE(first.connectTo(port));
    EXPECT_EQ(first.transact("qRcmd," + hexOf("type") + ",Holm"), "OK");
    RspClient second;
    ASSERT_TRUE(second.connectTo(port));
    EXPECT_EQ(second.readByte(), -1); // closed at once
    EXPECT_EQ(first.transact("p4"), "0100");
}

} // namespace
