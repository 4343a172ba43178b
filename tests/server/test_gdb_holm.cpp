// Conversations with the server on the real Holm board (MC6809).
#include "board_conversation.h"

namespace {

class HolmServer : public BoardConversation {
protected:
    HolmServer() : BoardConversation("HOLM") {}
};

TEST_F(HolmServer, RunToBreakpointStepAndRegisterBlock)
{
    // 1000: LDA #$05; 1002: ADDA #$01; 1004: BRA 1002
    load(0x1000, {0x86, 0x05, 0x8B, 0x01, 0x20, 0xFC});
    EXPECT_EQ(send("m1000,6"), ack("86058b0120fc"));
    EXPECT_EQ(send("P5=0"), ack("OK")); // D
    EXPECT_EQ(send("Z0,1004,2"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(conn->take(), frame("T05"));
    // X Y U S PC D CC DP: after the restart S = 0100, CC = 50.
    EXPECT_EQ(send("g"), ack("0000" "0000" "0000" "0100" "1004" "0600" "0050" "0000"));
    EXPECT_TRUE(host.cycles.empty()); // the MC6809 core counts no cycles: a run's total of 0 is not handed over
    EXPECT_EQ(send("s"), ack("T05"));
    EXPECT_EQ(send("p4"), ack("1002"));
    EXPECT_EQ(host.cycles, (std::vector<uint64_t>{0})); // a step hands over its count, 0 here
    EXPECT_EQ(send("s"), ack("T05"));
    EXPECT_EQ(send("p5"), ack("0700"));
    const std::string dasm = send("qRcmd," + hexOf("dasm") + ",1000");
    EXPECT_EQ(dasm.substr(0, 5), "+$O02"); // a two-byte instruction
    EXPECT_EQ(dasm.substr(dasm.size() - 6), frame("OK"));
}

TEST_F(HolmServer, IoBreakOnAChipAccess)
{
    // 1000: NOP; 1001: LDA $E028 (ACIA status); 1004: NOP; 1005: BRA 1000
    load(0x1000, {0x12, 0xB6, 0xE0, 0x28, 0x12, 0x20, 0xF9});
    EXPECT_EQ(send("qRcmd," + hexOf("misc") + ",iobreak"), ack("OK"));
    EXPECT_EQ(send("c"), "+");
    host.advance(100);
    EXPECT_EQ(conn->take(), frame("T05"));
    EXPECT_EQ(send("p4"), ack("1004"));
    EXPECT_NE(host.log.find("Target hit IO break @PC=1004\n"), std::string::npos);
}

TEST_F(HolmServer, TargetDescriptionAndMemoryMap)
{
    const std::string description = send("qXfer:features:read:target.xml:0,7c0");
    EXPECT_EQ(description.substr(0, 3), "+$l");
    EXPECT_NE(description.find("org.gnu.gdb.holm"), std::string::npos);
    const std::string map = send("qXfer:memory-map:read::0,7c0");
    EXPECT_NE(map.find("<memory type=\"flash\" start=\"0xE000\" length=\"0x2000\"/>"), std::string::npos);
    EXPECT_EQ(send("g").size(), 1 + 32 + 4u);
}

// A refused file changes nothing on the board, also through "load", and the
// log says why.
TEST_F(HolmServer, RefusedLoadChangesNothing)
{
    load(0x1000, {0x12, 0x12, 0x12, 0x12});
    const ScratchDir scratch("gdb-load");
    const std::string path = scratch.file("gdb_holm_refused.s19");
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"S107100001020304DE\nS1071004050607084E\n", "line 2: damaged record"}, // second checksum wrong
        {"", "the file is empty"},
        {"S0030000FC\nS9031000EC\n", "no data record"},
    };
    for (const auto& c : cases) {
        {
            std::ofstream out(path);
            out << c.text;
        }
        EXPECT_EQ(send("qRcmd," + hexOf("load") + "," + path), ack("O" + hexOf("Loaded file\n")) + frame("E")) << c.why;
        EXPECT_EQ(send("m1000,4"), ack("12121212")) << c.why;
        EXPECT_NE(host.log.find(std::string("Load refused: ") + c.why + "\n"), std::string::npos) << c.why;
    }
}

} // namespace
