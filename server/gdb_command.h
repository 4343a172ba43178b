// The GDB command interpreter: executes one received packet against the
// selected board and sends its replies through the connection recorded by
// gdbHandlerInit.
#pragma once

#include "gdb_inout.h"
#include "gdb_log.h"

#include <cstdint>

// The connection every reply goes through (not owned); null between clients.
extern GdbInOut* gdbInOut;

// Sets up the handler for a client's first input: records the connection and
// the log sink (null: a sink that ignores everything), loads the selected
// board's register description, resets the target, empties the breakpoint
// table and invalidates the register cache. Returns 0.
int32_t gdbHandlerInit(GdbInOut* connection, GdbLogSink sink);
// After the settings were accepted: re-creates the server through the host,
// then the same set-up as gdbHandlerInit on the recorded connection. Returns 0.
int32_t gdbHandlerReInit();
// Executes one packet (or the break token) and sends its replies. Returns 0.
int32_t doGdbCommand(GdbPacket* packet);
// A monitor command: the packet data beginning with "qRcmd,". Returns 0.
int32_t doMonitorCommand(const char* data);

// When another board has been selected since the register description was
// loaded, loads that board's description and drops the register cache.
void gdbFollowSelectedBoard();

// Target memory for the protocol, with the log line; without a board a read
// gives 0xAA bytes and a write fails. Return the memory layer's result.
int32_t vpReadMemory(uint32_t address, uint32_t length, uint8_t* buffer);
int32_t vpWriteMemory(uint32_t address, uint32_t length, uint8_t* buffer);

constexpr uint32_t gdbMemoryBufferSize = 1000;
// The longest 'm' that one reply holds (two digits per byte).
constexpr uint32_t gdbMaxMemoryRead = gdbReplyDataLimit / 2;
