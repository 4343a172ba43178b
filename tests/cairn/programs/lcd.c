/* The LC display's service calls: no operation, clear, set and clear dots. */
#include "cairn_io.h"

static void dot(uint32_t x, uint32_t y, int set)
{
    register uint32_t r0 __asm__("r0") = x;
    register uint32_t r1 __asm__("r1") = y;
    if (set)
        __asm__ volatile("svc 0xF2" : : "r"(r0), "r"(r1) : "memory");
    else
        __asm__ volatile("svc 0xF3" : : "r"(r0), "r"(r1) : "memory");
}

int main(void)
{
    __asm__ volatile("svc 0xF0" ::: "memory");
    __asm__ volatile("svc 0xF1" ::: "memory");
    dot(1, 1, 1);
    dot(128, 64, 1);
    dot(128, 64, 0);
    return 4;
}
