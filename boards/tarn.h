// The Tarn lab computer: a BraeHC11 with 256 bytes of internal RAM, 8 KiB of
// external RAM, 48 KiB of flash, the CPU's serial interface (SCI), an 8-bit
// input port, an 8-bit output latch and four device ports for keyboard and
// display modules. The board fills its record, decodes its I/O segment and
// moves bytes between the SCI, the latches and the device windows before and
// after every instruction.
#pragma once

#include "sci_hc11.h"
#include "vplatform.h"

// The board's state in the record's devices area.
struct TarnDevices {
    uint8_t input_latch;  // last byte read from the input-port device
    uint8_t output_latch; // last byte written to the output latch
    SciHC11 sci;
};

// Addresses of the I/O segment.
enum : uint32_t {
    tarnIoBase = 0x1000,
    tarnIoSize = 0x1000,
    tarnSci = 0x102B,
    tarnOutputLatch = 0x1400,
    tarnInputLatch = 0x1600,
    tarnRobinKeyboard = 0x1C00,
    tarnRobinDisplay = 0x1C02,
    tarnHeronKeyboard = 0x19C0,
    tarnHeronDisplay = 0x19C2,
};

inline TarnDevices* tarnDevices(vPlatform* record) { return vpDevicesState<TarnDevices>(record); }

vPlatform* tarn_allocate_platform(vPlatform* record);
// CC 0x50, the SCI started and reset, PC from the reset vector.
void tarn_target_reset(vPlatform* record);
// A reset, then PC 0x2000 and SP 0x3FFF with X, Y, A and B cleared; programs
// start at 0x2000 whatever entry their load file names.
void tarn_target_restart(vPlatform* record);
void tarn_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void tarn_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void tarn_target_preinstruction(vPlatform* record);
void tarn_target_postinstruction(vPlatform* record);
int32_t tarn_target_isirq(vPlatform* record);
void tarn_target_doirq(vPlatform* record);
