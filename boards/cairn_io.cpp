// The Cairn board's I/O: address decoding of the peripheral and system
// regions, the moves between the chips and the device windows around every
// instruction, the EXTI wiring of port E and the timers' advance.
#include "cairn.h"

#include <cstring>

namespace {

// Kind masks of the board's connection points on the device bus.
constexpr VudazKindMask lowInput = vudazHalfA | vudazKindInput;
constexpr VudazKindMask highInput = vudazHalfB | vudazKindInput;
constexpr VudazKindMask lowOutput = vudazHalfA | vudazKindOutput;
constexpr VudazKindMask highOutput = vudazHalfB | vudazKindOutput;
constexpr VudazKindMask serialIn = vudazKindSerial | vudazKindInput;
constexpr VudazKindMask serialOut = vudazKindSerial | vudazKindOutput;

// Interrupt numbers of the peripherals.
enum : int32_t {
    irqTim2 = 28,
    irqTim3 = 29,
    irqTim4 = 30,
    irqUsart1 = 37,
    irqUsart2 = 38,
    irqExti15_10 = 40,
    irqTim5 = 50,
    irqTim6 = 54,
    irqTim7 = 55,
    irqFpu = 81,
    irqExti9_5 = 23,
};
constexpr int32_t extiLineIrq[5] = {6, 7, 8, 9, 10};

// An access an instruction made with a width the register does not take.
void widthFault(vPlatform* record)
{
    if (!cairnDevices(record)->in_step)
        return;
    ArmM4* cpu = armm4State(record);
    cpu->npc = cpu->pc;
    usage_fault_arm_m4(record, armUNALIGNED);
}

bool within(uint32_t address, uint32_t low, uint32_t high) { return address >= low && address <= high; }

Stm32Timer* decodeTimer(CairnDevices* d, uint32_t address, uint32_t* offset)
{
    if (address < cairnTim2 || address >= cairnTim2 + 6 * 0x400)
        return nullptr;
    *offset = (address - cairnTim2) & 0x3FF;
    return &d->tim[1 + (address - cairnTim2) / 0x400]; // TIM2 is tim[1]
}

} // namespace

uint32_t cairnReadRegister(vPlatform* record, uint32_t address, int32_t width)
{
    CairnDevices* d = cairnDevices(record);
    uint32_t value = 0;
    uint32_t offset = 0;
    if (address >= cairnSystem) {
        if (armm4SystemRead(record, address, width, &value))
            ;
        else if (within(address, cairnSysTick, cairnSysTick + 0x0B))
            readSYSTICK(&value, address - cairnSysTick, &d->systick);
        else if (within(address, cairnGraphics, cairnGraphics + 0xFF)) {
            const SimHandle handle = HasConnection(cairnGraphics, vudazKindGraphics);
            uint8_t bytes[4] = {}; // the display delivers a host-order word
            if (handle && InputSim(handle, static_cast<int32_t>(address - cairnGraphics), width, bytes))
                std::memcpy(&value, bytes, sizeof value);
        }
    } else if (Stm32Timer* timer = decodeTimer(d, address, &offset)) {
        readTIMER_ARM(&value, width, offset, timer);
    } else if (within(address, cairnUsart2, cairnUsart2 + 0x18)) {
        readUSART(&value, width, address - cairnUsart2, &d->usart2);
    } else if (within(address, cairnUsart1, cairnUsart1 + 0x18)) {
        readUSART(&value, width, address - cairnUsart1, &d->usart1);
    } else if (within(address, cairnSyscfg, cairnSyscfg + 0x20)) {
        if (readSYSCFG(&value, address - cairnSyscfg, width, &d->syscfg))
            widthFault(record);
    } else if (within(address, cairnExti, cairnExti + 0x3FF)) {
        if (readEXTI(&value, address - cairnExti, width, &d->exti))
            widthFault(record);
    } else if (within(address, cairnPortD, cairnPortD + 0x3FF)) {
        if (readGPIO(&value, width, address - cairnPortD, &d->portD))
            widthFault(record);
    } else if (within(address, cairnPortE, cairnPortE + 0x3FF)) {
        if (readGPIO(&value, width, address - cairnPortE, &d->portE))
            widthFault(record);
    }
    return value;
}

