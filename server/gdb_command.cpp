/*
 * Turns one GDB remote-protocol packet at a time into actions on the selected board and sends the
 * answers. gdbHandlerInit comes first: it stores the connection and log sink, then prepares the
 * register description, target and breakpoints. After that doGdbCommand takes each packet, deals
 * with break and oversized packets, follows a change of board and dispatches on the first
 * character to the handlers above it. Handlers share runState and the register buffer, where a
 * registerBufferSize of 0 means nothing is held, so paths that run the target or change registers
 * set it to 0. Memory packets and flash writes go through vpReadMemory and vpWriteMemory, which
 * also cope with having no board.
 */
#include "gdb_command.h"
#include "gdb_reply.h"
#include "gdb_registers.h"
#include "gdb_runcontrol.h"
#include "gdb_server.h"
#include "gdb_target_xml.h"

#include "vp_breakpoints.h"
#include "vp_host.h"
#include "vedavov.h"
#include "vplatform.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

// Null until gdbHandlerInit stores a connection, and it may be given null, so the uses here test
// it first. The pointer is kept as passed and must stay valid while packets are handled.
GdbInOut* gdbInOut = nullptr;

namespace {

// Stands in for a missing log sink, so gdbCallBackPtr can be called without a null test after
// gdbHandlerInit.
int32_t ignoringSink(const char*, GdbMessageLevel, int32_t) { return -1; }

void replyHex(const uint8_t* bytes, uint32_t n)
{
    if (gdbInOut)
        gdbInOut->sendGdbHex(bytes, n);
}

// Gives the widest unit (4, 2 or 1 bytes) that divides both address and length; it only feeds the
// log lines. OR-ing the two checks both at once: 0x1000 with length 8 gives 4, while 0x1002 with
// length 4 gives 0x1006, whose bit 1 is set, so 2.
uint32_t alignmentOf(uint32_t address, uint32_t length)
{
    if ((address | length) & 1)
        return 1;
    if (((address | length) & 3) == 0)
        return 4;
    return 2;
}

// Common to first start and re-initialisation. It resets the target, so it must not be used merely
// to follow a board change; gdbFollowSelectedBoard does that without a reset.
void setUp()
{
    initRegisterDescription();
    vpTargetReset(0);
    initBreakpoints();
    registerBufferSize = 0;
}

// ---- breakpoints and run ------------------------------------------------------

void doBreak()
{
    // Only a free run is halted. A break during a step or while stopped is logged and otherwise
    // dropped, with no reply from here.
    if (runState == gdbRunRunning) {
        reportGdbPrintf(gdbLevelModerate, "Breaking...\n");
        vpTargetHalt();
        gdbPollTarget();
    } else {
        reportGdbPrintf(gdbLevelModerate, "Ignoring Break as not running\n");
    }
}

void doContinue(bool haveAddress, uint64_t address)
{
    // The new PC has to be in place before the target is released; without an address it resumes
    // where it stands.
    if (haveAddress)
        vpWritePC(address);
    continueTarget();
    runState = gdbRunRunning;
    // Registers held from before the run are stale once the target moves, so the next 'g' must
    // read them again.
    registerBufferSize = 0;
    gdbPollTarget();
}

void doStep(bool haveAddress, uint64_t address)
{
    if (haveAddress) {
        reportGdbPrintf("Single step @addr=%X\n", static_cast<uint32_t>(address));
        vpWritePC(address);
    } else {
        // Read for the log line only; the step itself starts from the target's own PC.
        uint64_t pc = 0;
        vpReadPC(&pc);
        reportGdbPrintf("Single step @PC=%X\n", static_cast<uint32_t>(pc));
    }
    // Set before the step and the poll, so both find the stepping state rather than the previous
    // one.
    runState = gdbRunStepping;
    vpTargetStep();
    registerBufferSize = 0;
    gdbPollTarget();
}

// Target addresses are 32 bits wide: a larger one is refused, never cut to
// its low bits (which would reach another address).
bool fitsAddress(unsigned long long address) { return address <= 0xFFFFFFFFull; }

// An optional hexadecimal address right after the packet letter.
bool optionalAddress(const char* text, uint64_t* address)
{
    unsigned long long value = 0;
    // A bare "c" or "s" has nothing to convert, so this returns false and the caller leaves the PC
    // alone.
    if (std::sscanf(text, "%llX", &value) != 1)
        return false;
    *address = value;
    return true;
}

// ---- registers ----------------------------------------------------------------

void doReadRegisters()
{
    reportGdbPrintf("Reading Registers\n");
    // A buffer that is already filled is sent as it is. It is emptied after sending, so a second
    // 'g' reads the target again.
    if (registerBufferSize == 0)
        readRegs();
    replyHex(registerBuffer, static_cast<uint32_t>(registerBufferSize));
    registerBufferSize = 0;
    reportGdbPrintf("Done Reading Registers\n");
}

// Needs a current board with a register layout; doGdbCommand checks both before calling. Registers
// are written one by one as their digits are decoded, so on a malformed pair those before it have
// already been written.
void doWriteRegisters(const char* text)
{
    reportGdbPrintf("Writing Registers\n");
    registerBufferSize = 0;
    vPlatform* record = vpGetCurrentPlatformHandle();
    const GdbRegisterLayout* layout = gdbRegisterLayout(record->platform_type);
    // The description and the layout table may differ in length; the smaller bound keeps map[i]
    // inside the table.
    int32_t last = static_cast<int32_t>(targetLastRegIndex);
    if (last > layout->entries - 1)
        last = layout->entries - 1;
    const char* p = text;
    for (int32_t i = 0; i <= last; ++i) {
        // An entry without a target register takes no digits from the packet, so p stays where it
        // is.
        if (layout->map[i] < 0)
            continue;
        uint8_t bytes[4];
        for (int32_t b = 0; b < layout->width; ++b) {
            const int hi = hexdigitvalue(p[0]);
            // The second digit is looked at only if the first is valid, which keeps a text that
            // ends early from being read past its terminator.
            const int lo = hi < 0 ? -1 : hexdigitvalue(p[1]);
            if (lo < 0) {
                reply("E 99");
                return;
            }
            bytes[b] = static_cast<uint8_t>(hi << 4 | lo);
            p += 2;
        }
        uint64_t value = 0;
        for (int32_t b = 0; b < layout->width; ++b) {
            // The bytes arrive in target order and are gathered from the most significant down.
            // With width 4, the value 0x1234 comes as 00001234 from a big-endian board, taken from
            // index 0 up, and as 34120000 from a little-endian one, taken from index 3 down.
            const int32_t index = record->big_endian ? b : layout->width - 1 - b;
            value = value << 8 | bytes[index];
        }
        writeReg(static_cast<uint32_t>(layout->map[i]), value);
    }
    reply("OK");
}

void doReadRegister(const char* text)
{
    unsigned int number = 0;
    if (std::sscanf(text, "p%x", &number) != 1) {
        reply("E11");
        return;
    }
    uint8_t bytes[4];
    // The register number is hexadecimal, so "p10" asks for register 16. readReg returns how many
    // bytes it produced, and just those are sent.
    const int32_t n = readReg(number, bytes);
    replyHex(bytes, static_cast<uint32_t>(n));
    reportGdbPrintf("Read register %d\n", static_cast<int>(number));
}

void doWriteRegister(const char* text)
{
    unsigned int number = 0;
    unsigned long long value = 0;
    if (std::sscanf(text, "P%x=%llx", &number, &value) != 2) {
        reply("E11");
        return;
    }
    // The number of digits is passed too, because sscanf loses leading zeros: "P3=00000012" yields
    // 0x12, but its 8 digits show the width sent. The '=' is certain to be found, since both
    // fields were converted.
    value = registerValueFromWire(value, std::strspn(std::strchr(text, '=') + 1, "0123456789abcdefABCDEF"));
    reportGdbPrintf("Write register %d=0x%llX\n", static_cast<int>(number), value);
    registerBufferSize = 0;
    reply(writeReg(number, value) ? "OK" : "E01");
}

// ---- memory -------------------------------------------------------------------

void doReadMemory(const char* text)
{
    unsigned long long address = 0;
    unsigned int length = 0;
    // The length is checked before the fixed buffer is used. The trailing ':' in the format does
    // not count as a conversion, so "m1000,4" passes with address 0x1000 and length 4.
    if (std::sscanf(text, "m%llX,%x:", &address, &length) < 2 || length > gdbMaxMemoryRead || !fitsAddress(address)) {
        reply("E01");
        return;
    }
    // Zeroed so that bytes the read does not fill go out as 00.
    uint8_t buffer[gdbMemoryBufferSize] = {};
    vpReadMemory(static_cast<uint32_t>(address), length, buffer);
    replyHex(buffer, length);
}

// Hexadecimal pairs into bytes, at most limit of them, up to the first
// character that is not a digit. Returns the count decoded.
uint32_t decodeHex(const char* text, uint8_t* bytes, uint32_t limit)
{
    uint32_t n = 0;
    while (n < limit) {
        const int hi = hexdigitvalue(text[0]);
        const int lo = hi < 0 ? -1 : hexdigitvalue(text[1]);
        if (lo < 0)
            break;
        bytes[n++] = static_cast<uint8_t>(hi << 4 | lo);
        text += 2;
    }
    return n;
}

void doWriteMemory(const char* text)
{
    unsigned long long address = 0;
    unsigned int length = 0;
    const char* data = std::strchr(text, ':');
    // The colon is looked for separately because sscanf returns 2 whether or not it matched. The
    // length limit protects the buffer that decodeHex fills.
    if (std::sscanf(text, "M%llX,%x:", &address, &length) < 2 || !data || length > gdbMemoryBufferSize
        || !fitsAddress(address)) {
        reply("E01");
        return;
    }
    uint8_t buffer[gdbMemoryBufferSize];
    if (decodeHex(data + 1, buffer, length) < length) {
        reply("E01"); // less data than the length announces: nothing is written
        return;
    }
    reply(vpWriteMemory(static_cast<uint32_t>(address), length, buffer) ? "OK" : "E01");
}

// ---- breakpoints ----------------------------------------------------------------

void doBreakpoint(const char* text, bool insert)
{
    int type = 0;
    unsigned long long address = 0;
    int kind = 0;
    // Skips the 'Z' or 'z': "Z0,1000,2" gives type 0, address 0x1000 and kind 2.
    if (std::sscanf(text + 1, "%d,%llX,%d", &type, &address, &kind) != 3) {
        reply("E11");
        return;
    }
    if (!fitsAddress(address)) {
        reply("E01");
        return;
    }
    const uint32_t target = static_cast<uint32_t>(address);
    if (insert) {
        if (insertBreakpoint(type, target, static_cast<uint32_t>(kind))) {
            reply("OK");
            reportGdbPrintf("Set breakpoint @0x%llX\n", address);
        } else {
            reportGdbPrintf(gdbLevelError, "Failed to set breakpoint @0x%llX\n", address);
            reply("E11");
        }
    } else {
        if (removeBreakpoint(type, target, static_cast<uint32_t>(kind))) {
            reportGdbPrintf("Removed breakpoint @0x%llX\n", address);
            reply("OK");
        } else {
            reportGdbPrintf(gdbLevelError, "Failed to remove breakpoint @0x%llX\n", address);
            reply("E11");
        }
    }
}

// ---- 'v' packets ----------------------------------------------------------------

void doFlashWrite(const GdbPacket* packet)
{
    // vFlashWrite:addr:data, the data binary (escapes already decoded).
    const char* text = packet->data;
    // 12 is the length of "vFlashWrite:". The search stops at the first colon after the address,
    // so colons within the binary data do no harm.
    const char* colon = std::strchr(text + 12, ':');
    unsigned long long address = 0;
    if (!colon || std::sscanf(text + 12, "%llx", &address) != 1 || !fitsAddress(address)) {
        reply("E01");
        return;
    }
    const int32_t start = static_cast<int32_t>(colon + 1 - text);
    // Taken from the packet length, not strlen, since binary data may hold zero bytes. For
    // "vFlashWrite:1000:" the data starts at 17, so a packet of 21 carries 4 bytes.
    const uint32_t length = static_cast<uint32_t>(packet->length - start);
    uint8_t buffer[gdbPacketDataSize];
    std::memcpy(buffer, colon + 1, length);
    // An empty write is answered OK without touching the target.
    reply(length == 0 || vpWriteMemory(static_cast<uint32_t>(address), length, buffer) ? "OK" : "E01");
}

void doVPacket(const GdbPacket* packet)
{
    const char* text = packet->data;
    if (std::strcmp(text, "vCont?") == 0) {
        // Lists just the actions handled below; others get the empty reply, which in this protocol
        // means unsupported.
        reply("vCont;c;s;t");
    } else if (startsWith(text, "vCont;")) {
        // One thread: the first action is the one for it.
        switch (text[6]) {
        case 'c': doContinue(false, 0); break;
        case 's': doStep(false, 0); break;
        case 't': doBreak(); break;
        default: reply(""); break;
        }
    } else if (startsWith(text, "vFlashErase:") || std::strcmp(text, "vFlashDone") == 0) {
        // Acknowledged without any work: vFlashWrite stores its data as it arrives, so nothing is
        // left to complete at vFlashDone.
        reply("OK");
    } else if (startsWith(text, "vFlashWrite:")) {
        doFlashWrite(packet);
    } else {
        reply("");
    }
}

// ---- queries ------------------------------------------------------------------

void doQuery(const char* text)
{
    if (startsWith(text, "qSupported")) {
        char answer[120];
        // PacketSize is hexadecimal in the protocol, hence %X.
        std::snprintf(answer, sizeof answer, "QStartNoAckMode+;qXfer:memory-map:read+;PacketSize=%X;qXfer:features:read+", gdbPacketSize);
        reply(answer);
    } else if (startsWith(text, "qAttached")) {
        reply("0");
    } else if (startsWith(text, "QStartNoAckMode")) {
        // The OK still belongs to the acknowledged exchange, so acknowledgements are switched off
        // only after it is sent.
        reply("OK");
        if (gdbInOut)
            gdbInOut->setAckMode(false);
    } else if (startsWith(text, "qOffsets")) {
        reply("Text=0;Data=0;Bss=0");
    } else if (startsWith(text, "qXfer:memory-map:read::")) {
        reportGdbPrintf(gdbLevelModerate, "Request: memory map description\n");
        unsigned int offset = 0;
        unsigned int length = 0;
        const char* map = gdbMemoryMap(vpGetCurrentTargetPlatformType());
        if (!map || std::sscanf(text, "qXfer:memory-map:read::%X,%X", &offset, &length) != 2) {
            reply("");
            return;
        }
        // The request gives offset then length, but sendXML takes length first: "::0,3FB" is
        // offset 0 and length 0x3FB.
        sendXML(length, offset, map, static_cast<uint32_t>(std::strlen(map)));
        reportGdbPrintf(gdbLevelModerate, "Sending memory map description\n");
    } else if (startsWith(text, "qXfer:features:read:target.xml:")) {
        reportGdbPrintf(gdbLevelModerate, "Request: target registers description\n");
        unsigned int offset = 0;
        unsigned int length = 0;
        // A size of 0 means there is no register description to offer, and the client gets the
        // empty reply.
        if (targetRegsXMLSize == 0 || std::sscanf(text, "qXfer:features:read:target.xml:%X,%X", &offset, &length) != 2) {
            reply("");
            return;
        }
        sendXML(length, offset, targetRegsXML, targetRegsXMLSize);
        reportGdbPrintf(gdbLevelModerate, "Sending target registers description\n");
    } else if (startsWith(text, "qRcmd,")) {
        doMonitorCommand(text);
    } else {
        reply("");
    }
}

} // namespace

