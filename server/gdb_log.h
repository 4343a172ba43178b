// The server's log: messages with a level, filtered against the user's
// threshold and shown in the main window's log pane through the host.
#pragma once

#include <cstdint>

// Level of a log message. 2 is not used.
enum GdbMessageLevel : int32_t {
    gdbLevelVerbose = 0,
    gdbLevelModerate = 1,
    gdbLevelError = 3,
    gdbLevelFatal = 4,
};

// Thresholds the Log menu sets: a message shows when its level is at least
// the threshold, so "Off" still shows errors.
enum : int32_t {
    gdbLogVerbose = 0,
    gdbLogModerate = 1,
    gdbLogOff = 3,
};

constexpr int gdbLogLineSize = 200; // formatted messages are cut to 199 characters

// A log sink: the handler hands every message to one of these.
typedef int32_t (*GdbLogSink)(const char* message, GdbMessageLevel level, int32_t status);

// The simulator's sink (reportError): below the threshold a status-0 message
// is dropped; otherwise it is appended unchanged; level 4 requests the drop of
// the connection; a non-zero status adds a line end and raises the window.
// Returns the status.
int32_t gdbReportError(const char* message, GdbMessageLevel level, int32_t status);

void gdbSetLoggingLevel(int32_t threshold);
int32_t gdbGetLoggingLevel();

// Set by a fatal message; the input handler drops the connection when it sees it.
bool gdbDropPending();
void gdbSetDropPending(bool pending);

// The handler's own reports: formatted into at most 199 characters and handed
// to the sink recorded by gdbHandlerInit (none before the first client).
void reportGdbPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportGdbPrintf(GdbMessageLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The sink the handler uses; null until the first gdbHandlerInit.
extern GdbLogSink gdbCallBackPtr;
