// Serial communication interface (SCI) of the MC9S12DG256, one interface.
//
// Modelled: the eight registers, the baud divisor's programming sequence
// (SCIBDH then SCIBDL with a nonzero divisor starts the interface), the
// TDRE, TC, RDRF and OR flags and the interrupt conditions. A byte written to
// SCIDRL is handed to the device after the next instruction; a byte from the
// device is taken before it. Not modelled: the divisor's timing, word format,
// parity, idle line detection, break, wake-up and the ninth data bit.
#pragma once

#include <cstdint>

struct Hcs12Sci {
    uint8_t bdh;     // SCIBDH as written, masked with 0x1F
    uint8_t bdl;     // SCIBDL
    uint8_t cr1;     // SCICR1
    uint8_t cr2;     // SCICR2
    uint8_t sr1;     // SCISR1
    uint8_t sr2;     // SCISR2 as written, masked with 0x06
    uint8_t drh;     // what SCIDRH reads
    uint8_t rx_data; // last received byte (SCIDRL read)
    uint8_t t8;      // SCIDRH as written, masked with 0x40
    uint8_t tx_data; // last byte written to SCIDRL
    int32_t sci_state; // 0 off, 1 reset, 2 SCIBDH written, 3 running
    int32_t reg_base;  // offset of SCIBDH in the register block
};

enum : uint8_t {
    s12TIE = 0x80,
    s12TCIE = 0x40,
    s12RIE = 0x20,
    s12ILIE = 0x10,
    s12TE = 0x08,
    s12RE = 0x04,
    s12TDRE = 0x80,
    s12TC = 0x40,
    s12RDRF = 0x20,
    s12OR = 0x08,
};

void startSciHCS12(Hcs12Sci* sci);
void resetSciHCS12(Hcs12Sci* sci);
void writeSciHCS12(uint8_t value, uint32_t offset, Hcs12Sci* sci);
void readSciHCS12(uint8_t* value, uint32_t offset, Hcs12Sci* sci);
// A byte from the device; taken when the interface runs with its receiver on
// (flag 0 only).
void inputSciHCS12(uint8_t value, int32_t flag, Hcs12Sci* sci);
// 1 with the byte to send, once; 0 when nothing is to be sent.
int32_t outputSciHCS12(uint8_t* value, int32_t flag, Hcs12Sci* sci);
int32_t isSciHCS12irq(const Hcs12Sci* sci);
