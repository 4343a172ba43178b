// The packet layer: framing of received bytes and of replies, byte for byte.
#include "fake_host.h"
#include "gdb_inout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds bytes, collects every packet with the acknowledgements written.
struct Received {
    std::vector<std::string> packets; // "<break>" for the break token
    std::string written;
};

// A readLimit of 0 hands over the input without a limit; ack = false puts the transport in
// no-acknowledgement mode before any byte is read.
Received receive(const std::string& bytes, size_t readLimit = 0, bool ack = true)
{
    StringTransport t;
    t.setAckMode(ack);
    t.in = bytes;
    t.readLimit = readLimit;
    Received r;
    // The bound turns a receiver that stops making progress into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 10000; ++guard) {
        GdbPacket* p = t.getGdbPacket();
        // No reply is sent here, so the '+' that would wait for one has to be flushed by hand to
        // show up in written.
        t.flushAck();
        if (!p) {
            // A null packet does not mean the end of the input: with a read limit it can just mean
            // that the packet is still incomplete.
            if (t.pos >= t.in.size())
                break;
            continue;
        }
        // The break token is recognised by its address, not its contents. Other packets are copied
        // with their length, so the text does not depend on a terminator.
        r.packets.push_back(p == &GdbPacket::breakToken ? "<break>" : std::string(p->data, p->length));
    }
    r.written = t.take();
    return r;
}

struct FramingCase {
    const char* name;
    std::string in;
    std::vector<std::string> packets;
    std::string written;
};

TEST(GdbPacketLayer, FramesReceivedBytes)
{
    // The checksum covers all 2001 characters and the packet is still accepted, so the character
    // that is cut off must be summed too: 2001 * 0x78 ends in F8, 2000 * 0x78 in 80.
    const std::string longData(2001, 'x');
    // Checksums are the data bytes added modulo 256: 'O' 4F + 'K' 4B = 9A. In the escape row 7D +
    // 5D = DA, and 5D with bit 20 flipped is the stored 7D.
    const std::vector<FramingCase> cases = {
        {"plain packet", "$OK#9a", {"OK"}, "+"},
        {"upper-case checksum digits", "$OK#9A", {"OK"}, "+"},
        {"non-digit checksum counts as 0 and fails", "$OK#9x", {}, ""},
        {"bad checksum dropped silently", "$OK#00", {}, ""},
        {"second '$' restarts the packet", "$ab$cd#c7", {"cd"}, "+"},
        {"escape: '}' ']' stores '}', both summed as received", "$}]#da", {"}"}, "+"},
        {"break byte between packets", std::string("\x03", 1), {"<break>"}, "+"},
        {"break byte inside a packet is data", std::string("$a\x03#64"), {std::string("a\x03")}, "+"},
        {"two packets in one read", "$a#61$b#62", {"a", "b"}, "++"},
        {"acks and noise between packets ignored", "+-x$a#61+", {"a"}, "+"},
        {"bad packet then a good one", "$a#00$a#61", {"a"}, "+"},
        {"run-length characters kept as they come", "$a*3#be", {"a*3"}, "+"},
        {"empty packet", "$#00", {""}, "+"},
        {"over-long packet cut to 2000 characters", frame(longData), {std::string(2000, 'x')}, "+"},
    };
    for (const FramingCase& c : cases) {
        // Byte by byte, the packet state has to survive from one read to the next, and the result
        // must equal that of a single read.
        for (size_t limit : {size_t(0), size_t(1)}) { // one read, then byte by byte
            Received r = receive(c.in, limit);
            EXPECT_EQ(r.packets, c.packets) << c.name << " (read limit " << limit << ")";
            EXPECT_EQ(r.written, c.written) << c.name << " (read limit " << limit << ")";
        }
    }
}

TEST(GdbPacketLayer, NoAckModeSendsNoAcknowledgement)
{
    // In acknowledgement mode this packet and this break byte would earn a '+' each.
    Received r = receive("$a#61" + std::string("\x03", 1), 0, false);
    EXPECT_EQ(r.packets, (std::vector<std::string>{"a", "<break>"}));
    EXPECT_EQ(r.written, "");
}

TEST(GdbPacketLayer, CompletedPacketStaysIntactWhileTheNextArrives)
{
    StringTransport t;
    // "$first#" is 7 characters long, so substr(7) leaves the two checksum digits; below,
    // substr(8) does the same for "$second#".
    t.in = "$first#" + frame("first").substr(7) + "$sec";
    GdbPacket* p = t.getGdbPacket();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(t.getGdbPacket(), nullptr); // "$sec" is only the start of the next one
    EXPECT_STREQ(p->data, "first");
    // Copied by value before the next packet arrives, so the comparison below does not depend on
    // what happens to p.
    const int32_t sequence = p->sequence;
    t.in += "ond#" + frame("second").substr(8);
    GdbPacket* q = t.getGdbPacket();
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->data, "second");
    EXPECT_NE(p, q);
    EXPECT_EQ(q->sequence, sequence + 1);
}

