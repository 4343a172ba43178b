// Motorola MC68340 system integration module (SIM40) with the parallel
// ports A and B.
//
// Modelled: the module's registers as storage and the port data paths
// (port A as the board's input, port B as its output; one pending output per
// program write of PORTB). Not modelled: the periodic interrupt timer, the
// software watchdog, chip selects and interrupts.
#pragma once

#include <cstdint>

struct Sim40PortA {
    uint8_t latch, input, ddr, ppar1, ppar2, output_pending;
};

struct Sim40PortB {
    uint8_t latch, input, ddr, ppar, output_pending;
};

struct Sim40 {
    uint16_t mcr, syncr, picr, pitr;
    uint8_t rsr, avr, sypcr, swiv, swsr;
    Sim40PortA porta;
    Sim40PortB portb;
};

// One access at the offset from the module base: the first byte of the
// access and its width; a read fills the first byte of the buffer, and an
// offset the model does not serve leaves it as it was.
void writeSim40(uint8_t value, uint32_t offset, Sim40* sim, int32_t width);
void readSim40(uint8_t* result, uint32_t offset, Sim40* sim, int32_t width);
// The port parts, at the offset from the port's first register (0x10, 0x18).
void writeSim40PortA(uint8_t value, uint32_t offset, Sim40PortA* port, int32_t width);
void readSim40PortA(uint8_t* result, uint32_t offset, Sim40PortA* port, int32_t width);
void writeSim40PortB(uint8_t value, uint32_t offset, Sim40PortB* port, int32_t width);
void readSim40PortB(uint8_t* result, uint32_t offset, Sim40PortB* port, int32_t width);
void inputSim40PortA(uint8_t byte, Sim40PortA* port);
int32_t outputSim40PortB(uint8_t* result, Sim40PortB* port);
void resetSim40(Sim40* sim);
