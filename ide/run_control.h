// Run control: the debugger's step, step over, slow run, run, run to an
// address, halt and breakpoint commands as a state machine over the board
// record's run mode. The target, the views and the two one-shot poll timers
// are reached through RunControlHost, so the machine runs headless with a
// fake target and timers driven by hand.
#pragma once

#include "vplatform.h"

#include <cstdint>

class RunControlHost {
public:
    virtual ~RunControlHost() = default;

    // The record the debugger works on (the main window's board), and the
    // registry's selected record.
    virtual vPlatform* board() = 0;
    virtual vPlatform* selectedBoard() = 0;
    // The main window's copy of the run mode.
    virtual void setWindowRunMode(int32_t mode) = 0;

    // The target (the GDB client's requests).
    virtual int step() = 0;
    virtual int go() = 0;
    virtual int interrupt() = 0;
    virtual int setBreakpoint(uint64_t address) = 0;
    virtual int removeBreakpoint(uint64_t address) = 0;
    virtual int instructionLength(uint64_t address) = 0;
    virtual int setBreakInfo(vPlatform* record) = 0;
    virtual int miscCommand(const char* word) = 0;
    virtual int readRegisters(vPlatform* record) = 0;
    virtual uint64_t cachedPC(vPlatform* record) = 0;
    // 1 when input arrived that nobody waited for; clear forgets it.
    virtual int messagePending(int clear) = 0;
    // The first character of a packet that has arrived, 0 when none has.
    virtual char message() = 0;
    // Closes the connection and opens a new one; 1 when connected again.
    virtual int reconnect() = 0;
    virtual bool connected() = 0;

    // The views and the command states.
    virtual bool breakOnIO() = 0;
    virtual bool breakOnIRQ() = 0;
    virtual void clearBreakOnIRQ() = 0;
    virtual void refreshMemory() = 0;       // only while the memory view is shown
    virtual void refreshDisassembly() = 0;
    virtual void refreshRegisters() = 0;
    virtual void updateCommandStates() = 0;
    virtual void userBreakpointsChanged() = 0;

    // The poll timers (one-shot): slow 500 ms, fast 1000 ms.
    virtual void armSlow() = 0;
    virtual void armFast() = 0;
    virtual void stopTimers() = 0;
};

class RunControl {
public:
    explicit RunControl(RunControlHost& host) : host_(host) {}

    void step();
    void next();
    void gotoSelected();
    void run();
    void runIgnoringBreakpoints();
    void runSlow();
    void halt();
    void setBreakpoint();
    void removeBreakpoint();

    void slowTick();
    void fastTick();

    // The address of the disassembly row last clicked; also the temporary
    // breakpoint of Next and Go to.
    uint32_t selectedAddress = 0;

private:
    void waitForTarget(bool fast);
    void atProgramBreak();
    void setRunMode(vPlatform* record, int32_t mode);
    void refreshAll(vPlatform* record);
    void runTo(int32_t mode);

    RunControlHost& host_;
};
