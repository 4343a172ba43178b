// What a signal that ends the process sets right for the outputs still open
// (file_output.h), and which thread takes such signals.
//
// Promises: once an output is opened, every signal whose default action
// ends the process, and that the program neither ignores nor handles
// itself, removes the outputs' temporaries, gives back the space they
// reserved in a file and not yet used (the file's times as they were) and
// releases the locks they took, and then ends the process as the signal
// says. What it sets right is kept in fixed records that a handler can read
// at any moment. While a scope of SignalsHeld is open in any thread, those
// signals wait: a record is never half made when one comes, and a file is
// never half placed. Safe for any number of threads.
#pragma once

#include <csignal>
#include <ctime>
#include <string>
#include <sys/types.h>

// Removes the temporaries of every output still open (and gives back the
// space reserved, releases the locks taken), for a program that must end at
// once (_exit) without closing its outputs. Safe in a signal handler.
void removeOutputTemporaries();

// For a program that runs threads (a toolkit's among them), which any
// signal sent to the process may reach: from here on the signals whose
// default action ends the process are blocked in every thread and taken by
// one thread of this component alone. It carries each out as the kernel
// would (the program's handler, nothing when ignored, otherwise the end of
// the process with the temporaries removed), but never while an output is
// being placed. Call first thing in main, before any thread starts;
// children forked later start with the signal mask of before.
void takeEndingSignalsInOneThread();

// In a child forked to run a tool: the signals whose default action ends a
// process at that action and none of them blocked, whatever the program
// that forked did with them, so that the tool ends by them (a handler of
// the program's is gone at the exec, an ignored or blocked signal would stay
// so). Safe between fork and exec.
void endingSignalsAtTheirDefaults();

// The outputs' own use of the records.
namespace file_output {

// The handler that sets the records right, put over the default action of
// each ending signal (one the program ignores stays ignored, and a handler
// of its own stays in charge). Called at every output's open, so that a
// program that reset its signals is covered again.
void installHandlers();

// The ending signals wait while in scope, in the calling thread; in a
// threaded program (takeEndingSignalsInOneThread) the thread that takes
// them waits as well. Scopes nest.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// What a signal must set right in a file an output holds open: the space
// reserved past its end (reserved) and the descriptor of the lock the
// output took on it (-1 none).
struct TargetRecord {
    int descriptor = -1;
    int lockDescriptor = -1;
    bool reserved = false;
    off_t sizeBefore = 0;
    timespec timesBefore[2] = {};  // access, modification
};

// A record of a temporary to remove, or of a file to set right: its number,
// or -1 when every record is taken (what it would record then merely
// outlives a signal). Make it with the signals held, together with what it
// records.
int recordTemporary(const std::string& path);
int recordTarget(const TargetRecord& target);
// The record is no longer looked at; record becomes -1.
void forgetRecord(int& record);

// Space reserved past a file's end and not used is freed, unless the file
// changed size meanwhile (a writer that takes no lock); its times are set
// back as they were where the process may (freeing the space, as reserving
// it, marks the file modified). Safe in a signal handler.
void giveBack(int fd, off_t sizeBefore, const timespec times[2]);

} // namespace file_output
