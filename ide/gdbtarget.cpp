/*
 * Speaks the GDB remote protocol as a client to a server on the loopback address. A request is
 * framed with a checksum and written to the socket; replies pass through a read-ahead buffer and a
 * byte-wise state machine into one of two packets, are acknowledged and then decoded. The socket,
 * buffer, receiver state and packets are file-level variables without a lock, so calls must not
 * overlap. A connection has to be opened before any request. Register replies are unpacked by a
 * table per board type, and S-record files are scanned locally before the server is told to load
 * them.
 */
#include "gdbtarget.h"

#include "userbreak.h"
#include "vedavov.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

uint16_t gdbClientPort = 1234;
// Milliseconds for one whole packet to arrive, and also the limit for writing while the socket
// takes no more bytes.
int gdbReplyTimeoutMs = 3000;
int gdbConnectTimeoutMs = 4000;

namespace {

// ---- connection state ---------------------------------------------------------------

int clientSocket = -1;
// True only once the connect has succeeded; while it is still under way clientSocket is already
// open and this is false.
bool clientConnected = false;
uint8_t gdbRxBuffer[1000];
// Bytes from rxBufferIndex up to rxBufferLength are read but not yet consumed; equal values mean
// the buffer is used up.
uint32_t rxBufferLength = 0;
uint32_t rxBufferIndex = 0;
// Receiver state: 0 waits for '$', 1 collects data, 2 follows a '}', 3 and 4 expect the first and
// second checksum digit.
int state = 0;
// Latch set by TargetMessagePending; it stays set until that function is called to clear it or a
// new connection starts.
int wait_socket_input = 0;

// Two packets take turns, so a returned reply stays intact while the next one is received. It is
// overwritten when another packet begins after that, so anything needed longer must be copied.
GdbPacket packet1;
GdbPacket packet2;
GdbPacket* packet = &packet1;
// The sum computed over the received bytes; xmitcsum is the one the sender put after '#'.
uint8_t checksum = 0;
uint8_t xmitcsum = 0;
int sequenceNum = 0;

std::function<void(const char*)> statusHandler;
std::function<void()> lostHandler;
std::function<void(int)> socketHandler;

void status(const char* text)
{
    if (statusHandler)
        statusHandler(text);
}

void tellSocket(int descriptor)
{
    if (socketHandler)
        socketHandler(descriptor);
}

void releaseSocket()
{
    if (clientSocket >= 0) {
        // The owner hears of the end before the close, while the descriptor number still belongs
        // to this socket and cannot have been reused.
        tellSocket(-1);
        ::close(clientSocket);
    }
    clientSocket = -1;
    clientConnected = false;
}

// The server went away: the socket is let go and the owner told once.
void connectionLost()
{
    // Read before releaseSocket clears it; a second call then finds false and tells nobody.
    const bool wasConnected = clientConnected;
    releaseSocket();
    if (wasConnected) {
        status("Lost connection with server");
        if (lostHandler)
            lostHandler();
    }
}

int hexValue(char c)
{
    // A character that is no hex digit counts as 0, so a malformed field decodes to some number
    // instead of failing.
    const int v = hexdigitvalue(static_cast<unsigned char>(c));
    return v < 0 ? 0 : v;
}

// Waits up to timeoutMs for the socket to become readable; true when it is.
bool waitReadable(int timeoutMs)
{
    if (clientSocket < 0)
        return false;
    pollfd fd{clientSocket, POLLIN, 0};
    int result;
    do
        result = ::poll(&fd, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    // A hang-up or error also makes the result positive; the read that follows then finds out
    // about it.
    return result > 0;
}

// One read of what the socket holds, waiting up to timeoutMs for something;
// the number of bytes, 0 when nothing came in time, -1 on a closed or
// failed connection.
int getData(uint8_t* buffer, size_t count, int timeoutMs)
{
    if (!clientConnected || clientSocket < 0)
        return -1;
    if (!waitReadable(timeoutMs))
        return 0;
    ssize_t n;
    do
        n = ::recv(clientSocket, buffer, count, 0);
    while (n < 0 && errno == EINTR);
    // The socket is non-blocking, so a wake-up with nothing to read ends here and is treated like
    // a timeout.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    // Zero bytes from recv means that the peer closed the connection in an orderly way.
    if (n <= 0) {
        connectionLost();
        return -1;
    }
    return static_cast<int>(n);
}

int getCharWithin(int timeoutMs)
{
    if (rxBufferIndex >= rxBufferLength) {
        const int n = getData(gdbRxBuffer, sizeof gdbRxBuffer, timeoutMs);
        // A timeout and a lost connection both give -1 to the caller; clientConnected tells them
        // apart.
        if (n < 0)
            return -1;
        rxBufferLength = static_cast<uint32_t>(n);
        rxBufferIndex = 0;
        if (n == 0)
            return -1;
    }
    return gdbRxBuffer[rxBufferIndex++];
}

GdbPacket* acknowledge(GdbPacket* received)
{
    const uint8_t plus = '+';
    // A packet whose '+' cannot be written is withheld, and the caller sees the same null as for
    // no reply.
    return writeBuffer(&plus, 1) == 1 ? received : nullptr;
}

int monotonicMs()
{
    using namespace std::chrono;
    // Taken from the steady clock, so that setting the system time does not stretch or cut a
    // deadline.
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The hexadecimal form of a monitor command word.
std::string monitorRequest(const char* word, const std::string& argument, bool withArgument)
{
    // Only the word is turned into hex; the argument follows as it is. The word load with the
    // argument a.s19 gives qRcmd,6C6F6164,a.s19, so the argument must be escaped beforehand where
    // it can hold framing characters.
    std::string text = "qRcmd,";
    char pair[3];
    for (const char* p = word; *p; ++p) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(*p));
        text += pair;
    }
    if (withArgument) {
        text += ',';
        text += argument;
    }
    return text;
}

// Sends a request and reads `replies` packets; the last one, or null.
GdbPacket* request(const std::string& text, bool discard, int replies)
{
    // Asked for where a late packet from an earlier exchange could be taken for the answer to this
    // one.
    if (discard)
        TargetDiscardInput();
    if (!write_gdb_package(text.c_str()))
        return nullptr;
    GdbPacket* reply = nullptr;
    // Each packet has to arrive within its own time limit. The earlier ones are acknowledged and
    // dropped unseen; one that is missing makes the whole request fail.
    for (int i = 0; i < replies; ++i) {
        reply = getGdbPacket();
        if (!reply)
            return nullptr;
    }
    return reply;
}

// ---- register block ---------------------------------------------------------------

// Field i of the 'g' reply holds the board register map[i]; -1 a field that
// is read past but not kept.
struct RegisterBlock {
    int32_t type;
    int width;          // bytes per field
    bool littleEndian;  // fields in the target's little-endian order
    const int32_t* map;
    int fields;
    int32_t pc;         // register number of the program counter
    // The field stored before the others, -1 none: the 68k's SR, whose S bit
    // makes A7 the user or the supervisor stack pointer, so that the stores
    // of A7, USP and SSP follow the reply's mode, not the previous one.
    int firstField;
};

// The numbers jump from 15 to 25: field 16 of the reply is register 25, and the last field, 55, is
// register 64.
const int32_t cairnFields[56] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 25, 26, 27,
                                 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
const int32_t holmFields[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const int32_t skerryFields[23] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// Fields 5 and 6 take up room in the reply but belong to no kept register, so field 7 still lands
// at its right offset.
const int32_t tarnFields[8] = {0, 1, 2, 3, 4, -1, -1, 7};
const int32_t fellFields[6] = {0, 1, 2, 3, 4, 5};

// vpTypeSkerry and vpTypeBrae share one map; the first uses only its 20 leading fields, the second
// all 23. The field count must not exceed the length of the map.
const RegisterBlock registerBlocks[] = {
    {vpTypeCairn, 4, true, cairnFields, 56, 15, -1},   {vpTypeHolm, 2, false, holmFields, 8, 4, -1},
    {vpTypeSkerry, 4, false, skerryFields, 20, 17, 19}, {vpTypeBrae, 4, false, skerryFields, 23, 17, 19},
    {vpTypeTarn, 2, false, tarnFields, 8, 4, -1},      {vpTypeFell, 2, false, fellFields, 6, 3, -1},
};

const RegisterBlock* registerBlock(const vPlatform* record)
{
    if (!record)
        return nullptr;
    for (const RegisterBlock& block : registerBlocks)
        if (block.type == record->type)
            return &block;
    return nullptr;
}

// Registers of the boards whose IDE record has no register operations.
std::array<std::array<uint64_t, 65>, vpRegistrySlots> registerCopy{};

// Writes to the board's own record where it has an operation for that, and to registerCopy in
// either case. The limit of 65 fits the highest register number in the maps, 64.
void storeRegister(vPlatform* record, uint32_t number, uint64_t value)
{
    if (record->regwrite)
        record->regwrite(record, number, value);
    if (record->type >= 0 && record->type < vpRegistrySlots && number < 65)
        registerCopy[record->type][number] = value;
}

// The CC and DP fields carry the register in their low byte, SR in its low
// 16 bits.
uint64_t fieldValue(const vPlatform* record, int32_t number, uint64_t value)
{
    // For vpTypeBrae a field 19 of FFFF2700 is kept as 2700; the upper half is cut off.
    switch (record->type) {
    case vpTypeHolm: return number >= 6 ? (value & 0xFF) : value;
    case vpTypeTarn: return number == 7 ? (value & 0xFF) : value;
    case vpTypeFell: return number == 5 ? (value & 0xFF) : value;
    case vpTypeSkerry:
    case vpTypeBrae: return number == 19 ? (value & 0xFFFF) : value;
    default: return value;
    }
}

// ---- S-record scan -----------------------------------------------------------------

bool readHex(const std::string& line, size_t at, int digits, uint32_t* value)
{
    // On a short line or a bad digit *value keeps what it held, and the scan relies on this for
    // its defaults.
    if (line.size() < at + static_cast<size_t>(digits))
        return false;
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexdigitvalue(static_cast<unsigned char>(line[at + i]));
        if (d < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *value = v;
    return true;
}

bool scanLines(std::istream& in, SRecordScan* scan)
{
    // lowest starts at the top so that the first address replaces it. Without a data record it
    // stays FFFFFFFF and end stays 0.
    uint32_t lowest = 0xFFFFFFFF, end = 0, entry = 0, firstData = 0;
    bool dataSeen = false, endSeen = false, firstLine = true;
    std::string line;
    while (std::getline(in, line)) {
        // Cutting a long line loses nothing that is needed: the address ends by the twelfth
        // character, and the size comes from the count field, not from the line length.
        if (line.size() > 255)
            line.resize(255);
        const bool record = !line.empty() && line[0] == 'S';
        if (!record) {
            // A file that does not start with a record is no S-record file
            // (an ELF file, say); blank lines later on are passed over.
            if (firstLine) {
                scan->failure = LoadFailure::noSRecords;
                return false;
            }
            continue;
        }
        firstLine = false;
        const char type = line.size() > 1 ? line[1] : '\0';
        uint32_t count = 0;
        const bool haveCount = readHex(line, 2, 2, &count);
        if (type == '0')
            continue;
        if (type == '1' || type == '2' || type == '3') {
            const int digits = type == '1' ? 4 : type == '2' ? 6 : 8;
            // The count includes the address and checksum bytes. An S1 record has 2 + 1 = 3 of
            // them, so a count of 13 hex, 19, leaves 16 data bytes; at address 100 hex the end
            // becomes 110 hex.
            const uint32_t overhead = static_cast<uint32_t>(digits / 2 + 1);
            uint32_t address = 0;
            if (!haveCount || !readHex(line, 4, digits, &address))
                continue; // a record without a readable count or address holds no known range
            // A count smaller than its overhead would wrap to a huge size, so it is taken as no
            // data.
            const uint32_t n = count > overhead ? count - overhead : 0;
            if (address < lowest)
                lowest = address;
            // The end is exclusive, one past the highest byte, and records may come in any address
            // order.
            if (address + n > end)
                end = address + n;
            // Kept as the entry point for a file that has no end record; it is the first address
            // in the file, not the lowest.
            if (!dataSeen)
                firstData = address;
            dataSeen = true;
            continue;
        }
        if (type == '7' || type == '8' || type == '9') {
            const int digits = type == '7' ? 8 : type == '8' ? 6 : 4;
            // An address that cannot be read leaves the entry at 0, yet the record still ends the
            // scan, and the lines after it are not looked at.
            readHex(line, 4, digits, &entry);
            endSeen = true;
            break;
        }
        // Any other type, S5 count records included, and a lone S reject the file.
        scan->failure = LoadFailure::unknownRecordType;
        return false;
    }
    // Reached with firstLine still set only when the file had no line at all.
    if (firstLine) {
        scan->failure = LoadFailure::noSRecords;
        return false;
    }
    if (!endSeen)
        entry = dataSeen ? firstData : 0;
    // The addresses are filled in only on success; after a failure the caller may rely on the
    // failure code alone.
    scan->entry = entry;
    scan->lowest = lowest;
    scan->end = end;
    scan->failure = LoadFailure::none;
    return true;
}

} // namespace

// ---- connection ---------------------------------------------------------------------

void gdbSetStatusHandler(std::function<void(const char*)> handler) { statusHandler = std::move(handler); }
void gdbSetLostHandler(std::function<void()> handler) { lostHandler = std::move(handler); }
void gdbSetSocketHandler(std::function<void(int)> handler) { socketHandler = std::move(handler); }

bool gdbConnectionHungUp()
{
    if (!clientConnected || clientSocket < 0)
        return false;
    // The peer's close shows as a read hang-up even while its last bytes
    // still wait unread.
    pollfd fd{clientSocket, POLLRDHUP, 0};
    int result;
    do
        result = ::poll(&fd, 1, 0);
    while (result < 0 && errno == EINTR);
    // POLLHUP and POLLERR are reported without being asked for. Unread data by itself is no
    // hang-up and leaves the connection open.
    if (result <= 0 || !(fd.revents & (POLLRDHUP | POLLHUP | POLLERR)))
        return false;
    connectionLost();
    return true;
}

int createClient()
{
    // One client at a time: an earlier connection is closed, not left behind.
    releaseSocket();
    // Bytes read ahead and a half-received packet belong to the old connection and would corrupt
    // the first reply of the new one.
    rxBufferIndex = 0;
    rxBufferLength = 0;
    state = 0;
    wait_socket_input = 0;

    status("Waiting for connection with server");
    // Close-on-exec keeps programs started by this process from inheriting the socket and holding
    // the connection open.
    clientSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (clientSocket < 0) {
        status("Could not connect to Vantor");
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(gdbClientPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Non-blocking so that the connect can be given a time limit. The socket stays that way, which
    // is why the reads and writes have to deal with EAGAIN.
    const int flags = ::fcntl(clientSocket, F_GETFL, 0);
    ::fcntl(clientSocket, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(clientSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A writable socket only says that the attempt is over; SO_ERROR holds its outcome. If poll
    // times out, result is still negative and the attempt is dropped.
    if (result < 0 && errno == EINPROGRESS) {
        pollfd fd{clientSocket, POLLOUT, 0};
        if (::poll(&fd, 1, gdbConnectTimeoutMs) > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(clientSocket, SOL_SOCKET, SO_ERROR, &error, &size);
            result = error == 0 ? 0 : -1;
        }
    }
    if (result != 0) {
        releaseSocket();
        status("Could not connect to Vantor");
        return 0;
    }
    // Requests are small and each waits for its answer, so they must go out at once and not be
    // held back to be merged.
    const int one = 1;
    ::setsockopt(clientSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set before the handlers run, so one that asks for the connection state already gets the
    // right answer.
    clientConnected = true;
    status("Connected to Vantor");
    tellSocket(clientSocket);
    return 1;
}

// 1 opens a connection, replacing an existing one, 0 asks whether there is one, and -1 closes it
// without calling the lost handler, since the owner wanted it.
int TargetConnection(int what)
{
    switch (what) {
    case 1: return createClient();
    case 0: return clientConnected ? 1 : 0;
    case -1: releaseSocket(); return 0;
    default: return 0;
    }
}

// ---- sending ---------------------------------------------------------------------------

int writeBuffer(const uint8_t* bytes, size_t count)
{
    if (clientSocket < 0)
        return 0;
    size_t written = 0;
    const int deadline = monotonicMs() + gdbReplyTimeoutMs;
    // connectionLost clears clientConnected, which ends the loop. The result is the number of
    // bytes taken, and fewer than count means the write failed.
    while (written < count && clientConnected) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(clientSocket, bytes + written, count - written, MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (monotonicMs() > deadline)
                break;
            // Waits in slices of 50 ms so that the deadline is checked again even when the socket
            // never becomes writable.
            pollfd fd{clientSocket, POLLOUT, 0};
            ::poll(&fd, 1, 50);
            continue;
        }
        connectionLost();
        break;
    }
    return static_cast<int>(written);
}

int write_gdb_package(const char* data)
{
    if (!clientConnected) {
        status("Lost connection with server");
        return 0;
    }
    const size_t length = std::strlen(data);
    // This limit is what makes the frame fit: '$', '#', two checksum digits and the closing null
    // add 5 to the length. The data must already be escaped.
    if (length > gdbMaxRequestLength)
        return 0;
    // The sum is kept modulo 256: the request g, 67 hex, goes out as $g#67.
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(data[i]));
    char framed[gdbMaxRequestLength + 5];
    const int n = std::snprintf(framed, sizeof framed, "$%s#%2.2x", data, sum);
    // A frame written only in part counts as failed. The server's '+' is not waited for; the
    // receiver skips it as a byte outside a packet.
    return writeBuffer(reinterpret_cast<const uint8_t*>(framed), static_cast<size_t>(n)) == n ? 1 : 0;
}

int TargetInterrupt()
{
    // A single raw byte without frame or checksum, so it can be sent while the target runs and no
    // request is open.
    const uint8_t breakByte = 0x03;
    writeBuffer(&breakByte, 1);
    return 1;
}

int TargetDiscardInput()
{
    uint8_t scratch[1000];
    // A zero timeout drops only what has already arrived and never waits for more.
    while (clientConnected && waitReadable(0)) {
        const ssize_t n = ::recv(clientSocket, scratch, sizeof scratch, 0);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                break;
            connectionLost();
            break;
        }
    }
    return 1;
}

// ---- receiving ------------------------------------------------------------------------

int getChar() { return getCharWithin(gdbReplyTimeoutMs); }

void gdbResetReceiver() { state = 0; }

// Takes one byte and returns a packet only with the last checksum digit of a valid one; null
// otherwise. Since all progress is kept in state, a packet may arrive in any number of pieces.
GdbPacket* processRxByte(int byte)
{
    if (byte < 0 || state > 4)
        return nullptr;
    const auto b = static_cast<uint8_t>(byte);
    switch (state) {
    case 0:
        // Everything before a '$' is dropped here, acknowledgements included.
        if (b == '$') {
            checksum = 0;
            packet->length = 0;
            state = 1;
        }
        return nullptr;
    case 1:
        if (b == '}') {
            // The checksum covers the bytes as sent, so the escape character, 7D hex, counts
            // although it is not stored.
            checksum = static_cast<uint8_t>(checksum + 0x7D);
            state = 2;
        } else if (b == '$') {
            // A bare '$' cannot occur inside data, so it marks a new packet and the unfinished one
            // is given up.
            checksum = 0;
            packet->length = 0;
        } else if (b == '#') {
            state = 3;
        } else {
            // Data beyond the limit is not stored but still summed, so an overlong packet passes
            // the check and arrives cut short.
            if (packet->length < gdbPacketDataSize)
                packet->data[packet->length++] = static_cast<char>(b);
            checksum = static_cast<uint8_t>(checksum + b);
        }
        return nullptr;
    case 2:
        checksum = static_cast<uint8_t>(checksum + b);
        // Undoes the escape: '}' followed by 03 hex stands for 23 hex, the character '#'.
        if (packet->length < gdbPacketDataSize)
            packet->data[packet->length++] = static_cast<char>(b ^ 0x20);
        state = 1;
        return nullptr;
    case 3:
        xmitcsum = static_cast<uint8_t>(hexValue(static_cast<char>(b)) << 4);
        state = 4;
        return nullptr;
    default: {
        xmitcsum = static_cast<uint8_t>(xmitcsum + hexValue(static_cast<char>(b)));
        state = 0;
        // A packet with a wrong checksum is dropped without any answer to the server, and the same
        // buffer is used for the next one.
        if (xmitcsum != checksum)
            return nullptr;
        GdbPacket* done = packet;
        done->checksum = xmitcsum;
        // The terminator can land at index gdbPacketDataSize, so the array needs one element more
        // than that. length does not count it.
        done->data[done->length] = '\0';
        done->sequence = ++sequenceNum;
        packet = packet == &packet1 ? &packet2 : &packet1;
        return done;
    }
    }
}

GdbPacket* getGdbPacket()
{
    // One deadline covers the whole packet, so bytes that trickle in cannot extend the wait. Once
    // it has passed, bytes that are already there are still read.
    const int deadline = monotonicMs() + gdbReplyTimeoutMs;
    for (;;) {
        const int left = deadline - monotonicMs();
        const int byte = getCharWithin(left > 0 ? left : 0);
        if (byte < 0)
            return nullptr;
        if (GdbPacket* done = processRxByte(byte))
            return acknowledge(done);
    }
}

GdbPacket* TargetMessage() { return getGdbPacket(); }

// Never waits. A packet that is only partly there stays in the receiver, and the next call carries
// on with it.
GdbPacket* TargetPollMessage()
{
    for (;;) {
        const int byte = getCharWithin(0);
        if (byte < 0)
            return nullptr;
        if (GdbPacket* done = processRxByte(byte))
            return acknowledge(done);
    }
}

int TargetMessagePending(int clear)
{
    if (clear) {
        wait_socket_input = 0;
        return 0;
    }
    // Input that nobody waited for: bytes read ahead, or bytes on the socket.
    if (rxBufferIndex < rxBufferLength || (clientConnected && waitReadable(0)))
        wait_socket_input = 1;
    return wait_socket_input ? 1 : 0;
}

// ---- field decoders -----------------------------------------------------------------

uint32_t collect4(const char* text)
{
    // Reads 8 digits, most significant first, without a length check; the caller has to make sure
    // they are there.
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 4 | static_cast<uint32_t>(hexValue(text[i]));
    return v;
}

// The digits 78563412 give 78563412 hex, which the byte swap turns into 12345678 hex.
uint32_t collect4_little(const char* text) { return __builtin_bswap32(collect4(text)); }

uint16_t collect2(const char* text)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 4 | static_cast<uint32_t>(hexValue(text[i]));
    return static_cast<uint16_t>(v);
}

uint8_t collect1(const char* text)
{
    return static_cast<uint8_t>(hexValue(text[0]) << 4 | hexValue(text[1]));
}

bool gdbIsErrorReply(const GdbPacket* p)
{
    // Null is not an error reply, so callers test for it separately.
    if (!p || p->length < 2 || p->data[0] != 'E')
        return false;
    if (p->data[1] == ' ')
        return true;
    // Length 3 sets E01 apart from hex data that happens to begin with E, such as the memory reply
    // E1A2.
    return p->length == 3 && hexdigitvalue(static_cast<unsigned char>(p->data[1])) >= 0 &&
           hexdigitvalue(static_cast<unsigned char>(p->data[2])) >= 0;
}

bool gdbBeginsWithOK(const GdbPacket* p) { return p && p->length >= 2 && p->data[0] == 'O' && p->data[1] == 'K'; }

std::string gdbEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The counterpart of receiver state 2: '#' becomes '}' followed by 03 hex. Unescaped, it
        // would end the packet early.
        if (c == '$' || c == '#' || c == '}' || c == '*') {
            out += '}';
            out += static_cast<char>(c ^ 0x20);
        } else {
            out += c;
        }
    }
    return out;
}

// ---- requests ------------------------------------------------------------------------

int TargetSetBP(uint64_t address)
{
    char text[40];
    std::snprintf(text, sizeof text, "Z0,%llX,0", static_cast<unsigned long long>(address));
    GdbPacket* reply = request(text, false, 1);
    return reply && !gdbIsErrorReply(reply) ? 1 : 0;
}

int TargetRemBP(uint64_t address)
{
    char text[40];
    std::snprintf(text, sizeof text, "z0,%llX,0", static_cast<unsigned long long>(address));
    GdbPacket* reply = request(text, true, 1);
    return reply && !gdbIsErrorReply(reply) ? 1 : 0;
}

int TargetDasm(uint64_t address, char* text, size_t textSize)
{
    char argument[24];
    std::snprintf(argument, sizeof argument, "%llX", static_cast<unsigned long long>(address));
    if (text && textSize)
        text[0] = '\0';
    GdbPacket* first = request(monitorRequest("dasm", argument, true), true, 1);
    if (!first)
        return 0;
    // The first character is skipped and the next two digits are the instruction length. If
    // 024E4F50 follows it, the length is 2 and the text is NOP.
    const uint8_t length = first->length >= 3 ? collect1(first->data + 1) : 0;
    if (text && textSize) {
        size_t n = 0;
        // Stops one short of the buffer size to leave room for the closing null.
        for (int32_t at = 3; at < first->length && n + 1 < textSize; at += 2)
            text[n++] = static_cast<char>(collect1(first->data + at));
        text[n] = '\0';
    }
    // The text has been copied out by now. Without this closing OK the result is 0, even though
    // the text is already filled in.
    GdbPacket* second = getGdbPacket();
    return gdbBeginsWithOK(second) ? length : 0;
}

int TargetReadMemory(uint64_t address, uint32_t count, uint8_t* destination, uint32_t* received)
{
    if (received)
        *received = 0;
    char text[32];
    // The address is cut to its low 32 bits; address 1000 and count 10 hex are sent as m
    // 00001000,00000010.
    std::snprintf(text, sizeof text, "m %8.8X,%8.8X", static_cast<uint32_t>(address), count);
    GdbPacket* reply = request(text, true, 1);
    if (!reply || gdbIsErrorReply(reply))
        return 0;
    uint32_t n = 0;
    // Stops at count, so a longer reply cannot run past the destination. An odd last digit is
    // taken as the high half of a byte.
    for (int32_t at = 0; at < reply->length && n < count; at += 2) {
        const int hi = hexValue(reply->data[at]);
        const int lo = at + 1 < reply->length ? hexValue(reply->data[at + 1]) : 0;
        destination[n++] = static_cast<uint8_t>(hi << 4 | lo);
    }
    // A short reply still returns 1, so a caller that needs all the bytes has to compare this
    // number with its count.
    if (received)
        *received = n;
    return 1;
}

int TargetWriteMemory(uint32_t address, uint32_t count, const uint8_t* source)
{
    if (count == 0)
        return 0;
    TargetDiscardInput();
    uint32_t sent = 0;
    while (sent < count) {
        // A write of 70 bytes goes out as 32, 32 and 6. The longest request has 14 characters of
        // header and 64 digits, which fits the 128.
        const uint32_t chunk = count - sent < 32 ? count - sent : 32;
        char text[128];
        int n = std::snprintf(text, sizeof text, "M %8.8X,%X:", address + sent, chunk);
        for (uint32_t i = 0; i < chunk; ++i)
            n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%2.2X", source[sent + i]);
        if (!write_gdb_package(text))
            return 0;
        sent += chunk;
        // Each chunk is answered; a refused chunk ends the write.
        GdbPacket* reply = getGdbPacket();
        // Chunks accepted before this one stay written; the write is not undone.
        if (!gdbBeginsWithOK(reply))
            return 0;
    }
    return 1;
}

std::string gdbRegisterWriteRequest(const vPlatform* record, uint32_t number, uint64_t value)
{
    const RegisterBlock* block = registerBlock(record);
    const int width = block ? block->width : 4;
    char text[40];
    int n = std::snprintf(text, sizeof text, "P%x=", number);
    for (int i = 0; i < width; ++i) {
        // Picks the byte order: 1234 hex for register 4 of vpTypeHolm gives P4=1234, for register
        // 15 of vpTypeCairn Pf=34120000. A board without a register block gets 4 bytes, highest
        // first.
        const int shift = block && block->littleEndian ? 8 * i : 8 * (width - 1 - i);
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%02x",
                           static_cast<unsigned>((value >> shift) & 0xFF));
    }
    return text;
}

