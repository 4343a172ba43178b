// A termination request (SIGTERM, SIGHUP, SIGINT) ends a GUI program the way
// its own close does, whatever is open at the moment it comes, and within
// about a second.
//
// A window closed from inside a modal dialog's loop is deleted while the
// dialog (often an object on the stack of the handler that opened it) still
// runs: the dialog is freed twice, or the program waits forever on a message
// box whose owner is gone. So the request is carried out in steps: every open
// modal dialog and message box is closed first, innermost first, as its close
// box would close it (a message box answers Cancel), also a dialog the
// toolkit shows inside one of its own (the file chooser's error box); the
// program then waits until it is back in its main loop, outside any handler
// and any wait that dispatches events (a running tool's), and until `busy`
// (when given) says no; only then `close` runs, once. Dialogs asked for after
// the request are not shown and answer Cancel: nobody is there to answer
// them.
//
// No request (SIGTERM from a logout or a shutdown, SIGHUP from a terminal
// that went, SIGINT from Ctrl+C in a terminal) leaves time to ask anybody:
// `rescue` runs at once, before anything is closed, and writes what the
// close would lose. When the close still cannot run in time (something keeps
// the program out of its main loop), `lastWrites` writes what the close would
// have written, the temporaries of outputs still open are removed, and the
// program ends without the close.
#pragma once

#include <functional>

struct TerminationSteps {
    // The program's own close, as its Exit command does it.
    std::function<void()> close;
    // While true the close waits (an instruction half carried out).
    std::function<bool()> busy;
    // On every request, at once: writes what would be lost.
    std::function<void()> rescue;
    // When the close cannot run in time: the writes the close would make.
    std::function<void()> lastWrites;
    // On every request, at once: ends what runs outside the program on its
    // behalf (a build's tool), which would otherwise outlive it.
    std::function<void()> stop;
};

// Installs the handlers of SIGTERM, SIGHUP and SIGINT, except for a signal
// that is ignored when this is called (nohup), which stays ignored; call
// once the application object exists (in OnInit).
void closeOnTermination(TerminationSteps steps);
