// The Holm board.
#include "holm.h"

#include "cpu6809.h"
#include "vp_boardmaps.h"
#include "vudaz_bus.h"

#include <cstring>

namespace {

// Kind masks of the board's connection points on the device bus.
constexpr VudazKindMask kindSerial = vudazKindSerial;
constexpr VudazKindMask kindKeyboard = vudazKindKeyboard;
// The display shares PIA 1's address with the keyboard, so the kind mask is what separates the two
// in a lookup.
constexpr VudazKindMask kindDisplay = vudazKindDisplay;
// The half selects the PIA port, A for port 0 and B for port 1, and the direction is part of the
// mask too. One PIA address can thus hold separate input and output devices on both halves.
constexpr VudazKindMask inputA = vudazHalfA | vudazKindInput;
constexpr VudazKindMask inputB = vudazHalfB | vudazKindInput;
constexpr VudazKindMask outputA = vudazHalfA | vudazKindOutput;
constexpr VudazKindMask outputB = vudazHalfB | vudazKindOutput;

// The chip register an I/O address decodes to.
enum class Chip { none, ptm, acia1, acia2, pia1, pia2 };

// Turns an address into a chip and a register number counted from the chip's base; 0xE04A gives
// pia1 with register 2. The ranges do not overlap, so their order has no effect. When nothing
// matches, reg is left untouched, and callers must look at the result before using it.
Chip decode(uint64_t address, uint32_t* reg)
{
    if (address >= holmPtm && address < holmPtm + 8) {
        *reg = static_cast<uint32_t>(address - holmPtm);
        return Chip::ptm;
    }
    if (address >= holmAcia2 && address < holmAcia2 + 2) {
        *reg = static_cast<uint32_t>(address - holmAcia2);
        return Chip::acia2;
    }
    if (address >= holmAcia1 && address < holmAcia1 + 2) {
        *reg = static_cast<uint32_t>(address - holmAcia1);
        return Chip::acia1;
    }
    if (address >= holmPia1 && address < holmPia1 + 4) {
        *reg = static_cast<uint32_t>(address - holmPia1);
        return Chip::pia1;
    }
    if (address >= holmPia2 && address < holmPia2 + 4) {
        *reg = static_cast<uint32_t>(address - holmPia2);
        return Chip::pia2;
    }
    return Chip::none;
}

// A key from a serial device: into the ACIA (lost when it has had no master
// reset), then acknowledged to the device with a 0.
void serialInput(uint64_t address, Acia6850* acia)
{
    const SimHandle handle = HasConnection(address, kindSerial);
    uint8_t value;
    // The acknowledgement goes out only after a byte was really delivered, and through the same
    // handle it came from.
    if (handle && InputSim(handle, 0, 1, &value)) {
        inputAcia6850(value, acia);
        OutputSim(handle, 0, 0, 1);
    }
}

// The offset selects the byte in the device window and port selects the PIA side; they are
// separate because a device's layout need not follow the PIA's. Nothing reaches the PIA unless the
// device reports a byte.
void portInput(uint64_t address, VudazKindMask kind, int32_t offset, Pia6821* pia, uint32_t port)
{
    const SimHandle handle = HasConnection(address, kind);
    uint8_t value;
    if (handle && InputSim(handle, offset, 1, &value))
        inputPia6821(value, port, pia);
}

void serialOutput(uint64_t address, Acia6850* acia)
{
    const SimHandle handle = HasConnection(address, kindSerial);
    uint8_t value;
    // Testing the handle first keeps the ACIA from being asked for a byte that no device would
    // receive.
    if (handle && outputAcia6850(&value, acia))
        OutputSim(handle, value, 0, 1);
}

// Takes a handle instead of an address because the display is found at one PIA's address while its
// data comes from the other PIA.
void portOutput(SimHandle handle, int32_t offset, Pia6821* pia, uint32_t port)
{
    uint8_t value;
    if (handle && outputPia6821(&value, port, pia))
        OutputSim(handle, value, offset, 1);
}

} // namespace

vPlatform* holm_allocate_platform(vPlatform* record)
{
    record->type = vpTypeHolm;
    record->platform_type = vpTypeHolm;
    std::strcpy(record->name, "HOLM");
    record->clock_hz = 1000000.0;
    record->big_endian = 1;

    // The CPU and device areas must exist before the name is copied and before a slot that uses
    // them is called.
    Cpu6809* cpu = vpCpuCreate<Cpu6809>(record);
    std::strcpy(cpu->cpu_name, "Motorola MC6809");
    vpDevicesCreate<HolmDevices>(record);

    record->restart = holm_target_restart;
    record->reset = holm_target_reset;
    // The slot holds the board's own wrapper, not cpu6809_Execute; installing the core directly
    // would stop the PTM from counting.
    record->Instruction = holm_target_instruction;
    record->Decode = cpu6809_Decode;
    record->read = holm_target_read;
    record->write = holm_target_write;
    record->regread = cpu6809_regread;
    record->regwrite = cpu6809_regwrite;
    record->preinstruction = holm_target_preinstruction;
    record->postinstruction = holm_target_postinstruction;
    record->isirq = holm_target_isirq;
    record->doirq = holm_target_doirq;
    // The two device operations do nothing while no device is linked.
    record->device_links = &vudazUsedBound;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeHolm);
}

