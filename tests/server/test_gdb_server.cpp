// Packet conversations with the server core on stand-in boards: exact
// replies, register blocks, target descriptions, monitor commands, run
// control on a hand-driven clock, and the log sink.
#include "server_fixture.h"

#include "described_registers.h"
#include "scratch_dir.h"

#include "vp_breakpoints.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace {

using Server = ServerFixture;

// One step of a conversation: packet is the bare data, framed by send(), and wire includes the
// acknowledgement, so a packet without a reply is expected as a lone "+".
struct Exchange {
    std::string packet;
    std::string wire; // everything the server writes in answer
};

TEST_F(Server, AnswersEveryPacketOfTheTables)
{
    // The rows below form one conversation and their order matters: the memory rows start from
    // these four bytes, and later ones read back what earlier ones wrote.
    poke(0x1000, {0x12, 0x34, 0x56, 0x78});
    // PacketSize is hexadecimal: 7C6 is 1990 characters.
    const std::string supported = "QStartNoAckMode+;qXfer:memory-map:read+;PacketSize=7C6;qXfer:features:read+";
    // Sizes are hexadecimal too: 3e6 is 998 bytes, or 1996 digits, which just fills a reply, while
    // 3e7 would need 1998 and is refused. Refused writes leave memory alone, as the second
    // "m1000,2" shows. Setting a breakpoint twice succeeds but keeps one entry: the first z0
    // removes it and the next gets E11.
    const std::vector<Exchange> script = {
        {"?", ack("T05")},
        {"qSupported", ack(supported)},
        {"qSupported:multiprocess+;swbreak+", ack(supported)},
        {"qAttached", ack("0")},
        {"qOffsets", ack("Text=0;Data=0;Bss=0")},
        {"qfThreadInfo", ack("")},
        {"qXfer:features:read:other.xml:0,100", ack("")},
        {"qXfer:features:read:target.xml:zz", ack("")},
        {"qXfer:memory-map:read::zz", ack("")},
        {"Hg0", ack("")},
        {"", ack("")},
        {"!", ack("OK")},
        {"X1000,0:", ack("")},
        // memory
        {"m1000,4", ack("12345678")},
        {"m 00001000,00000004", ack("12345678")},
        {"m1001,3", ack("345678")},
        {"m1000", ack("E01")},
        {"mzz", ack("E01")},
        {"m1000,3e6", ack("12345678" + std::string(1988, '0'))},
        {"m1000,3e7", ack("E01")},
        {"M1000,2:abcd", ack("OK")},
        {"m1000,4", ack("abcd5678")},
        {"M 00002000,2:abcd", ack("OK")},
        {"m2000,2", ack("abcd")},
        {"M1000,2:ab", ack("E01")},
        {"M1000,2:abzz", ack("E01")},
        {"m1000,2", ack("abcd")},
        {"M1000,2", ack("E01")},
        {"M1000", ack("E01")},
        {"M1000,3e9:00", ack("E01")},
        {"M1000,0:", ack("OK")},
        // registers (Holm: PC after the reset is 0x0100)
        {"p4", ack("0100")},
        {"p8", ack("")},
        {"pz", ack("E11")},
        {"P0=1234", ack("OK")},
        {"p0", ack("1234")},
        {"P8=1", ack("E01")},
        {"P20=1", ack("E01")},
        {"Pz", ack("E11")},
        {"P1", ack("E11")},
        // breakpoints
        {"Z0,1000,2", ack("OK")},
        {"Z0,1000,2", ack("OK")},
        {"Z 0, 00001000,2", ack("OK")},
        {"Z1,1000,2", ack("E11")},
        {"Z0,1000", ack("E11")},
        {"Zzz", ack("E11")},
        {"z0,1000,2", ack("OK")},
        {"z0,1000,2", ack("E11")},
        {"z1,1000,2", ack("E11")},
        {"zq", ack("E11")},
        // 'v' packets that do nothing
        {"vCont?", ack("vCont;c;s;t")},
        {"vMustReplyEmpty", ack("")},
        {"vKill;1", ack("")},
        {"vFlashErase:1000,100", ack("OK")},
        {"vFlashDone", ack("OK")},
        {"R", "+"},
        {"p4", ack("0100")},
    };
    for (const Exchange& e : script)
        EXPECT_EQ(send(e.packet), e.wire) << "packet " << e.packet;
    EXPECT_NE(host.log.find("Failed to set breakpoint @0x1000\n"), std::string::npos);
}

