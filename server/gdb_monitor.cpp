// Monitor commands: the "qRcmd," packet. The command word arrives in
// hexadecimal; what follows the first character that ends the hexadecimal
// (normally ',') is the argument, as plain text.
#include "gdb_command.h"
#include "gdb_reply.h"
#include "gdb_registers.h"
#include "gdb_runcontrol.h"
#include "gdb_server.h"
#include "gdb_target_xml.h"

#include "vp_breakpoints.h"
#include "vedavov.h"
#include "vplatform.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t commandSize = 207;

// Sends text for the client's console as an "O" packet. It doesn't end the command, so the callers
// send their final reply after it.
void console(const char* text)
{
    if (gdbInOut)
        gdbInOut->sendGdbHexString("O", text, -1);
}

const char helpText[] = "MON commands\n=====================\nread\nrun\nhalt\nreset\nrestart\n=====================\n";

void doRead(const char* command)
{
    // Takes the whole decoded command, since its parameters travel inside the hexadecimal text:
    // "read b 1000 10" reads 0x10 bytes at 0x1000. The size letter must be b, h or w, but length
    // counts bytes with each of them.
    char size = 0;
    unsigned int address = 0;
    unsigned int length = 0;
    if (std::sscanf(command, "read %c %X %X", &size, &address, &length) < 3 || (size != 'b' && size != 'h' && size != 'w')) {
        // A malformed request gets a plain OK and no data.
        reply("OK");
        return;
    }
    reportGdbPrintf(gdbLevelModerate, "Target Read [0x%X..0x%x X].%s\n", address, address + length - 1, "Memory");
    // One "O" packet carries at most 997 bytes.
    if (length > (gdbReplyDataLimit - 1) / 2) {
        reportGdbPrintf(gdbLevelModerate, "Failed, reason: Length too large\n");
        reply("OK");
        return;
    }
    // The length check above keeps the read within this buffer: (1996 - 1) / 2 = 997 bytes at
    // most.
    uint8_t buffer[2000] = {};
    vpReadMemory(address, length, buffer);
    // Without a board vpReadMemory delivers only filler bytes, so no data packet is sent.
    if (vpGetCurrentPlatformHandle() && gdbInOut)
        gdbInOut->sendGdbHexDataString("O", buffer, length);
    reply("OK");
}

void doGoto(const char* argument)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    unsigned long long address = 0;
    if (!record) {
        reportGdbPrintf(gdbLevelModerate, "MISC command: cannot get platform\n");
        reply("E");
        return;
    }
    // The address is hexadecimal and must fit 32 bits: FFFFFFFF is accepted, 100000000 is refused.
    if (std::sscanf(argument, "%llX", &address) != 1 || address > 0xFFFFFFFFull) {
        reply("E");
        return;
    }
    // Only the address is stored; the misc words gotobreak and nogotobreak set and clear
    // goto_break separately.
    record->goto_address = address;
    reportGdbPrintf(gdbLevelModerate, "Set temporary break at: %llX\n", address);
    reply("OK");
}

void doType(const char* argument)
{
    // The selection comes first: when it fails, the code returns before the register description,
    // target, breakpoints or register cache are touched.
    if (!vpSelectPlatformByName(argument)) {
        reportGdbPrintf(gdbLevelModerate, "FAILED platform: '%s'\n", argument);
        reply("");
        return;
    }
    reportGdbPrintf(gdbLevelModerate, "Selected platform: '%s'\n", argument);
    // From here on, everything tied to the previous board is replaced: its register description,
    // target state, breakpoints and cached registers. The final reply waits until this is done.
    initRegisterDescription();
    vpTargetReset(0);
    initBreakpoints();
    registerBufferSize = 0;
    gdbHost().refreshTitle();
    reply("OK");
}

// One misc word with the log line it writes and the change it makes to the selected board's
// record.
struct MiscWord {
    const char* word;
    const char* log;
    void (*apply)(vPlatform*);
};

// Words are matched as prefixes in table order. None of them begins with another, so their order
// is free now; a new word that extends an existing one must stand before it.
const MiscWord miscWords[] = {
    {"iobreak", "Enable break on IO\n", [](vPlatform* r) { r->break_on_io = 1; }},
    {"noiobreak", "Disable break on IO\n", [](vPlatform* r) { r->break_on_io = 0; }},
    {"irqbreak", "Enable break on IRQ\n", [](vPlatform* r) { r->catch_mode = 2; }},
    {"noirqbreak", "Disable break on IRQ\n", [](vPlatform* r) { r->catch_mode = 0; }},
    {"ignorebreak", "Ignore user breaks\n", [](vPlatform* r) { r->ignore_breaks = 1; }},
    {"honorbreak", "Honor user breaks\n", [](vPlatform* r) { r->ignore_breaks = 0; }},
    {"nogotobreak", "Clear goto break\n", [](vPlatform* r) { r->goto_break = 0; }},
    {"gotobreak", "Set goto break\n", [](vPlatform* r) { r->goto_break = 1; }},
    {"clearbp", "Clear user breaks\n", [](vPlatform*) { clearAllBreakpoints(); }},
};

