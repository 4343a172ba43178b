// The Fell lab computer: an MC9S12DG256 (HCS12 core) with 12 KiB of RAM at
// 0x1000, three fixed 16 KiB flash windows from 0x4000, the MCU's register
// block at 0x0000 (ports, INITxx, breakpoint module, SCI0 at 0xC8, SCI1 at
// 0xD0) and external device ports from 0x0400. The board fills its record,
// decodes its I/O addresses and moves serial bytes between the SCIs and the
// device windows before and after every instruction.
#pragma once

#include "hcs12_crg.h"
#include "hcs12_sci.h"
#include "vplatform.h"

// The board's chips in the record's devices area.
struct FellDevices {
    Hcs12Crg crg;
    Hcs12Sci sci0;
    Hcs12Sci sci1;
};

enum : uint32_t {
    fellRegisterBlockSize = 0x0400,
    fellExternalIo = 0x0400,
    fellSci0 = 0xC8,
    fellSci1 = 0xD0,
};

inline FellDevices* fellDevices(vPlatform* record) { return vpDevicesState<FellDevices>(record); }

vPlatform* fell_allocate_platform(vPlatform* record);
void fell_target_reset(vPlatform* record);
void fell_target_restart(vPlatform* record);
void fell_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void fell_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void fell_target_preinstruction(vPlatform* record);
void fell_target_postinstruction(vPlatform* record);
// 1 when the CRG, an SCI or a device window requests an interrupt.
int32_t fell_target_isirq(vPlatform* record);
// Interrupt entry: 1 when an interrupt was taken (registers stacked unless
// WAI or STOP stacked them already, I set, PC from the vector), else 0.
int32_t fell_target_doirq(vPlatform* record);
// The SCI whose registers hold the register-block offset, or none.
Hcs12Sci* IsSCIaddress(vPlatform* record, uint32_t offset);
