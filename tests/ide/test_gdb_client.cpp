// The IDE's GDB client: the receive state machine, the field decoders, the
// S-record scan, the register block of each board, and every request's exact
// text and reply handling against a scripted server on the loopback address.
#include "gdb_stub_server.h"
#include "gdbtarget.h"
#include "scratch_dir.h"
#include "ide_boards.h"
#include "userbreak.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Feeds bytes to the receive state machine; the data of each packet completed.
std::vector<std::string> receive(const std::string& bytes)
{
    // The data is copied by its length as soon as a packet completes, because the receiver reuses
    // its records for later packets.
    std::vector<std::string> packets;
    // Unsigned, so that a byte of 0x80 or above is not passed as a negative number; -1 stands for
    // no byte.
    for (unsigned char c : bytes)
        if (GdbPacket* p = processRxByte(c))
            packets.emplace_back(p->data, static_cast<size_t>(p->length));
    return packets;
}

TEST(GdbReceiver, FramingTable)
{
    // The checksum is the sum of the bytes between $ and #, modulo 256: O and K are 0x4F + 0x4B =
    // 0x9A. In the escape row it is taken over the bytes as sent, 0x7D + 0x03 = 0x80, while the
    // stored byte is 0x03 xor 0x20 = 0x23, the # sign.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> packets;
    } cases[] = {
        {"plain", "$OK#9a", {"OK"}},
        {"stray ack and noise before the packet", "+-x$OK#9a", {"OK"}},
        {"dollar restarts the packet", "$AB$OK#9a", {"OK"}},
        {"upper-case checksum digits", "$T05#B9", {"T05"}},
        {"empty packet", "$#00", {""}},
        {"escape stores byte xor 0x20, checksum as received", std::string("$}\x03#80"), {"#"}},
        {"bad checksum dropped, next packet returned", "$OK#00$OK#9a", {"OK"}},
        {"non-hex checksum digit counts as 0", "$#z0", {""}},
        {"two packets in one read", "$OK#9a+$T05#b9", {"OK", "T05"}},
    };
    for (const Case& c : cases) {
        // The receiver keeps its state between calls, so a row that ends inside a packet would
        // otherwise spoil the next one.
        gdbResetReceiver();
        EXPECT_EQ(receive(c.bytes), c.packets) << c.name;
    }
}

TEST(GdbReceiver, LongPacketKeepsItsFirst2000BytesAndItsChecksum)
{
    gdbResetReceiver();
    // The data is 100 bytes longer than a record keeps. The checksum below still covers all 2100:
    // 2100 * 97 modulo 256 is 0xB4. A receiver that summed only the stored bytes would drop the
    // packet.
    const std::string data(2100, 'a');
    char tail[4];
    std::snprintf(tail, sizeof tail, "#%02x", (2100 * 'a') & 0xFF);
    GdbPacket* done = nullptr;
    for (unsigned char c : "$" + data + tail)
        if (GdbPacket* p = processRxByte(c))
            done = p;
    ASSERT_NE(done, nullptr);
    // The excess is cut off without an error, and the terminating zero stands behind the 2000
    // bytes kept.
    EXPECT_EQ(done->length, 2000);
    EXPECT_EQ(done->data[2000], '\0');
}

TEST(GdbReceiver, TwoRecordsAlternate)
{
    gdbResetReceiver();
    // The returned pointers are held across further packets on purpose, to show how long a record
    // stays valid.
    GdbPacket* first = nullptr;
    for (unsigned char c : std::string("$OK#9a"))
        if (GdbPacket* p = processRxByte(c))
            first = p;
    GdbPacket* second = nullptr;
    for (unsigned char c : std::string("$T05#b9"))
        if (GdbPacket* p = processRxByte(c))
            second = p;
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->data, "OK");
    EXPECT_STREQ(second->data, "T05");
    // The sequence number goes up by one per completed packet, which tells two packets apart even
    // when their records or texts are the same.
    EXPECT_EQ(second->sequence, first->sequence + 1);
    for (unsigned char c : std::string("$E01#a6"))
        processRxByte(c);
    EXPECT_STREQ(first->data, "E01"); // the third overwrites the first
    EXPECT_STREQ(second->data, "T05");
    // No byte available completes nothing, so a reader can pass its result on without a test of
    // its own.
    EXPECT_EQ(processRxByte(-1), nullptr);
}

TEST(GdbReceiver, FieldDecoders)
{
    // The same eight digits are read with the highest byte first, and then with the lowest byte
    // first. A character that is no hex digit counts as 0 in its place, so 1z is 0x10 and not an
    // error.
    EXPECT_EQ(collect4("12345678"), 0x12345678u);
    EXPECT_EQ(collect4_little("12345678"), 0x78563412u);
    EXPECT_EQ(collect2("00FF"), 255u);
    EXPECT_EQ(collect2("abCD"), 0xABCDu);
    EXPECT_EQ(collect1("zz"), 0u);
    EXPECT_EQ(collect1("1z"), 0x10u);
}

