// Rules of the simulator's main window that need no toolkit: the status bar
// texts, the log threshold, and the exception catch mode of the selected
// board. GdbServerWindow (server_window.h) applies them.
#pragma once

#include <cstdint>
#include <string>

// Level of a log message: 0 verbose, 1 moderate, 3 error, 4 fatal. The Log
// menu sets the threshold to 3 (off), 1 (moderate) or 0 (verbose).
typedef int GdbMessageLevel;
enum : int {
    gdbLevelVerbose = 0,
    gdbLevelModerate = 1,
    gdbLevelError = 3,
    gdbLevelFatal = 4,
};

// What the log pane does with one message from the log sink.
struct GdbLogDecision {
    bool show;  // append the message
    bool drop;  // a fatal message: drop the client connection
    bool raise; // a message with a status: extra line end, window to the front
};
// A message is shown when its status is not 0 or its level is at least the
// threshold (so "off" still shows errors).
GdbLogDecision gdbLogDecide(GdbMessageLevel level, int threshold, int status);

// Server states of the status bar: 0 not running, 1 listening, 2 client
// connected, 3 server being re-created.
// The untranslated text of status field 1 before the address, and which
// address follows it (none, the server's or the client's).
enum class StatusAddress { none, server, client };
struct ServerStatusText {
    const char* text;
    StatusAddress address;
};
ServerStatusText serverStatusText(int server_state);
// Status field 2 by the target status: 1 "Running", 2 "Stopped", 3 "Sleeping",
// anything else empty.
const char* targetStatusText(int target_status);

// The exception catch mode of the selected board (sign-extended from its
// byte); 0 with no board selected.
int getExceptionHandling();
// Stores the low 8 bits as the selected board's catch mode; nothing without a
// selected board.
void setExceptionHandling(int mode);
