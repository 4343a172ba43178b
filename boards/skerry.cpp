// The Skerry board.
#include "skerry.h"

#include "cpu68k.h"
#include "vp_boardmaps.h"
#include "vudaz_bus.h"

#include <cstring>

namespace {

// Builds the board's record, starts its CPU and chips, and routes I/O accesses to two PITs, a
// DUART and two sets of keyboard and display modules. An access is first checked for alignment,
// then decoded into a window and register number, and ends in a chip call or a device transfer.
// Around an instruction, connected devices feed bytes into the chips beforehand and collect output
// afterwards. The chips live in the record's devices area, so skerry_allocate_platform must run
// before the other functions, and restart builds on the state that reset leaves.
constexpr VudazKindMask kindSerialIn = vudazKindSerial | vudazKindInput;   // 5
constexpr VudazKindMask kindSerialOut = vudazKindSerial | vudazKindOutput; // 6

// The two PIT and the DUART windows end in chips held by the record; the four module windows end
// in a device looked up on the bus.
enum class Window { none, pit1, pit2, duart, robinKeyboard, robinDisplay, heronKeyboard, heronDisplay };

// The chips sit on odd addresses: register = (address - base) / 2, so an
// even address reaches the register below it.
Window decode(uint64_t address, int32_t* reg)
{
    struct Row {
        uint64_t first, last, base;
        Window window;
    };
    // The bounds are inclusive and begin and end on odd addresses. For the first PIT they lie 0x3E
    // bytes apart, and at two bytes a register that makes 32 registers; the DUART's 0x1E bytes
    // make 16. Addresses between windows, such as 0x402004, match no row.
    static const Row rows[] = {
        {0x3E0001, 0x3E003F, skerryPit1, Window::pit1},
        {0x3E0401, 0x3E043F, skerryPit2, Window::pit2},
        {0x3E0801, 0x3E081F, skerryDuart, Window::duart},
        {0x402001, 0x402003, skerryRobinKeyboard, Window::robinKeyboard},
        {0x402005, 0x402007, skerryRobinDisplay, Window::robinDisplay},
        {0x413801, 0x413803, skerryHeronKeyboard, Window::heronKeyboard},
        {0x413805, 0x413807, skerryHeronDisplay, Window::heronDisplay},
    };
    for (const Row& row : rows) {
        if (address >= row.first && address <= row.last) {
            *reg = static_cast<int32_t>((address - row.base) / 2);
            return row.window;
        }
    }
    return Window::none;
}

// Looks the module up at its window base, so both of its registers share one connection. A result
// of 0 stands for a window that is no module as well as for a module that is not connected.
SimHandle moduleHandle(Window window)
{
    switch (window) {
    case Window::robinKeyboard: return HasConnection(skerryRobinKeyboard, vudazKindKeyboard);
    case Window::robinDisplay: return HasConnection(skerryRobinDisplay, vudazKindDisplay);
    case Window::heronKeyboard: return HasConnection(skerryHeronKeyboard, vudazKindKeyboard);
    case Window::heronDisplay: return HasConnection(skerryHeronDisplay, vudazKindDisplay);
    default: return 0;
    }
}

Pit68230* pitOf(SkerryDevices* chips, Window window)
{
    // Whatever is not pit1 yields the second PIT, so callers must have established that the window
    // is one of the two.
    return window == Window::pit1 ? &chips->pit1 : &chips->pit2;
}

// The halves are separate devices: half A feeds PIT port 0 and half B port 1, and both are read at
// their own offset 0. A missing device on one half does not keep the other from being served.
void portInput(uint32_t base, Pit68230* pit)
{
    uint8_t value;
    SimHandle handle = HasConnection(base, vudazHalfA | vudazKindInput);
    if (handle && InputSim(handle, 0, 1, &value))
        inputPit68230(value, 0, pit);
    handle = HasConnection(base, vudazHalfB | vudazKindInput);
    if (handle && InputSim(handle, 0, 1, &value))
        inputPit68230(value, 1, pit);
}

void portOutput(uint32_t base, Pit68230* pit)
{
    uint8_t value;
    SimHandle handle = HasConnection(base, vudazHalfA | vudazKindOutput);
    // The PIT is asked for a byte only when a device is connected to that half, and value is sent
    // only if the PIT supplied one.
    if (handle && outputPit68230(&value, 0, pit))
        OutputSim(handle, value, 0, 1);
    handle = HasConnection(base, vudazHalfB | vudazKindOutput);
    if (handle && outputPit68230(&value, 1, pit))
        OutputSim(handle, value, 0, 1);
}

} // namespace

