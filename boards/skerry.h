// The Skerry lab computer: an MC68000 with 256 KiB of RAM, a 64 KiB ROM at
// 0x300000 holding the reset vectors, and an I/O area at 0x3E0000 with two
// MC68230 PI/T, one MC68681 DUART and the keyboard and display modules of the
// Robin and Heron interfaces. The board takes no interrupts.
#pragma once

#include "duart68681.h"
#include "pit68230.h"
#include "vplatform.h"

struct SkerryDevices {
    Pit68230 pit1;
    Pit68230 pit2;
    Duart68681 duart;
};

enum : uint32_t {
    skerryRomBase = 0x300000,
    skerryIoBase = 0x3E0000,
    skerryIoSize = 0x3FFFF,
    skerryPit1 = 0x3E0001,
    skerryPit2 = 0x3E0401,
    skerryDuart = 0x3E0801,
    skerryRobinKeyboard = 0x402001,
    skerryRobinDisplay = 0x402005,
    skerryHeronKeyboard = 0x413801,
    skerryHeronDisplay = 0x413805,
};

inline SkerryDevices* skerryDevices(vPlatform* record) { return vpDevicesState<SkerryDevices>(record); }

vPlatform* skerry_allocate_platform(vPlatform* record);
void skerry_target_reset(vPlatform* record);
void skerry_target_restart(vPlatform* record);
void skerry_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void skerry_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void skerry_target_preinstruction(vPlatform* record);
void skerry_target_postinstruction(vPlatform* record);
int32_t skerry_target_isirq(vPlatform* record);
void skerry_target_doirq(vPlatform* record);