int TargetSetRegister(vPlatform* record, uint32_t number, uint64_t value)
{
    if (!record)
        return 0;
    // Only the target is changed here; the local copy follows with the next TargetGetRegisters.
    GdbPacket* reply = request(gdbRegisterWriteRequest(record, number, value), true, 1);
    return gdbBeginsWithOK(reply) ? 1 : 0;
}

int gdbDecodeRegisters(vPlatform* record, const char* data, int32_t length)
{
    const RegisterBlock* block = registerBlock(record);
    if (!block)
        return 0;
    const int digits = block->width * 2;
    // Counts complete fields only: 30 digits for vpTypeHolm, at 4 per field, give 7, and the last
    // 2 digits are ignored.
    const int whole = std::min(block->fields, length / digits);
    const auto store = [&](int i) {
        const char* field = data + i * digits;
        const uint64_t value = block->width == 2 ? collect2(field) : block->littleEndian ? collect4_little(field)
                                                                                         : collect4(field);
        storeRegister(record, static_cast<uint32_t>(block->map[i]), fieldValue(record, block->map[i], value));
    };
    // A reply too short to hold this field is stored in plain order.
    const bool first = block->firstField >= 0 && block->firstField < whole;
    if (first)
        store(block->firstField);
    int decoded = first ? 1 : 0;
    for (int i = 0; i < whole; ++i) {
        // A map entry of -1 must be passed over before store casts it to an unsigned register
        // number.
        if (block->map[i] < 0 || (first && i == block->firstField))
            continue;
        store(i);
        ++decoded;
    }
    return decoded;
}

