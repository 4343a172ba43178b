// The IRQ flip-flop board without its window: three flip-flops (two set by
// buttons, one by a clock), a clear register written by the program and a
// request output latched on the 10 ms tick.
#pragma once

#include <cstdint>

struct FlipFlopModel {
    uint8_t flipflops = 0; // bits 0-2 flip-flops 1-3, bit 3 request output
    uint8_t clear = 0;     // bits 4-6 hold flip-flops 1-3 clear
    uint8_t irqEnabled = 0;
    uint8_t clockEnabled = 0;
    uint8_t fastClock = 0;
    int ticks = 0;

    // A program write; false when the value equals the clear register.
    bool output(uint8_t value);
    uint32_t input() const { return flipflops; }
    // The device never answers the interrupt poll; its request reaches a
    // processor only as bit 3 of the port.
    int isIrq() const { return 0; }
    // One 10 ms tick; true when the clock set flip-flop 3 (a repaint is due).
    bool tick();
    // The board's controls as the panel reads them when it paints.
    void controls(bool set1, bool set2, bool reset, bool clockSwitch, bool rateSwitch);
    bool requesting() const { return (flipflops & 7) != 0; }
};