void cairnWriteRegister(vPlatform* record, uint32_t address, int32_t width, uint32_t value)
{
    CairnDevices* d = cairnDevices(record);
    uint32_t offset = 0;
    if (address >= cairnSystem) {
        if (armm4SystemWrite(record, address, width, value))
            ;
        else if (within(address, cairnSysTick, cairnSysTick + 0x0B))
            writeSYSTICK(value, address - cairnSysTick, &d->systick);
        else if (within(address, cairnGraphics, cairnGraphics + 0xFF)) {
            const SimHandle handle = HasConnection(cairnGraphics, vudazKindGraphics);
            if (handle)
                OutputSim(handle, value, static_cast<int32_t>(address - cairnGraphics), width);
        }
    } else if (Stm32Timer* timer = decodeTimer(d, address, &offset)) {
        writeTIMER_ARM(value, width, offset, timer);
    } else if (within(address, cairnUsart2, cairnUsart2 + 0x18)) {
        writeUSART(value, width, address - cairnUsart2, &d->usart2);
    } else if (within(address, cairnUsart1, cairnUsart1 + 0x18)) {
        writeUSART(value, width, address - cairnUsart1, &d->usart1);
    } else if (within(address, cairnSyscfg, cairnSyscfg + 0x3FF)) {
        if (writeSYSCFG(value, address - cairnSyscfg, width, &d->syscfg))
            widthFault(record);
    } else if (within(address, cairnExti, cairnExti + 0x3FF)) {
        if (writeEXTI(value, address - cairnExti, width, &d->exti))
            widthFault(record);
    } else if (within(address, cairnPortD, cairnPortD + 0x3FF)) {
        if (writeGPIO(value, width, address - cairnPortD, &d->portD))
            widthFault(record);
    } else if (within(address, cairnPortE, cairnPortE + 0x3FF)) {
        if (writeGPIO(value, width, address - cairnPortE, &d->portE))
            widthFault(record);
    }
}

void cairnResetChips(vPlatform* record)
{
    CairnDevices* d = cairnDevices(record);
    resetGPIO(&d->portD);
    resetGPIO(&d->portE);
    resetSYSCFG(&d->syscfg);
    resetEXTI(&d->exti);
    resetUSART(&d->usart1);
    resetUSART(&d->usart2);
    resetSYSTICK(&d->systick);
    for (int n = 1; n <= 14; ++n) {
        resetTIMER_ARM(&d->tim[n - 1]);
        d->tim[n - 1].kind = timerKind(n);
    }
}

namespace {

// The counting part of the timers' advance, kept out of line so that the
// common case (nothing counts) costs one test and no call frame.
__attribute__((noinline)) void bumpCounting(CairnDevices* d, uint32_t u)
{
    if (d->systick.ctrl & systickEnable)
        bumpSYSTICK(&d->systick, u);
    // TIM1 and TIM8-TIM14 are never reached and never count: only TIM2-TIM7
    // are looked at, and only enabled ones are advanced.
    for (int n = 2; n <= 7; ++n)
        if (d->tim[n - 1].cr1 & timerCr1CEN)
            bumpTIMER_ARM(&d->tim[n - 1], u);
}

} // namespace

void cairnBumpTimers(vPlatform* record, int32_t units)
{
    CairnDevices* d = cairnDevices(record);
    // SysTick's ENABLE and the timers' CEN are the same bit: one test tells
    // whether any of them counts (the common case is none).
    static_assert(systickEnable == 1 && timerCr1CEN == 1, "enable bits moved");
    if ((d->systick.ctrl | d->tim[1].cr1 | d->tim[2].cr1 | d->tim[3].cr1 | d->tim[4].cr1 | d->tim[5].cr1 |
         d->tim[6].cr1) & 1)
        bumpCounting(d, static_cast<uint32_t>(units));
}