TEST_F(Server, NoBoardSelected)
{
    // Selecting 0 leaves the server without a board while the client stays connected, so the
    // packets below must be answered without one.
    vpSelectPlatform(0);
    EXPECT_EQ(send("?"), ack("E01"));
    EXPECT_EQ(send("g"), ack(""));
    EXPECT_EQ(send("G0000"), ack(""));
    EXPECT_EQ(send("p0"), ack(""));
    EXPECT_EQ(send("P0=1"), ack(""));
    // A read still gets a reply of the requested length, with aa for each byte, while the write
    // below is refused.
    EXPECT_EQ(send("m1000,2"), ack("aaaa"));
    EXPECT_EQ(send("M1000,1:00"), ack("E01"));
    EXPECT_EQ(send("qXfer:memory-map:read::0,100"), ack(""));
    EXPECT_EQ(monitor("goto", "100"), ack("E"));
    EXPECT_EQ(monitor("misc", "iobreak"), ack(""));
    EXPECT_EQ(monitor("dasm", "100"), ack("O") + frame("OK"));
    EXPECT_EQ(send("qRcmd," + hexOf("read b 1000 4")), ack("OK"));
    EXPECT_EQ(send("s"), "+"); // nothing ran, so no stop reply
    EXPECT_EQ(send("c"), "+");
}

// ---- register blocks and descriptions -----------------------------------------------

struct BoardBlock {
    const char* name;
    std::vector<int> numbers; // board register of each field
    // Bytes per field, the same for the whole block; an 8-bit register still fills a 2-byte field.
    int width;
    bool bigEndian;
    // Written out by hand as a check on the table itself: fields * width * 2, so Cairn has 56 * 4
    // * 2 = 448.
    size_t digits;
};

const std::vector<BoardBlock>& boardBlocks()
{
    static const std::vector<BoardBlock> blocks = [] {
        std::vector<int> cairn;
        for (int n = 0; n <= 15; ++n)
            cairn.push_back(n);
        // The Cairn block leaves out 16 to 24, so the field after register 15 holds register 25.
        for (int n = 25; n <= 64; ++n)
            cairn.push_back(n);
        std::vector<int> skerry, brae;
        for (int n = 0; n <= 19; ++n)
            skerry.push_back(n);
        for (int n = 0; n <= 22; ++n)
            brae.push_back(n);
        // Tarn repeats register 1 in its sixth and seventh fields, so the block keeps eight
        // fields.
        return std::vector<BoardBlock>{
            {"Holm", {0, 1, 2, 3, 4, 5, 6, 7}, 2, true, 32},
            {"Tarn", {0, 1, 2, 3, 4, 1, 1, 7}, 2, true, 32},
            {"Fell", {0, 1, 2, 3, 4, 5}, 2, true, 24},
            {"Skerry", skerry, 4, true, 160},
            {"Brae", brae, 4, true, 184},
            {"Cairn", cairn, 4, false, 448},
        };
    }();
    return blocks;
}

std::string field(uint64_t value, int width, bool bigEndian)
{
    std::string s;
    char pair[3];
    for (int i = 0; i < width; ++i) {
        // Big-endian starts with the highest byte: 0x1234 in two bytes gives shifts 8 and 0 and
        // the text 1234; little-endian gives shifts 0 and 8 and 3412.
        const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>((value >> shift) & 0xFF));
        s += pair;
    }
    return s;
}

// A value that fits the register (CC and DP of the 8-bit boards hold 8 bits).
uint64_t distinctValue(int number, int width)
{
    // The value depends on the board selected at the time of the call, so the type command has to
    // come first.
    const int32_t type = vpGetCurrentTargetPlatformType();
    const bool eightBits = (type == vpTypeHolm && number >= 6) || (type == vpTypeTarn && number == 7) || (type == vpTypeFell && number == 5);
    if (eightBits)
        return 0x40u + static_cast<uint64_t>(number);
    // The register number sits in the low byte, so exchanged fields show up: register 4 gives
    // 0x1104 on a 2-byte board, register 25 gives 0x11223319 on a 4-byte one. The highest number,
    // 64, fits that byte without a carry.
    return (width == 2 ? 0x1100u : 0x11223300u) + static_cast<uint64_t>(number);
}