TEST(GdbPacketLayer, LostPeerFinishesTheConnection)
{
    StringTransport t;
    t.in = "$a#61";
    // Input that came before the loss is still delivered; the loss is noticed on the next call.
    t.peerGone = true;
    ASSERT_NE(t.getGdbPacket(), nullptr);
    t.take();
    EXPECT_EQ(t.getGdbPacket(), nullptr);
    EXPECT_FALSE(t.open());
    EXPECT_EQ(t.take(), "+" + frame("EFF:Closing connection")); // ack of "a" rides with the closing reply
    EXPECT_EQ(t.getChar(), -1);
}

TEST(GdbPacketLayer, FramesReplies)
{
    struct ReplyCase {
        const char* name;
        // Each case calls one sending method on a fresh transport, and wire is everything it may
        // write.
        std::function<void(GdbInOut&)> send;
        std::string wire;
    };
    const uint8_t bytes[] = {0x00, 0x1f, 0xab, 0xff};
    // A length of -1 sends the whole string. Error codes go out as two hex digits, so 17 becomes
    // E11. The longest reply of 1996 characters makes 2000 with '$', '#' and the two checksum
    // digits; a longer one is replaced by E01 rather than cut.
    const std::vector<ReplyCase> cases = {
        {"OK", [](GdbInOut& t) { t.sendGdbString("OK", -1); }, "$OK#9a"},
        {"empty reply", [](GdbInOut& t) { t.sendGdbString("", -1); }, "$#00"},
        {"string cut at n", [](GdbInOut& t) { t.sendGdbString("OKAY", 2); }, "$OK#9a"},
        {"n = 0 puts nothing", [](GdbInOut& t) { t.sendGdbString("OKAY", 0); }, "$#00"},
        {"hex bytes lower case", [&](GdbInOut& t) { t.sendGdbHex(bytes, 4); }, frame("001fabff")},
        {"console text", [](GdbInOut& t) { t.sendGdbHexString("O", "Hi\n", -1); }, frame("O48690a")},
        {"console data", [&](GdbInOut& t) { t.sendGdbHexDataString("O", bytes, 2); }, frame("O001f")},
        {"error code", [](GdbInOut& t) { t.sendErrorMessage(1, nullptr); }, frame("E01")},
        {"error 17", [](GdbInOut& t) { t.sendErrorMessage(17, nullptr); }, frame("E11")},
        {"error with text", [](GdbInOut& t) { t.sendErrorMessage(255, "Closing connection"); }, frame("EFF:Closing connection")},
        {"1996 characters fit", [](GdbInOut& t) { t.sendGdbString(std::string(1996, 'a').c_str(), -1); }, frame(std::string(1996, 'a'))},
        {"1997 characters are refused", [](GdbInOut& t) { t.sendGdbString(std::string(1997, 'a').c_str(), -1); }, frame("E01")},
        {"far too long is refused", [](GdbInOut& t) { t.sendGdbString(std::string(5000, 'a').c_str(), -1); }, frame("E01")},
    };
    for (const ReplyCase& c : cases) {
        StringTransport t;
        c.send(t);
        EXPECT_EQ(t.take(), c.wire) << c.name;
        // The buffer is reused: the next reply is whole again.
        t.sendGdbString("OK", -1);
        EXPECT_EQ(t.take(), "$OK#9a") << c.name;
    }
}

TEST(GdbPacketLayer, AcknowledgementTravelsWithTheReply)
{
    // writes keeps the separate write calls, which take() would join, so the test can tell one
    // write from two.
    StringTransport t;
    t.in = "$a#61";
    ASSERT_NE(t.getGdbPacket(), nullptr);
    EXPECT_TRUE(t.writes.empty()); // the '+' waits for the reply
    t.sendGdbString("OK", -1);
    ASSERT_EQ(t.writes.size(), 1u);
    EXPECT_EQ(t.writes[0], "+$OK#9a");
    t.flushAck(); // nothing more is owed
    EXPECT_EQ(t.writes.size(), 1u);
}

TEST(GdbPacketLayer, ClosingReplyGoesOutOnce)
{
    StringTransport t;
    // The second finish() must find the connection already closed and write nothing more.
    t.finish();
    t.finish();
    EXPECT_EQ(t.take(), frame("EFF:Closing connection"));
    t.sendGdbString("OK", -1); // a finished connection is not written to
    EXPECT_EQ(t.take(), "");
    EXPECT_EQ(t.getGdbPacket(), nullptr);
}

} // namespace