TEST(GdbReceiver, ReplyJudgement)
{
    // An error reply is E and exactly two more characters of the right kind: E 99 with a space
    // counts, while E012 is too long and E0G has a wrong digit. For OK the first two characters
    // are enough. O4C is console output and is neither.
    struct Case {
        const char* data;
        bool error, ok;
    } cases[] = {
        {"E01", true, false}, {"E 99", true, false}, {"EA", false, false}, {"E0G", false, false},
        {"E012", false, false}, {"OK", false, true}, {"OKx", false, true}, {"O4C", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // The record is zeroed, and its length and text are set separately, since a received
        // packet carries both.
        GdbPacket p{};
        p.length = static_cast<int32_t>(std::strlen(c.data));
        std::strcpy(p.data, c.data);
        EXPECT_EQ(gdbIsErrorReply(&p), c.error) << c.data;
        EXPECT_EQ(gdbBeginsWithOK(&p), c.ok) << c.data;
    }
}

TEST(GdbRequests, EscapesEveryCharacterThatCouldEndAPacket)
{
    // An escaped character becomes } and the character xor 0x20: $ (0x24) turns into 0x04, # into
    // 0x03, } into ] and * into 0x0A. The expected text is split into pieces because a following
    // b, c or e would otherwise be read as part of the hex escape.
    EXPECT_EQ(gdbEscape("/a$b#c}d*e"), "/a}\x04" "b}\x03" "c}]d}\x0a" "e");
    EXPECT_EQ(gdbEscape("plain/path.s19"), "plain/path.s19");
}

// ---- S-record scan ----------------------------------------------------------------

TEST(SRecordScan, Table)
{
    // The end is one past the highest data byte. In the row without an end record, the S1 line of
    // count 7 holds two address bytes, four data bytes and a checksum, so it covers 0x400 to 0x403
    // and the end is 0x404. The lowest address comes from the later line at 0x300, but the entry
    // stays with the first line in the file. Without data the lowest address stays 0xFFFFFFFF and
    // the end 0.
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        uint32_t entry, lowest, end;
    } cases[] = {
        {"only an end record", "S9030400F8\n", true, 0x0400, 0xFFFFFFFF, 0},
        {"S1 of 16 data bytes", "S1132000000102030405060708090A0B0C0D0E0F64\nS9032000DC\n", true, 0x2000, 0x2000,
         0x2010},
        {"no end record: entry is the first data address",
         "S00600004844521B\nS1070400860112345B\nS1050300AABB90\n", true, 0x0400, 0x0300, 0x0404},
        {"S2 and S8", "S2080100001122334460\nS804010000FA\n", true, 0x010000, 0x010000, 0x010004},
        {"S3 and S7", "S30A2000000011223344FF\nS70520000004D6\n", true, 0x20000004, 0x20000000, 0x20000005},
        {"lines after the end record are not read", "S9030400F8\nS5030001FB\n", true, 0x0400, 0xFFFFFFFF, 0},
        {"blank lines and CRLF", "S1050400AABB8B\r\n\r\nS9030400F8\r\n", true, 0x0400, 0x0400, 0x0402},
        {"unknown record type", "S1050400AABB8B\nS5030001FB\nS9030400F8\n", false, 0, 0, 0},
        {"not an S-record file", "\x7f" "ELF\x01\x01", false, 0, 0, 0},
        {"empty file", "", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Filled with values that no row expects, so a field the scan forgot to set would show.
        SRecordScan scan{1, 2, 3};
        EXPECT_EQ(scanSRecordText(c.text, &scan), c.ok) << c.name;
        // After a refusal the fields are not compared, so callers should not rely on them.
        if (!c.ok)
            continue;
        EXPECT_EQ(scan.entry, c.entry) << c.name;
        EXPECT_EQ(scan.lowest, c.lowest) << c.name;
        EXPECT_EQ(scan.end, c.end) << c.name;
    }
    SRecordScan scan{};
    EXPECT_FALSE(scanSRecordFile("/nonexistent/file.s19", &scan));
}

// ---- register block ------------------------------------------------------------------

class BoardRecords : public ::testing::Test {
protected:
    // Runs once per suite, not per test, and again for a fixture derived from this one. The
    // records therefore keep their registers and flags from test to test, and a test has to set
    // what it depends on.
    static void SetUpTestSuite()
    {
        ide::installBoards();
        vpStartPlatform();
    }
    static vPlatform* record(int32_t type)
    {
        // Slots of the registry may be empty, so the pointer is tested before its type.
        for (int i = 0; i < vpRegistrySlots; ++i)
            if (platforms[i] && platforms[i]->type == type)
                return platforms[i];
        return nullptr;
    }
};

TEST_F(BoardRecords, RegisterBlockOfEachBoard)
{
    // A register number, as the target uses it, and the value expected there after decoding.
    struct Field {
        uint32_t number;
        uint64_t value;
    };
    struct Case {
        int32_t type;
        std::string reply;
        std::vector<Field> expected;
    };
    // Field i starts with the byte i, so a field that lands in the wrong register shows in the
    // value. Field 16 is sent as 10A0B0C0, which read from the lowest byte up is 0xC0B0A010.
    std::string cairn;
    for (int i = 0; i < 56; ++i) {
        char field[9];
        std::snprintf(field, sizeof field, "%02X%02X%02X%02X", i, 0xA0, 0xB0, 0xC0 + i % 16);
        cairn += field;
    }
    // The fields are numbered in their low half. One board takes the first 20 and the other all
    // 23. Register 19 keeps only 16 bits, so 0x11110013 is expected back as 0x0013.
    std::string skerry;
    for (int i = 0; i < 23; ++i) {
        char field[9];
        std::snprintf(field, sizeof field, "%08X", 0x11110000u + static_cast<unsigned>(i));
        skerry += field;
    }
    const Case cases[] = {
        // X, Y, U, S, PC, D, CC, DP
        {vpTypeHolm, "1111222233334444040012340050FF01",
         {{0, 0x1111}, {1, 0x2222}, {2, 0x3333}, {3, 0x4444}, {4, 0x0400}, {5, 0x1234}, {6, 0x50}, {7, 0x01}}},
        // first two digits are the lowest byte; fields 16.. go to 25..
        {vpTypeCairn, cairn,
         {{0, 0xC0B0A000}, {15, 0xCFB0A00F}, {25, 0xC0B0A010}, {31, 0xC6B0A016}, {32, 0xC7B0A017}, {64, 0xC7B0A037}}},
        {vpTypeSkerry, skerry.substr(0, 20 * 8), {{0, 0x11110000}, {16, 0x11110010}, {17, 0x11110011}, {19, 0x0013}}},
        {vpTypeBrae, skerry, {{19, 0x0013}, {20, 0x11110014}, {22, 0x11110016}}},
        // X, D, Y, SP, PC, D, D, CC: the repeated D fields are passed over
        {vpTypeTarn, "1111222233334444C000AAAABBBB00D5", {{0, 0x1111}, {1, 0x2222}, {2, 0x3333}, {3, 0x4444}, {4, 0xC000}, {7, 0xD5}}},
        {vpTypeFell, "11112222333344445555FFC1", {{0, 0x1111}, {1, 0x2222}, {2, 0x3333}, {3, 0x4444}, {4, 0x5555}, {5, 0xC1}}},
    };
    for (const Case& c : cases) {
        vPlatform* r = record(c.type);
        ASSERT_NE(r, nullptr) << c.type;
        // The digits go in with their count; the decoder learns the field widths from the record's
        // board.
        gdbDecodeRegisters(r, c.reply.data(), static_cast<int32_t>(c.reply.size()));
        for (const Field& f : c.expected)
            EXPECT_EQ(targetRegister(r, f.number), f.value) << "board " << c.type << " register " << f.number;
    }
    // Decoding a reply also sets the PC that is read without asking the target. It sits at a
    // different field on these boards: the fifth on two of them and the fourth on the other.
    EXPECT_EQ(TargetGetCachedPC(record(vpTypeHolm)), 0x0400u);
    EXPECT_EQ(TargetGetCachedPC(record(vpTypeFell)), 0x4444u);
    EXPECT_EQ(TargetGetCachedPC(record(vpTypeTarn)), 0xC000u);
}

// A reply reads back field for field as it came, whatever the registers held
// before: the mode that a status or control register selects decides where
// the core keeps A7 or R13, and must not be the previous reply's.
TEST_F(BoardRecords, ReplyReadsBackExactlyWhateverTheModeBefore)
{
    // Field values in reply order.
    const auto m68k = [](uint32_t a7, uint32_t usp, uint32_t ssp, uint32_t sr, bool brae) {
        // Fields 0 to 14 get values of their own, so a mix-up between them would be seen.
        std::vector<uint32_t> f;
        for (uint32_t i = 0; i < 15; ++i) // D0-D7, A0-A6
            f.push_back(0x100 + i);
        // The caller has to pass a7 equal to the stack pointer that sr selects, as a real target
        // would: usp in user mode, ssp in supervisor mode. Otherwise the fields contradict each
        // other and cannot all read back.
        f.insert(f.end(), {a7, usp, 0x4000, ssp, sr});
        if (brae)
            f.insert(f.end(), {0x800, 5, 1}); // VBR, SFC, DFC
        return f;
    };
    const auto cairn = [](uint32_t r13, uint32_t xpsr, uint32_t msp, uint32_t psp, uint32_t control) {
        // Makes 16 + 7 + 32 + 1 = 56 fields. Here r13 must equal msp or psp, whichever the control
        // and status values put in use.
        std::vector<uint32_t> f;
        for (uint32_t i = 0; i < 16; ++i)
            f.push_back(i == 13 ? r13 : 0x20000100 + i);
        f.insert(f.end(), {xpsr, msp, psp, control, 1, 0x40, 1}); // FAULTMASK, BASEPRI, PRIMASK
        for (uint32_t i = 0; i < 32; ++i)
            f.push_back(0x3F800000 + i);
        f.push_back(0x03000000); // FPSCR
        return f;
    };
    // Register number of each field.
    const auto numberOf = [](int32_t type, uint32_t field) -> uint32_t {
        // Except on Cairn, a field's position in the reply is its register number.
        if (type != vpTypeCairn || field < 16)
            return field;
        // Cairn leaves a gap after register 15: fields 16 to 22 are registers 25 to 31, fields 23
        // to 54 are 32 to 63, and field 55 is 64.
        return field < 23 ? field - 16 + 25 : field < 55 ? field - 23 + 32 : 64;
    };
    // Builds the reply text from plain values. Cairn sends the lowest byte first, so its values
    // are swapped before printing: 0x01000000 goes out as 00000001.
    const auto reply = [](int32_t type, const std::vector<uint32_t>& fields) {
        std::string text;
        for (uint32_t v : fields) {
            char field[9];
            std::snprintf(field, sizeof field, "%08X", type == vpTypeCairn ? __builtin_bswap32(v) : v);
            text += field;
        }
        return text;
    };
    // Bit 0x2000 of the status register selects supervisor mode, and with it the stack that A7
    // stands for.
    const uint32_t user = 0x0000, supervisor = 0x2700;
    // The first set of fields puts the core into a mode; the second is the reply under test.
    const struct {
        const char* what;
        int32_t type;
        std::vector<uint32_t> before, after;
    } cases[] = {
        {"Skerry: user, then supervisor", vpTypeSkerry, m68k(0x3000, 0x3000, 0x4000, user, false),
         m68k(0x4000, 0x3000, 0x4000, supervisor, false)},
        {"Skerry: supervisor, then user", vpTypeSkerry, m68k(0x4000, 0x3000, 0x4000, supervisor, false),
         m68k(0x3000, 0x3000, 0x4000, user, false)},
        {"Skerry: supervisor twice", vpTypeSkerry, m68k(0x4000, 0x3000, 0x4000, supervisor, false),
         m68k(0x3F00, 0x3000, 0x3F00, supervisor, false)},
        {"Brae: user, then supervisor", vpTypeBrae, m68k(0x3000, 0x3000, 0x4000, user, true),
         m68k(0x4000, 0x3000, 0x4000, supervisor, true)},
        {"Brae: supervisor, then user", vpTypeBrae, m68k(0x4000, 0x3000, 0x4000, supervisor, true),
         m68k(0x3000, 0x3000, 0x4000, user, true)},
        {"Cairn: main stack, then process stack", vpTypeCairn, cairn(0x20001000, 0x01000000, 0x20001000, 0x20000800, 0),
         cairn(0x20000800, 0x01000000, 0x20001000, 0x20000800, 2)},
        {"Cairn: process stack, then main stack", vpTypeCairn, cairn(0x20000800, 0x01000000, 0x20001000, 0x20000800, 2),
         cairn(0x20001000, 0x01000000, 0x20001000, 0x20000800, 0)},
        // In a handler the main stack is in use whatever CONTROL selects.
        {"Cairn: process stack, then a handler", vpTypeCairn, cairn(0x20000800, 0x01000000, 0x20001000, 0x20000800, 2),
         cairn(0x20000FE0, 0x01000003, 0x20000FE0, 0x20000800, 2)},
    };
    for (const auto& c : cases) {
        vPlatform* r = record(c.type);
        ASSERT_NE(r, nullptr) << c.what;
        // Both replies go into the same record. The first leaves its mode behind, and a decoder
        // that stored A7 or R13 before the new status or control value would write to the wrong
        // stack pointer.
        for (const std::vector<uint32_t>* fields : {&c.before, &c.after}) {
            const std::string text = reply(c.type, *fields);
            gdbDecodeRegisters(r, text.data(), static_cast<int32_t>(text.size()));
        }
        // The whole second reply is compared, including the stack pointers that are not in use,
        // since those are what a wrong order would overwrite.
        for (uint32_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(targetRegister(r, numberOf(c.type, i)), c.after[i]) << c.what << ", field " << i;
    }
}

TEST_F(BoardRecords, ShortRegisterReplyDecodesOnlyWholeFields)
{
    vPlatform* holm = record(vpTypeHolm);
    // Twenty digits are five fields of four digits, so register 4 becomes 0xABCD.
    gdbDecodeRegisters(holm, "0000000000000000ABCD", 20);
    gdbDecodeRegisters(holm, "11112222333344445555", 18); // the fifth field is cut short
    // The limit is the length passed, not the end of the string. Of 18 digits four fields are
    // whole; the remaining two digits are ignored, and register 4 keeps its earlier value.
    EXPECT_EQ(targetRegister(holm, 3), 0x4444u);
    EXPECT_EQ(targetRegister(holm, 4), 0xABCDu);
}

TEST_F(BoardRecords, RegisterWritesAreFullWidthInTargetOrder)
{
    // The register number is hex without leading zeros, so 17 is sent as 11 and 64 as 40. The
    // value is padded, even 0xD0 to 00d0. Cairn's value goes out lowest byte first: 0x08000123
    // becomes 23010008.
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeHolm), 4, 0x1234), "P4=1234");
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeHolm), 6, 0xD0), "P6=00d0");
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeFell), 3, 0xC000), "P3=c000");
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeSkerry), 17, 0x1000), "P11=00001000");
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeCairn), 15, 0x08000123), "Pf=23010008");
    EXPECT_EQ(gdbRegisterWriteRequest(record(vpTypeCairn), 64, 0x1), "P40=01000000");
}

