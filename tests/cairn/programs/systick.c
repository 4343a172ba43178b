/* SysTick interrupt counter: five wraps of a short period, counted by the
   handler; main returns the count. */
#include "cairn_io.h"

volatile uint32_t ticks;

static void systick_handler(void) { ticks++; }

__attribute__((section(".vectors"), used)) const vector_t vectors[16] = {[1] = _start, [15] = systick_handler};

int main(void)
{
    REG(SYST_RVR) = 99;
    REG(SYST_CVR) = 0;
    REG(SYST_CSR) = 7; /* enable, interrupt, processor clock */
    while (ticks < 5) {
    }
    REG(SYST_CSR) = 0;
    return (int)ticks;
}
