// The serial port layer against pseudo-terminals.
#include "pty_pair.h"
#include "serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/file.h>
#include <termios.h>
#include <thread>

namespace {

// Bytes the port reads within a second.
std::string readFor(SerialPort& port, size_t want)
{
    // Read returns at once, so this polls up to 100 times with 10 ms pauses. A failure (-1) is
    // treated like nothing yet (0), and the caller gets a short string when time runs out. One
    // read may take up to 256 bytes, so the result can be longer than asked for.
    std::string got;
    char buffer[256];
    for (int i = 0; i < 100 && got.size() < want; ++i) {
        const int n = port.Read(buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
}

} // namespace

TEST(Fifo, HoldsOneByteLessThanItsSize)
{
    Fifo fifo(256);
    int stored = 0;
    // put returns 1 for a stored byte and 0 when the buffer is full. Of the values 0 to 255 the
    // last one is refused, which is why the final byte read back is 254.
    for (int i = 0; i < 256; ++i)
        stored += fifo.put(static_cast<char>(i));
    EXPECT_EQ(stored, 255);
    EXPECT_EQ(fifo.items(), 255u);
    char out[300];
    EXPECT_EQ(fifo.read(out, 300), 255);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(static_cast<unsigned char>(out[254]), 254);
    char c;
    EXPECT_EQ(fifo.get(&c), 0);
    // Wrapping: the positions go round the buffer end.
    EXPECT_EQ(fifo.write("abcdef", 6), 6);
    EXPECT_EQ(fifo.items(), 6u);
    // A read of zero bytes must not consume anything; the next read still gets all six.
    EXPECT_EQ(fifo.read(out, 0), 0);
    EXPECT_EQ(fifo.read(out, 6), 6);
    EXPECT_EQ(std::string(out, 6), "abcdef");
    fifo.write("xy", 2);
    fifo.clear();
    EXPECT_EQ(fifo.items(), 0u);
}

TEST(SerialPort, DefaultsAndNames)
{
    SerialPort port;
    EXPECT_EQ(port.IsOpen(), 0);
    EXPECT_STREQ(port.GetSettingsAsString(), "8N1 115200");
    EXPECT_STREQ(port.ClassName(), "ctb::SerialPort");
    char b[4];
    // On a closed port Read gives -1, which keeps it apart from the 0 of an open port with nothing
    // waiting. Closing a port that is not open counts as success.
    EXPECT_EQ(port.Read(b, 4), -1);
    EXPECT_EQ(port.Write("x", 1), -1);
    EXPECT_EQ(port.CloseDevice(), 0);
}

TEST(SerialPort, ProtocolTexts)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // A protocol is data bits 5 to 8, a parity letter in either case and 1 or 2 stop bits. Text
    // after the third character is ignored, so "6o1x" is stored as 6O1.
    const struct {
        const char* protocol;
        int result;
        const char* settings;
    } cases[] = {
        {"8N1", 0, "8N1 9600"}, {"7e2", 0, "7E2 9600"}, {"5S1", 0, "5S1 9600"}, {"6o1x", 0, "6O1 9600"},
        {"9N1", -1, nullptr},   {"4N1", -1, nullptr},   {"8X1", -1, nullptr},   {"8N3", -1, nullptr},
        {"8N", -1, nullptr},    {"", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        // A new port for each case means that a refused text leaves the defaults visible, not the
        // settings of the case before. The old port must also let go of the device when it goes
        // out of scope, since opening is exclusive.
        SerialPort port;
        EXPECT_EQ(port.Open(pty.name.c_str(), 9600, c.protocol), c.result);
        EXPECT_EQ(port.IsOpen(), c.result == 0 ? 1 : 0);
        if (c.settings)
            EXPECT_STREQ(port.GetSettingsAsString(), c.settings);
        else
            EXPECT_STREQ(port.GetSettingsAsString(), "8N1 115200"); // nothing stored
    }
}

TEST(SerialPort, LineSettingsReachTheDevice)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    ASSERT_EQ(port.Open(pty.name.c_str(), 9600, "7E2", SerialPort_x::RtsCtsFlowControl), 0);
    EXPECT_EQ(port.settings().rtsCts, 1);
    EXPECT_EQ(port.settings().xonXoff, 0);
    EXPECT_STREQ(port.deviceName(), pty.name.c_str());
    termios t{};
    // Both sides of a pseudo-terminal share one set of line settings, so the master shows what the
    // port set on the slave.
    ASSERT_EQ(::tcgetattr(pty.master, &t), 0);
    // A pseudo-terminal keeps 8 bits without parity whatever is asked;
    // stop bits, flow control and speed it keeps.
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    // A speed change keeps the protocol part, 7E2. 12345 is not a standard rate and is refused.
    EXPECT_EQ(port.SetBaudrate(115200), 0);
    EXPECT_STREQ(port.GetSettingsAsString(), "7E2 115200");
    EXPECT_EQ(port.SetBaudrate(12345), -1);

    SerialPort xon;
    // The first port has to be closed before this open, which would otherwise fail because the
    // device is held.
    port.CloseDevice();
    ASSERT_EQ(xon.Open(pty.name.c_str(), 115200, "8N1", SerialPort_x::XonXoffFlowControl), 0);
    EXPECT_EQ(xon.settings().rtsCts, 0);
    EXPECT_EQ(xon.settings().xonXoff, 1);
}

TEST(SerialPort, ExclusiveOpen)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort first, second;
    ASSERT_EQ(first.Open(pty.name.c_str(), 115200), 0);
    EXPECT_EQ(second.Open(pty.name.c_str(), 115200), -1);
    EXPECT_EQ(second.IsOpen(), 0);
    first.CloseDevice();
    EXPECT_EQ(second.Open(pty.name.c_str(), 115200), 0);
    second.CloseDevice();

