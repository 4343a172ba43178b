// The Fell board: record and memory map, reset and restart, the register
// block (ports, INITxx, SCIs), register numbering, the SCI model's
// programming sequence and flags, serial exchange with a console, external
// device ports and the interrupt query and entry.
#include "fake_devices.h"
#include "fell_fixture.h"

#include <cstring>

namespace {

using Board = FellBoard;

TEST_F(Board, RecordAndMemoryMap)
{
    EXPECT_STREQ(board->name, "FELL");
    EXPECT_EQ(board->platform_type, vpTypeFell);
    EXPECT_EQ(board->big_endian, 1);
    EXPECT_EQ(board->clock_hz, 25000000.0);
    EXPECT_STREQ(cpu->cpu_name, "Freescale S12");
    EXPECT_EQ(cpu->hdr.cpu_type, 7);
    const struct {
        int32_t kind;
        uint64_t start, size;
        const char* name;
    } map[] = {
        {vpSegmentIO, 0x0000, 0x0400, "S12 internal registers"},
        {vpSegmentIO, 0x0400, 0x0C00, "FELL external IO"},
        {vpSegmentRAM, 0x1000, 0x3000, "SRAM memory"},
        {vpSegmentROM, 0x4000, 0x4000, "FLASH block (4000-7FFF)"},
        {vpSegmentROM, 0x8000, 0x4000, "FLASH block (8000-BFFF)"},
        {vpSegmentROM, 0xC000, 0x4000, "FLASH block (C000-FFFF)"},
    };
    for (size_t i = 0; i < sizeof map / sizeof map[0]; ++i) {
        const vpMemorySegment* s = board->segments[i];
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->kind, map[i].kind) << i;
        EXPECT_EQ(s->start, map[i].start) << i;
        EXPECT_EQ(s->size, map[i].size) << i;
        EXPECT_STREQ(s->name, map[i].name) << i;
    }
    EXPECT_EQ(board->segments[6], nullptr);
    // The flash windows take a loaded program.
    uint8_t byte = 0x5A;
    EXPECT_EQ(vpBlockWrite(board, 0x8000, 1, &byte), 1);
    EXPECT_EQ(peek(0x8000), 0x5A);
}

TEST_F(Board, ResetAndRestart)
{
    uint8_t vector[2] = {0x40, 0x00};
    vpBlockWrite(board, 0xFFFE, 2, vector);
    cpu->ccr = 0;
    board->reset(board);
    EXPECT_EQ(cpu->ccr, 0xD0);
    EXPECT_EQ(cpu->pc, 0x4000u);
    EXPECT_EQ(peek(0x00CC), 0x80) << "SCI0 SCISR1 shows TDRE";

    board->entry = 0;
    board->restart(board);
    EXPECT_EQ(cpu->pc, 0x2000u);
    EXPECT_EQ(cpu->sp, 0x3C80);
    EXPECT_EQ(peek(0x00CB), 0x0C) << "SCI0 SCICR2 as a monitor leaves it";
    EXPECT_EQ(fellDevices(board)->sci0.sci_state, 3);
    EXPECT_EQ(fellDevices(board)->sci1.sci_state, 1);

    board->entry = 0x4400;
    board->restart(board);
    EXPECT_EQ(cpu->pc, 0x4400u);
}

