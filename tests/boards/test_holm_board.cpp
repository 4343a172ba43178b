// The Holm board: its record, reset and restart, register numbering, I/O
// decoding and the byte moves between its chips and connected devices.
#include "fake_devices.h"
#include "holm_fixture.h"

#include <cstring>

namespace {

// The three segments must cover the 64K address space without gap or overlap: 0xE000 + 0x100 =
// 0xE100, and 0xE100 + 0x1F00 = 0x10000. The I/O segment is the one that must have a null buffer,
// and a null pointer in slot 3 ends the list.
TEST_F(HolmBoard, RecordMemoryMapAndSlots)
{
    EXPECT_STREQ(board->name, "HOLM");
    EXPECT_EQ(board->type, vpTypeHolm);
    EXPECT_EQ(board->platform_type, vpTypeHolm);
    EXPECT_EQ(board->clock_hz, 1000000.0);
    EXPECT_EQ(board->big_endian, 1);
    EXPECT_EQ(cpu->hdr.cpu_type, vpTypeHolm);
    EXPECT_EQ(cpu->hdr.platform, board);
    EXPECT_STREQ(cpu->cpu_name, "Motorola MC6809");

    struct Segment {
        int32_t kind;
        uint64_t start, size;
        const char* name;
        bool buffer;
    } expected[] = {
        {vpSegmentRAM, 0x0000, 0xE000, "SRAM memory", true},
        {vpSegmentIO, 0xE000, 0x100, "HOLM IO", false},
        {vpSegmentROM, 0xE100, 0x1F00, "EPROM (E100-FFFF)", true},
    };
    for (int i = 0; i < 3; ++i) {
        const vpMemorySegment* s = board->segments[i];
        // ASSERT rather than EXPECT, because the lines below dereference s and a missing segment
        // has to end the test here.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, expected[i].kind);
        EXPECT_EQ(s->start, expected[i].start);
        EXPECT_EQ(s->size, expected[i].size);
        EXPECT_STREQ(s->name, expected[i].name);
        EXPECT_EQ(s->buffer != nullptr, expected[i].buffer);
    }
    EXPECT_EQ(board->segments[3], nullptr);

    EXPECT_EQ(board->restart, holm_target_restart);
    EXPECT_EQ(board->reset, holm_target_reset);
    EXPECT_EQ(board->Instruction, holm_target_instruction);
    EXPECT_EQ(board->Decode, cpu6809_Decode);
    EXPECT_EQ(board->read, holm_target_read);
    EXPECT_EQ(board->write, holm_target_write);
    EXPECT_EQ(board->regread, cpu6809_regread);
    EXPECT_EQ(board->regwrite, cpu6809_regwrite);
    EXPECT_EQ(board->preinstruction, holm_target_preinstruction);
    EXPECT_EQ(board->postinstruction, holm_target_postinstruction);
    EXPECT_EQ(board->isirq, holm_target_isirq);
    EXPECT_EQ(board->doirq, holm_target_doirq);
    EXPECT_EQ(board->IsValidMnemonic, nullptr);
    EXPECT_EQ(holm_target_isirq(board), 0);
    EXPECT_EQ(board->cycles, 0u);
}

// Reset loads only the program counter of the CPU registers checked here: A and S keep their
// values. The vector at 0xFFFE is big-endian, so the bytes E1 23 give 0xE123.
TEST_F(HolmBoard, ResetTakesTheVectorAndResetsTheChips)
{
    cpu->a = 0x11;
    cpu->s = 0x4321;
    board->reset(board);
    EXPECT_EQ(cpu->pc, 0x0000u) << "a fresh EPROM holds zeros";
    poke(0xFFFE, {0xE1, 0x23});
    HolmDevices* chips = holmDevices(board);
    // Dirty two chips first, so that the zeros expected after the second reset prove that reset
    // reached them.
    chips->pia1.ddra = 0xFF;
    chips->acia1.state = 2;
    board->reset(board);
    EXPECT_EQ(cpu->pc, 0xE123u);
    EXPECT_EQ(cpu->a, 0x11);
    EXPECT_EQ(cpu->s, 0x4321);
    EXPECT_EQ(chips->pia1.ddra, 0);
    EXPECT_EQ(chips->acia1.state, 0);
    EXPECT_EQ(chips->ptm.cr1, 0x01);
}

TEST_F(HolmBoard, RestartSetsStartValues)
{
    cpu->a = 0x12;
    cpu->b = 0x34;
    cpu->x = cpu->y = cpu->u = 0xFFFF;
    cpu->dp = 0x77;
    board->entry = 0x2000;
    board->restart(board);
    // Numbers 0 to 2 are the index registers and U, which were set to 0xFFFF above and must come
    // back as 0. Number 4 is the program counter, taken from board->entry. Number 5 joins A and B
    // into 0x1234, which restart keeps, and 6 is CC with both interrupt mask bits set (0x40 +
    // 0x10).
    struct {
        uint32_t number;
        uint64_t value;
    } expected[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0x0100}, {4, 0x2000}, {5, 0x1234}, {6, 0x50}, {7, 0}};
    for (const auto& e : expected) {
        // A start value that no register is expected to hold, so a regread that stores nothing
        // fails the comparison.
        uint64_t v = 0xDEAD;
        cpu6809_regread(board, e.number, &v);
        EXPECT_EQ(v, e.value) << "register " << e.number;
    }
    EXPECT_EQ(peek(0xE024), 0x02) << "serial port 2 ready";
    EXPECT_EQ(peek(0xE028), 0x02) << "serial port 1 ready";
}