    // Another program that holds the device.
    const int other = ::open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(first.Open(pty.name.c_str(), 115200), -1);
    EXPECT_EQ(first.IsOpen(), 0);
    ::close(other);

    EXPECT_EQ(first.Open("/nonexistent/ttyUSB9", 115200), -1);
    EXPECT_NE(first.lastError(), 0);
    EXPECT_EQ(first.Open(std::string(200, 'x').c_str(), 115200), -1);
    EXPECT_EQ(first.Open("/dev/null", 115200), -1); // not a terminal
}

TEST(SerialPort, ReadsWithoutWaitingAndWritesEverything)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    ASSERT_EQ(port.Open(pty.name.c_str(), 115200), 0);
    char buffer[128];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0);

    const std::string block(3000, 'S');
    // Nobody reads the master until Write has returned, so the block has to fit into the
    // pseudo-terminal's own buffering. The result is the full count, not that of a first partial
    // write.
    EXPECT_EQ(port.Write(block.data(), block.size()), 3000);
    EXPECT_EQ(pty.receive(3000), block);

    // 300 bytes at once come out over three reads of 127.
    pty.send(std::string(300, 'r'));
    // The bytes need a moment to reach the slave side; counting too early could give fewer than
    // 300.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int32_t waiting = 0;
    EXPECT_EQ(port.Ioctl(CTB_SER_GETINQUE, &waiting), 0);
    EXPECT_EQ(waiting, 300);
    // 127 + 127 + 46 makes 300, and the fourth read finds nothing. A short read returns what there
    // is and does not wait for more.
    EXPECT_EQ(port.Read(buffer, 127), 127);
    EXPECT_EQ(port.Read(buffer, 127), 127);
    EXPECT_EQ(port.Read(buffer, 127), 46);
    EXPECT_EQ(port.Read(buffer, 127), 0);

    pty.send("hello");
    EXPECT_EQ(readFor(port, 5), "hello");
    EXPECT_EQ(port.Ioctl(9999, nullptr), -1);
}

TEST(SerialPort, FarSideGoneIsAReadFailure)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    ASSERT_EQ(port.Open(pty.name.c_str(), 115200), 0);
    // Closing the master hangs up the line. Read must then report -1, because a 0 would look like
    // an idle line and the loss would go unnoticed.
    pty.closeMaster();
    char buffer[16];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), -1);
    EXPECT_EQ(port.IsOpen(), 1); // the caller decides to close
    EXPECT_EQ(port.Write("x", 1), -1);
}