// ---- requests against a scripted server ------------------------------------------------

class GdbClient : public BoardRecords {
protected:
    // The handlers are set before connecting, since the connection reports its progress through
    // them and a test checks those texts. The server is a member and already has its port here. A
    // failed connection is fatal, so the test body does not run without one.
    void SetUp() override
    {
        // Some cases wait for a reply that does not come, and this is how long each such wait
        // lasts.
        gdbReplyTimeoutMs = 500;
        gdbClientPort = server_.port();
        gdbSetStatusHandler([this](const char* text) { status_.push_back(text); });
        gdbSetLostHandler([this] { ++lost_; });
        ASSERT_EQ(TargetConnection(1), 1);
        InitBreak();
    }
    // The connection is closed while the handlers still work. They are then removed, because they
    // refer to this fixture, which is destroyed afterwards while the client's settings live on.
    void TearDown() override
    {
        TargetConnection(-1);
        gdbSetStatusHandler(nullptr);
        gdbSetLostHandler(nullptr);
        gdbSetSocketHandler(nullptr);
        InitBreak();
    }
    static std::string F(const std::string& data) { return GdbStubServer::frame(data); }
    // Console text travels as two hex digits per character. The character is taken as unsigned, or
    // one above 0x7F would print as more than two digits and be cut off.
    static std::string hexText(const std::string& text)
    {
        std::string out;
        char pair[3];
        for (unsigned char c : text) {
            std::snprintf(pair, sizeof pair, "%02X", c);
            out += pair;
        }
        return out;
    }

