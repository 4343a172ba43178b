// What the GDB server core needs of the program around it.
//
// The core has no sockets, timers or windows of its own. The simulator's
// main window implements this interface with its toolkit timers, log pane,
// message box, cycle counter window and status bar; tests implement it with a
// clock they advance by hand. Every call comes from the one thread that runs
// the core, and the host calls the core back on that thread only:
//
//   client accepted          -> gdbServerClientAccepted()
//   bytes arrived            -> gdbServerInput(connection)   (returns 1: drop it)
//   client gone / dropped    -> gdbServerDropConnection(connection); when it
//                               returns true the host deletes the connection
//                               object and its socket
//   poll timer expired       -> gdbServerPollTimer()
//   simulator timer expired  -> gdbServerSimulatorTimer()
//
// (declared in gdb_server.h). The connection object is the host's own
// GdbInOut subclass over its client socket: getData, writeBuffer, and a finish
// that makes sure the closing reply is written completely before it calls
// GdbInOut::finish.
#pragma once

#include <cstdint>

class GdbHost {
public:
    virtual ~GdbHost() = default;

    // The two one-shot timers, in milliseconds. Starting a started timer
    // restarts it with the new delay; stopping a stopped one does nothing.
    // When a timer expires the host calls gdbServerPollTimer or
    // gdbServerSimulatorTimer once.
    virtual void startPollTimer(int milliseconds) = 0;
    virtual void stopPollTimer() = 0;
    virtual void startSimulatorTimer(int milliseconds) = 0;
    virtual void stopSimulatorTimer() = 0;

    // Appends text to the log pane exactly as given: no prefix, no time
    // stamp, no line end added. Level filtering has already happened.
    virtual void appendLog(const char* text) = 0;
    // Restores the main window when minimised, focuses, raises and shows it
    // (a log report with a non-zero status must reach the user at once).
    virtual void raiseWindow() {}

    // A modal message box with one OK button, centred, without parent;
    // returns when the user has closed it. While it is open the host's event
    // loop may deliver input and timer events: the core queues them.
    virtual void messageBox(const char* text, const char* caption) = 0;

    // Executed clock cycles for the cycle counter window (its Output): one
    // instruction's after a step, a run's total when its stop is reported.
    virtual void addCycleCount(uint64_t cycles) = 0;

    // The selected board changed: retitle the main window.
    virtual void refreshTitle() {}
    // The target status seen by the poll changed (gdbServerTargetStatus) or
    // the connection changed: refresh the status bar.
    virtual void statusChanged() {}
    // The settings were accepted: re-create the listening server with the
    // current port (ask before dropping a connected client).
    virtual void changeServerSettings() {}
    // The core wants the client dropped (a kill or a detach ended the
    // conversation, a fatal log message, or a loss that arrived while a step
    // or slice was executing): drop it as the Close Connection command does,
    // without asking.
    virtual void dropConnection() {}
};