TEST_F(Board, RegisterBlock)
{
    board->reset(board);
    write8(board, 0x0002, 0xF0); // DDRA
    write8(board, 0x0000, 0x3C);
    EXPECT_EQ(peek(0x0000), 0x30);
    write8(board, 0x0011, 0x30); // INITRG: the block does not move
    EXPECT_EQ(peek(0x0011), 0x30);
    EXPECT_EQ(cpu->reg_window, 0);
    write8(board, 0x0010, 0xFF);
    EXPECT_EQ(peek(0x0010), 0xF9);
    write8(board, 0x0012, 0xFF);
    EXPECT_EQ(peek(0x0012), 0xF1);
    write8(board, 0x0030, 0x3E);
    EXPECT_EQ(peek(0x0030), 0x3E);
    write8(board, 0x002B, 0x77);
    EXPECT_EQ(peek(0x002B), 0x77);
    EXPECT_EQ(peek(0x001A), 0x00) << "PARTIDH";
    EXPECT_EQ(peek(0x0100), 0x00) << "an unserved register";

    // A 2-byte read at SCI0's base returns SCIBDH and SCIBDL.
    board->restart(board); // divisor 1
    uint8_t pair[2] = {0xEE, 0xEE};
    board->read(board, 0x00C8, 2, pair);
    EXPECT_EQ(pair[0], 0x00);
    EXPECT_EQ(pair[1], 0x01);
    // Accesses of other lengths do nothing.
    uint8_t four[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    board->read(board, 0x0000, 4, four);
    EXPECT_EQ(four[0], 0xEE);
    write8(board, 0x0002, 0xF0);
    uint8_t value[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    board->write(board, 0x0002, 4, value);
    EXPECT_EQ(peek(0x0002), 0xF0);
    // The program sees the same through the core.
    apply("A=0");
    code(0x2000, {0x96, 0x00}); // direct reads 0x3000, not the block
    poke(0x3000, {0x42});
    execute();
    EXPECT_EQ(cpu->a, 0x42);
    code(0x2000, {0xB6, 0x00, 0xCB}); // LDAA $00CB (SCI0 SCICR2)
    execute();
    EXPECT_EQ(cpu->a, 0x0C);
}

TEST_F(Board, RegisterNumbering)
{
    cpu->a = 0x12;
    cpu->b = 0x34;
    uint64_t value = 0;
    board->regread(board, 4, &value);
    EXPECT_EQ(value, 0x1234u);
    board->regwrite(board, 4, 0xABCD);
    EXPECT_EQ(cpu->a, 0xAB);
    EXPECT_EQ(cpu->b, 0xCD);
    board->regread(board, 9, &value);
    EXPECT_EQ(value, 0xAAAAu);
    const struct {
        uint32_t number;
        uint64_t written, read;
    } cases[] = {{0, 0x12345, 0x2345}, {1, 0xFFFF1, 0xFFF1}, {2, 0x3C80, 0x3C80}, {3, 0x14000, 0x4000}, {5, 0x1FF, 0xFF}};
    for (const auto& c : cases) {
        board->regwrite(board, c.number, c.written);
        board->regread(board, c.number, &value);
        EXPECT_EQ(value, c.read) << c.number;
    }
    board->regwrite(board, 6, 0x1234); // ignored
}

// ---- the SCI model ----------------------------------------------------------------

TEST(Sci, BaudDivisorStartsTheInterface)
{
    Hcs12Sci sci;
    startSciHCS12(&sci);
    resetSciHCS12(&sci);
    uint8_t v = 0;
    readSciHCS12(&v, 4, &sci);
    EXPECT_EQ(v, s12TDRE);
    writeSciHCS12(0x0C, 3, &sci);
    EXPECT_EQ(sci.cr2, 0) << "ignored until the divisor is programmed";
    writeSciHCS12(0x01, 1, &sci);
    EXPECT_EQ(sci.sci_state, 1) << "SCIBDL without SCIBDH does nothing";
    EXPECT_EQ(sci.bdl, 0);
    writeSciHCS12(0xFF, 0, &sci);
    EXPECT_EQ(sci.bdh, 0x1F);
    EXPECT_EQ(sci.sci_state, 2);
    writeSciHCS12(0x00, 0, &sci);
    writeSciHCS12(0x00, 1, &sci);
    EXPECT_EQ(sci.sci_state, 2) << "a zero divisor does not start it";
    writeSciHCS12(0x00, 0, &sci);
    writeSciHCS12(0x1A, 1, &sci);
    EXPECT_EQ(sci.sci_state, 3);
    writeSciHCS12(0x0C, 3, &sci);
    EXPECT_EQ(sci.cr2, 0x0C);
    writeSciHCS12(0xFF, 5, &sci);
    EXPECT_EQ(sci.sr2, 0x06);
    writeSciHCS12(0xFF, 6, &sci);
    EXPECT_EQ(sci.t8, 0x40);
    writeSciHCS12(0x00, 4, &sci);
    EXPECT_EQ(sci.sr1, s12TDRE) << "SCISR1 is not written";
    writeSciHCS12(0x00, 0, &sci);
    EXPECT_EQ(sci.sci_state, 2) << "a new SCIBDH stops it until SCIBDL";
    writeSciHCS12(0x55, 7, &sci);
    EXPECT_EQ(sci.tx_data, 0) << "not running: the data register is not written";
}

TEST(Sci, OffInterfaceIgnoresEverything)
{
    Hcs12Sci sci{};
    writeSciHCS12(1, 0, &sci);
    EXPECT_EQ(sci.sci_state, 0);
    uint8_t v = 0x99;
    readSciHCS12(&v, 4, &sci);
    EXPECT_EQ(v, 0x99);
    resetSciHCS12(&sci);
    EXPECT_EQ(sci.sr1, 0);
}

Hcs12Sci runningSci(uint8_t cr2)
{
    Hcs12Sci sci;
    startSciHCS12(&sci);
    resetSciHCS12(&sci);
    writeSciHCS12(0, 0, &sci);
    writeSciHCS12(1, 1, &sci);
    writeSciHCS12(cr2, 3, &sci);
    return sci;
}

TEST(Sci, TransmitAndReceiveFlags)
{
    Hcs12Sci sci = runningSci(s12TE | s12RE);
    uint8_t out = 0;
    EXPECT_EQ(outputSciHCS12(&out, 0, &sci), 0) << "nothing written yet";
    writeSciHCS12('a', 7, &sci);
    EXPECT_EQ(sci.sr1 & (s12TDRE | s12TC), 0);
    EXPECT_EQ(outputSciHCS12(&out, 1, &sci), 0) << "a nonzero flag sends nothing";
    EXPECT_EQ(outputSciHCS12(&out, 0, &sci), 1);
    EXPECT_EQ(out, 'a');
    EXPECT_EQ(sci.sr1 & (s12TDRE | s12TC), s12TDRE | s12TC);
    EXPECT_EQ(outputSciHCS12(&out, 0, &sci), 0) << "sent once";

    // Two bytes before a read: RDRF and OR, the second byte, both cleared by the read.
    inputSciHCS12('x', 0, &sci);
    inputSciHCS12('y', 0, &sci);
    uint8_t status = 0, data = 0;
    readSciHCS12(&status, 4, &sci);
    EXPECT_EQ(status & (s12RDRF | s12OR), s12RDRF | s12OR);
    readSciHCS12(&data, 7, &sci);
    EXPECT_EQ(data, 'y');
    readSciHCS12(&status, 4, &sci);
    EXPECT_EQ(status & (s12RDRF | s12OR), 0);
    inputSciHCS12('z', 1, &sci);
    EXPECT_EQ(sci.sr1 & s12RDRF, 0) << "a nonzero flag is refused";

    Hcs12Sci deaf = runningSci(s12TE);
    inputSciHCS12('q', 0, &deaf);
    EXPECT_EQ(deaf.sr1 & s12RDRF, 0) << "receiver off";
    Hcs12Sci mute = runningSci(s12RE);
    writeSciHCS12('w', 7, &mute);
    EXPECT_EQ(outputSciHCS12(&out, 0, &mute), 0) << "transmitter off: the byte stays";
    EXPECT_EQ(mute.sr1 & s12TDRE, 0);
}

TEST(Sci, InterruptConditions)
{
    struct {
        uint8_t cr2, sr1;
        int32_t irq;
    } cases[] = {
        {s12TE | s12TIE, s12TDRE, 1},
        {s12TE | s12TIE, 0, 0},
        {s12TE | s12TIE | s12TCIE, 0, 1},
        {s12TE | s12TCIE, 0, 1},
        {s12TE | s12TCIE, s12TDRE, 0},
        {s12TIE, s12TDRE, 0},
        {s12RE | s12RIE, s12RDRF, 1},
        {s12RE | s12RIE, 0, 0},
        {s12RE | s12ILIE, 0, 1},
        {s12RE | s12ILIE, s12RDRF, 0},
        {s12RIE, s12RDRF, 0},
    };
    for (const auto& c : cases) {
        Hcs12Sci sci = runningSci(c.cr2);
        sci.sr1 = c.sr1;
        EXPECT_EQ(isSciHCS12irq(&sci), c.irq) << std::hex << unsigned(c.cr2) << " " << unsigned(c.sr1);
    }
    Hcs12Sci idle;
    startSciHCS12(&idle);
    idle.cr2 = s12TE | s12TIE;
    idle.sr1 = s12TDRE;
    EXPECT_EQ(isSciHCS12irq(&idle), 0) << "not running";
}

TEST(Crg, ResetValuesAndInterrupts)
{
    Hcs12Crg crg;
    std::memset(&crg, 0x55, sizeof crg);
    startCrgHCS12(&crg);
    EXPECT_EQ(crg.regs[crgCRGFLG], 0x08);
    EXPECT_EQ(crg.regs[crgPLLCTL], 0xF1);
    EXPECT_EQ(crg.regs[crgSYNR], 0);
    uint16_t vector = 0;
    EXPECT_EQ(isCrgHCS12irq(&crg, &vector), 0);
    crg.regs[crgCRGINT] = 0xC0;
    crg.regs[crgCRGFLG] = 0x40;
    EXPECT_EQ(isCrgHCS12irq(&crg, &vector), 1);
    EXPECT_EQ(vector, 0xFFC6);
    crg.regs[crgCRGFLG] = 0xC0;
    EXPECT_EQ(isCrgHCS12irq(&crg, &vector), 1);
    EXPECT_EQ(vector, 0xFFF0);
}

// ---- devices -------------------------------------------------------------------------------

struct FellDevicesTest : FellBoard {
    FakeDeviceBus bus;
};

TEST_F(FellDevicesTest, ConsoleReceivesWhatTheProgramSends)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, fellSci0, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    // LDAA #'H'; STAA $00CF; NOP
    code(0x2000, {0x86, 'H', 0x7A, 0x00, 0xCF, 0xA7});
    vpStepPlatform(board);
    EXPECT_TRUE(console->outputs.empty());
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{'H'}) << "handed over after the writing instruction";
    EXPECT_EQ(peek(0x00CC) & (s12TDRE | s12TC), s12TDRE | s12TC);
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs.size(), 1u);
}

