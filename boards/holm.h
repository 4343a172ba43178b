// The Holm lab computer: an MC6809 with 56 KiB of RAM, an EPROM area at the
// top of the address space and a 256-byte I/O page holding one PTM 6840, two
// ACIA 6850 and two PIA 6821. The board fills its record, decodes the I/O
// page into chip registers and moves bytes between the chips and the device
// windows before and after every instruction.
#pragma once

#include "acia6850.h"
#include "pia6821.h"
#include "ptm6840.h"
#include "vplatform.h"

// The board's chips in the record's devices area.
struct HolmDevices {
    Ptm6840 ptm;
    Acia6850 acia1; // serial port 1, 0xE028
    Acia6850 acia2; // serial port 2, 0xE024
    Pia6821 pia1;   // 0xE048
    Pia6821 pia2;   // 0xE050
};

// Addresses of the I/O page.
enum : uint32_t {
    holmIoBase = 0xE000,
    holmIoSize = 0x100,
    holmAcia2 = 0xE024,
    holmAcia1 = 0xE028,
    holmPia1 = 0xE048,
    holmPia2 = 0xE050,
    holmPtm = 0xE0E0,
};

inline HolmDevices* holmDevices(vPlatform* record) { return vpDevicesState<HolmDevices>(record); }

vPlatform* holm_allocate_platform(vPlatform* record);
void holm_target_reset(vPlatform* record);
// Execute slot: advances the PTM by one count (also when the goto break stops
// the core), so the timers count instructions, not E-clock cycles; then runs
// the MC6809 core.
int32_t holm_target_instruction(vPlatform* record);
void holm_target_restart(vPlatform* record);
void holm_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void holm_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void holm_target_preinstruction(vPlatform* record);
void holm_target_postinstruction(vPlatform* record);
int32_t holm_target_isirq(vPlatform* record);
void holm_target_doirq(vPlatform* record);
