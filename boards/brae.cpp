// The Brae board.
#include "brae.h"

#include "cpu68k.h"
#include "vp_boardmaps.h"
#include "vudaz_bus.h"

#include <cstring>

namespace {

// Finds the device window behind an address in the I/O area. Each row covers two bytes, so 0x81003
// matches the row at 0x81002 and gives *reg = 1. Without a matching row it returns 0 and leaves
// *reg alone.
SimHandle moduleHandle(uint64_t address, int32_t* reg)
{
    struct Row {
        uint32_t base;
        VudazKindMask kind;
    };
    static const Row rows[] = {
        {braeRobinKeyboard, vudazKindKeyboard},
        {braeRobinDisplay, vudazKindDisplay},
        {braeHeronKeyboard, vudazKindKeyboard},
        {braeHeronDisplay, vudazKindDisplay},
    };
    for (const Row& row : rows) {
        if (address >= row.base && address < row.base + 2) {
            *reg = static_cast<int32_t>(address - row.base);
            return HasConnection(row.base, row.kind);
        }
    }
    return 0;
}

// Common body of the board's read and write. The ranges relative to MBAR are tried first, then the
// keyboard and display modules. An address that none of them claims leaves the buffer unchanged on
// a read and has no effect on a write.
void access(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer, bool read)
{
    if (!length)
        return;
    // An access longer than a byte at an odd address raises the address error, vector 3, before
    // any chip sees it. Single bytes may go anywhere.
    if (length > 1 && (address & 1)) {
        exception_m68k(record, 3);
        return;
    }
    BraeDevices* chips = braeDevices(record);
    const uint32_t mbar = cpu68kState(record)->mbar;
    // Chip registers are decoded by distance from MBAR: with MBAR at 0xFFFFF000, address
    // 0xFFFFF711 gives 0x711, which is register 0x11 of the serial module.
    const uint64_t offset = address - mbar;
    const int32_t width = static_cast<int32_t>(length);
    if (address >= mbar && offset <= (read ? 0x05E : 0x05B)) {
        if (read)
            readSim40(buffer, static_cast<uint32_t>(offset), &chips->sim, width);
        else
            writeSim40(buffer[0], static_cast<uint32_t>(offset), &chips->sim, width);
        return;
    }
    if (address >= mbar && offset >= 0x700 && offset <= 0x721) {
        if (read)
            readDuart68681(buffer, static_cast<int32_t>(offset - 0x700), &chips->serial);
        else
            writeDuart68681(buffer[0], static_cast<int32_t>(offset - 0x700), &chips->serial);
        return;
    }
    if (address >= mbar && offset >= 0x780 && offset <= 0x7BF) {
        if (read) // DMA channels: not modelled, read as all ones
            buffer[0] = 0xFF;
        return;
    }
    int32_t reg = 0;
    if (const SimHandle handle = moduleHandle(address, &reg)) {
        if (read)
            InputSim(handle, reg, 1, buffer);
        else
            OutputSim(handle, buffer[0], reg, 1);
    }
}

} // namespace

vPlatform* brae_allocate_platform(vPlatform* record)
{
    record->type = vpTypeBrae;
    record->platform_type = vpTypeBrae;
    std::strcpy(record->name, "BRAE");
    record->clock_hz = 25000000.0;
    record->big_endian = 1;

    Cpu68k* cpu = vpCpuCreate<Cpu68k>(record);
    std::strcpy(cpu->cpu_name, "Motorola CPU32");
    cpu->cpu32 = 1;
    // MBAR is set here as well as in the reset, so module addresses decode even before the first
    // reset.
    cpu->mbar = braeModuleBase;
    vpDevicesCreate<BraeDevices>(record);

    // Restart calls regwrite through the record, so these slots must be filled before it runs.
    record->restart = brae_target_restart;
    record->reset = brae_target_reset;
    record->Instruction = brae_Instruction;
    record->Decode = brae_Decode;
    record->read = brae_target_read;
    record->write = brae_target_write;
    record->regread = cpu32_regread;
    record->regwrite = cpu32_regwrite;
    record->preinstruction = brae_target_preinstruction;
    record->postinstruction = brae_target_postinstruction;
    record->isirq = brae_target_isirq;
    record->doirq = brae_target_doirq;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeBrae);
}