TEST_F(Server, RegisterBlockOfEveryBoard)
{
    // For each board, 'g' is compared with a block built from the table, then 'G' writes a changed
    // block, and both the registers and a second 'g' must show it.
    for (const BoardBlock& b : boardBlocks()) {
        ASSERT_EQ(monitor("type", b.name), ack("OK")) << b.name;
        // Registers the board lacks are set to zero, so they cannot pass for an expected value.
        for (int n = 0; n < 72; ++n)
            cpu()->regs[n] = fakeHasRegister(board()->platform_type, n) ? distinctValue(n, b.width) : 0;
        std::string expected;
        for (int n : b.numbers)
            expected += field(distinctValue(n, b.width), b.width, b.bigEndian);
        const std::string reply = send("g");
        EXPECT_EQ(reply, ack(expected)) << b.name;
        EXPECT_EQ(expected.size(), b.digits) << b.name;

        // 'G' takes the same layout back.
        std::string changed;
        // Flipping bits within the low byte changes the value and keeps 8-bit registers in range:
        // 0x46 becomes 0x13. Tarn's repeated register 1 gets the same value in its three fields,
        // so the order of the writes does not matter.
        for (int n : b.numbers)
            changed += field(distinctValue(n, b.width) ^ 0x55, b.width, b.bigEndian);
        EXPECT_EQ(send("G" + changed), ack("OK")) << b.name;
        for (int n : b.numbers)
            EXPECT_EQ(cpu()->regs[n], distinctValue(n, b.width) ^ 0x55) << b.name << " register " << n;
        // Reading back through the server shows that the values now come from the written
        // registers, not from a block kept since the first 'g'.
        EXPECT_EQ(send("g"), ack(changed)) << b.name;
    }
}

TEST_F(Server, RegisterFieldExamples)
{
    cpu()->regs[4] = 0x1234;
    // Skips '+' and '$', then four fields of four digits.
    EXPECT_EQ(send("g").substr(1 + 1 + 16, 4), "1234"); // Holm PC: fifth field, big-endian
    ASSERT_EQ(monitor("type", "cairn"), ack("OK"));
    cpu()->regs[15] = 0x8000;
    cpu()->regs[25] = 0x01000000;
    const std::string g = send("g");
    EXPECT_EQ(g.substr(2 + 15 * 8, 8), "00800000"); // little-endian
    // Position and register number part here: field 16, counted from 0, holds register 25.
    EXPECT_EQ(g.substr(2 + 16 * 8, 8), "00000001"); // the 17th field is xPSR
    // Register numbers in packets are hexadecimal: 41 is 65, one above FPSCR at 40, which is 64.
    EXPECT_EQ(send("p41"), ack(""));                // above the highest register
    EXPECT_EQ(send("P40=0000803f"), ack("OK"));     // FPSCR, full width: target (little-endian) order
    EXPECT_EQ(cpu()->regs[0x40], 0x3f800000u);
}

// A 'P' value written with exactly the register's width is in the target's
// byte order, as GDB clients send it; a shorter value stays a plain number.
TEST_F(Server, RegisterWriteValueOrder)
{
    struct Row {
        const char* board;
        const char* packet;
        uint32_t number;
        uint64_t stored;
    } rows[] = {
        {"cairn", "P0=78563412", 0, 0x12345678},   // gdb-multiarch: set $r0 = 0x12345678
        {"cairn", "Pf=00010008", 15, 0x08000100},
        {"cairn", "P0=1234", 0, 0x1234},           // short: a number
        {"cairn", "P1=0012345", 1, 0x12345},       // seven digits: a number
        {"holm", "P4=1234", 4, 0x1234},            // big-endian: the order is the number's
        {"holm", "P5=12", 5, 0x12},
        {"skerry", "P0=12345678", 0, 0x12345678},
    };
    for (const Row& row : rows) {
        // The rows change boards, and the byte order follows the selected one, so the board is
        // selected again for each row.
        ASSERT_EQ(monitor("type", row.board), ack("OK"));
        EXPECT_EQ(send(row.packet), ack("OK")) << row.packet;
        EXPECT_EQ(cpu()->regs[row.number], row.stored) << row.board << " " << row.packet;
    }
}

