/*
 * Turns a GDB client's byte stream into packets and frames the replies. getGdbPacket pulls bytes
 * with getChar, which refills rxBuffer from the transport's getData, and feeds them to
 * processRxByte; its state lives in the object, so a packet may arrive in pieces. A reply is built
 * in txBuffer in a fixed order: putGdbPreamble, the data, then sendGdbBuffer, which adds the
 * checksum and calls writeBuffer. The two directions meet in pendingAck, queued on receipt and
 * carried out by the next reply, and in isOpen, which stops both.
 */
#include "gdb_inout.h"

#include "vedavov.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// The length 6 counts the NUL of "break", whereas the length of a received packet leaves its NUL
// out.
GdbPacket GdbPacket::breakToken = {6, "break", 0, 0, false};

namespace {

int32_t sequenceNum = 0; // packets completed since start-up, over all connections

int digitValue(int c)
{
    const int value = hexdigitvalue(c);
    return value < 0 ? 0 : value;
}

const char hexDigits[] = "0123456789abcdef";

} // namespace

GdbInOut::GdbInOut() = default;

GdbInOut::~GdbInOut() = default;

void GdbInOut::writeBuffer(const char*, int32_t) {}

// The -1 reads as a lost peer, so an open connection without a transport of its own finishes at
// its first read.
int32_t GdbInOut::getData(uint8_t*, int32_t) { return -1; }

void GdbInOut::finish()
{
    if (!isOpen)
        return;
    // Sent while isOpen is still true, because sendGdbBuffer writes nothing on a closed
    // connection. The client sees "EFF:Closing connection".
    sendErrorMessage(255, "Closing connection");
    isOpen = false;
}

void GdbInOut::hangUp() { isOpen = false; }

GdbPacket* GdbInOut::getGdbPacket()
{
    for (;;) {
        int b = getChar();
        GdbPacket* p = processRxByte(b);
        if (p) {
            if (ackMode)
                sendAck('+');
            return p;
        }
        if (b < 0)
            return nullptr;
    }
}

// ---- receiving ------------------------------------------------------------------

int GdbInOut::getChar()
{
    if (!isOpen)
        return -1;
    // Bytes behind a completed packet stay in rxBuffer for the next getGdbPacket call; getData is
    // asked only when they are used up.
    if (rxIndex >= rxCount) {
        int32_t n = getData(rxBuffer, gdbRxBufferSize);
        if (n < 0)
            return n;
        rxCount = static_cast<uint32_t>(n);
        rxIndex = 0;
        if (n == 0)
            return -2;
    }
    return rxBuffer[rxIndex++];
}

GdbPacket* GdbInOut::processRxByte(int b)
{
    if (!isOpen)
        return nullptr;
    if (b == -1) {
        finish();
        return nullptr;
    }
    // Other negative values, such as -2 for "nothing there", leave rxState alone, so a half
    // received packet continues with the next input.
    if (b < 0)
        return nullptr;

    // State 0 waits for '$', 1 collects data, 2 takes the character after '}', 3 and 4 take the
    // two checksum digits.
    switch (rxState) {
    case 0:
        if (b == '$') {
            packet->length = 0;
            rawLength = 0;
            checksum = 0;
            // The break byte counts only between packets; inside one, 0x03 is ordinary data.
            rxState = 1;
        } else if (b == 0x03) {
            return &GdbPacket::breakToken;
        }
        return nullptr;
    case 1:
        if (b == '}') {
            checksum = static_cast<uint8_t>(checksum + b);
            ++rawLength;
            rxState = 2;
        } else if (b == '$') {
            // A '$' inside the data starts the packet afresh, which recovers from a packet whose
            // end was lost.
            packet->length = 0;
            rawLength = 0;
            checksum = 0;
        } else if (b == '#') {
            rxState = 3;
        } else {
            checksum = static_cast<uint8_t>(checksum + b);
            ++rawLength;
            // Characters beyond the buffer still enter checksum and rawLength, so an oversized
            // packet completes normally and is marked tooLong (2000 stored characters already
            // exceed the limit of 1990).
            if (packet->length < gdbPacketDataSize)
                packet->data[packet->length++] = static_cast<char>(b);
        }
        return nullptr;
    case 2:
        // The checksum covers the characters as they travel, so the escaped one is added before
        // decoding: '}' 0x03 stores '#', since 0x03 ^ 0x20 is 0x23.
        checksum = static_cast<uint8_t>(checksum + b);
        ++rawLength;
        if (packet->length < gdbPacketDataSize)
            packet->data[packet->length++] = static_cast<char>(b ^ 0x20);
        rxState = 1;
        return nullptr;
    case 3:
        xmitcsum = static_cast<uint8_t>(digitValue(b) << 4);
        rxState = 4;
        return nullptr;
    default: {
        xmitcsum = static_cast<uint8_t>(xmitcsum + digitValue(b));
        rxState = 0;
        if (xmitcsum != checksum)
            return nullptr; // dropped silently; the client retransmits after its time-out
        GdbPacket* done = packet;
        done->checksum = xmitcsum;
        done->data[done->length] = '\0';
        done->sequence = ++sequenceNum;
        done->tooLong = rawLength > gdbPacketSize;
        // Switching buffers keeps the returned packet intact until the '$' of the packet after the
        // next.
        packet = (packet == &packet1) ? &packet2 : &packet1;
        return done;
    }
    }
}

