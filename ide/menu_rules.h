// The rules that switch the Tools menu and the debugger pane's controls, from
// the debug session and the run mode of the board the debugger works on.
#pragma once

#include <cstdint>

// Run modes of the board record's run state.
enum RunMode : int32_t {
    runStopped = 0,
    runHaltRequested = 1,
    runStepping = 2,
    runSlow = 3,
    runRunning = 4,
    runNoBreak = 5,
    runToAddress = 7,
    runStepOver = 8,
};

struct ToolsMenuState {
    bool startAndSettings;   // Start debugger, Settings
    bool runCommands;        // Next, Step, Run slow, Run, Run (no break)
    bool breakProgram;       // Break program
    bool restartBreakpoints; // Restart, Breakpoints
    bool stopDebugger;       // Stop debugger
    bool paneControls;       // the debugger pane's reset, break and scroll controls (a session only)
};

inline ToolsMenuState toolsMenuState(bool debugging, int32_t runState)
{
    if (!debugging)
        return {true, false, false, false, false, false};
    const bool stopped = runState == runStopped;
    return {false, stopped, !stopped, stopped, stopped, stopped};
}
