// Serial port on POSIX terminals.
#include "serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// ---- Fifo ------------------------------------------------------------------

Fifo::Fifo(uint64_t size) : size_(size ? size : 1)
{
    // The ring is empty when both positions are equal, so one cell always stays unused to tell
    // full from empty. A size of 256 therefore holds 255 characters, and a size of 1 holds none.
    start_ = new char[size_];
    end_ = start_ + size_;
    readPos_ = writePos_ = start_;
}

Fifo::~Fifo() { delete[] start_; }

// Only the positions go back to the start; the old characters stay in memory but can no longer be
// read.
void Fifo::clear() { readPos_ = writePos_ = start_; }

int Fifo::get(char* ch)
{
    if (readPos_ == writePos_)
        return 0;
    *ch = *readPos_++;
    // end_ lies one past the last cell, so the position wraps before it could be dereferenced
    // there.
    if (readPos_ >= end_)
        readPos_ = start_;
    return 1;
}

// Returns 0 and drops nothing already stored when the ring is full; the new character is then not
// taken.
int Fifo::put(char ch)
{
    char* next = writePos_ + 1;
    if (next >= end_)
        next = start_;
    // Advancing onto the read position would make a full ring look empty, so the character is
    // refused instead.
    if (next == readPos_)
        return 0;
    *writePos_ = ch;
    writePos_ = next;
    return 1;
}

int Fifo::read(char* data, int n)
{
    int moved = 0;
    while (moved < n && get(data + moved))
        ++moved;
    return moved;
}

// Stops at the first character that finds no room, so a result below n tells the caller how many
// were stored.
int Fifo::write(const char* data, int n)
{
    int stored = 0;
    while (stored < n && put(data[stored]))
        ++stored;
    return stored;
}

uint64_t Fifo::items() const
{
    if (writePos_ >= readPos_)
        return static_cast<uint64_t>(writePos_ - readPos_);
    // The write position has wrapped, which makes the difference negative. With size 256, write
    // offset 10 and read offset 250, -240 + 256 gives 16 characters.
    return static_cast<uint64_t>(writePos_ - readPos_) + size_;
}

// ---- IOBase and SerialPort_x ------------------------------------------------

IOBase::IOBase() : fifo(new Fifo(256)) {}

// The base class owns the fifo, which SerialPort::Read empties before it asks the device.
IOBase::~IOBase() { delete fifo; }

const char* IOBase::ClassName() { return "ctb::IOBase"; }

int IOBase::Ioctl(int, void*) { return -1; }

const char* SerialPort_x::ClassName() { return "ctb::SerialPort"; }

namespace {

// The place of a letter is its parity code: N 0, O 1, E 2, M 3, S 4. Open derives the code from it
// and setParity switches on the same numbers, so the order must not change.
const char parityLetters[] = "NOEMS";

} // namespace

// Gives text such as "8N1 115200". The buffer belongs to the object and is overwritten by the next
// call, so a caller who wants to keep the text has to copy it.
const char* SerialPort_x::GetSettingsAsString()
{
    std::memset(m_dcs.settingsText, 0, sizeof m_dcs.settingsText);
    const char letter = m_dcs.parity >= 0 && m_dcs.parity <= 4 ? parityLetters[m_dcs.parity] : '?';
    std::snprintf(m_dcs.settingsText, sizeof m_dcs.settingsText, "%i%c%i %i", m_dcs.dataBits, letter,
                  m_dcs.stopBits, static_cast<int>(m_dcs.baudRate));
    return m_dcs.settingsText;
}

// Takes the protocol as data bits, parity letter and stop bits, for example "7E2"; characters
// after the third are ignored. m_dcs is changed only after all three have passed the checks.
int SerialPort_x::Open(const char* devname, int baudrate, const char* protocol, FlowControl flowControl)
{
    if (!protocol || protocol[0] < '5' || protocol[0] > '8')
        return SerialOpenFailed;
    // Clearing bit 0x20 turns a lower-case letter into its capital: 'n' is 0x6E and becomes 0x4E,
    // 'N'.
    const char* letter = std::strchr(parityLetters, protocol[1] & ~0x20);
    // The tests run from left to right, so a string that ends after its first digit is refused
    // before protocol[2] is read.
    if (!protocol[1] || !letter || (protocol[2] != '1' && protocol[2] != '2'))
        return SerialOpenFailed;
    m_dcs.baudRate = baudrate;
    m_dcs.dataBits = static_cast<uint8_t>(protocol[0] - '0');
    m_dcs.parity = static_cast<int32_t>(letter - parityLetters);
    m_dcs.stopBits = static_cast<uint8_t>(protocol[2] - '0');
    m_dcs.rtsCts = flowControl == RtsCtsFlowControl;
    m_dcs.xonXoff = flowControl == XonXoffFlowControl;
    return OpenDevice(devname, &m_dcs);
}