// Values wider than the register are cut on writing: 0x1FFFF reads back as 0xFFFF from a 16-bit
// register, and 0x1D5 as 0xD5 from the 8-bit CC.
TEST_F(HolmBoard, RegistersByNumber)
{
    struct {
        uint32_t number;
        uint64_t write;
        uint64_t read;
    } cases[] = {
        {0, 0x1FFFF, 0xFFFF}, {1, 0x1234, 0x1234}, {2, 0xABCD, 0xABCD}, {3, 0x10100, 0x0100},
        {4, 0x12345, 0x2345}, {5, 0x1234, 0x1234}, {6, 0x1D5, 0xD5},    {7, 0x3E, 0x3E},
    };
    for (const auto& c : cases) {
        cpu6809_regwrite(board, c.number, c.write);
        uint64_t v = 0;
        cpu6809_regread(board, c.number, &v);
        EXPECT_EQ(v, c.read) << "register " << c.number;
    }
    EXPECT_EQ(cpu->a, 0x12);
    EXPECT_EQ(cpu->b, 0x34);
    uint64_t v = 0;
    // Number 8 is past the last register: reading it yields the filler 0xAAAA, and writing it must
    // not spill into a real register, sampled here by number 1.
    cpu6809_regread(board, 8, &v);
    EXPECT_EQ(v, 0xAAAAu);
    cpu6809_regwrite(board, 8, 0x5555);
    cpu6809_regread(board, 1, &v);
    EXPECT_EQ(v, 0x1234u);
    // The restart's program counter is stored as it is.
    board->entry = 0x1E100;
    // Unlike regwrite, which cut 0x12345 to 0x2345 above, restart applies no 16-bit mask, so bit
    // 16 of the entry address survives in the register.
    board->restart(board);
    cpu6809_regread(board, 4, &v);
    EXPECT_EQ(v, 0x1E100u);
}

TEST_F(HolmBoard, IoPageDecoding)
{
    HolmDevices* chips = holmDevices(board);
    board->reset(board);
    uint8_t byte = 0x42;
    // The timer's byte array starts at 0xE0E2, so 0xE0E5 is index 3. One write loads the latch and
    // the counter together.
    holm_target_write(board, 0xE0E5, 1, &byte);
    EXPECT_EQ(chips->ptm.counter[3], 0x42);
    EXPECT_EQ(chips->ptm.latch[3], 0x42);

    struct {
        uint32_t address;
        uint8_t* field;
    } writes[] = {
        {0xE049, &chips->pia1.cra}, {0xE04B, &chips->pia1.crb}, {0xE051, &chips->pia2.cra},
        {0xE053, &chips->pia2.crb}, {0xE0E1, &chips->ptm.cr2},
    };
    for (const auto& w : writes) {
        write8(board, w.address, 0x3C);
        EXPECT_EQ(*w.field, 0x3C) << std::hex << w.address;
    }
    // Control value 0x03 is the 6850 master reset, which moves the chip to state 2. Serial port 1
    // sits at the higher address, 0xE028, and port 2 at 0xE024; the data register follows each
    // control register.
    write8(board, 0xE028, 0x03);
    EXPECT_EQ(chips->acia1.state, 2);
    write8(board, 0xE024, 0x03);
    EXPECT_EQ(chips->acia2.state, 2);
    write8(board, 0xE029, 'a');
    EXPECT_EQ(chips->acia1.tdr, 'a');

    // Undecoded addresses: writes dropped, reads leave the caller's byte.
    const HolmDevices before = *chips;
    for (uint32_t address : {0xE000u, 0xE026u, 0xE030u, 0xE04Cu, 0xE0E8u, 0xE0FFu})
        write8(board, address, 0xFF);
    EXPECT_EQ(std::memcmp(&before, chips, sizeof before), 0);
    byte = 0x5A;
    holm_target_read(board, 0xE030, 1, &byte);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(peek(0xE030), 0xFF);

    // Only the first byte of a longer access counts.
    uint8_t two[2] = {0x11, 0x22};
    // The second byte, 0x22, must not reach the next timer register, which still holds its 0xFF
    // from the reset.
    holm_target_write(board, 0xE0E2, 2, two);
    EXPECT_EQ(chips->ptm.counter[0], 0x11);
    EXPECT_EQ(chips->ptm.counter[1], 0xFF);
}

