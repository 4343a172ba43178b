// The Cairn board: reset and restart, register numbering, the decoding of
// the I/O regions into the chips, width faults, and the moves between the
// chips and fake device windows around each instruction (ports, EXTI,
// USART, LC display service calls, chip interrupt requests).
#include "cairn_devices.h"
#include "cairn_fixture.h"
#include "thumb_disasm.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Board = CairnBoard;

uint8_t* flash(vPlatform* board)
{
    for (vpMemorySegment* segment : board->segments)
        if (segment && segment->start == cairnFlash)
            return segment->buffer;
    return nullptr;
}

TEST_F(Board, ResetTakesTheVectorsFromFlash)
{
    uint8_t* rom = flash(board);
    ASSERT_NE(rom, nullptr);
    const uint32_t vectors[2] = {0x2001C000, 0x08000101};
    std::memcpy(rom, vectors, sizeof vectors);
    board->reset(board);
    EXPECT_EQ(check("MSP=2001C000 SP=2001C000 PC=08000100 XPSR=01000000 LR=FFFFFFFF"), "");
    // The chips are back at their reset values too.
    EXPECT_EQ(peek32(0x4001100C), 0u); // USART1 CR1, disabled: reads 0
    EXPECT_EQ(cairnDevices(board)->usart1.sr, 0xC0u);
    EXPECT_EQ(cairnDevices(board)->tim[6].kind, timerKind(7));
}

TEST_F(Board, RestartStartsAtTheBeginningOfRam)
{
    board->entry = 0x20000400;
    reg(3, 0x1234);
    board->restart(board);
    EXPECT_EQ(check("PC=20000000 SP=2001C000 MSP=2001C000 R3=0"), "");
    EXPECT_EQ(peek32(0xE000ED08), 0x2001C000u); // VTOR
    EXPECT_EQ(peek32(0xE000ED14), 0x218u);      // CCR
    EXPECT_EQ(peek32(0xE000ED24), 0x70000u);    // SHCSR
    EXPECT_EQ(peek32(0x4001100C), 0x200Cu);     // USART1 CR1
}

TEST_F(Board, RegisterNumbering)
{
    reg(armRegCONTROL, 0xFF);
    EXPECT_EQ(reg(armRegCONTROL), 7u);
    reg(armRegFPSCR, 0xFFFFFFFF);
    EXPECT_EQ(reg(armRegFPSCR), 0xF7C0009Fu);
    reg(armRegCONTROL, 2);
    reg(armRegPSP, 0x20001000);
    EXPECT_EQ(reg(13), 0x20001000u); // Thread mode with SPSEL: PSP
    uint64_t value = 0x1111222233334444ull;
    board->regread(board, 20, &value); // no such register: the value stays, cut to 32 bits
    EXPECT_EQ(value, 0x33334444u);
}

