// The system control block of the Cortex-M4: the registers of the core's
// private peripheral space that describe exception state and configuration
// (ICSR, VTOR, CCR, SHPR1-3, SHCSR, CFSR). The exception logic reads and moves
// them directly; a program reaches them through the board's memory map.
#pragma once

#include "vplatform.h"

#include <cstdint>

struct ArmScb {
    uint32_t icsr;
    uint32_t vtor;
    uint32_t ccr;
    uint32_t shpr1, shpr2, shpr3;
    uint32_t shcsr;
    uint32_t cfsr;
};

// ICSR bits.
enum : uint32_t {
    icsrNmiPendSet = 1u << 31,
    icsrPendSvSet = 1u << 28,
    icsrPendSvClr = 1u << 27,
    icsrPendStSet = 1u << 26,
    icsrPendStClr = 1u << 25,
    icsrIsrPending = 1u << 22,
    icsrVectPendingShift = 12,
    icsrVectPendingMask = 0x7Fu << 12,
    icsrVectActiveMask = 0x1FFu,
};

// CCR bits.
enum : uint32_t {
    ccrNonBaseThrdEna = 1u << 0,
    ccrUserSetMPend = 1u << 1,
    ccrUnalignTrp = 1u << 3,
    ccrDiv0Trp = 1u << 4,
    ccrStkAlign = 1u << 9,
};

// SHCSR fault enables.
enum : uint32_t {
    shcsrMemFaultEna = 1u << 16,
    shcsrBusFaultEna = 1u << 17,
    shcsrUsgFaultEna = 1u << 18,
};

void resetSCB(ArmScb* scb);
// One access of 1, 2 or 4 bytes at a full 0xE000xxxx address. Unprivileged
// code reads 0 and writes nothing. The read stores into result only what the
// register gives; the caller has set it to 0.
void writeSCB(vPlatform* record, uint32_t value, uint32_t address, int32_t width, ArmScb* scb);
void readSCB(vPlatform* record, uint32_t* result, uint32_t address, int32_t width, ArmScb* scb);
