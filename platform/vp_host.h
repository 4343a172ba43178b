// Services of the simulator host that the cores and the breakpoint table call:
// read the selected board's program counter, halt the run, show a message.
//
// Halt and message are hooks: the simulator installs its run control and a
// real message box, tests install recorders. The defaults never block.
#pragma once

#include <cstdint>

struct vpHostHooks {
    void (*halt)();                                        // vpCTargetHalt
    void (*message)(const char* text, const char* caption); // SimMessage
};

// Installs hooks; a null hook (or a null table) restores that default.
void vpSetHostHooks(const vpHostHooks* hooks);

// The program counter of the selected board through its regread slot; with no
// board selected (or an unknown type) the value is left untouched.
void vpReadPC(uint64_t* value);
// The register number of the program counter for a board type, -1 for none.
int32_t vpPCRegister(int32_t platform_type);

// Halts the target: the installed hook, by default only the selected board's
// run_state set to 0.
void vpCTargetHalt();
// Shows a message to the user: the installed hook, by default a line on stderr.
void SimMessage(const char* text, const char* caption);
