// Run control: one instruction for a step, bounded slices on the simulator
// timer for a run, stops at breakpoints, the goto address, I/O breaks, halt
// requests and when the core cannot go on; the stop reply owed to the client
// is sent once per halt by the poll.
#pragma once

#include <cstdint>

enum : int32_t {
    gdbTargetNotRunning = 0, // initially, and after the core could not execute
    gdbTargetRunning = 1,
    gdbTargetHalted = 2,
};

enum : int32_t {
    gdbRunNone = 0,     // no stop reply owed
    gdbRunStepping = 1,
    gdbRunRunning = 2,  // running on the client's request
    gdbRunStopped = 3,  // stopped by a breakpoint or the goto address
};

extern int32_t gdbTargetStatus;
extern int32_t runState;

constexpr int gdbSliceInstructions = 10000;
constexpr int gdbRunStartDelay = 100;    // ms from a run request to the first slice
constexpr int gdbSliceRearmDelay = 10;   // ms between full slices
constexpr int gdbPollInterval = 100;     // ms between polls while a client is connected
constexpr int gdbFirstPollDelay = 1000;  // ms from accepting a client to its first poll

// These act on the selected board and do nothing without one.
void vpTargetGo();
void vpTargetHalt();
void vpTargetStep();
void vpTargetReset(int32_t unused);
void vpTargetRestart();
void continueTarget();
// One slice of a run: the simulator timer's handler body.
void pollSimulator();
// Sends the stop reply owed after a halt; returns the target status.
int32_t gdbPollTarget();
int32_t getGdbTargetStatus();

// Hands executed cycles to the cycle counter window.
void AddCycleCount(uint64_t cycles);

// True while a step or a slice is executing (a core may have a modal message
// box open, whose event loop keeps delivering events).
bool gdbExecuting();
