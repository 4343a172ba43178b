// Conversations with the server on the real Cairn board (Cortex-M4): the
// monitor's disassembly and register values in the board's byte order.
#include "board_table.h"
#include "fake_host.h"

#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs short packet conversations against the real CAIRN board through an in-memory connection.
// The fixture starts the platform, attaches a fake host, selects the board with the monitor "type"
// command and restarts it, so the tests begin from a known PC. A test passes packet data to
// send(), which frames it, lets the server run and returns what was written, to be compared with
// ack() of the expected reply.
class CairnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        gdbServerAttach(&host);
        gdbServerDropConnection(nullptr);
        conn = std::make_unique<StringTransport>();
        host.connection = conn.get();
        gdbServerClientAccepted();
        ASSERT_EQ(send("qRcmd," + hexOf("type") + ",CAIRN"), ack("OK"));
        // Just the acknowledgement is compared, because the restart answer goes on with console
        // text.
        ASSERT_EQ(send("qRcmd," + hexOf("restart")).substr(0, 1), "+");
    }
    void TearDown() override
    {
        // The host's connection is null once a client has been dropped, so the drop is made only
        // while one is still open, and before the host is detached.
        if (host.connection)
            gdbServerDropConnection(host.connection);
        gdbServerAttach(nullptr);
        vpStopPlatform();
    }

    std::string send(const std::string& data)
    {
        // The server handles the input before gdbServerInput returns, so take() already holds the
        // whole answer.
        conn->in += frame(data);
        gdbServerInput(conn.get());
        return conn->take();
    }
    static std::string ack(const std::string& data) { return "+" + frame(data); }

    FakeHost host;
    std::unique_ptr<StringTransport> conn;
};

TEST_F(CairnServer, DasmShowsTheThumbText)
{
    // 20000000: BL 0x20000100; 20000004: MOVS R0,#5
    ASSERT_EQ(send("M20000000,6:00f07ef80520"), ack("OK"));
    // The bytes 00f07ef8 are the halfwords F000 F87E: an offset of 0x7E * 2 = 0xFC from the PC,
    // which reads as 0x20000004, gives 0x20000100.
    std::string dasm = send("qRcmd," + hexOf("dasm") + ",20000000");
    // The console text opens with the instruction's length as a hex byte: 04 for BL, 02 for MOVS.
    EXPECT_EQ(dasm.substr(0, 5), "+$O04");
    EXPECT_NE(dasm.find(hexOf("BL      0x20000100")), std::string::npos) << dasm;
    dasm = send("qRcmd," + hexOf("dasm") + ",20000004");
    EXPECT_EQ(dasm.substr(0, 5), "+$O02");
    EXPECT_NE(dasm.find(hexOf("MOVS    R0,#5")), std::string::npos) << dasm;
}

TEST_F(CairnServer, RegisterValuesInTargetOrder)
{
    // Eight digits fill the register and are taken in target order, so R0 becomes 0x12345678. The
    // shorter 1234 below is a plain number and reads back as 34120000.
    EXPECT_EQ(send("P0=78563412"), ack("OK"));
    EXPECT_EQ(send("p0"), ack("78563412"));
    EXPECT_EQ(send("P1=1234"), ack("OK"));
    EXPECT_EQ(send("p1"), ack("34120000"));
    EXPECT_EQ(send("pf"), ack("00000020")); // PC 0x20000000 after the restart
}

} // namespace