TEST_F(FellDevicesTest, ProgramReadsWhatTheConsoleTypes)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, fellSci0, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    // BRCLR $00CC,#$20,* ; LDAB $00CF
    code(0x2000, {0x1F, 0x00, 0xCC, 0x20, 0xFB, 0xF6, 0x00, 0xCF});
    vpStepPlatform(board);
    EXPECT_EQ(cpu->pc, 0x2000u) << "waiting for a byte";
    console->typeKey('k');
    vpStepPlatform(board);
    EXPECT_EQ(cpu->pc, 0x2005u);
    vpStepPlatform(board);
    EXPECT_EQ(cpu->b, 'k');
    EXPECT_EQ(peek(0x00CC) & s12RDRF, 0);
    EXPECT_EQ(console->waiting, 0);
}

TEST_F(FellDevicesTest, SecondSciIsServedAtD0)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, fellSci1, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    // SCI1: SCIBDH, SCIBDL, SCICR2 = TE, then SCIDRL.
    poke(0x00D0, {0x00, 0x01});
    poke(0x00D3, {0x08});
    code(0x2000, {0x86, '1', 0x7A, 0x00, 0xD7});
    vpStepPlatform(board);
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{'1'});
}

TEST_F(FellDevicesTest, ExternalPorts)
{
    board->restart(board);
    FakeDevice* keyboard = bus.connect(vudazKeyboard, 0x0C00, vudazKindKeyboard);
    FakeDevice* bar = bus.connect(vudazBar8, 0x0400, vudazKindOutput);
    FakeDevice* dips = bus.connect(vudazSwitch8, 0x0400, vudazKindInput);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(dips, nullptr);
    keyboard->inputValue = 0x5C;
    EXPECT_EQ(peek(0x0C01), 0x5C);
    EXPECT_EQ(keyboard->inputOffsets, std::vector<int32_t>{1});
    write8(board, 0x0C00, 0x21);
    EXPECT_EQ(keyboard->outputs, std::vector<uint32_t>{0x21});
    dips->inputValue = 0xA5;
    EXPECT_EQ(peek(0x0400), 0xA5);
    write8(board, 0x0400, 0x3C);
    EXPECT_EQ(bar->outputs, std::vector<uint32_t>{0x3C});
    EXPECT_EQ(peek(0x0500), 0x00) << "no device there";
    EXPECT_EQ(peek(0x09C2), 0xFF) << "no display module: the byte stays";
}