int TargetGetRegisters(vPlatform* record)
{
    if (!record)
        return 0;
    GdbPacket* reply = request("g", true, 1);
    // A packet beginning with T is a stop report, not register data, and decoding it would
    // overwrite the registers with nonsense.
    if (!reply || gdbIsErrorReply(reply) || (reply->length > 0 && reply->data[0] == 'T'))
        return 0;
    gdbDecodeRegisters(record, reply->data, reply->length);
    return 1;
}

uint64_t targetRegister(vPlatform* record, uint32_t number)
{
    if (!record)
        return 0;
    // The record's own operation comes first, as it may hold a newer value; registerCopy serves
    // the boards without one.
    if (record->regread) {
        uint64_t value = 0;
        record->regread(record, number, &value);
        return value;
    }
    if (record->type >= 0 && record->type < vpRegistrySlots && number < 65)
        return registerCopy[record->type][number];
    return 0;
}

uint64_t TargetGetCachedPC(vPlatform* record)
{
    // Sends nothing: the value is as old as the last registers stored.
    const RegisterBlock* block = registerBlock(record);
    return block ? targetRegister(record, static_cast<uint32_t>(block->pc)) : 0;
}

int TargetLoad(vPlatform* record, const char* path, LoadFailure* failure)
{
    SRecordScan scan{};
    LoadFailure unused;
    // Lets the code below set the reason whether or not the caller wants it. It stays none when an
    // argument is missing or the request is too long.
    LoadFailure& why = failure ? *failure : unused;
    why = LoadFailure::none;
    if (!record || !path)
        return 0;
    if (!scanSRecordFile(path, &scan)) {
        why = scan.failure;
        return 0;
    }
    // Set before the server is asked, so these values describe the new file even if the load is
    // then refused.
    record->entry = scan.entry;
    record->load_low = scan.lowest;
    record->load_end = scan.end;
    const std::string escaped = gdbEscape(path);
    const std::string text = monitorRequest("load", escaped, true);
    if (text.size() > gdbMaxRequestLength)
        return 0;
    // Only the path is sent, not the contents, so the server must be able to open that same path.
    // Two packets answer, and the second one decides.
    GdbPacket* reply = request(text, false, 2);
    if (gdbBeginsWithOK(reply))
        return 1;
    // Also the reason when no answer came in time.
    why = LoadFailure::refused;
    return 0;
}

