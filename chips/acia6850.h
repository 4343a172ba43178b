// Motorola MC6850 asynchronous communications interface adapter (ACIA).
//
// Modelled: master reset, the transmit and receive data registers, the status
// bits RDRF, TDRE, OVRN and IRQ and the transmit and receive interrupt
// conditions. A written byte is handed out at the next output call. Not
// modelled: word format, baud-rate divide, DCD, CTS, RTS, break, framing and
// parity errors. Until a master reset the chip ignores writes, input and
// output.
#pragma once

#include <cstdint>

struct Acia6850 {
    uint8_t control;
    uint8_t status; // RDRF 0x01, TDRE 0x02, OVRN 0x20, IRQ 0x80
    uint8_t tdr;
    uint8_t rdr;
    uint8_t tx_irq;
    uint8_t rx_irq;
    int32_t state;  // 0 after reset, 2 after a master reset
};

enum : uint8_t {
    aciaRDRF = 0x01,
    aciaTDRE = 0x02,
    aciaOVRN = 0x20,
    aciaIRQ = 0x80,
};

void writeAcia6850(uint8_t value, uint32_t reg, Acia6850* acia);
void readAcia6850(uint8_t* value, uint32_t reg, Acia6850* acia);
// A byte arriving from the device.
void inputAcia6850(uint8_t value, Acia6850* acia);
// 1 with the byte the program wrote, once; 0 when there is nothing to send.
int32_t outputAcia6850(uint8_t* value, Acia6850* acia);
int32_t isAcia6850irq(Acia6850* acia);
void resetAcia6850(Acia6850* acia);
