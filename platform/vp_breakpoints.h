// The simulator's table of code breakpoints for the selected board.
#pragma once

#include <cstdint>

enum breakType : int32_t {
    breakSoftware = 0,
    breakHardware = 1,
    breakWriteWatch = 2,
    breakReadWatch = 3,
    breakAccessWatch = 4,
};

constexpr int vpBreakpointEntries = 1000;

int32_t insertBreakpoint(int32_t type, uint32_t address, uint32_t kind);
int32_t removeBreakpoint(int32_t type, uint32_t address, uint32_t kind);
// 1 when the selected board's program counter stands on a breakpoint.
int32_t atMemoryBreakpoint();
void clearAllBreakpoints();
int32_t initBreakpoints();