    GdbStubServer server_;
    // What the two handlers were told, in order, since the fixture connected.
    std::vector<std::string> status_;
    int lost_ = 0;
};

TEST_F(GdbClient, ConnectReportsItsProgress)
{
    // These texts come from the connection made in SetUp.
    EXPECT_EQ(status_, (std::vector<std::string>{"Waiting for connection with server", "Connected to Vantor"}));
    // The argument selects the action: 1 connects, -1 closes and 0 only asks for the state. The
    // result is 1 while there is a connection.
    EXPECT_EQ(TargetConnection(0), 1);
    EXPECT_EQ(TargetConnection(-1), 0);
    EXPECT_EQ(TargetConnection(0), 0);
    // Without a connection a request fails by its result alone; it does not try to connect again.
    EXPECT_EQ(TargetStep(), 0);
    EXPECT_EQ(status_.back(), "Lost connection with server");
}

TEST(GdbClientAlone, NoServerMeansNoConnection)
{
    // This test stands outside the fixture, whose SetUp would insist on a connection.
    std::vector<std::string> status;
    gdbSetStatusHandler([&](const char* text) { status.push_back(text); });
    // Bind a port and close it again: nobody listens there now.
    GdbStubServer* probe = new GdbStubServer;
    gdbClientPort = probe->port();
    delete probe;
    EXPECT_EQ(TargetConnection(1), 0);
    EXPECT_EQ(status.back(), "Could not connect to Vantor");
    // The handler refers to the local list above, so it must go before the list does.
    gdbSetStatusHandler(nullptr);
}

