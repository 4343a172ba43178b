// The nested vectored interrupt controller of the Cortex-M4 as the Cairn
// board has it: interrupts 0 to 81 (exception numbers 16 to 97), each with an
// enable, a pending and an active bit and a priority byte.
#pragma once

#include "vplatform.h"

#include <cstdint>

constexpr int armNvicInterrupts = 82;

struct ArmNvic {
    uint32_t iser[3]; // enable bits (ISER and ICER both show them)
    uint32_t ispr[3]; // pending bits (ISPR and ICPR both show them)
    uint32_t iabr[3]; // active bits, moved by the exception logic only
    uint32_t stir;
    uint8_t ip[armNvicInterrupts]; // priority bytes
};

// Register groups and operations of NVICoperation.
enum : int32_t {
    nvicISER = 1,
    nvicICER = 2,
    nvicISPR = 3,
    nvicICPR = 4,
    nvicIABR = 5,
    nvicSetBit = 10,
    nvicClearBit = 11,
    nvicTestBit = 12,
};

void resetNVIC(ArmNvic* nvic);
// One access of 1, 2 or 4 bytes at a full 0xE000Exxx address.
void writeNVIC(vPlatform* record, uint32_t value, uint32_t address, int32_t width, ArmNvic* nvic);
void readNVIC(vPlatform* record, uint32_t* result, uint32_t address, int32_t width, ArmNvic* nvic);
// The bit of one interrupt in a register group: ISER and ICER name the same
// enable bits, ISPR and ICPR the same pending bits. Operation 10 sets it,
// 11 clears it (result 0), 12 tests it (1 when set). Any other group or
// operation, or an interrupt outside 0-81, gives -1 and changes nothing.
int32_t NVICoperation(ArmNvic* nvic, int32_t group, int32_t irq, int32_t operation);
// A peripheral's request for interrupt irq: pends it when it is enabled and
// not active; otherwise nothing happens.
void doNVICifenabled(ArmNvic* nvic, int32_t irq);