// ---- SerialPort --------------------------------------------------------------

namespace {

// B0 marks a rate that is not in the table. Callers must refuse it and not set it, because to
// termios B0 means hanging up the line.
speed_t speedOf(int rate)
{
    switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    default: return B0;
    }
}

// All three flags are cleared first so that nothing of an earlier parity remains. With CMSPAR the
// parity bit is constant, and PARODD then selects 1 instead of 0. Code 0 and unknown codes leave
// parity off.
void setParity(termios& t, int parity)
{
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break; // mark
    case 4: t.c_cflag |= PARENB | CMSPAR; break;          // space
    default: break;
    }
}

bool validName(const char* name)
{
    if (!name || !*name)
        return false;
    return std::strlen(name) <= 127;
}

} // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { CloseDevice(); }

// Returns SerialOpenFailed as long as the device is not ours, and SerialSettingsRefused when it
// was opened but did not accept the settings; in both cases the port ends up closed and lastError_
// holds the reason.
int SerialPort::OpenDevice(const char* devname, void* settings)
{
    lastError_ = 0;
    if (!validName(devname)) {
        lastError_ = ENAMETOOLONG;
        return SerialOpenFailed;
    }
    // Null settings keep those already in m_dcs. Open passes the address of m_dcs itself, which
    // makes this a copy onto itself.
    if (settings)
        m_dcs = *static_cast<const SerialPort_DCS*>(settings);
    // The old device is released first; otherwise reopening the same one would find it held by
    // ourselves.
    if (fd_ >= 0)
        CloseDevice();

    // Exclusive: no other program may hold the device, and none may open it
    // while we do.
    const int fd = ::open(devname, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError_ = errno;
        return SerialOpenFailed;
    }
    int held = 0;
    // Three tests: the device is a terminal, it is not in exclusive mode, and no one else holds
    // the lock. The mode is asked for explicitly because a privileged process can open a device in
    // spite of it. Where the query itself fails, the lock alone decides.
    if (!isatty(fd) || (::ioctl(fd, TIOCGEXCL, &held) == 0 && held) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lastError_ = isatty(fd) ? EBUSY : ENOTTY;
        ::close(fd);
        return SerialOpenFailed;
    }
    ::ioctl(fd, TIOCEXCL);
    // From here on CloseDevice does the cleaning up, including giving back the exclusive mode.
    fd_ = fd;
    std::snprintf(m_devname, sizeof m_devname, "%s", devname);

    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        lastError_ = errno;
        CloseDevice();
        return SerialSettingsRefused;
    }
    ::cfmakeraw(&t);
    const speed_t speed = speedOf(m_dcs.baudRate);
    // The character size is a field of several bits and has to be emptied first: CS6 ORed onto the
    // CS8 that cfmakeraw leaves would still be CS8.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a device that does not drive it can still be used; CREAD
    // turns the receiver on.
    t.c_cflag |= CLOCAL | CREAD;
    switch (m_dcs.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    setParity(t, m_dcs.parity);
    if (m_dcs.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (m_dcs.rtsCts)
        t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    if (m_dcs.xonXoff)
        t.c_iflag |= IXON | IXOFF;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // Reads return at once with what has arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // An unknown rate is caught before any call is made, which is why the error below is EINVAL in
    // that case and errno otherwise.
    if (speed == B0 || ::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &t) != 0) {
        lastError_ = speed == B0 ? EINVAL : errno;
        CloseDevice();
        return SerialSettingsRefused;
    }
    // Records which lines count as raised after opening, the state from which ChangeLineState
    // toggles. With RTS/CTS flow control the driver moves RTS itself, so it is left out.
    lineState_ = LinestateDtr | (m_dcs.rtsCts ? 0 : LinestateRts);
    std::memset(errorCounts_, 0, sizeof errorCounts_);
    // The driver's counts may be running already. Taking them as the starting point keeps errors
    // from before this open out of the first query.
    int32_t now[4];
    if (readErrors(now) == 0)
        std::memcpy(seenCounts_, now, sizeof seenCounts_);
    else
        std::memset(seenCounts_, 0, sizeof seenCounts_);
    return SerialOpenOk;
}

