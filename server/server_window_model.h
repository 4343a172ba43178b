// Rules of the simulator's main window that need no toolkit: the status bar
// texts and the exception catch mode of the selected board. GdbServerWindow
// (server_window.h) applies them.
#pragma once

#include <cstdint>
#include <string>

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