void doMisc(const char* argument)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    // Checked before the table is searched, because the apply functions use the record without a
    // test of their own.
    if (!record) {
        reportGdbPrintf(gdbLevelModerate, "MISC command: cannot get platform\n");
        reply("");
        return;
    }
    for (const MiscWord& misc : miscWords) {
        if (startsWith(argument, misc.word)) {
            misc.apply(record);
            reportGdbPrintf(gdbLevelModerate, "%s", misc.log);
            reply("OK");
            return;
        }
    }
    reportGdbPrintf(gdbLevelModerate, "Non recognised MISC command: '%s'\n", argument);
    reply("");
}

void doLoad(const char* argument)
{
    // Opening the client's file is this command's job; the loader takes only
    // S-record and ELF files (by extension) and refuses malformed ones.
    const bool loaded = vpLoadFile(argument, 0) != 0;
    if (loaded)
        reportGdbPrintf(gdbLevelModerate, "Loaded: '%s'\n", argument);
    else {
        reportGdbPrintf(gdbLevelModerate, "FAILED Load: '%s'\n", argument);
        reportGdbPrintf(gdbLevelModerate, "Load refused: %s\n", vpLoadFailure());
    }
    // Done after a refused load too, so registers cached before the command are not used after it.
    registerBufferSize = 0;
    console("Loaded file\n");
    reply(loaded ? "OK" : "E");
}

void doDasm(const char* argument)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    unsigned long long address = 0;
    // The length byte, then the text; a length of 0 ends the hexadecimal
    // text at once, so the "O" packet is empty.
    char line[1 + 128 + 1] = {};
    // Without a board, a decoder or a readable address, line stays all zero and the client gets an
    // empty "O" packet, then OK.
    if (record && record->Decode && std::sscanf(argument, "%llX", &address) == 1) {
        reportGdbPrintf(gdbLevelModerate, "Target Disass [0x%X]\n", static_cast<uint32_t>(address));
        char text[128] = {};
        const int32_t length = record->Decode(record, address, text, sizeof text);
        // Ends the text even if Decode filled the whole buffer, so strlen stays inside it.
        text[sizeof text - 1] = '\0';
        // A length of 4 with the text "nop" goes out as "O046e6f70": the length byte first, then
        // the characters.
        line[0] = static_cast<char>(length & 0xFF);
        std::memcpy(line + 1, text, std::strlen(text) + 1);
    }
    console(line);
    reply("OK");
}

} // namespace

int32_t doMonitorCommand(const char* data)
{
    // Relies on the caller having checked the prefix; nothing here tests it.
    const char* p = data + 6; // after "qRcmd,"
    char command[commandSize + 1];
    size_t n = 0;
    // Decodes digit pairs up to the first character that is not hexadecimal: "qRcmd,676f746f,1000"
    // gives the command "goto" and the argument "1000".
    for (;;) {
        const int hi = hexdigitvalue(p[0]);
        if (hi < 0)
            break;
        const int lo = hexdigitvalue(p[1]);
        // A single digit before the end is dropped, and p moves past it to the character that
        // ended the pair.
        if (lo < 0) {
            ++p;
            break;
        }
        if (n == commandSize) {
            // Longer than any command: refused rather than cut into another one.
            reportGdbPrintf(gdbLevelModerate, "Unrecognised command: '%s'\n", data);
            reply("E01");
            return 0;
        }
        command[n++] = static_cast<char>(hi << 4 | lo);
        p += 2;
    }
    command[n] = '\0';
    // Skips the separator, but stays on the NUL when the packet ends there, so argument is then an
    // empty string.
    const char* argument = *p ? p + 1 : p;

    // Commands match by prefix, so text after the word does not prevent a match. No word here
    // begins with another; one added that does has to be tested before the shorter one.
    if (startsWith(command, "read")) {
        doRead(command);
    } else if (startsWith(command, "goto")) {
        doGoto(argument);
    } else if (startsWith(command, "type")) {
        doType(argument);
    } else if (startsWith(command, "misc")) {
        doMisc(argument);
    } else if (startsWith(command, "load")) {
        doLoad(argument);
    } else if (startsWith(command, "dasm")) {
        doDasm(argument);
    } else if (startsWith(command, "reset")) {
        reportGdbPrintf(gdbLevelModerate, "User reset of target\n");
        vpTargetReset(0);
        // Here and in the branches below, the cached registers are dropped because the command may
        // have changed the target's registers.
        registerBufferSize = 0;
        console("User reset of target\n");
        reply("OK");
    } else if (startsWith(command, "restart")) {
        reportGdbPrintf(gdbLevelModerate, "Restarting target\n");
        vpTargetRestart();
        registerBufferSize = 0;
        console("User restart target\n");
        reply("OK");
    } else if (startsWith(command, "run")) {
        reportGdbPrintf(gdbLevelModerate, "User run of target\n");
        vpTargetGo();
        registerBufferSize = 0;
        console("User run of target\n");
        reply("OK");
    } else if (startsWith(command, "halt")) {
        reportGdbPrintf(gdbLevelModerate, "User halt of target\n");
        vpTargetHalt();
        registerBufferSize = 0;
        console("User halt of target\n");
        reply("OK");
    } else if (startsWith(command, "help")) {
        console(helpText);
        reply("OK");
    } else {
        reportGdbPrintf(gdbLevelModerate, "Unrecognised command: '%s'\n", data);
        console("Unrecognized command\n");
        // An unknown word is explained on the console and ends with OK, unlike an overlong
        // command, which gets E01.
        reply("OK");
    }
    return 0;
}
