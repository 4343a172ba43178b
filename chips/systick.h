// ARMv7-M system timer (SysTick). Counts down by the units the core hands
// it after each step (10 per executed instruction while running or
// stepping, 100 per sleeping step; see the board's list of kept
// differences), whatever CLKSOURCE says; the rest of the units at a wrap is
// not carried over.
#pragma once

#include <cstdint>

struct SysTick {
    uint32_t ctrl, load, val, calib;
    uint32_t tick_request; // a wrap with TICKINT not yet taken over by the board
};

enum : uint32_t {
    systickEnable = 1u << 0,
    systickTickint = 1u << 1,
    systickClksource = 1u << 2,
    systickCountflag = 1u << 16,
};

// Offsets from 0xE000E010: 0 CTRL, 4 LOAD, 8 VAL; others read 0.
void writeSYSTICK(uint32_t value, uint32_t offset, SysTick* systick);
void readSYSTICK(uint32_t* result, uint32_t offset, SysTick* systick);
void bumpSYSTICK(SysTick* systick, uint32_t units);
// The pending tick request; with take non-zero a set request is cleared.
int32_t isSYSTICKirq(SysTick* systick, int32_t take);
void resetSYSTICK(SysTick* systick);
