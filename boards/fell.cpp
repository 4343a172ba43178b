// The Fell board.
#include "fell.h"

#include "cpu_hcs12.h"
#include "vp_boardmaps.h"
#include "vudaz_bus.h"

#include <cstring>
#include <initializer_list>

namespace {

// Builds the board's record and serves its memory-mapped I/O and interrupts. Accesses below 0x0400
// go byte by byte through a register switch and then an SCI lookup; higher addresses go to devices
// found on the bus by address and kind mask. Serial bytes enter an SCI before an instruction and
// leave it afterwards, and a pending request is turned into a vector jump. These paths share the
// CPU state and the chips in the record, so fell_allocate_platform must create both first, and
// fell_target_reset must set the SCI bases before SCI registers can be decoded.
constexpr VudazKindMask kindPortPair = 0x100;

// The register block: the MCU's own registers, then the SCIs.
void registerRead(vPlatform* record, uint32_t offset, uint8_t* value)
{
    CpuHcs12& c = *cpuHcs12State(record);
    *value = 0;
    // An offset without a case keeps the zero stored above, so unknown registers read as 0.
    switch (offset) {
    // Output bits come from the latch and input bits from the pins: with ddra 0xF0, porta_out 0xA0
    // and porta_in 0x05 the result is 0xA0 | 0x05 = 0xA5.
    case 0x00: *value = static_cast<uint8_t>((c.porta_out & c.ddra) | (c.porta_in & ~c.ddra)); break;
    case 0x01: *value = static_cast<uint8_t>((c.portb_out & c.ddrb) | (c.portb_in & ~c.ddrb)); break;
    case 0x02: *value = c.ddra; break;
    case 0x03: *value = c.ddrb; break;
    case 0x10: *value = c.initrm; break;
    case 0x11: *value = c.initrg; break;
    case 0x12: *value = c.initee; break;
    case 0x1A: *value = c.partidh; break;
    case 0x1B: *value = c.partidl; break;
    case 0x1C: *value = c.memsiz0; break;
    case 0x30: *value = c.ppage; break;
    default:
        if (offset >= 0x28 && offset <= 0x2F)
            *value = c.bkp[offset - 0x28];
        break;
    }
    // Runs after the switch so that an SCI replaces the zero left by the default case. With SCI0
    // at 0xC8, offset 0xCB becomes SCI register 3.
    if (Hcs12Sci* sci = IsSCIaddress(record, offset))
        readSciHCS12(value, offset - static_cast<uint32_t>(sci->reg_base), sci);
}

void registerWrite(vPlatform* record, uint32_t offset, uint8_t value)
{
    CpuHcs12& c = *cpuHcs12State(record);
    // Offsets 0x1A to 0x1C have no case here, so a write leaves the part ID and memory size as
    // they are.
    switch (offset) {
    case 0x00: c.porta_out = static_cast<uint8_t>(value & c.ddra); break;
    case 0x01: c.portb_out = static_cast<uint8_t>(value & c.ddrb); break;
    case 0x02: c.ddra = value; break;
    case 0x03: c.ddrb = value; break;
    // The masks decide what a later read returns: 0xFF is kept as 0xF9 here, as 0x78 in initrg and
    // as 0xF1 in initee.
    case 0x10: c.initrm = value & 0xF9; break;
    case 0x11: c.initrg = value & 0x78; break; // the block stays at 0x0000
    case 0x12: c.initee = value & 0xF1; break;
    case 0x30: c.ppage = value; break; // stored; the flash windows are fixed
    default:
        if (offset >= 0x28 && offset <= 0x2F)
            c.bkp[offset - 0x28] = value;
        break;
    }
    if (Hcs12Sci* sci = IsSCIaddress(record, offset))
        writeSciHCS12(value, offset - static_cast<uint32_t>(sci->reg_base), sci);
}

// A one-byte device register: the device connected with the kind at the
// base, register = address minus base.
void deviceRead(uint64_t base, VudazKindMask kind, uint64_t address, uint8_t* value)
{
    // Without a connected device the caller's byte stays as it was. Address 0x0C01 with base
    // 0x0C00 reads register 1.
    if (const SimHandle handle = HasConnection(base, kind))
        InputSim(handle, static_cast<int32_t>(address - base), 1, value);
}

void deviceWrite(uint64_t base, VudazKindMask kind, uint64_t address, uint8_t value)
{
    if (const SimHandle handle = HasConnection(base, kind))
        OutputSim(handle, value, static_cast<int32_t>(address - base), 1);
}

void externalRead(uint64_t address, uint32_t length, uint8_t* buffer)
{
    // A port pair is looked up first and takes precedence over separate ports. It answers at both
    // addresses, as register 0 for 0x0400 and register 1 for 0x0600.
    if (address == 0x0400 || address == 0x0600) {
        if (const SimHandle pair = HasConnection(address, kindPortPair)) {
            InputSim(pair, address == 0x0400 ? 0 : 1, 1, buffer);
            return;
        }
        // Without a pair, the bytes are looked up one at a time, so a two-byte read at 0x0400 can
        // be answered by ports at 0x0400 and 0x0401. A byte with no port is left unchanged in the
        // buffer.
        for (uint32_t i = 0; i < length; ++i) {
            if (const SimHandle port = HasConnection(address + i, vudazKindInput))
                InputSim(port, GetRegisterOffset(port, address + i), 1, buffer + i);
        }
        return;
    }
    // The same keyboard and display layout exists at 0x0C00 and at 0x09C0. The lookup uses the
    // base, so both addresses of a device find the same connection.
    if (address == 0x0C00 || address == 0x0C01)
        deviceRead(0x0C00, vudazKindKeyboard, address, buffer);
    else if (address == 0x0C02 || address == 0x0C03)
        deviceRead(0x0C02, vudazKindDisplay, address, buffer);
    else if (address == 0x09C0 || address == 0x09C1)
        deviceRead(0x09C0, vudazKindKeyboard, address, buffer);
    else if (address == 0x09C2 || address == 0x09C3)
        deviceRead(0x09C2, vudazKindDisplay, address, buffer);
    else
        std::memset(buffer, 0, length);
}

void externalWrite(uint64_t address, uint32_t length, const uint8_t* buffer)
{
    if (address == 0x0400 || address == 0x0600) {
        if (const SimHandle pair = HasConnection(address, kindPortPair)) {
            OutputSim(pair, buffer[0], address == 0x0400 ? 0 : 1, 1);
            return;
        }
        for (uint32_t i = 0; i < length; ++i) {
            // The kind mask tells an output port from an input port at the same address, so reads
            // and writes there can reach different devices.
            if (const SimHandle port = HasConnection(address + i, vudazKindOutput))
                OutputSim(port, buffer[i], GetRegisterOffset(port, address + i), 1);
        }
        return;
    }
    // A write that matches none of these windows falls through the chain and is ignored.
    if (address == 0x0C00 || address == 0x0C01)
        deviceWrite(0x0C00, vudazKindKeyboard, address, buffer[0]);
    else if (address == 0x0C02 || address == 0x0C03)
        deviceWrite(0x0C02, vudazKindDisplay, address, buffer[0]);
    else if (address == 0x09C0 || address == 0x09C1)
        deviceWrite(0x09C0, vudazKindKeyboard, address, buffer[0]);
    else if (address == 0x09C2 || address == 0x09C3)
        deviceWrite(0x09C2, vudazKindDisplay, address, buffer[0]);
}

void serialInput(uint64_t address, Hcs12Sci* sci)
{
    const SimHandle handle = HasConnection(address, vudazKindSerial);
    uint8_t value;
    // The order of the tests matters: value is filled by InputSim and may be used only after it
    // reports a byte.
    if (handle && InputSim(handle, 0, 1, &value))
        inputSciHCS12(value, 0, sci);
}

void serialOutput(uint64_t address, Hcs12Sci* sci)
{
    const SimHandle handle = HasConnection(address, vudazKindSerial);
    uint8_t value;
    // The handle is tested first, so the SCI is not asked for its byte while no serial device is
    // connected.
    if (handle && outputSciHCS12(&value, 0, sci))
        OutputSim(handle, value, 0, 1);
}

// The doirq slot takes a function without a result, so this drops the flag that tells whether an
// interrupt was taken.
void fellDoIrqSlot(vPlatform* record) { fell_target_doirq(record); }

} // namespace

