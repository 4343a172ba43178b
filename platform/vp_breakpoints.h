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
// The number of used entries; kept by the operations below.
extern int32_t vpBreakpointsUsed;
// The search behind atMemoryBreakpoint.
int32_t vpBreakpointSearch();
// 1 when the selected board's program counter stands on a breakpoint. Asked
// before every simulated instruction, so an empty table answers inline.
inline int32_t atMemoryBreakpoint() { return vpBreakpointsUsed ? vpBreakpointSearch() : 0; }
void clearAllBreakpoints();
int32_t initBreakpoints();
