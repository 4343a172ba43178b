// The Cairn board.
#include "cairn.h"

#include "thumb_disasm.h"
#include "vp_boardmaps.h"

#include <cstring>

namespace {

uint32_t fromBuffer(const uint8_t* buffer, uint32_t length)
{
    uint32_t value = 0;
    for (uint32_t i = length; i-- > 0;)
        value = value << 8 | buffer[i];
    return value;
}

void toBuffer(uint8_t* buffer, uint32_t length, uint32_t value)
{
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

vPlatform* cairn_allocate_platform(vPlatform* record)
{
    record->type = vpTypeCairn;
    record->platform_type = vpTypeCairn;
    std::strcpy(record->name, "CAIRN");
    record->clock_hz = 168000000.0;
    record->big_endian = 0;
    record->view_high = 0xFFFFFFFFu;
    record->view_low = 0;
    record->view_base = cairnSram;
    record->view_address_bytes = 4;

    CairnDevices* devices = vpDevicesCreate<CairnDevices>(record);
    ArmM4* cpu = armm4Create(record, &devices->system);
    cpu->bump_timers = cairnBumpTimers;

    record->restart = cairn_target_restart;
    record->reset = cairn_target_reset;
    record->Instruction = cairn_target_instruction;
    record->Decode = ARM_Decode;
    record->read = cairn_target_read;
    record->write = cairn_target_write;
    record->regread = armm4_regread;
    record->regwrite = armm4_regwrite;
    record->preinstruction = cairn_target_preinstruction;
    record->postinstruction = cairn_target_postinstruction;
    record->isirq = cairn_target_isirq;
    record->doirq = cairn_target_doirq;
    // The device operations are skipped while no window is linked: without
    // one the pre-instruction operation's only work, the chips' interrupt
    // requests, is done by the execute operation too, and the IDR copy it
    // keeps is read only by the EXTI detection of a linked window.
    record->device_links = &vudazUsedBound;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeCairn);
}

void cairn_target_reset(vPlatform* record)
{
    cairnResetChips(record);
    armm4Reset(record);
}

void cairn_target_restart(vPlatform* record)
{
    record->reset(record);
    record->regwrite(record, armRegPC, cairnSram);
    record->regwrite(record, armRegSP, cairnStackTop);
    for (uint32_t n = 0; n <= 12; ++n)
        record->regwrite(record, n, 0);
    for (uint32_t n = 0; n < 32; ++n)
        record->regwrite(record, armRegS0 + n, 0);
    write32(record, 0x4001100C, 0x200C); // USART1 CR1: UE, TE, RE
    uint32_t value = 0;
    read32(record, 0xE000EF34, &value);
    write32(record, 0xE000EF34, value & 0x3FFFFFFFu); // FPCCR: no automatic FP state preservation
    read32(record, 0xE000ED88, &value);
    write32(record, 0xE000ED88, value | 0x00F00000u); // CPACR: full access to CP10, CP11
    write32(record, 0xE000ED14, 0x218);               // CCR
    write32(record, 0xE000ED24, 0x70000);             // SHCSR
    write32(record, 0xE000ED08, cairnStackTop);       // VTOR
}

void cairn_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (length == 1 || length == 2 || length == 4) {
        toBuffer(buffer, length, cairnReadRegister(record, static_cast<uint32_t>(address), static_cast<int32_t>(length)));
        return;
    }
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(cairnReadRegister(record, static_cast<uint32_t>(address + i), 1));
}

void cairn_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (length == 1 || length == 2 || length == 4) {
        cairnWriteRegister(record, static_cast<uint32_t>(address), static_cast<int32_t>(length), fromBuffer(buffer, length));
        return;
    }
    for (uint32_t i = 0; i < length; ++i)
        cairnWriteRegister(record, static_cast<uint32_t>(address + i), 1, buffer[i]);
}

int32_t cairn_target_isirq(vPlatform* record) { return armm4PendingException(record); }

void cairn_target_doirq(vPlatform* record) { armm4TakeException(record); }