TEST_F(Server, ShortRegisterWriteKeepsTheCompleteFields)
{
    cpu()->regs[0] = cpu()->regs[1] = 0;
    // Seven of Holm's eight fields, 28 digits instead of 32. The reply is an error, yet the fields
    // that arrived whole are stored.
    EXPECT_EQ(send("G" + std::string("aaaa") + "bbbb" + "cccc" + "dddd" + "0200" + "eeee" + "0011"), ack("E 99"));
    EXPECT_EQ(cpu()->regs[0], 0xaaaau);
    EXPECT_EQ(cpu()->regs[5], 0xeeeeu);
    EXPECT_EQ(cpu()->regs[6], 0x11u);
    // The very first field holds a character that is not a hex digit, so nothing is stored and
    // register 0 keeps its value.
    EXPECT_EQ(send("G12x4"), ack("E 99"));
    EXPECT_EQ(cpu()->regs[0], 0xaaaau);
}

// Each description must list exactly the block: regnum = block position,
// widths adding up to the 'g' reply.
TEST_F(Server, TargetDescriptionsMatchTheRegisterBlock)
{
    for (const BoardBlock& b : boardBlocks()) {
        ASSERT_EQ(monitor("type", b.name), ack("OK")) << b.name;
        // Read the document the way a client does, in chunks.
        std::string document;
        // 100 chunks of 256 characters are far more than a description needs; the bound ends the
        // loop if the server never sends 'l'.
        for (int guard = 0; guard < 100; ++guard) {
            char request[80];
            // Offset and length are hexadecimal in this request, and the text collected so far
            // gives the next offset.
            std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:%zx,%x", document.size(), 0x100);
            const std::string r = send(request);
            ASSERT_GE(r.size(), 5u) << b.name;
            // Six characters are not part of the document: "+$" and the letter in front, '#' and
            // two checksum digits behind.
            document += r.substr(3, r.size() - 6);
            // 'l' marks the last chunk; 'm' means that another request is needed.
            if (r[2] == 'l')
                break;
            ASSERT_EQ(r[2], 'm') << b.name;
        }
        EXPECT_EQ(document, gdbRegisterDescription(board()->platform_type)) << b.name;

        // emplace reports false for a number already present, so a description that gives two
        // registers the same regnum fails here.
        std::map<int, int> bitsByRegnum;
        for (const DescribedRegister& r : describedRegisters(document))
            EXPECT_TRUE(bitsByRegnum.emplace(r.regnum, std::stoi(r.attributes.at("bitsize"))).second) << b.name << " " << r.name;
        const GdbRegisterLayout* layout = gdbRegisterLayout(board()->platform_type);
        // The index into the layout's map is the regnum, and a negative entry is a number without
        // a field, which the description must leave out too. The described width is that of the
        // field: 16 bits on Holm even for CC.
        std::map<int, int> expected;
        for (int i = 0; i < layout->entries; ++i)
            if (layout->map[i] >= 0)
                expected[i] = 8 * b.width;
        EXPECT_EQ(bitsByRegnum, expected) << b.name;
        // The server's highest register index has to follow the board that was just selected.
        EXPECT_EQ(targetLastRegIndex, static_cast<uint32_t>(layout->entries - 1)) << b.name;
    }
}