TEST_F(Board, DecodingOfTheIoRegions)
{
    struct Row {
        uint32_t address;
        int32_t width;
        uint32_t write; // written first unless ~0u
        uint32_t read;
    } rows[] = {
        {0x40023800, 4, ~0u, 0},               // clock controller: not modelled
        {0x40020000, 4, 0xFFFF, 0},            // port A: not modelled
        {0x40020C14, 4, 0xABCD, 0xABCD},       // port D ODR
        {0x40021000, 4, 0x5555, 0x5555},       // port E MODER
        {0x40000424, 4, 0x12345, 0x2345},      // TIM3 CNT, 16 bits
        {0x40000024, 4, 0x12345, 0x12345},     // TIM2 CNT, 32 bits
        {0x4000142C, 4, 0x1FFFF, 0xFFFF},      // TIM7 ARR
        {0x40001800, 4, 0xFF, 0},              // past TIM7
        {0x40004408, 4, 0x683, 0},             // USART2 BRR: disabled, ignored
        {0x40011008, 4, 0x683, 0x683},         // USART1 BRR: enabled by the restart
        {0x40013808, 4, 0x4444, 0x4444},       // SYSCFG EXTICR1
        {0x40013C08, 2, 0x1, 0x1},             // EXTI RTSR, halfword
        {0xE000E014, 4, 0x1FFFFFF, 0xFFFFFF},  // SysTick LOAD
        {0xE000E01C, 4, ~0u, 0},               // SysTick CALIB: outside the window
        {0xF0000010, 4, 0x1234, 0},            // graphics window with no display
    };
    for (const Row& row : rows) {
        if (row.write != ~0u) {
            if (row.width == 4)
                poke32(row.address, row.write);
            else
                write16(board, row.address, static_cast<uint16_t>(row.write));
        }
        uint32_t got = 0;
        if (row.width == 4) {
            got = peek32(row.address);
        } else {
            uint16_t half = 0;
            read16(board, row.address, &half);
            got = half;
        }
        EXPECT_EQ(got, row.read) << std::hex << row.address;
    }
    // A 3-byte access is split into bytes: ODR's two bytes, then 0x16 (ignored).
    cairnDevices(board)->portE.odr = 0;
    uint8_t bytes[3] = {0x11, 0x22, 0x33};
    board->write(board, 0x40021014, 3, bytes);
    EXPECT_EQ(cairnDevices(board)->portE.odr, 0x2211u);
    // The debugger's byte reads of EXTI read 0 and fault nothing.
    uint8_t out[16];
    EXPECT_EQ(vpBlockRead(board, 0x40013C00, sizeof out, out), 1);
    EXPECT_EQ(check("CFSR=0"), "");
}

TEST_F(Board, WidthFaultsOfInstructions)
{
    // STRB R1,[R0] into EXTI IMR: UsageFault UNALIGNED, IMR untouched.
    apply("R0=40013C00 R1=FF");
    code(0x20000000, "7001 bf00");
    step();
    EXPECT_EQ(cairnDevices(board)->exti.imr, 0u);
    EXPECT_NE(cpu->sys->scb.cfsr & (1u << 24), 0u);
    EXPECT_EQ(reg(armRegXPSR) & 0x1FF, 6u); // UsageFault handler entered
    // A halfword store at an odd GPIO offset faults too; a byte store does not.
    board->restart(board);
    apply("R0=40020C15 R1=FF");
    code(0x20000000, "8001 7001");
    step();
    EXPECT_EQ(reg(armRegXPSR) & 0x1FF, 6u);
    board->restart(board);
    apply("R0=40020C15 R1=FF");
    code(0x20000000, "7001");
    step();
    EXPECT_EQ(check("PC=20000002 CFSR=0"), "");
    EXPECT_EQ(cairnDevices(board)->portD.odr, 0xFF00u);
}

TEST_F(Board, DisassemblerInTheDecodeSlot)
{
    code(0x20000000, "f04f 30ff 2005");
    char text[128];
    EXPECT_EQ(board->Decode(board, 0x20000000, text, sizeof text), 4);
    EXPECT_STREQ(text, "MOV.W   R0,#4294967295  ; 0xffffffff");
    EXPECT_EQ(board->Decode(board, 0x20000004, text, sizeof text), 2);
    EXPECT_STREQ(text, "MOVS    R0,#5");
    EXPECT_EQ(static_cast<uint32_t>(board->Decode(board, 0xFFFFFFFF, text, sizeof text)), 0x20000004u);
}

