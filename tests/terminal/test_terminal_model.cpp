// The terminal's rules: keys, received text, device list, download.
#include "pty_pair.h"
#include "terminal_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Removes the folder of an earlier run before making it again, so a test sees only the files it
// writes itself. Each test passes its own name and so has its own folder.
std::filesystem::path scratch(const std::string& name)
{
    auto dir = std::filesystem::path(VEXA_BINARY_DIR) / "test-scratch" / ("terminal-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void writeFile(const std::filesystem::path& p, const std::string& text)
{
    // Makes the whole chain of parents, since the device test writes paths such as
    // "sys/ttyS0/type" whose folders do not exist yet.
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps "\r\n" and lone "\n" exactly as given. The temporary stream closes at the
    // end of the statement, so the file is complete when the function returns.
    std::ofstream(p, std::ios::binary) << text;
}

// A port that records what is written to it.
class RecordingPort : public SerialPort_x {
public:
    std::string sent;
    // Number of recorded bytes from which Write fails; a negative value means it never does.
    int failAfter = -1;
    int CloseDevice() override { return 0; }
    int OpenDevice(const char*, void*) override { return 0; }
    int IsOpen() override { return 1; }
    int Read(char*, uint64_t) override { return 0; }
    int Write(const char* b, uint64_t n) override
    {
        // Tested before the append, so the write that crosses the limit still succeeds whole and
        // the next one fails.
        if (failAfter >= 0 && static_cast<int>(sent.size()) >= failAfter)
            return -1;
        sent.append(b, n);
        return static_cast<int>(n);
    }
    int ChangeLineState(int) override { return 0; }
    int ClrLineState(int) override { return 0; }
    int GetLineState() override { return 0; }
    int SendBreak(int) override { return 0; }
    int SetBaudrate(int) override { return 0; }
    int SetLineState(int) override { return 0; }
    int SetParityBit(bool) override { return 0; }
};

} // namespace

TEST(TerminalKeys, BytesSent)
{
    // A byte of -1 means the key sends nothing. With Ctrl, a letter of either case gives its low
    // five bits: 'C' is 0x43 and 'c' is 0x63, both giving 0x03.
    const struct {
        int code;
        bool ctrl;
        int byte;
    } cases[] = {
        {'a', false, 'a'}, {13, false, 0x0D}, {9, false, 0x09}, {3, true, 0x03}, {'C', true, 0x03},
        {'c', true, 0x03}, {'P', true, 0x10}, {'Z', true, 0x1A}, {'[', true, 0x1B}, {200, false, -1},
        {314, false, -1},  {314, true, 0x0A}, {0x7F, false, 0x7F}, {-1, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal::keyByte(c.code, c.ctrl), c.byte) << c.code << (c.ctrl ? " with Ctrl" : "");
}

TEST(TerminalReceive, TextAndBackspaces)
{
    // Replays the edits on a string as a console would: Append adds its text, any other kind takes
    // off the last character, or nothing when the string is empty.
    auto show = [](const std::string& bytes) {
        std::string console;
        for (const auto& e : terminal::receivedEdits(bytes.data(), static_cast<int>(bytes.size()))) {
            if (e.kind == terminal::ConsoleEdit::Append)
                console += e.text;
            else if (!console.empty())
                console.pop_back();
        }
        return console;
    };
    EXPECT_EQ(show("ab\r\n"), "ab\n");
    EXPECT_EQ(show("abc\bd"), "abd");
    EXPECT_EQ(show("\bx"), "x");
    // The length is given because a plain literal would end at the NUL.
    EXPECT_EQ(show(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(show("\xE9t\xE9"), "\xE9t\xE9"); // Latin-1 bytes pass unchanged
    // Dropped bytes leave no edit at all, not even an Append with empty text.
    EXPECT_TRUE(terminal::receivedEdits("\r\0", 2).empty());
}

TEST(TerminalDevices, ListedWithoutOpening)
{
    auto root = scratch("devices");
    // Ordinary empty files take the place of device nodes; both folders are passed in, so the
    // machine's own ports do not affect the result.
    for (const char* n : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM3", "tty0", "null"})
        writeFile(root / "dev" / n, "");
    writeFile(root / "dev/serial/by-id/usb-Lab_Board-if00", "");
    writeFile(root / "sys/ttyS0/type", "4\n");
    // Type 0 keeps ttyS1 out of the list, while ttyS0 with type 4 stays in. The USB and ACM names
    // are listed without a type file.
    writeFile(root / "sys/ttyS1/type", "0\n");
    const auto devices = terminal::serialDevices("", (root / "dev").string(), (root / "sys").string());
    const std::string d = (root / "dev").string();
    EXPECT_EQ(devices, (std::vector<std::string>{d + "/serial/by-id/usb-Lab_Board-if00", d + "/ttyACM3",
                                                 d + "/ttyS0", d + "/ttyUSB0"}));
    // A device named in the first argument is left out of the list.
    const auto without = terminal::serialDevices(d + "/ttyUSB0", d, (root / "sys").string());
    EXPECT_EQ(std::count(without.begin(), without.end(), d + "/ttyUSB0"), 0);
}

TEST(TerminalDownload, SendsLoadAndTheRecordsUpToTheDebugLines)
{
    auto root = scratch("download");
    const std::string srec = "S1130000000102030405060708090A0B0C0D0E0F74\r\nS9030000FC\r\n";
    writeFile(root / "prog.s19", srec + "SX debug record\nS1 after\n");
    writeFile(root / "plain.s19", "S9030000FC");
    writeFile(root / "empty.s19", "");
    writeFile(root / "long.s19", std::string(600, 'A') + "\n");
    // The marker comes after 511 characters of the same line, yet sending stops there: the line is
    // taken in pieces, and a piece starting with "SX" ends the download. The 600-character line
    // likewise makes two pieces, 511 and the rest, hence its two echoes.
    writeFile(root / "cut.s19", std::string(511, 'A') + "SX rest\nS9030000FC\n");

    struct Case {
        const char* file;
        std::string sent;
        // Counts one echo for each piece of the file sent; the "load" command adds none, as the
        // empty file shows.
        int echoes;
    } cases[] = {
        {"prog.s19", "load\nS1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n", 2},
        {"plain.s19", "load\nS9030000FC", 1},
        {"empty.s19", "load\n", 0},
        {"long.s19", "load\n" + std::string(600, 'A') + "\n", 2},
        {"cut.s19", "load\n" + std::string(511, 'A'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new port for each case, since sent only grows.
        RecordingPort port;
        int echoes = 0;
        EXPECT_EQ(terminal::download(port, true, (root / c.file).string(), [&] { ++echoes; }, 0),
                  terminal::DownloadResult::Sent);
        EXPECT_EQ(port.sent, c.sent);
        EXPECT_EQ(echoes, c.echoes);
    }

    RecordingPort port;
    EXPECT_EQ(terminal::download(port, false, (root / "prog.s19").string(), nullptr, 0),
              terminal::DownloadResult::NotConnected);
    EXPECT_EQ(terminal::download(port, true, (root / "missing.s19").string(), nullptr, 0),
              terminal::DownloadResult::CannotOpen);
    // Neither refused download wrote even "load": the connection and the file are checked before
    // the first byte goes out.
    EXPECT_TRUE(port.sent.empty());
    // "load\n" is 5 bytes, below the limit of 8, so the command passes and the failure comes among
    // the records.
    port.failAfter = 8;
    EXPECT_EQ(terminal::download(port, true, (root / "prog.s19").string(), nullptr, 0),
              terminal::DownloadResult::WriteFailed);
}

TEST(TerminalDownload, ThroughAPseudoTerminalToAFakeMonitor)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto root = scratch("monitor");
    writeFile(root / "p.s19", "S1050100AABB94\nS9030000FC\nSXdebug\n");
    SerialPort port;
    ASSERT_EQ(port.Open(pty.name.c_str(), terminal::baudRate, terminal::protocol), 0);
    std::string echoed;
    auto echo = [&] {
        char b[terminal::receiveChunk];
        const int n = port.Read(b, sizeof b);
        if (n > 0)
            echoed.append(b, static_cast<size_t>(n));
    };
    EXPECT_EQ(terminal::download(port, true, (root / "p.s19").string(), echo, 10), terminal::DownloadResult::Sent);
    // The newlines must cross the terminal unchanged; a port that turned "\n" into "\r\n" would
    // fail here.
    EXPECT_EQ(pty.receive(100, 300), "load\nS1050100AABB94\nS9030000FC\n");
}