TEST_F(Server, CairnDescriptionTypesAndGroups)
{
    struct Expected {
        const char* name;
        int regnum;
        // Compared as a whole map, so an additional attribute fails as well as a missing or
        // different one.
        std::map<std::string, std::string> attributes;
    };
    const std::vector<Expected> table = {
        {"R0", 0, {{"bitsize", "32"}, {"type", "data_ptr"}}},
        {"R12", 12, {{"bitsize", "32"}, {"type", "data_ptr"}}},
        {"SP", 13, {{"bitsize", "32"}, {"type", "data_ptr"}}},
        {"LR", 14, {{"bitsize", "32"}, {"type", "code_ptr"}}},
        {"PC", 15, {{"bitsize", "32"}, {"type", "code_ptr"}}},
        {"XPSR", 25, {{"bitsize", "32"}, {"type", "data_ptr"}}},
        {"MSP", 26, {{"bitsize", "32"}, {"type", "data_ptr"}, {"group", "general"}}},
        {"CONTROL", 28, {{"bitsize", "32"}, {"type", "data_ptr"}, {"group", "general"}}},
        {"PRIMASK", 31, {{"bitsize", "32"}, {"type", "data_ptr"}, {"group", "general"}}},
        {"S0", 32, {{"bitsize", "32"}, {"type", "float"}, {"group", "float"}}},
        {"S1", 33, {{"bitsize", "32"}, {"type", "ieee_single"}, {"group", "float"}}},
        {"S2", 34, {{"bitsize", "32"}, {"type", "float"}, {"group", "float"}}},
        {"S31", 63, {{"bitsize", "32"}, {"type", "float"}, {"group", "float"}}},
        {"FPSCR", 64, {{"bitsize", "32"}, {"group", "data_ptr"}}},
    };
    const std::string document = gdbRegisterDescription(vpTypeCairn);
    EXPECT_NE(document.find("<architecture>arm</architecture>"), std::string::npos);
    EXPECT_NE(document.find("<feature name=\"org.gnu.gdb.arm.m-profile\">"), std::string::npos);
    std::map<std::string, DescribedRegister> byName;
    for (const DescribedRegister& r : describedRegisters(document))
        byName.emplace(r.name, r);
    for (const Expected& e : table) {
        // Checked first, because operator[] below would insert an empty entry for a missing name
        // and report misleading differences.
        ASSERT_EQ(byName.count(e.name), 1u) << e.name;
        EXPECT_EQ(byName[e.name].regnum, e.regnum) << e.name;
        EXPECT_EQ(byName[e.name].attributes, e.attributes) << e.name;
    }
}

TEST_F(Server, DocumentsAreSentInChunks)
{
    ASSERT_EQ(monitor("type", "Cairn"), ack("OK"));
    const std::string doc = gdbRegisterDescription(vpTypeCairn);
    // The document must be longer than one reply, or the shortened chunk below would not be
    // exercised.
    ASSERT_GT(doc.size(), 3000u);
    char request[80];
    std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:0,%zx", doc.size());
    // A reply holds 1996 characters and the 'm' takes one of them, which leaves 1995 for the
    // document.
    EXPECT_EQ(send(request), ack("m" + doc.substr(0, 1995))); // longer than one reply holds: shorter chunk
    std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:%zx,%zx", doc.size() - 10, size_t(10));
    // A request that ends exactly at the end still gets 'm', so the client has to ask once more
    // and then receives the empty 'l'.
    EXPECT_EQ(send(request), ack("m" + doc.substr(doc.size() - 10))); // exactly the rest
    std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:%zx,%x", doc.size(), 10);
    EXPECT_EQ(send(request), ack("l")); // at the NUL
    // The length 100 is printed as 64 in hex and reaches past the five remaining characters, so
    // the rest arrives with 'l' at once.
    std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:%zx,%x", doc.size() - 5, 100);
    EXPECT_EQ(send(request), ack("l" + doc.substr(doc.size() - 5)));

    const std::string map = gdbMemoryMap(vpTypeCairn);
    // Asking for ten characters more than the map has brings it whole, marked as the last chunk.
    std::snprintf(request, sizeof request, "qXfer:memory-map:read::0,%zx", map.size() + 10);
    EXPECT_EQ(send(request), ack("l" + map));
    std::snprintf(request, sizeof request, "qXfer:memory-map:read::%zx,10", map.size());
    EXPECT_EQ(send(request), ack("l"));
    EXPECT_NE(map.find("<memory type=\"ram\" start=\"0x20000000\" length=\"0x20000\"/>"), std::string::npos);
}

TEST_F(Server, BoardChangedBehindTheClientsBackIsFollowed)
{
    // The settings dialog selects another board while a client is connected.
    vpSelectPlatformByName("Brae");
    // The client sent no type command, so the server has to notice the new board by itself before
    // it builds the block.
    const std::string g = send("g");
    // Around the 184 digits stand one '+' and four framing characters: '$', '#' and two checksum
    // digits.
    EXPECT_EQ(g.size(), 1 + 184 + 4u);
    EXPECT_NE(send("qXfer:features:read:target.xml:0,7c0").find("m68k:cpu32"), std::string::npos);
    vpSelectPlatformByName("Holm");
    EXPECT_EQ(send("g").size(), 1 + 32 + 4u);
}

} // namespace

