// The GDB packet layer: turns the byte stream of a GDB client into whole
// packets, acknowledges them and frames every reply. It is the only code that
// knows the wire syntax ('$', '#', checksum, '+', the '}' escape and the 0x03
// break byte).
//
// GdbInOut reaches its peer only through two virtual operations, getData and
// writeBuffer. The simulator binds them to its client socket; tests bind them
// to byte strings.
#pragma once

#include <cstdint>

constexpr int gdbPacketDataSize = 2000; // data characters kept of one packet
constexpr int gdbTxCountLimit = 2000;   // counted characters of one reply (data, '#', two digits, NUL)
constexpr int gdbReplyDataLimit = gdbTxCountLimit - 4;
constexpr int gdbRxBufferSize = 2020;
// The largest packet the server takes, as qSupported advertises it:
// characters between '$' and '#' as they travel (escapes not decoded).
constexpr int gdbPacketSize = 0x7C6;

struct GdbPacket {
    int32_t length;                       // data characters stored
    char data[gdbPacketDataSize + 1];     // escapes decoded, NUL after the last one
    int32_t checksum;                     // the checksum received with the packet
    int32_t sequence;                     // 1 for the first packet completed since start-up
    bool tooLong;                         // longer than gdbPacketSize: refused, never acted on in part

    // Returned for a break byte; recognised by its address, not its text.
    static GdbPacket breakToken;
};

class GdbInOut {
public:
    GdbInOut();
    virtual ~GdbInOut();

    // Transport. writeBuffer sends all bytes; getData reads what has arrived:
    // the count read, -2 when nothing is there, another negative value when
    // the peer is gone.
    virtual void writeBuffer(const char* data, int32_t size);
    virtual int32_t getData(uint8_t* buffer, int32_t size);
    // Ends the conversation: the closing reply once, then the connection is
    // no longer used.
    virtual void finish();
    // Ends the conversation after a reply that was its last word (the
    // detach's OK): no closing reply follows, not even from a later finish.
    void hangUp();
    // The next complete packet (or the break token) or null when the bytes
    // read so far hold none. In ack mode the packet's '+' is queued and goes
    // out in one write with the next reply (or with flushAck).
    virtual GdbPacket* getGdbPacket();

    // ---- receiving ----
    int getChar();
    GdbPacket* processRxByte(int b);

    // ---- sending ----
    void putGdbChar(char ch);
    void putGdbHex(const uint8_t* bytes, uint32_t n);
    void putGdbString(const char* s, int32_t n);
    void putGdbHexString(const char* s, int32_t n);
    int putGdbPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void putGdbPreamble(char ch);
    void putGdbChecksum();
    void sendGdbBuffer();
    void sendGdbString(const char* s, int32_t n = -1);
    void sendGdbHex(const uint8_t* bytes, uint32_t n);
    void sendGdbHexString(const char* prefix, const char* s, int32_t n);
    void sendGdbHexDataString(const char* prefix, const uint8_t* bytes, uint32_t n);
    void sendErrorMessage(uint32_t code, const char* message);
    // Queues one acknowledgement byte; it goes out before the next reply in
    // the same write, so a request costs the client one segment, not two.
    void sendAck(char ch);
    // Writes a queued acknowledgement that no reply has carried.
    void flushAck();

    bool open() const { return isOpen; }
    bool acknowledging() const { return ackMode; }
    void setAckMode(bool on) { ackMode = on; }

protected:
    // A transport sets this once its peer can be used.
    void setOpen(bool open) { isOpen = open; }

    int32_t rxState = 0;
    bool isOpen = false;
    bool ackMode = true;

private:
    // txBuffer[0] holds a queued '+' when one rides with the reply; the frame
    // starts at txBuffer[1].
    char txBuffer[1 + 1 + gdbTxCountLimit + 2];
    int32_t txChecksum = 0;
    int32_t txCount = 0;
    char* txPtr = txBuffer + 1;
    bool txOverflow = false;
    char pendingAck = 0;

    uint8_t rxBuffer[gdbRxBufferSize];
    uint32_t rxIndex = 0;
    uint32_t rxCount = 0;

    // Receive state of this connection: two packet buffers (a completed
    // packet stays intact while the next one is received), running sums.
    GdbPacket packet1{};
    GdbPacket packet2{};
    GdbPacket* packet = &packet1;
    uint8_t checksum = 0;
    uint8_t xmitcsum = 0;
    int32_t rawLength = 0; // characters of the packet as received
};
