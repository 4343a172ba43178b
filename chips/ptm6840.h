// Motorola MC6840 programmable timer module (PTM): three 16-bit timers.
//
// Modelled: the control registers, the latches and counters, continuous
// 16-bit counting with reload on underflow, the interrupt flags and their
// clearing read sequence. A timer counts one unit per bump, which the board
// calls once per executed instruction. Not modelled: the clock-source bit, the
// dual 8-bit mode, the divide-by-8 prescaler, the gate inputs, the outputs;
// and no interrupt ever reaches the CPU.
#pragma once

#include <cstdint>

struct Ptm6840 {
    uint8_t cr1;           // bit 0: internal reset, holds all three timers
    uint8_t cr2;           // bit 0: register 0 writes go to cr1 (set) or cr3 (clear)
    uint8_t cr3;
    uint8_t latch[6];      // timers 1, 2, 3: high byte, low byte
    uint8_t status;        // bits 0-2 timer flags, bit 7 composite flag
    uint8_t counter[6];    // timers 1, 2, 3: high byte, low byte
    uint8_t clear_step[3]; // 3 flag set, 2 status read, 1 counter high read, 0 idle
};

void writePtm6840(uint8_t value, uint32_t reg, Ptm6840* ptm);
// Register 0 reads nothing and leaves the byte as it was.
void readPtm6840(uint8_t* value, uint32_t reg, Ptm6840* ptm);
void bumpPtm6840(Ptm6840* ptm, uint32_t count);
// One count, as the board gives after every instruction: the call is left
// out while the internal reset holds the timers, the state of a program
// that does not use the PTM.
inline void tickPtm6840(Ptm6840* ptm)
{
    if (!(ptm->cr1 & 1))
        bumpPtm6840(ptm, 1);
}
void resetPtm6840(Ptm6840* ptm);
void inputPtm6840();
int32_t outputPtm6840();
int32_t isPtm6840irq(Ptm6840* ptm);
