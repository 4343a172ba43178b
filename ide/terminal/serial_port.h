// The IDE's serial port: a byte device opened with line settings, read
// without waiting, written until the system has taken every byte, with
// modem-line control, break, error counters, a parity-bit switch and a
// baud-rate change. Built on POSIX terminals (termios and ioctl), so any
// serial device of the system (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*,
// /dev/serial/by-id/*) and pseudo-terminals serve.
#pragma once

#include <cstddef>
#include <cstdint>

// Push-back ring of bytes; holds at most size - 1 bytes.
class Fifo {
public:
    explicit Fifo(uint64_t size);
    virtual ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    virtual void clear();
    virtual int get(char* ch);
    virtual int put(char ch);
    virtual int read(char* data, int n);
    virtual int write(const char* data, int n);
    uint64_t items() const;

private:
    uint64_t size_;
    char* start_;
    char* end_;
    char* readPos_;
    char* writePos_;
};

// Bits of the modem lines.
enum SerialLineState : int {
    LinestateDtr = 0x002,
    LinestateRts = 0x004,
    LinestateCts = 0x020,
    LinestateDcd = 0x040,
    LinestateRing = 0x080,
    LinestateDsr = 0x100,
};

// Requests of Ioctl.
enum : int {
    CTB_SER_SETBRK = 0,
    CTB_SER_GETEINFO = 256,
    CTB_SER_GETBRK = 257,
    CTB_SER_GETFRM = 258,
    CTB_SER_GETOVR = 259,
    CTB_SER_GETPAR = 260,
    CTB_SER_GETINQUE = 261,
    CTB_SER_SETPAR = 262,
};

// Results of opening.
enum : int {
    SerialOpenOk = 0,
    SerialOpenFailed = -1,        // bad protocol text, or the device cannot be opened
    SerialSettingsRefused = -2,
    SerialEventFailed = -3,
    SerialTimeoutsRefused = -5,
    SerialQueuesRefused = -6,
};

class IOBase {
public:
    IOBase();
    virtual int CloseDevice() = 0;
    virtual int OpenDevice(const char* devname, void* settings) = 0;
    virtual ~IOBase();
    virtual const char* ClassName();
    virtual int Ioctl(int request, void* argument);
    virtual int IsOpen() = 0;
    virtual int Read(char* buffer, uint64_t length) = 0;
    virtual int Write(const char* buffer, uint64_t length) = 0;

    IOBase(const IOBase&) = delete;
    IOBase& operator=(const IOBase&) = delete;

protected:
    Fifo* fifo;
};

class SerialPort_x : public IOBase {
public:
    enum FlowControl { NoFlowControl = 0, RtsCtsFlowControl = 1, XonXoffFlowControl = 2 };

    // Line settings; copied whole when given to OpenDevice.
    struct SerialPort_DCS {
        int32_t baudRate = 115200;
        int32_t parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
        uint8_t dataBits = 8; // 5 to 8
        uint8_t stopBits = 1; // 1 or 2
        uint8_t rtsCts = 0;
        uint8_t xonXoff = 0;
        char settingsText[16] = {};
    };

    const char* ClassName() override;
    virtual int ChangeLineState(int lines) = 0;
    virtual int ClrLineState(int lines) = 0;
    virtual int GetLineState() = 0;
    virtual const char* GetSettingsAsString();
    virtual int SendBreak(int duration) = 0;
    virtual int SetBaudrate(int rate) = 0;
    virtual int SetLineState(int lines) = 0;
    virtual int SetParityBit(bool parity) = 0;

    // Parses the protocol text ("8N1": data bits 5-8, parity N/O/E/M/S in
    // either case, stop bits 1 or 2), stores the settings and opens the
    // device with them. -1 for a bad protocol text, else OpenDevice's result.
    int Open(const char* devname, int baudrate, const char* protocol = "8N1",
             FlowControl flowControl = NoFlowControl);

    const SerialPort_DCS& settings() const { return m_dcs; }
    const char* deviceName() const { return m_devname; }

protected:
    SerialPort_DCS m_dcs;
    char m_devname[32] = {};
};

class SerialPort : public SerialPort_x {
public:
    SerialPort();
    ~SerialPort() override;

    int CloseDevice() override;
    // settings: a SerialPort_DCS to copy over the port's own, or null.
    int OpenDevice(const char* devname, void* settings) override;
    int Ioctl(int request, void* argument) override;
    int IsOpen() override;
    int Read(char* buffer, uint64_t length) override;
    int Write(const char* buffer, uint64_t length) override;
    int ChangeLineState(int lines) override;
    int ClrLineState(int lines) override;
    int GetLineState() override;
    int SendBreak(int duration) override;
    int SetBaudrate(int rate) override;
    int SetLineState(int lines) override;
    int SetParityBit(bool parity) override;

    // The system's error number of the last failed open, for the message
    // the terminal shows; 0 when the protocol text was at fault.
    int lastError() const { return lastError_; }

private:
    int fd_ = -1;
    int32_t errorCounts_[4] = {}; // breaks, framing, overrun, parity
    int lineState_ = 0;
    int lastError_ = 0;
    // The driver's cumulative counts when last read, so that each query
    // reports only what happened since.
    int32_t seenCounts_[4] = {};

    int modemLines(int lines, bool raise);
    int readErrors(int32_t now[4]);
};
