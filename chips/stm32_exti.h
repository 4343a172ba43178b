// STM32F4 SYSCFG (the EXTI line selection) and the external interrupt
// controller EXTI, with the edge detection that turns a changed input pin
// into a pending line and an interrupt.
//
// Both take only halfword and word accesses, zero-extended: a byte access is
// refused (the board raises the core's UNALIGNED usage fault) and changes
// nothing. SWIER is stored but raises nothing.
#pragma once

#include <cstdint>

struct Stm32Syscfg {
    uint32_t memrmp, pmc;
    uint32_t exticr[4]; // four bits per line: the port (3 = D, 4 = E)
    uint32_t cmpcr;
};

struct Stm32Exti {
    uint32_t imr, emr, rtsr, ftsr, swier, pr;
};

// Results: 0 done, 1 refused (byte access).
int32_t writeSYSCFG(uint32_t value, uint32_t offset, int32_t width, Stm32Syscfg* syscfg);
int32_t readSYSCFG(uint32_t* result, uint32_t offset, int32_t width, Stm32Syscfg* syscfg);
void resetSYSCFG(Stm32Syscfg* syscfg);
int32_t writeEXTI(uint32_t value, uint32_t offset, int32_t width, Stm32Exti* exti);
int32_t readEXTI(uint32_t* result, uint32_t offset, int32_t width, Stm32Exti* exti);
void resetEXTI(Stm32Exti* exti);

// Edge detection for line m between the port's IDR at the start of the
// instruction (previous) and now (current). A falling edge with FTSR or a
// rising edge with RTSR sets PR bit m. While PR bit m is set and the line's
// interrupt is enabled in the NVIC (interruptEnabled), the result is 1 (the
// caller pends the interrupt) and previous bit m takes current's value, so
// the edge is consumed; otherwise the result is 0 and PR stays set.
int32_t checktrigger(Stm32Exti* exti, uint32_t* previous, uint32_t current, int32_t line, int32_t interruptEnabled);