namespace {

// ---- monitor commands ------------------------------------------------------------

TEST_F(Server, MonitorCommands)
{
    poke(0x1000, {0xde, 0xad, 0xbe, 0xef});
    // 04 10 disassembles as a two-byte BRA; the 03 at 0202 is a byte for which dasm answers with
    // an empty text.
    poke(0x0200, {0x04, 0x10, 0x03});
    const std::string help = "MON commands\n=====================\nread\nrun\nhalt\nreset\nrestart\n=====================\n";
    struct MonitorCase {
        std::string packet;
        std::string wire;
    };
    // Command words match by prefix and by case: "helpme" works, "Help" does not. The 'O' costs
    // "read" one character, so 3e5, or 997 bytes and 1994 digits, still fits, while 3e6 brings a
    // bare OK without data. The "\x02" literal is split from "BRA" because B would otherwise be
    // read as another hex digit.
    const std::vector<MonitorCase> cases = {
        {"qRcmd," + hexOf("help"), ack("O" + hexOf(help)) + frame("OK")},
        {"qRcmd," + hexOf("helpme"), ack("O" + hexOf(help)) + frame("OK")},
        {"qRcmd," + hexOf("Help"), ack("O" + hexOf("Unrecognized command\n")) + frame("OK")},
        {"qRcmd," + hexOf("read b 1000 4"), ack("Odeadbeef") + frame("OK")},
        {"qRcmd," + hexOf("read w 1000 3e5"), ack("O" + std::string("deadbeef") + std::string(1986, '0')) + frame("OK")},
        {"qRcmd," + hexOf("read w 1000 3e6"), ack("OK")},
        {"qRcmd," + hexOf("read q 1000 4"), ack("OK")},
        {"qRcmd," + hexOf("read b 1000"), ack("OK")},
        {"qRcmd," + hexOf("dasm") + ",200", ack("O" + hexOf("\x02" "BRA $10")) + frame("OK")},
        {"qRcmd," + hexOf("dasm") + ",202", ack("O") + frame("OK")},
        {"qRcmd," + hexOf("dasm") + ",zz", ack("O") + frame("OK")},
        {"qRcmd," + hexOf("goto") + ",1234", ack("OK")},
        {"qRcmd," + hexOf("goto") + ",xyz", ack("E")},
        {"qRcmd," + hexOf("misc") + ",gotobreak", ack("OK")},
        {"qRcmd," + hexOf("misc") + ",bogus", ack("")},
        {"qRcmd," + hexOf("type") + ",Nope", ack("")},
        {"qRcmd," + hexOf("type holm"), ack("")},
        {"qRcmd," + std::string(2 * 208, '6'), ack("E01")},
    };
    for (const MonitorCase& c : cases)
        EXPECT_EQ(send(c.packet), c.wire) << c.packet;
    // The refused "goto,xyz" came after "goto,1234" and must not have disturbed the address.
    EXPECT_EQ(board()->goto_address, 0x1234u);
    EXPECT_EQ(board()->goto_break, 1);
    const std::string log = host.log;
    EXPECT_NE(log.find("FAILED platform: 'Nope'\n"), std::string::npos);
    // The name is expected after the comma. "type holm", sent as one hex word, therefore has an
    // empty name.
    EXPECT_NE(log.find("FAILED platform: ''\n"), std::string::npos);
    EXPECT_NE(log.find("Non recognised MISC command: 'bogus'\n"), std::string::npos);
    EXPECT_NE(log.find("Unrecognised command: 'qRcmd," + hexOf("Help") + "'\n"), std::string::npos); // the packet as it came
    EXPECT_NE(log.find("Failed, reason: Length too large\n"), std::string::npos);
    EXPECT_NE(log.find("Target Read [0x1000..0x1003 X].Memory\n"), std::string::npos);
}

TEST_F(Server, MonitorSwitchesAndTargetCommands)
{
    struct Switch {
        const char* word;
        // Reads the setting from the board itself, so the test does not rest on the reply alone.
        std::function<int(vPlatform*)> field;
        int value;
    };
    // Each switch is turned on before it is turned off; in the other order the "no" rows could
    // pass on a value that was never set.
    const std::vector<Switch> switches = {
        {"iobreak", [](vPlatform* r) { return r->break_on_io; }, 1},
        {"noiobreak", [](vPlatform* r) { return r->break_on_io; }, 0},
        {"irqbreak", [](vPlatform* r) { return r->catch_mode; }, 2},
        {"noirqbreak", [](vPlatform* r) { return r->catch_mode; }, 0},
        {"ignorebreak", [](vPlatform* r) { return r->ignore_breaks; }, 1},
        {"honorbreak", [](vPlatform* r) { return r->ignore_breaks; }, 0},
        {"gotobreak", [](vPlatform* r) { return r->goto_break; }, 1},
        {"nogotobreak", [](vPlatform* r) { return r->goto_break; }, 0},
    };
    for (const Switch& s : switches) {
        EXPECT_EQ(monitor("misc", s.word), ack("OK")) << s.word;
        EXPECT_EQ(s.field(board()), s.value) << s.word;
    }
    EXPECT_EQ(send("Z0,300,0"), ack("OK"));
    EXPECT_EQ(monitor("misc", "clearbp"), ack("OK"));
    // Removing a breakpoint that is not there gets E11, which is how the test sees that clearbp
    // worked.
    EXPECT_EQ(send("z0,300,0"), ack("E11"));

    const int resets = cpu()->resets;
    EXPECT_EQ(monitor("reset"), ack("O" + hexOf("User reset of target\n")) + frame("OK"));
    // A longer word that starts with "reset" counts as reset, while "restart" below is a command
    // of its own.
    EXPECT_EQ(monitor("resetting"), ack("O" + hexOf("User reset of target\n")) + frame("OK"));
    EXPECT_EQ(cpu()->resets, resets + 2);
    // restart sets the PC to the board's entry address, so a value other than the reset PC of
    // 0x0100 is used here.
    board()->entry = 0x0400;
    EXPECT_EQ(monitor("restart"), ack("O" + hexOf("User restart target\n")) + frame("OK"));
    EXPECT_EQ(pc(), 0x0400u);
    EXPECT_EQ(monitor("halt"), ack("O" + hexOf("User halt of target\n")) + frame("OK"));
    EXPECT_EQ(gdbTargetStatus, gdbTargetHalted);

    // type: select, reset, forget breakpoints, retitle.
    EXPECT_EQ(send("Z0,300,0"), ack("OK"));
    const int titles = host.titles;
    EXPECT_EQ(monitor("type", "tarn"), ack("OK"));
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeTarn);
    EXPECT_EQ(host.titles, titles + 1);
    // cpu() now refers to the Tarn core, whose own count shows the one reset that selecting it
    // made.
    EXPECT_EQ(cpu()->resets, 1);
    EXPECT_EQ(send("z0,300,0"), ack("E11"));
    EXPECT_EQ(send("g").size(), 1 + 32 + 4u); // eight fields
    EXPECT_NE(send("qXfer:features:read:target.xml:0,7c0").find("org.gnu.gdb.hc11"), std::string::npos);
    EXPECT_NE(host.log.find("Selected platform: 'tarn'\n"), std::string::npos);
}

