// Motorola MC68230 parallel interface/timer.
//
// Modelled: the register file, port A and B data in mode 0 (with the bit I/O
// submode masking by the data direction registers), one pending output per
// program write of a data register. Not modelled: handshakes, port C pins,
// the status register's handshake bits, interrupts and the timer (its
// registers are plain storage and never count).
#pragma once

#include <cstdint>

struct Pit68230Port {
    uint8_t latch;          // output latch
    uint8_t input;          // last byte a device window delivered
    uint8_t output_pending; // a program write not yet handed out
};

struct Pit68230 {
    uint8_t pgcr, psrr, paddr, pbddr, pcddr, pivr, pacr, pbcr;
    uint8_t paar, pbar, pcdr, psr, tcr, tivr;
    uint8_t cprh, cprm, cprl, cntrh, cntrm, cntrl, tsr;
    Pit68230Port port[2]; // A, B
};

// reg: the data sheet's register number 0-26.
void writePit68230(uint8_t value, int32_t reg, Pit68230* pit);
// Reads 0 for unknown registers; a data register outside mode 0 leaves
// *result as it was.
void readPit68230(uint8_t* result, int32_t reg, Pit68230* pit);
// port 0 (A) or 1 (B).
void inputPit68230(uint8_t byte, int32_t port, Pit68230* pit);
int32_t outputPit68230(uint8_t* result, int32_t port, Pit68230* pit);
void resetPit68230(Pit68230* pit);
