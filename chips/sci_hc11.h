// The BraeHC11's asynchronous serial communications interface (SCI) as the
// Tarn board uses it.
//
// Modelled: the five registers BAUD, SCCR1, SCCR2, SCSR and SCDR, the
// receiver and transmitter enables (RE, TE), the status bits TDRE, TC, RDRF
// and OR with the chip's clear sequences (read SCSR, then access SCDR). A
// byte moves within one instruction step: BAUD and SCCR1 are only stored.
// Not modelled: interrupts, idle line, noise and framing errors, wake-up.
// Until startSciHC11 the model ignores every call.
#pragma once

#include <cstdint>

struct SciHC11 {
    uint8_t baud;
    uint8_t sccr1;
    uint8_t sccr2;
    uint8_t scsr;
    uint8_t receive_data;
    uint8_t transmit_data;
    uint8_t enabled;
    uint8_t receive_clear_step;  // 1 after an SCSR read, 2 after the SCDR read that followed
    uint8_t transmit_clear_step; // 1 after an SCSR read
};

enum : uint8_t {
    sciRE = 0x04,   // SCCR2 receiver enable
    sciTE = 0x08,   // SCCR2 transmitter enable
    sciTDRE = 0x80, // SCSR
    sciTC = 0x40,
    sciRDRF = 0x20,
    sciOR = 0x08,
};

// Register offsets from the SCI's first address.
enum : uint32_t {
    sciBAUD = 0,
    sciSCCR1 = 1,
    sciSCCR2 = 2,
    sciSCSR = 3,
    sciSCDR = 4,
};

void startSciHC11(SciHC11* sci);
void resetSciHC11(SciHC11* sci);
void writeSciHC11(uint8_t value, uint32_t reg, SciHC11* sci);
void readSciHC11(uint8_t* value, uint32_t reg, SciHC11* sci);
// A byte arriving from the device.
void inputSciHC11(uint8_t value, SciHC11* sci);
// 1 with the byte the program wrote, once; 0 when there is nothing to send.
int32_t outputSciHC11(uint8_t* value, SciHC11* sci);