// LDD has to arrive as two single-byte reads, since a two-byte access would serve only the first
// register. The order matters too: the status goes to A while RDRF is still set, then the data
// read into B clears it.
TEST_F(HolmBoard, WordAccessOfTheCoreReachesTwoRegisters)
{
    board->restart(board);
    HolmDevices* chips = holmDevices(board);
    inputAcia6850('Q', &chips->acia2);
    code(0x1000, {0xFC, 0xE0, 0x24}); // LDD $E024
    execute();
    EXPECT_EQ(cpu->a, aciaTDRE | aciaRDRF);
    EXPECT_EQ(cpu->b, 'Q');
    EXPECT_EQ(chips->acia2.status & aciaRDRF, 0) << "the data read cleared RDRF";
}

TEST_F(HolmBoard, IoBreakOnChipAccess)
{
    board->break_on_io = 1;
    code(0x1000, {0xB6, 0xE0, 0x48}); // LDA $E048
    execute();
    EXPECT_EQ(board->break_hit, 1);
}

// ---- device moves ------------------------------------------------------------------

struct HolmDevicesTest : HolmBoard {
    FakeDeviceBus bus;
};

TEST_F(HolmDevicesTest, ConsoleKeyBeforeAndAfterMasterReset)
{
    board->reset(board); // the ACIAs ignore input until a master reset
    FakeDevice* console = bus.connect(vudazConsole, holmAcia1, vudazKindSerial);
    console->typeKey('k');
    code(0x1000, {0x12});
    vpStepPlatform(board);
    EXPECT_EQ(console->waiting, 0) << "the key was consumed";
    EXPECT_EQ(holmDevices(board)->acia1.status, 0) << "and lost";
    ASSERT_EQ(console->outputs.size(), 1u);
    EXPECT_EQ(console->outputs[0], 0u) << "acknowledged with 0";

    board->restart(board);
    console->outputs.clear();
    console->typeKey('m');
    // The restart moved the program counter to board->entry, so it is pointed back at the NOP
    // before stepping.
    cpu->pc = 0x1000;
    vpStepPlatform(board);
    EXPECT_EQ(holmDevices(board)->acia1.rdr, 'm');
    EXPECT_EQ(holmDevices(board)->acia1.status & aciaRDRF, aciaRDRF);
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{0});
    // No key waiting: nothing moves.
    cpu->pc = 0x1000;
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs.size(), 1u);
    EXPECT_EQ(holmDevices(board)->acia2.status & aciaRDRF, 0) << "serial port 2 has no device";
}

// The first step only loads A. The second stores to the data register at 0xE025 and the byte
// leaves within that same step; the two NOPs must not send it again.
TEST_F(HolmDevicesTest, SerialByteIsSentOnceAfterTheWritingInstruction)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, holmAcia2, vudazKindSerial);
    code(0x1000, {0x86, 'H', 0xB7, 0xE0, 0x25, 0x12, 0x12});
    vpStepPlatform(board);
    EXPECT_TRUE(console->outputs.empty());
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{'H'});
    vpStepPlatform(board);
    vpStepPlatform(board);
    EXPECT_EQ(console->outputs.size(), 1u);
}