// May be called on a port that is already closed, as the destructor does after an explicit close.
int SerialPort::CloseDevice()
{
    if (fd_ >= 0) {
        // The exclusive mode belongs to the device, not to our descriptor:
        // give it up, or the device stays closed to everyone after us.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
    return 0;
}

int SerialPort::IsOpen() { return fd_ >= 0 ? 1 : 0; }

// Takes characters from the fifo first, then from the device, without waiting. With 3 in the fifo,
// 4 at the device and a length of 10 it returns 7. 0 means nothing has arrived; -1 means the port
// is closed or the device has failed.
int SerialPort::Read(char* buffer, uint64_t length)
{
    if (fd_ < 0)
        return -1;
    uint64_t placed = 0;
    char ch;
    while (placed < length && fifo->get(&ch))
        buffer[placed++] = ch;
    // Also ends a request for zero characters before the device is touched.
    if (placed == length)
        return static_cast<int>(placed);
    const ssize_t n = ::read(fd_, buffer + placed, length - placed);
    if (n > 0)
        return static_cast<int>(placed + static_cast<uint64_t>(n));
    if (n == 0 || errno == EAGAIN || errno == EINTR) {
        // Nothing more has arrived, unless the device has gone (hang-up,
        // adapter pulled), which a terminal reports as an empty read too.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return static_cast<int>(placed);
    }
    // Characters already taken from the fifo are delivered first; if the failure lasts, the next
    // call with an empty fifo reports it.
    return placed ? static_cast<int>(placed) : -1;
}

// Returns only when everything has been handed to the driver or an error occurs. On -1 part of the
// data may already have gone out, and how much is not reported.
int SerialPort::Write(const char* buffer, uint64_t length)
{
    if (fd_ < 0)
        return -1;
    uint64_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd_, buffer + done, length - done);
        if (n > 0) {
            done += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The device was opened with O_NONBLOCK, so a full queue gives EAGAIN here instead of
        // blocking.
        if (n < 0 && errno == EAGAIN) {
            // The driver's queue is full: wait until it takes more.
            pollfd p{fd_, POLLOUT, 0};
            // The 5000 ms apply to each wait, not to the whole transfer; a device that keeps
            // taking some data can take longer in all.
            if (::poll(&p, 1, 5000) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return -1;
            continue;
        }
        return -1;
    }
    return static_cast<int>(done);
}

// Bits other than DTR and RTS are ignored, and a request with neither is refused. lineState_
// follows only those changes the driver accepted.
int SerialPort::modemLines(int lines, bool raise)
{
    if (fd_ < 0 || !(lines & (LinestateDtr | LinestateRts)))
        return -1;
    int result = 0;
    for (int bit : {static_cast<int>(LinestateDtr), static_cast<int>(LinestateRts)}) {
        if (!(lines & bit))
            continue;
        int m = bit == LinestateDtr ? TIOCM_DTR : TIOCM_RTS;
        result = ::ioctl(fd_, raise ? TIOCMBIS : TIOCMBIC, &m) == 0 ? 0 : -1;
        if (result == 0) {
            if (raise)
                lineState_ |= bit;
            else
                lineState_ &= ~bit;
        }
    }
    return result;
}

int SerialPort::SetLineState(int lines) { return modemLines(lines, true); }

int SerialPort::ClrLineState(int lines) { return modemLines(lines, false); }

// Handles each line on its own because the two may have to move in opposite directions: with DTR
// raised and RTS lowered, a request for both lowers DTR and raises RTS.
int SerialPort::ChangeLineState(int lines)
{
    if (fd_ < 0 || !(lines & (LinestateDtr | LinestateRts)))
        return -1;
    int result = 0;
    for (int bit : {static_cast<int>(LinestateDtr), static_cast<int>(LinestateRts)})
        if (lines & bit)
            result = modemLines(bit, !(lineState_ & bit));
    return result;
}

// Reports only the four input lines. DTR and RTS are outputs and are kept in lineState_. 0 means
// that none is active, -1 that the lines could not be read.
int SerialPort::GetLineState()
{
    int m = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &m) != 0)
        return -1;
    int lines = 0;
    if (m & TIOCM_CTS)
        lines |= LinestateCts;
    if (m & TIOCM_DSR)
        lines |= LinestateDsr;
    if (m & TIOCM_RNG)
        lines |= LinestateRing;
    if (m & TIOCM_CAR)
        lines |= LinestateDcd;
    return lines;
}