// ---- memory for the protocol ------------------------------------------------------

int32_t vpReadMemory(uint32_t address, uint32_t length, uint8_t* buffer)
{
    reportGdbPrintf("Reading Memory[%X..%X], align = %d\n", address, address + length - 1,
                    static_cast<int>(alignmentOf(address, length)));
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record) {
        // With no board the buffer is still filled, and doReadMemory does not look at the result,
        // so the client receives AA bytes instead of an error. A write without a board returns 0
        // and is answered E01.
        std::memset(buffer, 0xAA, length);
        return 0;
    }
    return vpBlockRead(record, address, length, buffer);
}

int32_t vpWriteMemory(uint32_t address, uint32_t length, uint8_t* buffer)
{
    reportGdbPrintf("Writing Memory[%X..%X], align = %d\n", address, address + length - 1,
                    static_cast<int>(alignmentOf(address, length)));
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return 0;
    return vpBlockWrite(record, address, length, buffer);
}

// ---- handler set-up ----------------------------------------------------------------

int32_t gdbHandlerInit(GdbInOut* connection, GdbLogSink sink)
{
    gdbInOut = connection;
    // Connection and sink are in place before setUp, which can then already log.
    gdbCallBackPtr = sink ? sink : ignoringSink;
    setUp();
    return 0;
}