TEST_F(Server, MonitorLoadsProgramFiles)
{
    const ScratchDir scratch("gdb-load");
    const std::string dir = scratch.path() + "/";
    const std::string good = dir + "gdb_load_test.S19";
    {
        // The inner block closes the stream, so the text is on disk before the server opens the
        // file.
        std::ofstream out(good);
        // The S1 count 07 covers two address bytes, four data bytes and the checksum:
        // 07+03+00+05+05+04+F8 = 110, and the complement of 10 is EF. The S9 record supplies the
        // entry address 0300.
        out << "S1070300050504F8EF\nS9030300F9\n";
    }
    {
        std::ofstream out(dir + "gdb_load_test.txt");
        out << "S1070300050504F8EF\n";
    }
    // The "Loaded file" text comes before the result and appears for failed loads too; the final
    // OK or E is what tells them apart.
    EXPECT_EQ(monitor("load", good), ack("O" + hexOf("Loaded file\n")) + frame("OK"));
    EXPECT_EQ(send("m300,4"), ack("050504f8"));
    EXPECT_EQ(board()->entry, 0x0300u);
    EXPECT_NE(host.log.find("Loaded: '" + good + "'\n"), std::string::npos);
    // The same data record under a .txt name is refused, while the upper-case .S19 above is
    // accepted.
    EXPECT_EQ(monitor("load", dir + "gdb_load_test.txt"), ack("O" + hexOf("Loaded file\n")) + frame("E"));
    EXPECT_EQ(monitor("load", dir + "missing.s19"), ack("O" + hexOf("Loaded file\n")) + frame("E"));
    EXPECT_NE(host.log.find("FAILED Load: '" + dir + "missing.s19'\n"), std::string::npos);
}