Hcs12Sci* IsSCIaddress(vPlatform* record, uint32_t offset)
{
    // Offset 0 is the port A data register. Without this test an SCI whose reg_base is 0 would
    // claim it.
    if (offset == 0)
        return nullptr;
    FellDevices* chips = fellDevices(record);
    for (Hcs12Sci* sci : {&chips->sci0, &chips->sci1}) {
        // An SCI covers eight offsets: 0xC8 to 0xCF for SCI0 and 0xD0 to 0xD7 for SCI1 once reset
        // has set the bases.
        const uint32_t base = static_cast<uint32_t>(sci->reg_base);
        if (offset >= base && offset < base + 8)
            return sci;
    }
    return nullptr;
}

vPlatform* fell_allocate_platform(vPlatform* record)
{
    record->type = vpTypeFell;
    record->platform_type = vpTypeFell;
    std::strcpy(record->name, "FELL");
    record->clock_hz = 25000000.0;
    record->big_endian = 1;

    CpuHcs12* cpu = vpCpuCreate<CpuHcs12>(record);
    std::strcpy(cpu->cpu_name, "Freescale S12");
    vpDevicesCreate<FellDevices>(record);

    record->restart = fell_target_restart;
    record->reset = fell_target_reset;
    record->Instruction = cpuHCS12_Instruction;
    record->Decode = cpuHCS12_Decode;
    record->read = fell_target_read;
    record->write = fell_target_write;
    record->regread = cpuHCS12_regread;
    record->regwrite = cpuHCS12_regwrite;
    record->preinstruction = fell_target_preinstruction;
    record->postinstruction = fell_target_postinstruction;
    record->isirq = fell_target_isirq;
    record->doirq = fellDoIrqSlot;
    // The two device operations do nothing while no device is linked.
    record->device_links = &vudazUsedBound;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeFell);
}

