// Conversations with the server on the real Tarn board (BraeHC11).
#include "board_table.h"
#include "fake_host.h"

#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Drives the debug server in-process on the simulated Tarn board, with no socket: packets go into
// a string transport, and the server's answers are read back from it. Each test starts with the
// board type already selected, loads a small machine program through the monitor commands and then
// runs, steps or inspects it. A run advances only when the test advances the fake host, so stops
// arrive at known points and cycle counts can be compared exactly.
class TarnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        gdbServerAttach(&host);
        gdbSetLoggingLevel(gdbLogVerbose);
        gdbServerDropConnection(nullptr);
        conn = std::make_unique<StringTransport>();
        host.connection = conn.get();
        gdbServerClientAccepted();
        ASSERT_EQ(send("qRcmd," + hexOf("type") + ",TARN"), ack("OK"));
    }
    void TearDown() override
    {
        // A test may end with no connection left, so only one still registered is dropped. This
        // comes before the server is detached and the platform stopped.
        if (host.connection)
            gdbServerDropConnection(host.connection);
        gdbServerAttach(nullptr);
        vpStopPlatform();
    }

    // Returns everything the server wrote while handling the input. A continue thus yields just
    // "+" here; its stop reply appears after host.advance() and is fetched with conn->take().
    std::string sendRaw(const std::string& bytes)
    {
        conn->in += bytes;
        gdbServerInput(conn.get());
        return conn->take();
    }
    std::string send(const std::string& data) { return sendRaw(frame(data)); }
    static std::string ack(const std::string& data) { return "+" + frame(data); }

    // Writes an S-record file of one data record and its end record, and
    // loads it with the monitor command.
    void load(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        auto record = [](char type, uint16_t addr, const std::vector<uint8_t>& data) {
            // The count byte covers two address bytes, the data and the checksum, hence the 3; it
            // must fit a byte, so data is limited to 252 bytes.
            std::vector<uint8_t> body = {static_cast<uint8_t>(data.size() + 3), static_cast<uint8_t>(addr >> 8), static_cast<uint8_t>(addr)};
            body.insert(body.end(), data.begin(), data.end());
            unsigned sum = 0;
            std::string line = std::string("S") + type;
            char pair[3];
            for (uint8_t b : body) {
                sum += b;
                std::snprintf(pair, sizeof pair, "%02X", b);
                line += pair;
            }
            // Ones' complement of the sum's low byte: an end record for 2000 sums 03 + 20 + 00 =
            // 23, giving DC.
            std::snprintf(pair, sizeof pair, "%02X", 0xFF - (sum & 0xFF));
            return line + pair + "\n";
        };
        const std::string path = ::testing::TempDir() + "gdb_tarn_program.s19";
        {
            // The inner scope closes the stream, so the file is complete on disk before the server
            // opens it.
            std::ofstream out(path);
            out << record('1', address, bytes) << record('9', address, {});
        }
        ASSERT_EQ(send("qRcmd," + hexOf("load") + "," + path), ack("O" + hexOf("Loaded file\n")) + frame("OK"));
        ASSERT_EQ(send("qRcmd," + hexOf("restart")), ack("O" + hexOf("User restart target\n")) + frame("OK"));
        std::remove(path.c_str());
    }

    // Holds a plain pointer to conn's transport, which must therefore live until TearDown has
    // dropped the connection.
    FakeHost host;
    std::unique_ptr<StringTransport> conn;
};

TEST_F(TarnServer, RunToBreakpointStepAndRegisterBlock)
{
    // 2000: LDAA #$05; 2002: ADDA #$01; 2004: BRA 2002. The load names no
    // entry: a restart starts at 2000 with SP 3FFF whatever the file says.
    load(0x2000, {0x86, 0x05, 0x8B, 0x01, 0x20, 0xFC});
    EXPECT_EQ(send("m2000,6"), ack("86058b0120fc"));
    // Stops ahead of the BRA, when A is 05 + 01 = 06, the high byte of D.
    EXPECT_EQ(send("Z0,2004,2"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(conn->take(), frame("T05"));
    // X D Y SP PC D D CC
    EXPECT_EQ(send("g"), ack("0000" "0600" "0000" "3fff" "2004" "0600" "0600" "0050"));
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{4})); // LDAA and ADDA immediate, 2 cycles each
    // Executes the BRA under the breakpoint: 2006 - 4 = 2002.
    EXPECT_EQ(send("s"), ack("T05"));
    EXPECT_EQ(send("p4"), ack("2002"));
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{4, 2})); // the BRA
    // Register numbers follow the order of the g block: 0 is X, 4 is PC, 7 is CC, padded to four
    // digits.
    EXPECT_EQ(send("P0=1234"), ack("OK"));
    EXPECT_EQ(send("P7=00d1"), ack("OK"));
    EXPECT_EQ(send("p0"), ack("1234"));
    EXPECT_EQ(send("p7"), ack("00d1"));
    const std::string dasm = send("qRcmd," + hexOf("dasm") + ",2000");
    EXPECT_EQ(dasm.substr(0, 5), "+$O02"); // a two-byte instruction
    // The framed OK is six characters long, "$OK#9a".
    EXPECT_EQ(dasm.substr(dasm.size() - 6), frame("OK"));
}

TEST_F(TarnServer, IoBreakOnTheSerialInterface)
{
    // 2000: NOP; 2001: LDAA $102E (SCSR); 2004: NOP; 2005: BRA 2000
    load(0x2000, {0x01, 0xB6, 0x10, 0x2E, 0x01, 0x20, 0xF9});
    EXPECT_EQ(send("qRcmd," + hexOf("misc") + ",iobreak"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(conn->take(), frame("T05"));
    // The three-byte load at 2001 has completed, so PC is already past it.
    EXPECT_EQ(send("p4"), ack("2004"));
    EXPECT_NE(host.log.find("Target hit IO break @PC=2004\n"), std::string::npos);
}

TEST_F(TarnServer, TargetDescriptionMemoryMapAndIoSegment)
{
    const std::string description = send("qXfer:features:read:target.xml:0,7c0");
    EXPECT_NE(description.find("org.gnu.gdb.hc11"), std::string::npos);
    const std::string map = send("qXfer:memory-map:read::0,7c0");
    EXPECT_NE(map.find("<memory type=\"ram\" start=\"0x4000\" length=\"0xC000\"/>"), std::string::npos);
    // One for "+", eight registers of four digits, and four for "$", "#" and the checksum.
    EXPECT_EQ(send("g").size(), 1 + 32 + 4u);
    // The SCI registers after the restart, read one at a time.
    const char* const registers[] = {"00", "c0", "00", "c0", "ff"};
    for (int i = 0; i < 5; ++i) {
        char packet[16];
        std::snprintf(packet, sizeof packet, "m%x,1", 0x102B + i);
        EXPECT_EQ(send(packet), ack(registers[i])) << i;
    }
}

} // namespace