// Packets longer than the advertised PacketSize (0x7C6 characters between
// '$' and '#', as they travel) are refused whole: no part of them is acted on.
TEST_F(Server, PacketsLongerThanPacketSizeAreRefused)
{
    auto framed = [](const std::string& data) {
        // The sum runs over the characters as they travel, escapes included. Taking them as
        // unsigned char keeps bytes above 7F from being added as negative numbers.
        unsigned sum = 0;
        for (unsigned char c : data)
            sum += c;
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sum & 0xFF);
        return "$" + data + "#" + digits;
    };
    // The prefix is 14 characters long and counts towards the limit, which leaves 1976 for data in
    // a packet of exactly 1990.
    const std::string prefix = "vFlashWrite:0:";
    const struct {
        const char* name;
        std::string data;
        const char* reply;
    } cases[] = {
        {"exactly PacketSize", std::string(0x7C6 - prefix.size(), '\x55'), "OK"},
        {"one character more", std::string(0x7C7 - prefix.size(), '\x55'), "E01"},
        {"3000 data bytes", std::string(3000, '\x55'), "E01"},
        // Decoded 990 bytes, but 1980 characters escaped on the wire.
        {"escapes count as sent", [] {
             std::string d;
             // "}\x03" stands for the single byte 23, so the packet is 14 + 1980 = 1994 characters
             // long although its decoded form would fit.
             for (int i = 0; i < 990; ++i)
                 d += "}\x03";
             return d;
         }(),
         "E01"},
    };
    for (const auto& c : cases) {
        // Cleared before each case, so bytes written by the accepted packet cannot be mistaken for
        // a partial write by a refused one.
        poke(0, std::vector<uint8_t>(3000, 0));
        EXPECT_EQ(sendRaw(framed(prefix + c.data)), ack(c.reply)) << c.name;
        const std::string first = send("m0,10");
        // The length 10 is hex, so 16 bytes or 32 digits come back: all 5 after the accepted
        // write, all 0 after a refusal. The std::string makes this a comparison of text, not of
        // pointers.
        EXPECT_EQ(first, ack(c.reply == std::string("OK") ? std::string(32, '5') : std::string(32, '0'))) << c.name;
    }
    EXPECT_NE(host.log.find("Packet longer than 1990 characters refused\n"), std::string::npos);
    // The connection goes on as before.
    EXPECT_EQ(send("?"), ack("T05"));
}

// Target addresses are 32 bits: a larger one is refused with E01, never
// cut down to the address its low bits name.
TEST_F(Server, AddressesBeyond32BitsAreRefused)
{
    // The low 32 bits of 100001000 are 1000, so a truncated address would find these bytes and
    // answer 1234 instead of E01.
    poke(0x1000, {0x12, 0x34});
    // The 17-digit address does not fit in 64 bits either, so the parser has to catch overflow as
    // well as range. The final read shows that the refused writes changed nothing at 1000.
    const std::vector<Exchange> script = {
        {"m100001000,2", ack("E01")},
        {"m10000000000001000,2", ack("E01")},
        {"M100001000,2:abcd", ack("E01")},
        {"vFlashWrite:100001000:\x55\x55", ack("E01")},
        {"Z0,100001000,2", ack("E01")},
        {"z0,100001000,2", ack("E01")},
        {"c100001000", ack("E01")},
        {"s100001000", ack("E01")},
        {"m1000,2", ack("1234")},
    };
    for (const Exchange& e : script)
        EXPECT_EQ(send(e.packet), e.wire) << e.packet;
    // What lies at that address is not fixed by the test, so it checks only that the read is not
    // refused.
    EXPECT_NE(send("mFFFFFFFF,1"), ack("E01")); // the last 32-bit address is an address
    EXPECT_EQ(pc(), 0x0100u); // neither c nor s moved the PC
    // The monitor command has its own error form, a bare E instead of E01.
    EXPECT_EQ(monitor("goto", "100001000"), ack("E"));
}

} // namespace