int32_t gdbHandlerReInit()
{
    // The settings change first, so that setUp works on the board selected afterwards. Connection
    // and sink stay as they were.
    gdbHost().changeServerSettings();
    setUp();
    return 0;
}

void gdbFollowSelectedBoard()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    // Compares the selected board with the one the register description was built for and rebuilds
    // only on a difference. With no board selected the old description stays.
    if (record && record != gdbDescribedBoard()) {
        initRegisterDescription();
        registerBufferSize = 0;
    }
}

int32_t doGdbCommand(GdbPacket* packet)
{
    if (!packet)
        return 0;
    // The break token is recognised by its address, not its contents, and is handled before any
    // packet data is looked at.
    if (packet == &GdbPacket::breakToken) {
        doBreak();
        return 0;
    }
    if (packet->tooLong) {
        // Its end was not kept: acting on the rest would half do the request.
        reportGdbPrintf(gdbLevelError, "Packet longer than %d characters refused\n", gdbPacketSize);
        reply("E01");
        return 0;
    }
    gdbFollowSelectedBoard();
    const char* text = packet->data;
    // The register handlers use the board and its layout without testing them, so 'g', 'G', 'p'
    // and 'P' are let through only when both exist.
    const bool haveBoard = vpGetCurrentPlatformHandle() && gdbRegisterLayout(vpGetCurrentTargetPlatformType());
    uint64_t address = 0;
    switch (text[0]) {
    case '?':
        // T05 reports a stop with signal 5, the trap signal.
        reply(vpGetCurrentPlatformHandle() ? "T05" : "E01");
        break;
    case 'g':
        if (haveBoard)
            doReadRegisters();
        else
            reply("");
        break;
    case 'G':
        if (haveBoard)
            doWriteRegisters(text + 1);
        else
            reply("");
        break;
    case 'p':
        if (haveBoard)
            doReadRegister(text);
        else
            reply("");
        break;
    case 'P':
        if (haveBoard)
            doWriteRegister(text);
        else
            reply("");
        break;
    case 'm':
        doReadMemory(text);
        break;
    case 'M':
        doWriteMemory(text);
        break;
    case 'c': {
        const bool haveAddress = optionalAddress(text + 1, &address);
        // Refused before the PC is written or the target moves.
        if (haveAddress && !fitsAddress(address))
            reply("E01");
        else
            doContinue(haveAddress, address);
        break;
    }
    case 's': {
        const bool haveAddress = optionalAddress(text + 1, &address);
        if (haveAddress && !fitsAddress(address))
            reply("E01");
        else
            doStep(haveAddress, address);
        break;
    }
    case 'k':
        reportGdbPrintf(gdbLevelModerate, "Kill command received\n");
        // The target is halted before the connection is told to finish; the protocol expects no
        // reply to 'k'.
        vpTargetHalt();
        if (gdbInOut)
            gdbInOut->finish();
        break;
    case 'R':
        // 'R' has no reply in the protocol. The reset changes the registers, so the held copy is
        // dropped.
        vpTargetReset(0);
        reportGdbPrintf(gdbLevelModerate, "Target Reset\n");
        registerBufferSize = 0;
        break;
    case 'Z':
        doBreakpoint(text, true);
        break;
    case 'z':
        doBreakpoint(text, false);
        break;
    case '!':
        reply("OK");
        break;
    case 'D':
        reply("OK");
        // The client leaves after this reply; the server lets go of it now,
        // so that its next connection is not turned away as a second client.
        if (gdbInOut)
            gdbInOut->hangUp();
        break;
    case 'v':
        doVPacket(packet);
        break;
    case 'q':
    case 'Q':
        doQuery(text);
        break;
    default:
        reply("");
        break;
    }
    return 0;
}