TEST_F(Board, TimersCountTenUnitsPerInstructionWhileRunning)
{
    board->run_state = 4;
    poke32(0xE000E014, 99);
    poke32(0xE000E010, 3);
    poke32(0x40001028, 0);    // TIM6 PSC
    poke32(0x4000102C, 1000); // TIM6 ARR
    poke32(0x40001000, 1);    // TIM6 CEN
    cpu->primask = 1;         // the SysTick request stays pending
    code(0x20000000, "e7fe");
    step();
    EXPECT_EQ(peek32(0xE000E018), 89u);
    EXPECT_EQ(peek32(0x40001024), 10u);
    for (int i = 2; i <= 10; ++i)
        step();
    EXPECT_EQ(peek32(0xE000E018), 99u);
    EXPECT_NE(peek32(0xE000E010) & 0x10000, 0u); // COUNTFLAG
    step();                                        // the request reaches ICSR before the next instruction
    EXPECT_NE(cpu->sys->scb.icsr & icsrPendStSet, 0u);
    // Outside a run a step advances them by its cycles (one per instruction).
    board->run_state = 0;
    const uint32_t before = peek32(0x40001024);
    step();
    EXPECT_EQ(peek32(0x40001024), before + 1);
}

TEST_F(Board, InterruptQuery)
{
    struct Pending {
        int32_t irq;
        uint8_t priority;
    };
    struct Row {
        std::vector<Pending> pending;
        bool systick;
        uint32_t shpr3;
        int32_t expected;
    } rows[] = {
        {{{37, 0x50}, {38, 0x50}}, false, 0, 53}, // a tie goes to the lower number
        {{{38, 0x40}, {37, 0x50}}, false, 0, 54},
        {{{28, 0x10}}, true, 0, 15},              // SysTick at priority 0 first
        {{{28, 0x10}}, true, 0xF0000000, 44},
        {{}, false, 0, 0},
    };
    for (const Row& row : rows) {
        board->restart(board);
        for (const Pending& p : row.pending) {
            write8(board, 0xE000E400 + p.irq, p.priority);
            poke32(0xE000E200 + 4 * (p.irq / 32), peek32(0xE000E200 + 4 * (p.irq / 32)) | 1u << (p.irq % 32));
            poke32(0xE000E100 + 4 * (p.irq / 32), peek32(0xE000E100 + 4 * (p.irq / 32)) | 1u << (p.irq % 32));
        }
        poke32(0xE000ED20, row.shpr3);
        if (row.systick)
            poke32(0xE000ED04, icsrPendStSet);
        EXPECT_EQ(board->isirq(board), row.expected) << "expected " << row.expected;
    }
    // NMIPENDSET: the entry takes the NMI whatever the query says.
    board->restart(board);
    poke32(0xE000ED04, icsrNmiPendSet);
    board->doirq(board);
    EXPECT_EQ(reg(armRegXPSR) & 0x1FF, 2u);
}

// ---- device windows --------------------------------------------------------------

struct Devices : Board {
    CairnDeviceBus bus;
};

TEST_F(Devices, PortsReachTheirWindows)
{
    FakeDevice* lowIn = bus.connect(vudazSwitch8, cairnPortD, vudazHalfA | vudazKindInput);
    FakeDevice* highOut = bus.connect(vudazBar8, cairnPortD, vudazHalfB | vudazKindOutput);
    FakeDevice* lowOut = bus.connect(vudazBar8, cairnPortE, vudazHalfA | vudazKindOutput);
    ASSERT_TRUE(lowIn && highOut && lowOut);
    poke32(cairnPortD, 0x55550000); // pins 8-15 outputs, 0-7 inputs
    poke32(cairnPortD + 0x14, 0xA5C3);
    poke32(cairnPortE, 0x00005555);
    poke32(cairnPortE + 0x14, 0x00F0);
    lowIn->inputValue = 0x3C;
    code(0x20000000, "bf00");
    step();
    EXPECT_EQ(peek32(cairnPortD + 0x10), 0x3Cu);
    ASSERT_FALSE(highOut->outputs.empty());
    EXPECT_EQ(highOut->outputs.back(), 0xA5u);
    ASSERT_FALSE(lowOut->outputs.empty());
    EXPECT_EQ(lowOut->outputs.back(), 0xF0u);
    // Outputs are sent after every instruction, changed or not.
    const size_t before = lowOut->outputs.size();
    step();
    EXPECT_EQ(lowOut->outputs.size(), before + 1);
}