// Bit 2 of CRA selects what 0xE048 addresses: while it is clear the store of 0xFF sets the data
// direction, and after 0x04 is stored the same address is the output register. The sixth step
// writes 0x81, and that step and both NOPs each deliver it, unlike a serial byte, which goes out
// once.
TEST_F(HolmDevicesTest, ParallelPortOutputEveryInstructionOnceWritten)
{
    board->restart(board);
    FakeDevice* bar = bus.connect(vudazBar8, holmPia1, vudazHalfA | vudazKindInput | vudazKindOutput);
    // LDA #$FF; STA $E048 (DDRA); LDA #$04; STA $E049 (CRA); LDA #$81; STA $E048; NOP; NOP
    code(0x1000, {0x86, 0xFF, 0xB7, 0xE0, 0x48, 0x86, 0x04, 0xB7, 0xE0, 0x49, 0x86, 0x81, 0xB7, 0xE0, 0x48, 0x12, 0x12});
    for (int i = 0; i < 5; ++i)
        vpStepPlatform(board);
    EXPECT_TRUE(bar->outputs.empty()) << "nothing written to the port yet";
    vpStepPlatform(board);
    vpStepPlatform(board);
    vpStepPlatform(board);
    EXPECT_EQ(bar->outputs, (std::vector<uint32_t>{0x81, 0x81, 0x81}));
}

// The device delivers 0xFF, but only pins set as inputs take it: 0xFF & 0x0F = 0x0F. The output
// pins read back the output register, 0x50 & 0xF0 = 0x50, giving 0x5F together.
TEST_F(HolmDevicesTest, OutputDeviceFoundByTheInputLookupDeliversFF)
{
    board->restart(board);
    bus.connect(vudazBar8, holmPia1, vudazHalfA | vudazKindInput | vudazKindOutput);
    HolmDevices* chips = holmDevices(board);
    chips->pia1.ddra = 0xF0;
    chips->pia1.cra = 0x04;
    chips->pia1.ora = 0x50;
    code(0x1000, {0x12});
    vpStepPlatform(board);
    EXPECT_EQ(chips->pia1.ina, 0x5F);
}

TEST_F(HolmDevicesTest, PortInputsAndTheModules)
{
    board->restart(board);
    HolmDevices* chips = holmDevices(board);
    FakeDevice* switchesB = bus.connect(vudazSwitch8, holmPia2, vudazHalfB | vudazKindInput);
    switchesB->inputValue = 0xA5;
    FakeDevice* keyboard = bus.connect(vudazKeyboard, holmPia1, vudazKindKeyboard);
    keyboard->inputValue = 0x3C;
    FakeDevice* display = bus.connect(vudazDisplay, holmPia1, vudazKindDisplay);
    // With bit 2 set in these control registers, the later writes to 0xE048, 0xE050 and 0xE052
    // reach the output registers instead of changing the pin directions.
    chips->pia1.cra = 0x04;
    chips->pia1.ddra = 0xFF;
    chips->pia2.cra = 0x04;
    chips->pia2.crb = 0x04;
    chips->pia2.ddra = 0xFF;
    chips->pia2.ddrb = 0x0F;
    code(0x1000, {0x12});
    vpStepPlatform(board);
    // DDRB 0x0F makes the low four pins outputs, so of the switches' 0xA5 only the high half
    // arrives.
    EXPECT_EQ(chips->pia2.inb, 0xA0) << "switches on PIA 2 port B, input pins only";
    EXPECT_EQ(chips->pia1.inb, 0x3C) << "keyboard module into PIA 1 port B";
    EXPECT_EQ(keyboard->inputOffsets, std::vector<int32_t>{1});

    // Writes to PIA 1 port A go to the keyboard module's register 0; the
    // display module shows PIA 2 (port A to register 0, B to register 1).
    write8(board, 0xE048, 0x77);
    write8(board, 0xE050, 0x12);
    write8(board, 0xE052, 0x3F);
    cpu->pc = 0x1000;
    vpStepPlatform(board);
    // The outputs were not cleared after the first step, so a single entry also proves that
    // nothing was sent before the port was written.
    EXPECT_EQ(keyboard->outputs, std::vector<uint32_t>{0x77});
    EXPECT_EQ(keyboard->outputOffsets, std::vector<int32_t>{0});
    // Port B sends 0x3F & 0x0F = 0x0F, because only the pins set as outputs are driven.
    EXPECT_EQ(display->outputs, (std::vector<uint32_t>{0x12, 0x0F}));
    EXPECT_EQ(display->outputOffsets, (std::vector<int32_t>{0, 1}));
}

} // namespace
