// STM32F4 timers TIM1-TIM14 as the Cairn board has them: the basic timers
// TIM6 and TIM7 and the general-purpose timers TIM2-TIM5 (TIM3 and TIM4 16
// bits wide, TIM2 and TIM5 32 bits) count; the others keep only their
// identity and are never reached.
//
// Counting is in the units the core hands over after each step (10 per
// executed instruction while running or stepping; see the board's list of
// kept differences), not in timer clocks. An overflow that is not an update
// event advances the prescaler counter; the update event comes when it has
// reached PSC. General-purpose timers have output compare on channels 1-4
// (a match anywhere in the counter values a step passed) and input capture
// through EGR only. Byte writes, and halfword writes to the 32-bit counter
// registers of TIM2 and TIM5, are ignored.
#pragma once

#include <cstdint>

struct Stm32Timer {
    uint32_t kind; // bit n-1 for TIMn
    uint32_t cr1, cr2, smcr, dier, sr, ccmr1, ccmr2, ccer, cnt, rcr;
    uint32_t ccr[4];
    uint32_t bdtr, dcr, dmar, or_;
    uint32_t psc, psc_preload, prescale_count;
    uint32_t arr, arr_preload;
};

enum : uint32_t {
    timerCr1CEN = 1u << 0,
    timerCr1UDIS = 1u << 1,
    timerCr1OPM = 1u << 3,
    timerCr1DIR = 1u << 4,
    timerDierUIE = 1u << 0,
    timerSrUIF = 1u << 0,
    timerSrTIF = 1u << 6,
};

// The identity of timer n (1 to 14).
constexpr uint32_t timerKind(int n) { return 1u << (n - 1); }

void writeTIMER_ARM(uint32_t value, int32_t width, uint32_t offset, Stm32Timer* timer);
void readTIMER_ARM(uint32_t* result, int32_t width, uint32_t offset, Stm32Timer* timer);
void bumpTIMER_ARM(Stm32Timer* timer, uint32_t units);
int32_t isTIMER_ARMirq(Stm32Timer* timer);
// Clears every field but kind, RCR and BDTR.
void resetTIMER_ARM(Stm32Timer* timer);