void fell_target_reset(vPlatform* record)
{
    FellDevices* chips = fellDevices(record);
    startCrgHCS12(&chips->crg);
    startSciHCS12(&chips->sci0);
    startSciHCS12(&chips->sci1);

    CpuHcs12& c = *cpuHcs12State(record);
    c.reg_window = 0;
    c.porta_in = c.porta_out = c.portb_in = c.portb_out = 0;
    c.ddra = c.ddrb = c.ppage = 0;
    for (int i = 0; i < 5; ++i) // BKPCT0 to BKP0L; BKP1x keep their values
        c.bkp[i] = 0;

    resetSciHCS12(&chips->sci0);
    resetSciHCS12(&chips->sci1);
    // The bases are assigned after the SCI reset calls, so they hold whatever those calls leave in
    // reg_base.
    chips->sci0.reg_base = fellSci0;
    chips->sci1.reg_base = fellSci1;

    // 0xD0 sets S, X and I, so fell_target_doirq takes nothing until the program clears I.
    c.ccr = 0xD0;
    uint8_t high, low;
    // The reset vector is stored high byte first: 0x40 at 0xFFFE and 0x00 at 0xFFFF give 0x4000.
    read8(record, 0xFFFE, &high);
    read8(record, 0xFFFF, &low);
    c.pc = static_cast<uint32_t>(high) << 8 | low;
}