int32_t handleEXTI(SimHandle handle, CairnDevices* devices, Stm32Gpio* port, int32_t lane)
{
    ArmNvic* nvic = &devices->system.nvic;
    const int32_t watched[] = {6, 7, 8, 9, 10, irqExti9_5, irqExti15_10};
    bool anyEnabled = false;
    for (int32_t irq : watched)
        anyEnabled = anyEnabled || NVICoperation(nvic, nvicISER, irq, nvicTestBit) == 1;
    if (!anyEnabled)
        return 0;
    const bool high = lane == 0x20000;
    uint8_t byte = 0;
    if (InputSim(handle, 0, 1, &byte))
        inputGPIO(byte, high ? 1 : 2, port);
    const uint32_t code = port == &devices->portE ? 4 : 3;
    for (int32_t line = high ? 8 : 0; line < (high ? 16 : 8); ++line) {
        const uint32_t selection = (devices->syscfg.exticr[line / 4] >> (4 * (line % 4))) & 15;
        if (selection != code || !(devices->exti.imr & (1u << line)))
            continue;
        const int32_t irq = line < 5 ? extiLineIrq[line] : line < 10 ? irqExti9_5 : irqExti15_10;
        const int32_t enabled = NVICoperation(nvic, nvicISER, irq, nvicTestBit) == 1;
        if (checktrigger(&devices->exti, &port->idr_previous, port->idr, line, enabled))
            NVICoperation(nvic, nvicISPR, irq, nvicSetBit);
    }
    return 1;
}

namespace {

constexpr uint32_t usartIrqEnables = usartCr1RXNEIE | usartCr1TXEIE | usartCr1TCIE;

// Whether any chip could request an interrupt now: one combined test of
// the fields each chip's own test starts from (the common case is none).
inline bool chipsMayRequest(vPlatform* record, const CairnDevices* d)
{
    return (d->systick.tick_request | ((d->usart1.cr1 | d->usart2.cr1) & usartIrqEnables) |
            (armm4State(record)->fpscr & 0x9F) | d->tim[1].sr | d->tim[2].sr | d->tim[3].sr | d->tim[4].sr |
            d->tim[5].sr | d->tim[6].sr) != 0;
}

// Inputs from the linked device windows into the chips.
__attribute__((noinline)) void linkedInputs(CairnDevices* d)
{
    uint8_t byte = 0;
    SimHandle handle;
    if ((handle = HasConnection(cairnPortD, lowInput)) && InputSim(handle, 0, 1, &byte))
        inputGPIO(byte, 2, &d->portD);
    if ((handle = HasConnection(cairnPortD, highInput)) && InputSim(handle, 0, 1, &byte))
        inputGPIO(byte, 1, &d->portD);
    if ((handle = HasConnection(cairnPortE, lowInput)) && !handleEXTI(handle, d, &d->portE, 0x10000) &&
        InputSim(handle, 0, 1, &byte))
        inputGPIO(byte, 2, &d->portE);
    if ((handle = HasConnection(cairnPortE, highInput)) && InputSim(handle, 0, 1, &byte))
        inputGPIO(byte, 1, &d->portE);
    // A byte from a console goes to the USART and is acknowledged with 0.
    if ((handle = HasConnection(cairnUsart1, serialIn)) && InputSim(handle, 0, 1, &byte)) {
        inputUSART(byte, &d->usart1);
        OutputSim(handle, 0, 0, 0);
    }
    if ((handle = HasConnection(cairnUsart2, serialIn)) && InputSim(handle, 0, 1, &byte)) {
        inputUSART(byte, &d->usart2);
        OutputSim(handle, 0, 0, 0);
    }
    if ((handle = HasConnection(cairnPortE, vudazKindLcd))) {
        if (InputSim(handle, 0, 1, &byte))
            inputGPIO(byte, 2, &d->portE);
        if (InputSim(handle, 1, 1, &byte))
            inputGPIO(byte, 1, &d->portE);
    }
}

// The chips' interrupt requests into the NVIC; each chip is asked only when
// it could request at all. Raising them twice in a row changes nothing (a
// taken SysTick request is gone, the rest only set pending bits), so the
// pre-instruction and the execute operation may both do it.
__attribute__((noinline)) void raiseChipRequests(vPlatform* record, CairnDevices* d)
{
    ArmNvic* nvic = &d->system.nvic;
    if (d->systick.tick_request && isSYSTICKirq(&d->systick, 1))
        armm4SetPending(record, 15);
    if ((d->usart1.cr1 & usartIrqEnables) && isUSARTirq(&d->usart1))
        doNVICifenabled(nvic, irqUsart1);
    if ((d->usart2.cr1 & usartIrqEnables) && isUSARTirq(&d->usart2))
        doNVICifenabled(nvic, irqUsart2);
    if (armm4State(record)->fpscr & 0x9F)
        doNVICifenabled(nvic, irqFpu);
    const int32_t timerIrq[6] = {irqTim2, irqTim3, irqTim4, irqTim5, irqTim6, irqTim7};
    for (int n = 2; n <= 7; ++n)
        if (d->tim[n - 1].sr && isTIMER_ARMirq(&d->tim[n - 1]))
            doNVICifenabled(nvic, timerIrq[n - 2]);
}

} // namespace

