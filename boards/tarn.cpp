// The Tarn board.
#include "tarn.h"

#include "cpuhc11.h"
#include "vp_boardmaps.h"
#include "vudaz_bus.h"

#include <cstring>

namespace {

// The keyboard and display module ports: first register address and kind.
struct ModulePort {
    uint32_t base;
    VudazKindMask kind;
};

// The module port that serves the address, or none.
const ModulePort* modulePort(uint64_t address)
{
    // Each port covers two addresses, so 0x1C02 and 0x1C03 both find the Robin display entry and
    // 0x1C04 finds none. The ranges do not overlap, so the order of the entries does not matter.
    static const ModulePort ports[] = {
        {tarnRobinKeyboard, vudazKindKeyboard},
        {tarnRobinDisplay, vudazKindDisplay},
        {tarnHeronKeyboard, vudazKindKeyboard},
        {tarnHeronDisplay, vudazKindDisplay},
    };
    for (const ModulePort& port : ports) {
        if (address >= port.base && address < port.base + 2)
            return &port;
    }
    // Callers use null to let an address that no module port covers pass without effect.
    return nullptr;
}

} // namespace

vPlatform* tarn_allocate_platform(vPlatform* record)
{
    record->type = vpTypeTarn;
    record->platform_type = vpTypeTarn;
    std::strcpy(record->name, "TARN");
    record->clock_hz = 1000000.0;
    record->big_endian = 1;

    // Both states must exist before a reset or restart, because those functions write straight
    // into the CPU and device structures.
    vpCpuCreate<CpuHC11>(record);
    vpDevicesCreate<TarnDevices>(record);

    record->restart = tarn_target_restart;
    record->reset = tarn_target_reset;
    record->Instruction = cpuHC11_Instruction;
    record->Decode = cpuHC11_Decode;
    record->read = tarn_target_read;
    record->write = tarn_target_write;
    record->regread = cpuHC11_regread;
    record->regwrite = cpuHC11_regwrite;
    record->preinstruction = tarn_target_preinstruction;
    record->postinstruction = tarn_target_postinstruction;
    record->isirq = tarn_target_isirq;
    record->doirq = tarn_target_doirq;
    // Both device operations only move bytes to and from device windows.
    record->device_links = &vudazUsedBound;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeTarn);
}

void tarn_target_reset(vPlatform* record)
{
    record->regwrite(record, 7, 0x50);
    SciHC11* sci = &tarnDevices(record)->sci;
    startSciHC11(sci);
    resetSciHC11(sci);
    uint8_t high, low;
    read8(record, 0xFFFE, &high);
    read8(record, 0xFFFF, &low);
    // The vector is stored high byte first: 0x20 at 0xFFFE and 0x00 at 0xFFFF give 0x2000.
    cpuHC11State(record)->PC = static_cast<uint32_t>(high) << 8 | low;
}

void tarn_target_restart(vPlatform* record)
{
    // The reset has to come first, since it loads PC from the vector and would otherwise overwrite
    // the fixed start address set below.
    tarn_target_reset(record);
    CpuHC11* cpu = cpuHC11State(record);
    cpu->PC = 0x2000;
    cpu->SP = 0x3FFF;
    cpu->X = 0;
    cpu->Y = 0;
    cpu->A = 0;
    cpu->B = 0;
}

void tarn_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    // A refused length leaves the buffer untouched, and so does an address that none of the
    // branches below claims.
    if (length == 0 || length > 2)
        return;
    TarnDevices* board = tarnDevices(record);
    // The program sees the copy fetched before the instruction, not the device itself.
    if (address == tarnInputLatch) {
        buffer[0] = board->input_latch;
    } else if (address >= tarnSci && address < tarnSci + 5) {
        // The five registers become offsets 0 to 4; 0x102F, the last one, gives 4.
        readSciHC11(buffer, static_cast<uint32_t>(address - tarnSci), &board->sci);
    } else if (const ModulePort* port = modulePort(address)) {
        // The connection is looked up by the port's base, not by the accessed address: an access
        // to 0x1C03 looks up 0x1C02 and passes offset 1. With no device connected the buffer stays
        // as it was.
        const SimHandle handle = HasConnection(port->base, port->kind);
        if (handle)
            InputSim(handle, static_cast<int32_t>(address - port->base), 1, buffer);
    }
}

void tarn_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (length == 0 || length > 2)
        return;
    TarnDevices* board = tarnDevices(record);
    if (address == tarnOutputLatch) {
        // The byte is only stored here; the post-instruction hook passes it to the device.
        board->output_latch = buffer[0];
    } else if (address >= tarnSci && address < tarnSci + 5) {
        writeSciHC11(buffer[0], static_cast<uint32_t>(address - tarnSci), &board->sci);
    } else if (const ModulePort* port = modulePort(address)) {
        // Module writes reach the device during the instruction itself, unlike the output latch
        // and the SCI, which wait for the post-instruction hook.
        const SimHandle handle = HasConnection(port->base, port->kind);
        if (handle)
            OutputSim(handle, buffer[0], static_cast<int32_t>(address - port->base), 1);
    }
}

void tarn_target_preinstruction(vPlatform* record)
{
    if (!vudazAnyLink()) // nothing connected: every lookup below would miss
        return;
    TarnDevices* board = tarnDevices(record);
    // Refreshing the latch here lets the coming instruction read the current input. Without an
    // input device the latch keeps its last value.
    if (const SimHandle input = HasConnection(tarnInputLatch, vudazKindInput))
        InputSim(input, 0, 1, &board->input_latch);
    if (const SimHandle serial = HasConnection(tarnSci, vudazKindSerial)) {
        uint8_t value;
        // The byte is used only when the device reports one; otherwise value is unset and the SCI
        // is not touched.
        if (InputSim(serial, 0, 1, &value)) {
            inputSciHC11(value, &board->sci);
            OutputSim(serial, 0, 0, 1); // the device's byte has been taken
        }
    }
}

void tarn_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    TarnDevices* board = tarnDevices(record);
    // The latch is sent after each instruction while a device is connected, changed or not, so a
    // device connected late still receives the current value.
    if (const SimHandle output = HasConnection(tarnOutputLatch, vudazKindOutput))
        OutputSim(output, board->output_latch, 0, 1);
    if (const SimHandle serial = HasConnection(tarnSci, vudazKindSerial)) {
        uint8_t value;
        // The SCI is asked for its byte only once a serial device has been found, so a byte is not
        // taken out with nowhere to go.
        if (outputSciHC11(&value, &board->sci))
            OutputSim(serial, value, 0, 1);
    }
}

// No interrupt is ever requested, which is why the handler below has nothing to do.
int32_t tarn_target_isirq(vPlatform*) { return 0; }

void tarn_target_doirq(vPlatform*) {}