// One unit is 250 ms, so a duration of 3 holds the break for 750 ms; zero and negative values
// count as one unit. The caller is blocked meanwhile.
int SerialPort::SendBreak(int duration)
{
    if (fd_ < 0 || ::ioctl(fd_, TIOCSBRK) != 0)
        return -1;
    const int units = duration > 0 ? duration : 1;
    ::usleep(static_cast<useconds_t>(units) * 250000u);
    return ::ioctl(fd_, TIOCCBRK) == 0 ? 0 : -1;
}

int SerialPort::SetBaudrate(int rate)
{
    termios t{};
    const speed_t speed = speedOf(rate);
    if (fd_ < 0 || speed == B0 || ::tcgetattr(fd_, &t) != 0)
        return -1;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 || ::tcsetattr(fd_, TCSANOW, &t) != 0)
        return -1;
    // Stored only after the driver took the rate, so GetSettingsAsString does not show a refused
    // one.
    m_dcs.baudRate = rate;
    return 0;
}

// Sets the parity bit to a fixed value, mark for true and space for false. The result tells where
// it failed: -1 when the settings could not be read, -2 when the driver refused the new ones.
int SerialPort::SetParityBit(bool parity)
{
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0)
        return -1;
    setParity(t, parity ? 3 : 4);
    return ::tcsetattr(fd_, TCSANOW, &t) == 0 ? 0 : -2;
}

// The driver's cumulative error counts; -1 where the device keeps none.
int SerialPort::readErrors(int32_t now[4])
{
    serial_icounter_struct c{};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &c) != 0)
        return -1;
    // The order is break, framing, overrun, parity. Ioctl picks an entry by its distance from
    // CTB_SER_GETBRK, so the request constants have to follow the same order.
    now[0] = c.brk;
    now[1] = c.frame;
    // Characters lost in the hardware and in the driver's buffer are counted together.
    now[2] = c.overrun + c.buf_overrun;
    now[3] = c.parity;
    return 0;
}

// Unknown requests and missing arguments give -1. The argument has to point to one int32_t, but to
// four for CTB_SER_GETEINFO; CTB_SER_SETBRK needs none.
int SerialPort::Ioctl(int request, void* argument)
{
    if (request == CTB_SER_SETBRK)
        return SendBreak(0);
    if (request == CTB_SER_SETPAR)
        return argument ? SetParityBit(*static_cast<int32_t*>(argument) == 1) : -1;
    if (request == CTB_SER_GETINQUE) {
        int waiting = 0;
        if (fd_ < 0 || !argument || ::ioctl(fd_, FIONREAD, &waiting) != 0)
            return -1;
        *static_cast<int32_t*>(argument) = waiting;
        return 0;
    }
    if (request < CTB_SER_GETEINFO || request > CTB_SER_GETPAR || !argument)
        return -1;
    // Each query reads and clears: only what happened since the last one counts.
    int32_t now[4];
    if (readErrors(now) != 0)
        return -1;
    int32_t fresh[4];
    for (int i = 0; i < 4; ++i) {
        // Tells only whether the count moved, not by how much: going from 4 to 7 gives 1.
        // Comparing for inequality also notices a counter that has wrapped.
        fresh[i] = now[i] != seenCounts_[i] ? 1 : 0;
        seenCounts_[i] = now[i];
    }
    if (request == CTB_SER_GETEINFO) {
        for (int i = 0; i < 4; ++i)
            errorCounts_[i] += fresh[i];
        std::memcpy(argument, errorCounts_, sizeof errorCounts_);
        return 0;
    }
    const int i = request - CTB_SER_GETBRK;
    errorCounts_[i] += fresh[i];
    *static_cast<int32_t*>(argument) = fresh[i];
    return 0;
}
