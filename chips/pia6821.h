// Motorola MC6821 peripheral interface adapter (PIA): two 8-bit ports.
//
// Modelled: data direction, output and input registers and the control
// register's bit 2 (data or direction register at the port's even address).
// The other control bits are stored and read back only; the control lines
// CA1/CA2/CB1/CB2, their flags and interrupts are not modelled.
#pragma once

#include <cstdint>

struct Pia6821 {
    uint8_t cra, crb;
    uint8_t ddra, ddrb;   // 1 bits are outputs
    uint8_t ina, inb;     // input latches as of the last input
    uint8_t ora, orb;
    uint8_t ora_written, orb_written;
};

void writePia6821(uint8_t value, uint32_t reg, Pia6821* pia);
void readPia6821(uint8_t* value, uint32_t reg, Pia6821* pia);
// A byte from a device on port 0 (A) or 1 (B); other port numbers do nothing.
void inputPia6821(uint8_t value, uint32_t port, Pia6821* pia);
// 1 with the port's output register once the program has written the port.
int32_t outputPia6821(uint8_t* value, uint32_t port, Pia6821* pia);
int32_t isPia6821irq();
void resetPia6821(Pia6821* pia);