// Puts the chips and core in their reset state, then loads A7 and PC from the first two longwords
// at braeResetVectors.
void brae_target_reset(vPlatform* record)
{
    Cpu68k* cpu = cpu68kState(record);
    BraeDevices* chips = braeDevices(record);
    cpu->cpu32 = 1;
    resetSim40(&chips->sim);
    chips->serial.mode = 2;
    resetDuart68681(&chips->serial);
    cpu->sfc = cpu->dfc = cpu->vbr = 0;
    // Supervisor mode with the interrupt mask at level 7.
    cpu->sr = 0x2700;
    uint32_t value;
    simread(record, braeResetVectors, &value, 4);
    cpu->a[7] = value;
    simread(record, braeResetVectors + 4, &value, 4);
    cpu->pc = value;
    cpu->usp = 0;
    cpu->mbar = braeModuleBase;
    // Copied last, because A7 holds the initial stack pointer only after the vector has been read.
    cpu->ssp = cpu->a[7];
}

// Prepares a loaded program to run. The reset comes first because it also sets PC from the flash
// vectors, which the program's own start address must then replace.
void brae_target_restart(vPlatform* record)
{
    brae_target_reset(record);
    Cpu68k* cpu = cpu68kState(record);
    for (int i = 0; i < 8; ++i)
        cpu->d[i] = 0;
    for (int i = 0; i < 7; ++i)
        cpu->a[i] = 0;
    // An entry of 0 counts as none given, and the program then starts at 0x4000.
    record->regwrite(record, 17, record->entry ? record->entry : 0x4000);
    record->regwrite(record, 18, 0x4000);
    cpu->mbar = braeModuleBase;
    Sim40* sim = &braeDevices(record)->sim;
    sim->portb.ddr = 0xFF; // port B: all pins port outputs
    sim->portb.ppar = 0;
    sim->porta.ddr = 0; // port A: all inputs
    // Serial channel A ready: 8 bits, no parity, 1 stop bit, both directions.
    static const struct {
        uint32_t address;
        uint8_t value;
    } setup[] = {
        {0xFFFFF700, 0x00}, {0xFFFFF701, 0x00}, {0xFFFFF712, 0x20}, {0xFFFFF712, 0x30}, {0xFFFFF710, 0x13},
        {0xFFFFF720, 0x07}, {0xFFFFF711, 0xBB}, {0xFFFFF714, 0x00}, {0xFFFFF712, 0x45},
    };
    // These writes take the same path as a program's and are decoded against MBAR, so MBAR must
    // already be back at braeModuleBase or they would miss the serial module. Table order is kept:
    // the final command enables the receiver and transmitter after mode and clock are set.
    for (const auto& step : setup) {
        uint8_t byte = step.value;
        brae_target_write(record, step.address, 1, &byte);
    }
}

void brae_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    access(record, address, length, buffer, true);
}

void brae_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    access(record, address, length, buffer, false);
}

// Moves waiting input from linked device windows into port A and serial channel A. The port's
// connection point follows MBAR, while the serial one is looked up at a fixed address. With no
// window linked it returns at once.
void brae_target_preinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    BraeDevices* chips = braeDevices(record);
    const uint32_t mbar = cpu68kState(record)->mbar;
    uint8_t value;
    if (const SimHandle port = HasConnection(mbar + 0x11, vudazKindInput)) {
        if (InputSim(port, 0, 1, &value))
            inputSim40PortA(value, &chips->sim.porta);
    }
    if (const SimHandle serial = HasConnection(0xFFFFF700, vudazKindSerial)) {
        if (InputSim(serial, 0, 1, &value)) {
            inputDuart68681(value, 0, &chips->serial);
            // A zero goes back only after a byte was taken, as the Cairn board does to acknowledge
            // console input.
            OutputSim(serial, 0, 0, 1);
        }
    }
}

// Counterpart of the pre-instruction step: passes port B and serial output to the linked windows.
void brae_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    BraeDevices* chips = braeDevices(record);
    const uint32_t mbar = cpu68kState(record)->mbar;
    uint8_t value;
    if (const SimHandle port = HasConnection(mbar + 0x19, vudazKindOutput)) {
        // The value is sent only when the chip reports output, since it is otherwise not set here.
        if (outputSim40PortB(&value, &chips->sim.portb))
            OutputSim(port, value, 0, 1);
    }
    if (const SimHandle serial = HasConnection(0xFFFFF700, vudazKindSerial)) {
        if (outputDuart68681(&value, 0, &chips->serial))
            OutputSim(serial, value, 0, 1);
    }
}

// Reports no pending interrupt whatever state the chips are in, which matches the empty doirq
// below.
int32_t brae_target_isirq(vPlatform*) { return 0; }

void brae_target_doirq(vPlatform*) {}