TEST_F(GdbClient, RequestTextsAndRepliesTable)
{
    vPlatform* holm = record(vpTypeHolm);
    // One request: the replies the server will give, the call, the packet text expected at the
    // server, and the result. In the commands the word is sent in hex and its argument as it is:
    // type is 74797065, followed by a comma and holm.
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::function<int()> call;
        std::string sent;
        int result;
    };
    // A restart is answered by console output first and the verdict second. The output alone must
    // not count as success, which is why the refused row starts with the same packet.
    const std::string O = "O" + hexText("User restart target\n");
    // Where the list of replies is too short, the call runs into the timeout and returns 0. The
    // continue request is the exception: it returns 1 without any reply, because the target
    // answers only when it stops.
    const std::vector<Case> cases = {
        {"set breakpoint", {F("OK")}, [] { return TargetSetBP(0x1F00); }, "Z0,1F00,0", 1},
        {"set breakpoint refused", {F("E11")}, [] { return TargetSetBP(0x1F00); }, "Z0,1F00,0", 0},
        {"remove breakpoint", {F("OK")}, [] { return TargetRemBP(0xFFFFFFFF0ull); }, "z0,FFFFFFFF0,0", 1},
        {"type", {F("OK")}, [] { return TargetSetType("holm"); }, "qRcmd,74797065,holm", 1},
        {"type refused", {F("")}, [] { return TargetSetType("nosuch"); }, "qRcmd,74797065,nosuch", 0},
        {"misc", {F("OK")}, [] { return TargetMiscCommand("clearbp"); }, "qRcmd,6D697363,clearbp", 1},
        {"restart", {F(O), F("OK")}, [] { return TargetRestart(); }, "qRcmd,72657374617274", 1},
        {"restart refused", {F(O), F("E01")}, [] { return TargetRestart(); }, "qRcmd,72657374617274", 0},
        {"reset", {F("O00"), F("OK")}, [] { return TargetReset(); }, "qRcmd,7265736574", 1},
        {"reset without second reply", {F("O00")}, [] { return TargetReset(); }, "qRcmd,7265736574", 0},
        {"register write", {F("OK")}, [holm] { return TargetSetRegister(holm, 4, 0x1234); }, "P4=1234", 1},
        {"register write refused", {F("E01")}, [holm] { return TargetSetRegister(holm, 4, 0x1234); }, "P4=1234", 0},
        {"step", {F("T05")}, [] { return TargetStep(); }, "s", 1},
        {"step answered OK first", {F("OK"), F("T05")}, [] { return TargetStep(); }, "s", 1},
        {"step without reply", {}, [] { return TargetStep(); }, "s", 0},
        {"continue", {}, [] { return TargetGo(); }, "c", 1},
    };
    // Counts the packets over the whole table, since the server keeps those of earlier rows.
    size_t count = 0;
    for (const Case& c : cases) {
        // The replies are queued before the call, because the call itself waits for them.
        server_.answer(c.replies);
        EXPECT_EQ(c.call(), c.result) << c.name;
        // The packet may reach the server's list after the call has returned, as with continue, so
        // the text is read only once the count is right.
        ASSERT_TRUE(server_.waitReceived(++count)) << c.name;
        EXPECT_EQ(server_.received().back(), c.sent) << c.name;
    }
    // Every packet that was received was acknowledged.
    EXPECT_NE(server_.acks().find('+'), std::string::npos);
}

