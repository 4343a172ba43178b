// The IDE's GDB client: one TCP connection to the simulator, the packet layer
// (framing, the receive state machine, acknowledgements, the break byte) and
// the requests through which the debugger acts on the target. Plain functions
// over file-level state, all on the GUI thread; no toolkit types, so that the
// whole client runs headless against a scripted server.
//
// Waits are short: a reply is awaited for gdbReplyTimeoutMs at most, and a
// running target is polled (TargetMessagePending, TargetPollMessage) without
// waiting at all.
#pragma once

#include "vplatform.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// ---- packet layer -----------------------------------------------------------------

struct GdbPacket {
    int32_t length;    // data bytes stored, 0 to 2000
    char data[2001];   // escapes decoded, zero-terminated
    int32_t checksum;  // the checksum received with the packet
    int32_t sequence;  // packets completed so far, this one included
};

constexpr int gdbPacketDataSize = 2000;
constexpr int gdbMaxRequestLength = 1027;

// The port of the next connection (the main window's m_gdbPort).
extern uint16_t gdbClientPort;
// How long a request waits for its reply, and a connection attempt for the
// server, in milliseconds.
extern int gdbReplyTimeoutMs;
extern int gdbConnectTimeoutMs;

// Where the client's status texts go (the main window's status bar).
void gdbSetStatusHandler(std::function<void(const char*)> handler);
// Called once when the server closes the connection or it fails; the
// client has already let the socket go.
void gdbSetLostHandler(std::function<void()> handler);
// Told the socket's descriptor when a connection opens, and -1 before it
// closes: a watch on the GUI loop follows the connection with it.
void gdbSetSocketHandler(std::function<void(int descriptor)> handler);
// For that watch, which saw the socket hang up or fail: true when the server
// has closed the connection (also with its last bytes still unread) or it
// failed, which is then lost as when a read finds it; false otherwise.
bool gdbConnectionHungUp();

// 1: open a new connection (an earlier one is closed first), result 1 when
// connected; 0: whether connected; -1: close, result 0.
int TargetConnection(int what);
int createClient();

int write_gdb_package(const char* data);
int writeBuffer(const uint8_t* bytes, size_t count);
int TargetInterrupt();
int TargetDiscardInput();

int getChar();
// The receive state machine: a completed valid packet or null.
GdbPacket* processRxByte(int byte);
// Forgets a partly received packet (the two packet records stay).
void gdbResetReceiver();
// The next valid packet, acknowledged; null when none came in time.
GdbPacket* getGdbPacket();
GdbPacket* TargetMessage();
// A packet from what has arrived by now, without waiting; null when no
// complete packet is there yet (the bytes so far are kept).
GdbPacket* TargetPollMessage();
// Non-zero: forget earlier input (result 0); zero: 1 when unread input has
// arrived since, without waiting.
int TargetMessagePending(int clear);

uint32_t collect4(const char* text);
uint32_t collect4_little(const char* text);
uint16_t collect2(const char* text);
uint8_t collect1(const char* text);

// "E" and two hexadecimal digits, or "E" and a blank.
bool gdbIsErrorReply(const GdbPacket* packet);
bool gdbBeginsWithOK(const GdbPacket* packet);
// A request text with '$', '#', '}' and '*' escaped as the protocol allows.
std::string gdbEscape(const std::string& text);

// ---- requests ----------------------------------------------------------------------

int TargetSetBP(uint64_t address);
int TargetRemBP(uint64_t address);
// Instruction length in bytes, 0 on failure; the text (when wanted) is cut
// to textSize - 1 characters.
int TargetDasm(uint64_t address, char* text = nullptr, size_t textSize = 0);
// 1 when a reply other than an error reply arrived; *received (when given)
// gets the number of bytes the reply carried, at most count.
int TargetReadMemory(uint64_t address, uint32_t count, uint8_t* destination, uint32_t* received = nullptr);
int TargetWriteMemory(uint32_t address, uint32_t count, const uint8_t* source);
int TargetSetRegister(vPlatform* record, uint32_t number, uint64_t value);
int TargetGetRegisters(vPlatform* record);
// Why a program was not loaded.
enum class LoadFailure {
    none,
    unreadable,        // the file cannot be opened
    noSRecords,        // empty, or its first line is no S-record (an ELF file, say)
    unknownRecordType, // a record other than S0-S3 and S7-S9 before the end record
    refused,           // the simulator did not answer the load with OK
};
// 1 when loaded; on 0 *failure (when given) says why.
int TargetLoad(vPlatform* record, const char* path, LoadFailure* failure = nullptr);
int TargetSetType(const char* name);
int TargetMiscCommand(const char* word);
// The break options and the enabled user breakpoints; 0 when a breakpoint
// was refused (the others are armed all the same).
int TargetSetBreakInfo(vPlatform* record);
int TargetRestart();
int TargetReset();
int TargetGo();
int TargetStep();
uint64_t TargetGetCachedPC(vPlatform* record);

// The register request texts, built alone for the tests.
std::string gdbRegisterWriteRequest(const vPlatform* record, uint32_t number, uint64_t value);

// ---- register block ------------------------------------------------------------------

// One register of the record as last read from the target: through the
// record's register-read slot when it has one, else from the client's own
// copy (boards whose IDE record carries no register operations).
uint64_t targetRegister(vPlatform* record, uint32_t number);
// Decodes a 'g' reply into the record; fields that the reply does not hold
// whole are left as they were. Returns the number of fields decoded.
int gdbDecodeRegisters(vPlatform* record, const char* data, int32_t length);

// ---- S-record scan --------------------------------------------------------------------

struct SRecordScan {
    uint32_t entry;
    uint32_t lowest;
    uint32_t end;
    LoadFailure failure = LoadFailure::none; // why the scan said false
};
// Load range and entry of an S-record file; false for a file that cannot be
// opened, holds no S-records or holds a record type other than 0-3 and 7-9.
bool scanSRecordFile(const char* path, SRecordScan* scan);
bool scanSRecordText(const std::string& text, SRecordScan* scan);
