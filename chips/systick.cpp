// SysTick (see systick.h).
#include "systick.h"

void writeSYSTICK(uint32_t value, uint32_t offset, SysTick* systick)
{
    switch (offset) {
    case 0:
        // Only the change from stopped to running reloads VAL, so the old CTRL is tested before it
        // is overwritten; rewriting CTRL while running does not restart the count.
        if (!(systick->ctrl & systickEnable) && (value & systickEnable))
            systick->val = systick->load;
        systick->ctrl = value & 7;
        break;
    case 4: systick->load = value & 0x00FFFFFF; break;
    case 8:
        systick->val = 0;
        systick->ctrl &= ~systickCountflag;
        break;
    default: break;
    }
}

void readSYSTICK(uint32_t* result, uint32_t offset, SysTick* systick)
{
    switch (offset) {
    case 0:
        *result = systick->ctrl;
        systick->ctrl &= ~systickCountflag;
        break;
    case 4: *result = systick->load; break;
    case 8: *result = systick->val; break;
    default: break;
    }
}

void bumpSYSTICK(SysTick* systick, uint32_t units)
{
    if (!(systick->ctrl & systickEnable))
        return;
    // A count equal to the units wraps too: with LOAD 100 and units 10 the tenth call wraps, with
    // LOAD 105 the eleventh.
    if (systick->val > units) {
        systick->val -= units;
        return;
    }
    systick->ctrl |= systickCountflag;
    systick->val = systick->load;
    // A flag, not a counter: wraps that come before the request is taken merge into one.
    if (systick->ctrl & systickTickint)
        systick->tick_request = 1;
}

int32_t isSYSTICKirq(SysTick* systick, int32_t take)
{
    const int32_t request = systick->tick_request ? 1 : 0;
    if (request && take)
        systick->tick_request = 0;
    return request;
}

void resetSYSTICK(SysTick* systick) { *systick = SysTick{}; }