TEST_F(GdbClient, MemoryReadIsBoundedByTheCountAndRefusesErrors)
{
    // Four bytes more than requested and filled with a pattern, so that a write past the count
    // shows at index 16.
    uint8_t buffer[20];
    std::memset(buffer, 0x5A, sizeof buffer);
    uint32_t received = 0;
    // The reply carries 18 bytes where 16 were asked for; the last two must be dropped.
    server_.answer({F("00112233445566778899AABBCCDDEEFF0102")});
    EXPECT_EQ(TargetReadMemory(0x1000, 16, buffer, &received), 1);
    EXPECT_EQ(server_.received().back(), "m 00001000,00000010");
    EXPECT_EQ(received, 16u);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[15], 0xFF);
    EXPECT_EQ(buffer[16], 0x5A);

    // E01 is made of hex digits and could pass for data, so the error test has to come before the
    // decoding.
    server_.answer({F("E01")});
    EXPECT_EQ(TargetReadMemory(0x1000, 16, buffer, &received), 0);
    EXPECT_EQ(buffer[0], 0x00); // left unchanged

    server_.answer({F("ABC")}); // short reply: an odd last digit is completed with 0
    EXPECT_EQ(TargetReadMemory(0x2000, 16, buffer, &received), 1);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer[1], 0xC0);
}

TEST_F(GdbClient, MemoryWriteSendsChunksOf32Bytes)
{
    // Forty bytes make one full chunk of 32 and a rest of 8.
    uint8_t bytes[40];
    for (int i = 0; i < 40; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    // One reply per chunk, because the client waits for an answer to each of them.
    server_.answer({F("OK")});
    server_.answer({F("OK")});
    EXPECT_EQ(TargetWriteMemory(0x1000, 40, bytes), 1);
    ASSERT_TRUE(server_.waitReceived(2));
    // The address has eight digits, but the count is hex without padding: 20 for 32 bytes.
    std::string first = "M 00001000,20:";
    for (int i = 0; i < 32; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i);
        first += pair;
    }
    EXPECT_EQ(server_.received()[0], first);
    // The second chunk starts 0x20 further on, and its bytes are numbers 32 to 39, that is 0x20 to
    // 0x27.
    EXPECT_EQ(server_.received()[1], "M 00001020,8:2021222324252627");

    server_.answer({F("E01")});
    EXPECT_EQ(TargetWriteMemory(0x1000, 1, bytes), 0);
}

