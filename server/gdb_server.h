// The GDB remote server core as its host sees it: the entry points for
// client, input and timer events (see gdb_host.h for the host's side).
#pragma once

#include "gdb_command.h"
#include "gdb_host.h"
#include "gdb_inout.h"
#include "gdb_log.h"
#include "gdb_registers.h"
#include "gdb_runcontrol.h"
#include "gdb_target_xml.h"

// Installs the host (null: one that does nothing) and makes the platform's
// halt and message hooks (vpCTargetHalt, SimMessage) the server's.
void gdbServerAttach(GdbHost* host);
GdbHost& gdbHost();

// A client was accepted: its first poll comes after 1000 ms; its first input
// will set the handler up (target reset, breakpoints emptied).
void gdbServerClientAccepted();

// Bytes arrived on the client's connection: executes every whole packet that
// has arrived, in order, then polls the target. Input that arrives while a
// step or a run slice executes is kept and executed after it. When a kill
// or a detach has ended the conversation, or a fatal log message asked for
// it, the core calls the host's dropConnection at the end of the batch.
void gdbServerInput(GdbInOut* connection);

// The host drops the connection (client gone, user command, settings
// change). Sends the closing reply if still owed, halts the target and
// forgets the connection; returns true when the host may now delete the
// connection object. Returns false when the core is inside a step or slice:
// the host keeps everything and the core calls host.dropConnection() again
// once the step or slice has finished.
bool gdbServerDropConnection(GdbInOut* connection);

// The timers' handler bodies.
void gdbServerPollTimer();      // pollTarget
void gdbServerSimulatorTimer(); // pollSimulator

// True while a batch of input, a step or a run slice is being executed (a
// nested event loop, such as a message box's, runs inside one): input that
// arrives now is kept by gdbServerInput and executed afterwards.
bool gdbServerBusy();

// The target status the last poll saw (0 none, 1 running, 2 halted), for the
// status bar.
int32_t gdbServerTargetStatus();