TEST_F(Devices, RisingPinOfPortESetsExtiPendingAndTheInterrupt)
{
    FakeDevice* pins = bus.connect(vudazSwitch8, cairnPortE, vudazHalfA | vudazKindInput);
    ASSERT_NE(pins, nullptr);
    pins->inputValue = 0;
    poke32(0x40013808, 4);         // EXTICR1: line 0 from port E
    poke32(0x40013C00, 1);         // IMR
    poke32(0x40013C08, 1);         // RTSR
    poke32(0xE000E100, 1u << 6);   // ISER0: EXTI0
    cpu->primask = 1;              // keep the interrupt pending for the check
    code(0x20000000, "bf00 bf00 bf00");
    step();
    EXPECT_EQ(peek32(0x40013C14), 0u);
    pins->inputValue = 1;
    board->preinstruction(board);
    EXPECT_EQ(peek32(0x40013C14), 1u);               // PR
    EXPECT_EQ(peek32(0xE000E200) & (1u << 6), 1u << 6); // ISPR0
    EXPECT_EQ(peek32(0x40021010), 1u);               // IDR

    // With the interrupt disabled the rising edge sets PR only, and the pin
    // still reaches IDR through the plain input path.
    board->restart(board);
    pins->inputValue = 0;
    poke32(0x40013808, 4);
    poke32(0x40013C00, 1);
    poke32(0x40013C08, 1);
    board->preinstruction(board);
    pins->inputValue = 1;
    board->preinstruction(board);
    EXPECT_EQ(peek32(0x40013C14), 0u); // no EXTI interrupt enabled: no detection
    EXPECT_EQ(peek32(0x40021010), 1u);
}