TEST_F(FellDevicesTest, InterruptQueryAndEntry)
{
    board->restart(board);
    uint8_t vectors[] = {0x45, 0x00};
    vpBlockWrite(board, 0xFFD6, 2, vectors);
    FellDevices* chips = fellDevices(board);
    EXPECT_EQ(fell_target_isirq(board), 0);
    chips->sci0.cr2 |= s12TIE; // TDRE is set: the transmitter asks
    EXPECT_EQ(fell_target_isirq(board), 1);
    cpu->ccr = 0xD0;
    EXPECT_EQ(fell_target_doirq(board), 0) << "I set";
    cpu->ccr = 0xC0;
    cpu->pc = 0x2345;
    EXPECT_EQ(fell_target_doirq(board), 1);
    EXPECT_EQ(cpu->pc, 0x4500u);
    EXPECT_EQ(cpu->sp, 0x3C77);
    EXPECT_EQ(peek16(0x3C7E), 0x2345);
    EXPECT_EQ(cpu->ccr, 0xD0);

    // After WAI the frame is not stacked again.
    cpu->ccr = 0xC0;
    cpu->sp = 0x3C80;
    code(0x2000, {0x3E});
    execute();
    EXPECT_EQ(cpu->irq_stacked, 1);
    EXPECT_EQ(fell_target_doirq(board), 1);
    EXPECT_EQ(cpu->sp, 0x3C77);
    EXPECT_EQ(cpu->irq_stacked, 0);
    EXPECT_EQ(peek16(0x3C7E), 0x2001);
}

} // namespace