// ---- sending --------------------------------------------------------------------

void GdbInOut::putGdbChar(char ch)
{
    // A reply that would not fit is not cut: sendGdbBuffer refuses it whole.
    if (txCount >= gdbTxCountLimit) {
        txOverflow = true;
        return;
    }
    txChecksum += static_cast<uint8_t>(ch);
    ++txCount;
    *txPtr++ = ch;
}

void GdbInOut::putGdbHex(const uint8_t* bytes, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        putGdbChar(hexDigits[bytes[i] >> 4]);
        putGdbChar(hexDigits[bytes[i] & 0x0F]);
    }
}

void GdbInOut::putGdbString(const char* s, int32_t n)
{
    // A negative n means up to the NUL. The NUL ends the text in any case, so binary data has to
    // go through putGdbHex.
    if (!s || n == 0)
        return;
    for (int32_t i = 0; s[i] && (n < 0 || i < n); ++i)
        putGdbChar(s[i]);
}

void GdbInOut::putGdbHexString(const char* s, int32_t n)
{
    if (!s || n == 0)
        return;
    for (int32_t i = 0; s[i] && (n < 0 || i < n); ++i) {
        // Without the cast a character above 0x7F could be negative and index outside hexDigits.
        const uint8_t c = static_cast<uint8_t>(s[i]);
        putGdbChar(hexDigits[c >> 4]);
        putGdbChar(hexDigits[c & 0x0F]);
    }
}

int GdbInOut::putGdbPrintf(const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return length;
    // Text beyond 199 characters is cut here, yet the value returned is the uncut length.
    putGdbString(text, -1);
    return length;
}

void GdbInOut::putGdbPreamble(char ch)
{
    txPtr = txBuffer + 1;
    txOverflow = false;
    txCount = 0;
    putGdbChar(ch);
    // Cleared after the '$' is stored, because neither the checksum nor the count includes it.
    txChecksum = 0;
    txCount = 0;
}

void GdbInOut::putGdbChecksum()
{
    // Taken before '#' goes out, since putGdbChar adds every character to txChecksum. "OK" gives
    // 0x4F + 0x4B = 0x9A, hence "#9a".
    const uint8_t sum = static_cast<uint8_t>(txChecksum & 0xFF);
    putGdbChar('#');
    putGdbChar(hexDigits[sum >> 4]);
    putGdbChar(hexDigits[sum & 0x0F]);
    putGdbChar('\0');
}

void GdbInOut::sendGdbBuffer()
{
    if (!isOpen) {
        pendingAck = 0; // a finished connection is not written to
        return;
    }
    // The overflow test has to follow this call, because the trailer itself may be what does not
    // fit: 1997 data characters fit, but not with four more.
    putGdbChecksum();
    if (txOverflow) {
        // Too long for one frame: the request is refused, never half answered.
        putGdbPreamble('$');
        putGdbString("E01", -1);
        putGdbChecksum();
    }
    char* start = txBuffer + 1;
    int32_t size = txCount; // '$', data, '#', two digits: the NUL is counted, the lead is not
    // For "OK" the frame "$OK#9a" has size 6; with a queued '+' the start moves back to
    // txBuffer[0] and the size becomes 7.
    if (pendingAck) {
        *--start = pendingAck;
        ++size;
        pendingAck = 0;
    }
    writeBuffer(start, size);
}

void GdbInOut::sendGdbString(const char* s, int32_t n)
{
    // A null or empty string still yields a complete frame, "$#00", the protocol's answer to an
    // unsupported request.
    putGdbPreamble('$');
    putGdbString(s, n);
    sendGdbBuffer();
}

void GdbInOut::sendGdbHex(const uint8_t* bytes, uint32_t n)
{
    putGdbPreamble('$');
    putGdbHex(bytes, n);
    sendGdbBuffer();
}

void GdbInOut::sendGdbHexString(const char* prefix, const char* s, int32_t n)
{
    putGdbPreamble('$');
    putGdbString(prefix, -1);
    putGdbHexString(s, n);
    sendGdbBuffer();
}

void GdbInOut::sendGdbHexDataString(const char* prefix, const uint8_t* bytes, uint32_t n)
{
    putGdbPreamble('$');
    putGdbString(prefix, -1);
    putGdbHex(bytes, n);
    sendGdbBuffer();
}

void GdbInOut::sendErrorMessage(uint32_t code, const char* message)
{
    putGdbPreamble('$');
    putGdbPrintf("E%2.2X", code);
    if (message)
        putGdbPrintf(":%s", message);
    sendGdbBuffer();
}

void GdbInOut::sendAck(char ch)
{
    // An acknowledgement that no reply has carried goes out first, so two packets in a row still
    // get one each.
    if (pendingAck)
        flushAck();
    pendingAck = ch;
}

void GdbInOut::flushAck()
{
    if (!pendingAck || !isOpen)
        return;
    const char ch = pendingAck;
    pendingAck = 0;
    writeBuffer(&ch, 1);
}