void fell_target_restart(vPlatform* record)
{
    CpuHcs12& c = *cpuHcs12State(record);
    if (!c.hdr.platform)
        return;
    fell_target_reset(record);
    c.sp = 0x3C80;
    c.initee = 0;
    // SCI0 as a monitor leaves it: divisor 1, transmitter and receiver on.
    Hcs12Sci* sci0 = &fellDevices(record)->sci0;
    // Registers 0 and 1 are the high and low parts of the baud divisor, here 0 << 8 | 1 = 1. These
    // writes must follow the reset, which would otherwise undo them.
    writeSciHCS12(0, 0, sci0);
    writeSciHCS12(1, 1, sci0);
    writeSciHCS12(s12TE | s12RE, 3, sci0);
    // Replaces the address taken from the reset vector. An entry of 0 counts as not given and
    // starts at 0x2000; a larger one is cut to 16 bits, so 0x14000 becomes 0x4000.
    c.pc = record->entry ? static_cast<uint32_t>(record->entry & 0xFFFF) : 0x2000;
}

void fell_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (length != 1 && length != 2)
        return;
    if (address < fellRegisterBlockSize) {
        CpuHcs12& c = *cpuHcs12State(record);
        // A two-byte access is split into two registers: a read at 0xC8 returns SCI0 registers 0
        // and 1 in that order.
        for (uint32_t i = 0; i < length; ++i)
            registerRead(record, static_cast<uint32_t>(address + i - c.reg_window), buffer + i);
        return;
    }
    externalRead(address, length, buffer);
}

void fell_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (length != 1 && length != 2)
        return;
    if (address < fellRegisterBlockSize) {
        CpuHcs12& c = *cpuHcs12State(record);
        for (uint32_t i = 0; i < length; ++i)
            registerWrite(record, static_cast<uint32_t>(address + i - c.reg_window), buffer[i]);
        return;
    }
    externalWrite(address, length, buffer);
}

void fell_target_preinstruction(vPlatform* record)
{
    if (!vudazAnyLink()) // nothing connected: every lookup below would miss
        return;
    FellDevices* chips = fellDevices(record);
    // The SCI's register base also serves as the bus address at which its serial device is looked
    // up.
    serialInput(fellSci0, &chips->sci0);
    serialInput(fellSci1, &chips->sci1);
}

void fell_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    FellDevices* chips = fellDevices(record);
    serialOutput(fellSci0, &chips->sci0);
    serialOutput(fellSci1, &chips->sci1);
}

int32_t fell_target_isirq(vPlatform* record)
{
    FellDevices* chips = fellDevices(record);
    uint16_t vector;
    if (isCrgHCS12irq(&chips->crg, &vector) || isSciHCS12irq(&chips->sci0) || isSciHCS12irq(&chips->sci1))
        return 1;
    return IsVudazPendingIrq();
}

int32_t fell_target_doirq(vPlatform* record)
{
    CpuHcs12& c = *cpuHcs12State(record);
    if (c.ccr & hcs12::ccI)
        return 0;
    FellDevices* chips = fellDevices(record);
    uint16_t vector = 0;
    // The order of the tests is the priority: CRG, SCI0, SCI1, then the device windows. The CRG
    // supplies its own vector; the others get fixed ones.
    if (!isCrgHCS12irq(&chips->crg, &vector)) {
        if (isSciHCS12irq(&chips->sci0))
            vector = 0xFFD6;
        else if (isSciHCS12irq(&chips->sci1))
            vector = 0xFFD4;
        else if (IsVudazPendingIrq())
            vector = 0xFFF2;
        else
            return 0;
    }
    // WAI or STOP has already stacked the registers, so a second push would leave an extra frame.
    // The flag is used up here and the next interrupt pushes again.
    if (c.irq_stacked)
        c.irq_stacked = 0;
    else
        hcs12_push_all(c, static_cast<uint16_t>(c.pc));
    c.ccr |= hcs12::ccI;
    uint8_t high, low;
    read8(record, vector, &high);
    read8(record, vector + 1u, &low);
    c.pc = static_cast<uint32_t>(high) << 8 | low;
    return 1;
}