TEST_F(GdbClient, DisassemblyTextIsBoundedByBufferAndReply)
{
    // After the O come two hex digits with the instruction's length, and then the text in hex. The
    // result of the call is that length, not the length of the text.
    const std::string first = "O" + std::string("03") + hexText("LDA #$12");
    server_.answer({F(first), F("OK")});
    char text[128];
    EXPECT_EQ(TargetDasm(0x400, text, sizeof text), 3);
    EXPECT_EQ(server_.received().back(), "qRcmd,6461736D,400");
    EXPECT_STREQ(text, "LDA #$12");

    server_.answer({F(first), F("OK")});
    // Room for three characters and the terminating zero. The text is cut to LDA, but the length
    // returned is still 3 for the instruction, so a cut text cannot be told from the result.
    char small[4];
    EXPECT_EQ(TargetDasm(0x400, small, sizeof small), 3);
    EXPECT_STREQ(small, "LDA");

    server_.answer({F(first), F("OK")});
    EXPECT_EQ(TargetDasm(0x400), 3); // the length alone

    server_.answer({F("O"), F("OK")}); // an empty console packet: length 0, no text
    EXPECT_EQ(TargetDasm(0x400, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // The second packet decides: an error there makes the result 0, although the first one held a
    // complete line.
    server_.answer({F(first), F("E01")});
    EXPECT_EQ(TargetDasm(0x400, text, sizeof text), 0);
}

TEST_F(GdbClient, RegisterReadRefusesStopAndErrorReplies)
{
    vPlatform* holm = record(vpTypeHolm);
    // Sets register 5 to a known value for the refusals below.
    server_.answer({F("1111222233334444040012340050FF01")});
    EXPECT_EQ(TargetGetRegisters(holm), 1);
    EXPECT_EQ(server_.received().back(), "g");
    EXPECT_EQ(targetRegister(holm, 5), 0x1234u);
    // A stop reply can arrive where the register block is expected. Decoding it, or an error,
    // would overwrite good registers, so the record must stay as it was.
    for (const char* reply : {"T05", "E01", "E 99"}) {
        server_.answer({F(reply)});
        EXPECT_EQ(TargetGetRegisters(holm), 0) << reply;
        EXPECT_EQ(targetRegister(holm, 5), 0x1234u) << reply;
    }
    EXPECT_EQ(TargetGetRegisters(nullptr), 0);
}

TEST_F(GdbClient, LoadScansTheFileAndEscapesItsPath)
{
    const ScratchDir scratch("gdb-client");
    const std::string dir = scratch.path();
    // The name holds all four characters that the escaping replaces. Sent as they are, the # would
    // end the packet early.
    const std::string path = dir + "/a$b#c}d*e.s19";
    {
        // The inner block closes the stream, so the file is complete on disk before the load reads
        // it.
        std::ofstream out(path);
        out << "S1050400AABB8B\nS9030400F8\n";
    }
    vPlatform* holm = record(vpTypeHolm);
    server_.answer({F("O" + hexText("Loaded file\n")), F("OK")});
    EXPECT_EQ(TargetLoad(holm, path.c_str()), 1);
    EXPECT_EQ(server_.received().back(), "qRcmd,6C6F6164," + gdbEscape(path));
    // These come from the client's own scan of the file, not from the server: two data bytes at
    // 0x400 give the end 0x402.
    EXPECT_EQ(holm->entry, 0x0400u);
    EXPECT_EQ(holm->load_low, 0x0400u);
    EXPECT_EQ(holm->load_end, 0x0402u);

    // The load is judged by the second packet; the console text before it says that the file was
    // loaded, and the result is still 0.
    server_.answer({F("O" + hexText("Loaded file\n")), F("E")});
    EXPECT_EQ(TargetLoad(holm, path.c_str()), 0);

    // A file that is no S-record file sends nothing.
    const std::string elf = dir + "/prog.elf";
    {
        std::ofstream out(elf);
        out << "\x7f" "ELF";
    }
    const size_t before = server_.received().size();
    EXPECT_EQ(TargetLoad(holm, elf.c_str()), 0);
    // Gives a packet sent by mistake time to reach the server before the count is compared.
    usleep(50000);
    EXPECT_EQ(server_.received().size(), before);
}

TEST_F(GdbClient, BreakInfoArmsTheEnabledUserBreakpoints)
{
    vPlatform* holm = record(vpTypeHolm);
    InsertUserBreak(0x400);
    InsertUserBreak(0x410);
    InsertUserBreak(0x420);
    GetUserBreak(0x410)->enabled = 0;
    // The record is shared by the tests of the suite, so each flag that decides a command is set
    // here, including those that are 0.
    holm->break_on_io = 1;
    holm->catch_mode = 0;
    holm->goto_break = 0;
    holm->ignore_breaks = 0;
    // Five settings and two breakpoints; the disabled one at 0x410 gets no request and so needs no
    // reply.
    for (int i = 0; i < 7; ++i)
        server_.answer({F("OK")});
    EXPECT_EQ(TargetSetBreakInfo(holm), 1);
    ASSERT_TRUE(server_.waitReceived(7));
    // The order matters: clearbp has to come before the Z0 requests, or it would remove the
    // breakpoints just set. A flag of 0 is sent as its own command, such as nogotobreak, so that
    // the target does not keep an earlier setting.
    const std::vector<std::string> expected = {
        "qRcmd,6D697363,iobreak", "qRcmd,6D697363,noirqbreak", "qRcmd,6D697363,nogotobreak",
        "qRcmd,6D697363,clearbp", "qRcmd,6D697363,honorbreak", "Z0,400,0", "Z0,420,0"};
    EXPECT_EQ(server_.received(), expected);

    // A refused breakpoint is reported; the others are still armed.
    for (int i = 0; i < 5; ++i)
        server_.answer({F("OK")});
    // The sixth reply falls on the first breakpoint, after the five settings.
    server_.answer({F("E11")});
    server_.answer({F("OK")});
    EXPECT_EQ(TargetSetBreakInfo(holm), 0);
    // Seven more packets after the first seven, so the refusal did not end the loop.
    ASSERT_TRUE(server_.waitReceived(14));
    EXPECT_EQ(server_.received().back(), "Z0,420,0");

    holm->ignore_breaks = 1;
    for (int i = 0; i < 5; ++i)
        server_.answer({F("OK")});
    EXPECT_EQ(TargetSetBreakInfo(holm), 1);
    // Just five packets more, 14 + 5 = 19: while breakpoints are ignored none is sent, and the
    // last setting is the final packet.
    ASSERT_TRUE(server_.waitReceived(19));
    EXPECT_EQ(server_.received().back(), "qRcmd,6D697363,ignorebreak");
}

TEST_F(GdbClient, StopReplyIsPolledWithoutWaiting)
{
    // Clears what may still be waiting from the connection, so that the check for no input starts
    // from nothing.
    TargetMessagePending(1);
    EXPECT_EQ(TargetMessagePending(0), 0);
    EXPECT_EQ(TargetPollMessage(), nullptr);
    // An acknowledgement and the first half of a packet: input is there, but no packet is
    // complete.
    server_.push("+$T0");
    // The bytes arrive in their own time, so this asks up to 200 times, 5 ms apart, and stops at
    // the first sign of input.
    for (int i = 0; i < 200 && !TargetMessagePending(0); ++i)
        usleep(5000);
    EXPECT_EQ(TargetMessagePending(0), 1);
    EXPECT_EQ(TargetPollMessage(), nullptr); // not complete yet; what came is kept
    server_.push("5#b9");
    GdbPacket* stop = nullptr;
    // The second half completes the packet begun before. This works only because the earlier poll
    // left its bytes in the receiver.
    for (int i = 0; i < 200 && !stop; ++i) {
        stop = TargetPollMessage();
        usleep(5000);
    }
    ASSERT_NE(stop, nullptr);
    EXPECT_STREQ(stop->data, "T05");
    EXPECT_EQ(TargetMessagePending(1), 0);
}

TEST_F(GdbClient, InterruptIsTheBareBreakByte)
{
    // The byte 0x03 goes out without the $, the # and the checksum. The call does not wait for an
    // answer, and none is prepared here.
    EXPECT_EQ(TargetInterrupt(), 1);
    ASSERT_TRUE(server_.waitReceived(1));
    EXPECT_EQ(server_.received().back(), "\x03");
}

TEST_F(GdbClient, LostConnectionIsToldOnceAndRequestsFail)
{
    server_.closeConnection();
    uint8_t buffer[16];
    // The first request after the close may still be sent without an error, so requests are
    // repeated until the client notices, at most 100 times.
    for (int i = 0; i < 100 && TargetConnection(0); ++i) {
        TargetReadMemory(0, 16, buffer);
        usleep(10000);
    }
    EXPECT_EQ(TargetConnection(0), 0);
    EXPECT_EQ(lost_, 1);
    EXPECT_EQ(status_.back(), "Lost connection with server");
    // A further request fails as well, but the count below stays at 1: the loss is told when it is
    // noticed, not at each failure.
    EXPECT_EQ(TargetReadMemory(0, 16, buffer), 0);
    EXPECT_EQ(lost_, 1);
}

// What a watch of the socket on the GUI loop is told (the socket when the
// connection opens, -1 when it closes), and what it asks when the socket
// wakes it: waiting input is no hang-up, the server's close is, also with
// bytes still unread in front of it.
TEST_F(GdbClient, SocketIsToldToItsWatchAndAHangUpIsSeenWithoutARequest)
{
    std::vector<int> told;
    // Set after the fixture has connected, so the first socket is not told; the list starts with
    // its closing.
    gdbSetSocketHandler([&](int descriptor) { told.push_back(descriptor); });
    ASSERT_EQ(TargetConnection(1), 1); // the earlier connection closes first
    // The close of the old socket must be told before the new one opens, or a watch would drop the
    // new socket.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], -1);
    const int socket = told[1];
    ASSERT_GE(socket, 0);
    // The server counts the fixture's connection too, so it has to reach 2. Before that, a push
    // could go to the old connection.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 200 && server_.connections() < 2; ++i)
            usleep(5000);
        return server_.connections() == 2;
    }());
    auto waitForInput = [] {
        for (int i = 0; i < 200 && !TargetMessagePending(0); ++i)
            usleep(5000);
        return TargetMessagePending(0) == 1;
    };

    // A lone acknowledgement is input without a packet: the socket wakes its watch, yet there is
    // nothing to return and no hang-up.
    server_.push("+");
    ASSERT_TRUE(waitForInput());
    EXPECT_FALSE(gdbConnectionHungUp());
    told.clear();
    EXPECT_EQ(TargetPollMessage(), nullptr);
    EXPECT_TRUE(told.empty()); // a read leaves the watch as it is

    TargetMessagePending(1);
    // Half a packet stays unread in front of the close. A test that only looked at the next bytes
    // would see data and miss that the server has gone.
    server_.push("+$T0");
    ASSERT_TRUE(waitForInput());
    server_.closeConnection();
    bool hungUp = false;
    // Waits at most 400 times 5 ms for the close to arrive. No request is sent, so it is the check
    // itself that finds the hang-up and closes the connection.
    for (int i = 0; i < 400 && !hungUp; ++i) {
        hungUp = gdbConnectionHungUp();
        usleep(5000);
    }
    EXPECT_TRUE(hungUp);
    EXPECT_EQ(lost_, 1);
    EXPECT_EQ(status_.back(), "Lost connection with server");
    EXPECT_EQ(TargetConnection(0), 0);
    EXPECT_EQ(told.back(), -1);
    // Once the connection is closed the question is answered with no, so the same loss is not told
    // a second time.
    EXPECT_FALSE(gdbConnectionHungUp());
    EXPECT_EQ(lost_, 1);
}

