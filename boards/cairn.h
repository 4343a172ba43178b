// The Cairn lab computer: an STM32F407 (Cortex-M4 with single-precision
// floating point) with 128 KiB of SRAM at 0x20000000, 1 MiB of flash at
// 0x08000000 (also seen at 0, where the reset reads its vector table), the
// peripheral region at 0x40000000 and the core's system region at
// 0xE0000000. The board fills its record, decodes the two I/O regions and
// hands the core's interrupt query and entry to its record's slots.
#pragma once

#include "cortexm4.h"
#include "vplatform.h"

// The board's chips in the record's devices area; the core's system
// control block and NVIC come first.
struct CairnDevices {
    ArmM4System system;
};

inline CairnDevices* cairnDevices(vPlatform* record) { return vpDevicesState<CairnDevices>(record); }

// Addresses of the memory map.
enum : uint32_t {
    cairnPeripherals = 0x40000000,
    cairnSram = 0x20000000,
    cairnSramSize = 0x20000,
    cairnFlash = 0x08000000,
    cairnFlashSize = 0x100000,
    cairnSystem = 0xE0000000,
    cairnStackTop = 0x2001C000, // the restart's stack pointer and vector table
};

vPlatform* cairn_allocate_platform(vPlatform* record);
// Chips and core to their reset state; MSP and PC from the vector table at 0.
void cairn_target_reset(vPlatform* record);
// Reset, then ready to run a program loaded into RAM: PC 0x20000000, SP
// 0x2001C000, R0-R12 and S0-S31 cleared, the floating-point unit enabled,
// CCR 0x218 (STKALIGN, DIV_0_TRP, UNALIGN_TRP), the configurable faults
// enabled and the vector table at 0x2001C000.
void cairn_target_restart(vPlatform* record);
// One access of 1, 2 or 4 bytes in an I/O region (little-endian in the
// buffer); other lengths become single-byte accesses.
void cairn_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void cairn_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
int32_t cairn_target_isirq(vPlatform* record);
void cairn_target_doirq(vPlatform* record);