vPlatform* skerry_allocate_platform(vPlatform* record)
{
    record->type = vpTypeSkerry;
    record->platform_type = vpTypeSkerry;
    std::strcpy(record->name, "SKERRY");
    record->clock_hz = 8000000.0;
    record->big_endian = 1;

    Cpu68k* cpu = vpCpuCreate<Cpu68k>(record);
    std::strcpy(cpu->cpu_name, "Motorola MC68000");
    // Selects the plain 68000 rather than the CPU32; skerry_target_reset sets it again.
    cpu->cpu32 = 0;
    vpDevicesCreate<SkerryDevices>(record);

    record->restart = skerry_target_restart;
    record->reset = skerry_target_reset;
    record->Instruction = skerry_Instruction;
    record->Decode = skerry_Decode;
    record->read = skerry_target_read;
    record->write = skerry_target_write;
    record->regread = cpu68k_regread;
    record->regwrite = cpu68k_regwrite;
    record->preinstruction = skerry_target_preinstruction;
    record->postinstruction = skerry_target_postinstruction;
    record->isirq = skerry_target_isirq;
    record->doirq = skerry_target_doirq;

    // The map is shared with the IDE's record of the board.
    return vpAddBoardMap(record, vpTypeSkerry);
}

void skerry_target_reset(vPlatform* record)
{
    Cpu68k* cpu = cpu68kState(record);
    cpu->cpu32 = 0;
    uint32_t value;
    // The first two long words of the ROM are the initial stack pointer and the initial PC. They
    // are read from the ROM's own base, not from address 0, where a 68000 would fetch them.
    simread(record, skerryRomBase, &value, 4);
    cpu->a[7] = value;
    simread(record, skerryRomBase + 4, &value, 4);
    cpu->pc = value;
    SkerryDevices* chips = skerryDevices(record);
    chips->duart.mode = 1;
    cpu->usp = 0;
    // Copies the stack pointer just read from the ROM, so it has to come after that read.
    cpu->ssp = cpu->a[7];
    cpu->sr = 0x2700;
    resetDuart68681(&chips->duart);
    resetPit68230(&chips->pit1);
    resetPit68230(&chips->pit2);
}

void skerry_target_restart(vPlatform* record)
{
    skerry_target_reset(record);
    Cpu68k* cpu = cpu68kState(record);
    // Clears the stack pointer that the reset loaded as well. The register writes below must
    // therefore stay after this loop, or it could undo them.
    for (int i = 0; i < 8; ++i) {
        cpu->d[i] = 0;
        cpu->a[i] = 0;
    }
    // An entry of 0 counts as not given and is replaced by 0x4000. The write goes through the
    // record's regwrite slot, so the numbers 17 and 18 follow that function's numbering.
    record->regwrite(record, 17, record->entry ? record->entry : 0x4000);
    record->regwrite(record, 18, 0x4000);
    // Channel A ready to send and receive: 8 bits, no parity, 1 stop bit.
    Duart68681* duart = &skerryDevices(record)->duart;
    // Both mode registers share register 0: the first write after a reset reaches mode register 1
    // and moves the pointer on, so the next reaches mode register 2. Swapping the two writes would
    // load each value into the wrong register.
    writeDuart68681(0x13, 0, duart);
    writeDuart68681(0x07, 0, duart);
    // The upper half of the byte selects the receiver clock and the lower half the transmitter
    // clock; the code 0xB is 9600 baud for both.
    writeDuart68681(0xBB, 1, duart);
    // Bit 0 enables the receiver and bit 2 the transmitter, done last so that the channel starts
    // with its format and speed already set.
    writeDuart68681(0x05, 2, duart);
}