void holm_target_reset(vPlatform* record)
{
    HolmDevices* chips = holmDevices(record);
    // The chips are reset here without touching the CPU registers other than the PC, which is
    // loaded last. The remaining registers are set up in holm_target_restart.
    resetPtm6840(&chips->ptm);
    resetAcia6850(&chips->acia1);
    resetAcia6850(&chips->acia2);
    resetPia6821(&chips->pia1);
    resetPia6821(&chips->pia2);

    uint8_t high, low;
    // The vector is read high byte first: 0xF0 at 0xFFFE and 0x00 at 0xFFFF give 0xF000.
    read8(record, 0xFFFE, &high);
    read8(record, 0xFFFF, &low);
    cpu6809State(record)->pc = static_cast<uint64_t>(high) << 8 | low;
}

int32_t holm_target_instruction(vPlatform* record)
{
    // The timer moves before the core runs, so an instruction that reads the PTM sees a count that
    // already includes its own step.
    tickPtm6840(&holmDevices(record)->ptm);
    return cpu6809_Execute(record);
}

void holm_target_restart(vPlatform* record)
{
    // The reset comes first because the assignments below replace its results, including the PC it
    // read from the vector.
    holm_target_reset(record);
    Cpu6809* cpu = cpu6809State(record);
    cpu->y = 0;
    cpu->cc = 0x50; // F and I set
    cpu->dp = 0;
    cpu->u = 0;
    cpu->s = 0x0100;
    cpu->x = 0;
    cpu->pc = record->entry;
    // Both serial ports are ready for a fresh run.
    HolmDevices* chips = holmDevices(record);
    // Writing 3 to register 0 is the ACIA's master reset. Without it, keys arriving through
    // serialInput would be lost until the program did the same.
    writeAcia6850(3, 0, &chips->acia1);
    writeAcia6850(3, 0, &chips->acia2);
}

void holm_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    // A zero length returns before decoding, so no chip register is touched.
    if (!length)
        return;
    HolmDevices* chips = holmDevices(record);
    uint32_t reg = 0;
    // One register is read per call, chosen by the start address. An address that belongs to no
    // chip leaves the buffer as the caller passed it.
    switch (decode(address, &reg)) {
    case Chip::ptm: readPtm6840(buffer, reg, &chips->ptm); break;
    case Chip::acia1: readAcia6850(buffer, reg, &chips->acia1); break;
    case Chip::acia2: readAcia6850(buffer, reg, &chips->acia2); break;
    case Chip::pia1: readPia6821(buffer, reg, &chips->pia1); break;
    case Chip::pia2: readPia6821(buffer, reg, &chips->pia2); break;
    case Chip::none: break;
    }
}

void holm_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (!length)
        return;
    HolmDevices* chips = holmDevices(record);
    uint32_t reg = 0;
    // The first byte of the buffer is what the register receives. A write that decodes to no chip
    // is dropped.
    switch (decode(address, &reg)) {
    case Chip::ptm: writePtm6840(buffer[0], reg, &chips->ptm); break;
    case Chip::acia1: writeAcia6850(buffer[0], reg, &chips->acia1); break;
    case Chip::acia2: writeAcia6850(buffer[0], reg, &chips->acia2); break;
    case Chip::pia1: writePia6821(buffer[0], reg, &chips->pia1); break;
    case Chip::pia2: writePia6821(buffer[0], reg, &chips->pia2); break;
    case Chip::none: break;
    }
}

void holm_target_preinstruction(vPlatform* record)
{
    if (!vudazAnyLink()) // nothing connected: every lookup below would miss
        return;
    HolmDevices* chips = holmDevices(record);
    serialInput(holmAcia2, &chips->acia2);
    serialInput(holmAcia1, &chips->acia1);
    // The keyboard delivers its data at window offset 1 into port 1 of PIA 1, the same port that
    // an input device on half B feeds.
    portInput(holmPia1, kindKeyboard, 1, &chips->pia1, 1);
    portInput(holmPia1, inputA, 0, &chips->pia1, 0);
    portInput(holmPia1, inputB, 1, &chips->pia1, 1);
    portInput(holmPia2, inputA, 0, &chips->pia2, 0);
    portInput(holmPia2, inputB, 1, &chips->pia2, 1);
}

void holm_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    HolmDevices* chips = holmDevices(record);
    serialOutput(holmAcia1, &chips->acia1);
    serialOutput(holmAcia2, &chips->acia2);
    // This is the other direction of the keyboard link: port 0 of PIA 1 drives window offset 0,
    // while the key data comes in on port 1.
    portOutput(HasConnection(holmPia1, kindKeyboard), 0, &chips->pia1, 0);
    portOutput(HasConnection(holmPia1, outputA), 0, &chips->pia1, 0);
    portOutput(HasConnection(holmPia1, outputB), 1, &chips->pia1, 1);
    portOutput(HasConnection(holmPia2, outputA), 0, &chips->pia2, 0);
    portOutput(HasConnection(holmPia2, outputB), 1, &chips->pia2, 1);
    // The display module is connected at PIA 1's address but driven by PIA 2.
    const SimHandle display = HasConnection(holmPia1, kindDisplay);
    // The two display bytes come from the two ports of PIA 2: port 0 goes to offset 0 and port 1
    // to offset 1. With no display connected the handle is 0 and both calls do nothing.
    portOutput(display, 0, &chips->pia2, 0);
    portOutput(display, 1, &chips->pia2, 1);
}

// Reports no request whatever state the PTM, ACIAs and PIAs are in, and the doirq slot accordingly
// has nothing to do.
int32_t holm_target_isirq(vPlatform*) { return 0; }

void holm_target_doirq(vPlatform*) {}
