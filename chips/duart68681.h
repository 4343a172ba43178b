// Motorola MC68681 dual asynchronous receiver/transmitter, also serving as the
// serial module of the MC68340 (the same channel design at other register
// numbers, chosen by `mode`).
//
// Modelled: mode registers with their pointer, status RxRDY/TxRDY/TxEMT/OE,
// the channel commands that move the MR pointer, reset the error status and
// enable or disable the transmitter and receiver, the holding registers and
// the ISR bits of both channels. Not modelled: baud rates, the counter/timer,
// the output port, interrupts; in MC68340 numbering channel B is not
// reachable. The remaining registers are plain storage.
#pragma once

#include <cstdint>

struct Duart68681Channel {
    uint8_t mr1, mr2, sr, csr, rhr, thr;
    uint8_t mr_pointer;     // 1: next mode-register access goes to MR1
    uint8_t channel_enable; // 0x10 transmitter, 0x20 receiver
};

struct Duart68681 {
    uint8_t mode; // 1 MC68681 numbering, 2 MC68340 serial-module numbering
    Duart68681Channel ch[2];
    uint8_t isr, imr, acr, ivr, opcr, opset, opreset, ctur, ctlr;
    uint8_t mcr_high, mcr_low, ilr, ier;
};

enum : uint8_t {
    duartRxRDY = 0x01,
    duartTxRDY = 0x04,
    duartTxEMT = 0x08,
    duartOE = 0x10,
    duartTxEnabled = 0x10,
    duartRxEnabled = 0x20,
};

void writeDuart68681(uint8_t value, int32_t reg, Duart68681* duart);
// A register the model does not serve leaves *result as it was.
void readDuart68681(uint8_t* result, int32_t reg, Duart68681* duart);
// A byte arriving at channel 0 (A) or 1 (B).
void inputDuart68681(uint8_t byte, int32_t channel, Duart68681* duart);
// 1 with the channel's written byte, once; 0 when there is nothing to send.
int32_t outputDuart68681(uint8_t* result, int32_t channel, Duart68681* duart);
void resetDuart68681(Duart68681* duart);