void skerry_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (!length)
        return;
    // Word and long accesses must start on an even address; otherwise vector 3, the address error,
    // is raised before a chip is touched. Byte accesses to odd addresses pass, as the chip
    // registers need them.
    if (length > 1 && (address & 1)) {
        exception_m68k(record, 3);
        return;
    }
    SkerryDevices* chips = skerryDevices(record);
    int32_t reg = 0;
    const Window window = decode(address, &reg);
    switch (window) {
    case Window::none: return;
    case Window::pit1:
    case Window::pit2: readPit68230(buffer, reg, pitOf(chips, window)); return;
    case Window::duart: readDuart68681(buffer, reg, &chips->duart); return;
    default:
        // The register number from decode is the offset in the module's window. With no module
        // connected the buffer is left unchanged.
        if (const SimHandle handle = moduleHandle(window))
            InputSim(handle, reg, 1, buffer);
        return;
    }
}

void skerry_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer)
{
    if (!length)
        return;
    // The same check as for reads comes before decoding, so a misaligned write raises the
    // exception even where no window is mapped.
    if (length > 1 && (address & 1)) {
        exception_m68k(record, 3);
        return;
    }
    SkerryDevices* chips = skerryDevices(record);
    int32_t reg = 0;
    const Window window = decode(address, &reg);
    switch (window) {
    case Window::none: return;
    case Window::pit1:
    case Window::pit2: writePit68230(buffer[0], reg, pitOf(chips, window)); return;
    case Window::duart: writeDuart68681(buffer[0], reg, &chips->duart); return;
    default:
        if (const SimHandle handle = moduleHandle(window))
            OutputSim(handle, buffer[0], reg, 1);
        return;
    }
}

void skerry_target_preinstruction(vPlatform* record)
{
    if (!vudazAnyLink()) // nothing connected: every lookup below would miss
        return;
    SkerryDevices* chips = skerryDevices(record);
    // One serial device serves both channels: offset 0 belongs to channel A and offset 1 to
    // channel B. A received byte is acknowledged by writing 0 back to the offset it came from, and
    // a channel with nothing waiting is skipped.
    if (const SimHandle serial = HasConnection(skerryDuart, kindSerialIn)) {
        uint8_t value;
        if (InputSim(serial, 0, 1, &value)) {
            inputDuart68681(value, 0, &chips->duart);
            OutputSim(serial, 0, 0, 1);
        }
        if (InputSim(serial, 1, 1, &value)) {
            inputDuart68681(value, 1, &chips->duart);
            OutputSim(serial, 0, 1, 1);
        }
    }
    portInput(skerryPit1, &chips->pit1);
    portInput(skerryPit2, &chips->pit2);
}

void skerry_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    SkerryDevices* chips = skerryDevices(record);
    // Output is looked up with its own kind mask, separately from input, and the offset again
    // selects the channel. A channel that supplies no byte causes no transfer.
    if (const SimHandle serial = HasConnection(skerryDuart, kindSerialOut)) {
        uint8_t value;
        if (outputDuart68681(&value, 0, &chips->duart))
            OutputSim(serial, value, 0, 1);
        if (outputDuart68681(&value, 1, &chips->duart))
            OutputSim(serial, value, 1, 1);
    }
    portOutput(skerryPit1, &chips->pit1);
    portOutput(skerryPit2, &chips->pit2);
}

// Reports no request regardless of the PIT and DUART state, and the empty doirq slot matches that.
int32_t skerry_target_isirq(vPlatform*) { return 0; }

void skerry_target_doirq(vPlatform*) {}
