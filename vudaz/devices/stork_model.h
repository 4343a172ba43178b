// The Stork IRQ flip-flop module without its window: two event flip-flops
// (and a third for a periodic trigger) driving one interrupt request.
#pragma once

#include <cstdint>

class StorkModel {
public:
    // A write: bits 4, 5, 6 clear flip-flops 1, 2, 3.
    void output(uint8_t value);
    // The status byte: bits 0-2 the flip-flops, bit 3 the request.
    uint8_t input();
    // A repaint of the window: takes the presses of the two event buttons
    // since the last one and sets the request from flip-flops 1 and 2.
    void repaint(bool event1, bool event2);
    int isIrq() const { return irqEnabled && irqLine ? 1 : 0; }
    // One 10 ms tick of the periodic trigger; true when it fired.
    bool tick();

    uint8_t irqLine = 0;
    uint8_t irqEnabled = 0;
    uint8_t status = 0;
    uint8_t triggerOn = 0, triggerEveryTick = 0;
    int ticks = 0;
};