int32_t cairn_target_instruction(vPlatform* record)
{
    CairnDevices* d = cairnDevices(record);
    // The run loop skips the device operations while no device window is
    // linked (see cairn_allocate_platform), so the chips' requests are
    // raised here as well.
    if (chipsMayRequest(record, d))
        raiseChipRequests(record, d);
    d->in_step = 1;
    const int32_t result = ARM_Instruction(record);
    d->in_step = 0;
    return result;
}

void cairn_target_preinstruction(vPlatform* record)
{
    CairnDevices* d = cairnDevices(record);
    // IDR as it was at the start of the instruction, for EXTI edges
    // (inputGPIO's lane 3, done here without the call on every step).
    d->portD.idr_previous = d->portD.idr;
    d->portE.idr_previous = d->portE.idr;
    if (vudazAnyLink())
        linkedInputs(d);
    if (chipsMayRequest(record, d))
        raiseChipRequests(record, d);
}

void cairn_target_postinstruction(vPlatform* record)
{
    if (!vudazAnyLink())
        return;
    CairnDevices* d = cairnDevices(record);
    uint32_t value = 0;
    SimHandle handle;
    struct PortLane {
        uint32_t address;
        Stm32Gpio* port;
    } ports[] = {{cairnPortD, &d->portD}, {cairnPortE, &d->portE}};
    for (const PortLane& p : ports) {
        if ((handle = HasConnection(p.address, lowOutput)) && outputGPIO(&value, 2, p.port))
            OutputSim(handle, value, 0, 1);
        if ((handle = HasConnection(p.address, highOutput)) && outputGPIO(&value, 1, p.port))
            OutputSim(handle, value, 0, 1);
    }
    if ((handle = HasConnection(cairnPortE, vudazKindLcd))) {
        outputGPIO(&value, 2, &d->portE);
        OutputSim(handle, value, 0, 1);
        outputGPIO(&value, 1, &d->portE);
        OutputSim(handle, value, 1, 1);
    }
    if ((handle = HasConnection(cairnUsart1, serialOut)) && outputUSART(&value, &d->usart1))
        OutputSim(handle, value, 0, 1);
    if ((handle = HasConnection(cairnUsart2, serialOut)) && outputUSART(&value, &d->usart2))
        OutputSim(handle, value, 0, 1);
}