int TargetSetType(const char* name)
{
    return gdbBeginsWithOK(request(monitorRequest("type", gdbEscape(name ? name : ""), true), false, 1)) ? 1 : 0;
}

int TargetMiscCommand(const char* word)
{
    return gdbBeginsWithOK(request(monitorRequest("misc", word, true), false, 1)) ? 1 : 0;
}

int TargetSetBreakInfo(vPlatform* record)
{
    if (!record)
        return 1;
    TargetMiscCommand(record->break_on_io ? "iobreak" : "noiobreak");
    TargetMiscCommand(record->catch_mode ? "irqbreak" : "noirqbreak");
    TargetMiscCommand(record->goto_break ? "gotobreak" : "nogotobreak");
    // Clears the target's breakpoints first, so that ActivateBreak afterwards starts from an empty
    // list.
    TargetMiscCommand("clearbp");
    // With breaks ignored none are sent, and the target is left with the cleared list.
    if (record->ignore_breaks == 1) {
        TargetMiscCommand("ignorebreak");
        return 1;
    }
    TargetMiscCommand("honorbreak");
    // A breakpoint the target refused is reported, not taken as set.
    return ActivateBreak() == 0 ? 1 : 0;
}

int TargetRestart() { return gdbBeginsWithOK(request(monitorRequest("restart", "", false), true, 2)) ? 1 : 0; }

int TargetReset() { return gdbBeginsWithOK(request(monitorRequest("reset", "", false), true, 2)) ? 1 : 0; }

// Does not wait: the answer comes only when the target stops, and has to be fetched later, for
// instance with TargetPollMessage.
int TargetGo() { return write_gdb_package("c"); }

int TargetStep()
{
    // Resets the latch, so that input from before the step is not taken for news.
    TargetMessagePending(1);
    GdbPacket* reply = request("s", true, 1);
    if (!reply)
        return 0;
    // A bare OK only accepts the step; the stop report is the packet after it. The exact length
    // keeps a longer message that begins with OK from being taken for this.
    if (reply->length == 2 && gdbBeginsWithOK(reply))
        reply = getGdbPacket();
    return reply ? 1 : 0;
}

bool scanSRecordFile(const char* path, SRecordScan* scan)
{
    std::ifstream in(path);
    // Told apart from a file that opens but holds no records, so the user can be given the right
    // reason.
    if (!in) {
        scan->failure = LoadFailure::unreadable;
        return false;
    }
    return scanLines(in, scan);
}

bool scanSRecordText(const std::string& text, SRecordScan* scan)
{
    std::istringstream in(text);
    return scanLines(in, scan);
}