// ---- user breakpoint list ----------------------------------------------------------------

TEST(UserBreakList, InsertRemoveKeepOrderAndUniqueness)
{
    // The list is global, so it is emptied first, whatever ran before.
    InitBreak();
    // The second 0x10 is ignored, which leaves three entries in the order of insertion, not sorted
    // by address.
    for (uint64_t a : {0x30, 0x10, 0x20, 0x10})
        InsertUserBreak(a);
    EXPECT_EQ(CountUserBreaks(), 3);
    std::vector<uint64_t> order;
    for (UserBreakNode* n = userbreak; n; n = n->next)
        order.push_back(n->address);
    EXPECT_EQ(order, (std::vector<uint64_t>{0x30, 0x10, 0x20}));
    RemoveUserBreak(0x10);
    // An address that is not in the list changes nothing.
    RemoveUserBreak(0x99);
    ASSERT_EQ(CountUserBreaks(), 2);
    // Taking out the middle node has to repair the backward link too, not just the forward one.
    EXPECT_EQ(userbreak->next->prev, userbreak);
    // This one is the head, so the global pointer itself must move on and the new head must have
    // no predecessor.
    RemoveUserBreak(0x30);
    EXPECT_EQ(userbreak->address, 0x20u);
    EXPECT_EQ(userbreak->prev, nullptr);
    EXPECT_EQ(GetUserBreak(0x20)->enabled, 1);
    InitBreak();
    EXPECT_EQ(userbreak, nullptr);
}

TEST(UserBreakList, TypedAddresses)
{
    // The address ends at white space or a colon and the rest is ignored, but another character
    // inside it refuses the text. The result is cut to 32 bits although the variable has 64: -10
    // gives 0xFFFFFFF0, and of 123456789 the leading digit is lost. The register entry refuses
    // nine digits instead.
    struct Case {
        const char* text;
        bool ok;
        uint64_t address;
    } cases[] = {
        {"1000", true, 0x1000},      {"0x1000", true, 0x1000},  {"$1000", true, 0x1000},
        {"1000 rest", true, 0x1000}, {"1000:x", true, 0x1000},  {"10G0", false, 0},
        {"", false, 0},              {"-10", true, 0xFFFFFFF0}, {"123456789", true, 0x23456789},
        {"1f\t", true, 0x1F},
    };
    for (const Case& c : cases) {
        uint64_t address = 0;
        EXPECT_EQ(parseBreakAddress(c.text, &address), c.ok) << c.text;
        // A refused text is checked by its result alone, not by what the address holds afterwards.
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
        }
    }
}

} // namespace
