// The Brae lab computer: an MC68340 (CPU32 core) with 512 KiB of RAM, a
// 128 KiB flash at 0x100000 (reset vectors 0x4000 bytes into it), an I/O area
// at 0x80000 with the Robin and Heron keyboard and display modules, and the
// MC68340's module registers at MBAR (0xFFFFF000): the SIM40 with ports A
// and B and the serial module. The board takes no interrupts.
#pragma once

#include "duart68681.h"
#include "sim40.h"
#include "vplatform.h"

struct BraeDevices {
    Sim40 sim;
    Duart68681 serial;
};

enum : uint32_t {
    braeFlashBase = 0x100000,
    braeResetVectors = 0x104000,
    braeIoBase = 0x80000,
    braeModuleBase = 0xFFFFF000,
    braeRobinKeyboard = 0x81000,
    braeRobinDisplay = 0x81002,
    braeHeronKeyboard = 0x89C00,
    braeHeronDisplay = 0x89C02,
};

inline BraeDevices* braeDevices(vPlatform* record) { return vpDevicesState<BraeDevices>(record); }

vPlatform* brae_allocate_platform(vPlatform* record);
void brae_target_reset(vPlatform* record);
void brae_target_restart(vPlatform* record);
void brae_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void brae_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void brae_target_preinstruction(vPlatform* record);
void brae_target_postinstruction(vPlatform* record);
int32_t brae_target_isirq(vPlatform* record);
void brae_target_doirq(vPlatform* record);