TEST_F(Devices, UsartToAConsoleAndBack)
{
    FakeDevice* console = bus.connect(vudazConsole, cairnUsart1, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    code(0x20000000, "e7fe"); // B .
    poke32(cairnUsart1 + 4, 'H');
    int sentAt = 0;
    for (int i = 1; i <= 300 && !sentAt; ++i) {
        step();
        for (uint32_t v : console->outputs)
            if (v == 'H')
                sentAt = i;
    }
    EXPECT_EQ(sentAt, 202);
    // A typed key reaches the receiver and is acknowledged with a 0.
    console->outputs.clear();
    console->typeKey('k');
    step();
    EXPECT_EQ(cairnDevices(board)->usart1.rdr, uint32_t('k'));
    EXPECT_NE(peek32(cairnUsart1) & usartSrRXNE, 0u);
    ASSERT_FALSE(console->outputs.empty());
    EXPECT_EQ(console->outputs.front(), 0u);
    EXPECT_EQ(peek32(cairnUsart1 + 4), uint32_t('k'));
    EXPECT_EQ(peek32(cairnUsart1) & usartSrRXNE, 0u);
}

TEST_F(Devices, GraphicsDisplayWindow)
{
    FakeDevice* display = bus.connect(vudazGamedisplay, cairnGraphics, vudazKindGraphics);
    ASSERT_NE(display, nullptr);
    display->inputValue = 0x12345678;
    EXPECT_EQ(peek32(cairnGraphics + 8), 0x12345678u);
    ASSERT_FALSE(display->inputOffsets.empty());
    EXPECT_EQ(display->inputOffsets.back(), 8);
    poke32(cairnGraphics + 0x10, 0xCAFEF00D);
    ASSERT_FALSE(display->outputs.empty());
    EXPECT_EQ(display->outputs.back(), 0xCAFEF00Du);
    EXPECT_EQ(display->outputOffsets.back(), 0x10);
}

TEST_F(Devices, LcdServiceCallsReachTheDisplay)
{
    FakeDevice* lcd = bus.connect(vudazLcd, cairnPortE, vudazKindLcd);
    ASSERT_NE(lcd, nullptr);
    apply("R0=3 R1=5");
    code(0x20000000, "dff0 dff1 dff2 dff3");
    for (int i = 0; i < 4; ++i)
        step();
    std::vector<int32_t> services;
    for (size_t i = 0; i < lcd->outputOffsets.size(); ++i)
        if (lcd->outputOffsets[i] >= 0x10000)
            services.push_back(lcd->outputOffsets[i]);
    EXPECT_EQ(services, (std::vector<int32_t>{0x10000, 0x20000, 0x30305, 0x40305}));
    EXPECT_EQ(reg(15), 0x20000008u);
    // The display's two bytes come from and go to port E's lanes.
    poke32(cairnPortE, 0x55555555);
    poke32(cairnPortE + 0x14, 0x1234);
    lcd->outputs.clear();
    lcd->outputOffsets.clear();
    board->postinstruction(board);
    ASSERT_GE(lcd->outputs.size(), 2u);
    EXPECT_EQ(lcd->outputs[lcd->outputs.size() - 2], 0x34u);
    EXPECT_EQ(lcd->outputs.back(), 0x12u);
    EXPECT_EQ(lcd->outputOffsets.back(), 1);
}

TEST_F(Board, ChipRequestsBecomePendingInterrupts)
{
    // TIM6 with UIE raising UIF, enabled in the NVIC: pending after the next
    // pre-instruction; SysTick's wrap sets PENDSTSET.
    poke32(0xE000E104, 1u << (54 - 32));
    poke32(0x40001000 + 0x0C, 1); // DIER.UIE
    poke32(0x40001000 + 0x14, 1); // EGR.UG sets UIF
    poke32(0xE000E014, 5);
    poke32(0xE000E010, 3);
    cairnBumpTimers(board, 10);
    board->preinstruction(board);
    EXPECT_NE(peek32(0xE000E204) & (1u << (54 - 32)), 0u);
    EXPECT_NE(cpu->sys->scb.icsr & icsrPendStSet, 0u);
    // A disabled interrupt is not pended by its chip.
    poke32(0x40001400 + 0x0C, 1);
    poke32(0x40001400 + 0x14, 1);
    board->preinstruction(board);
    EXPECT_EQ(peek32(0xE000E204) & (1u << (55 - 32)), 0u);
}

// With no device window linked the run loop leaves out the device
// operations; the chips' requests still reach the core within the same step,
// for every chip that can raise one.
TEST_F(Board, ChipRequestsAreTakenWithNoDeviceWindow)
{
    ASSERT_EQ(vudazAnyLink(), 0);
    const uint32_t vectors = peek32(0xE000ED08);
    struct Case {
        const char* name;
        uint32_t exception;
        std::vector<std::pair<uint32_t, uint32_t>> setup; // address, value
    } cases[] = {
        {"TIM6 update", 16 + 54, {{0xE000E104, 1u << (54 - 32)}, {0x40001000 + 0x0C, 1}, {0x40001000 + 0x14, 1}}},
        {"TIM2 update", 16 + 28, {{0xE000E100, 1u << 28}, {0x40000000 + 0x0C, 1}, {0x40000000 + 0x14, 1}}},
        {"SysTick wrap", 15, {{0xE000E014, 1}, {0xE000E018, 0}, {0xE000E010, 3}}},
        {"USART1 TXE", 16 + 37, {{0xE000E104, 1u << (37 - 32)}, {0x4001100C, 0x208C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board->restart(board);
        poke32(vectors + 4 * c.exception, 0x20000101);
        code(0x20000100, "bf00");
        code(0x20000000, "2000 2000 2000 2000"); // MOVS R0, #0: a cycle each (hints take none)
        for (const auto& [address, value] : c.setup)
            poke32(address, value);
        for (int n = 0; n < 4 && reg(15) != 0x20000100; ++n)
            step();
        EXPECT_EQ(reg(15), 0x20000100u);
        EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, c.exception);
    }
}

} // namespace
