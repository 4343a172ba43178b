// Tarn board: memory map, reset and restart, I/O decoding, the latches, the
// module ports and the SCI with a console on the device bus.
#include "tarn_fixture.h"

#include "../boards/fake_devices.h"

namespace {

using Tarn = TarnBoard;

TEST_F(Tarn, MemoryMap)
{
    struct Row {
        int32_t kind;
        uint64_t start, size;
        const char* name;
    };
    const Row rows[] = {
        {vpSegmentRAM, 0x0000, 0x0100, "SRAM memory"},
        {vpSegmentIO, 0x1000, 0x1000, "TARN internal registers/external IO"},
        {vpSegmentRAM, 0x2000, 0x2000, "SRAM memory"},
        {vpSegmentROM, 0x4000, 0xC000, "FLASH block (4000-FFFF)"},
    };
    // The table of segments ends at the first null entry, so slot 4 must be null after the four
    // real ones. The ASSERT comes first because the lines below it follow the pointer.
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(board->segments[i], nullptr);
        EXPECT_EQ(board->segments[i]->kind, rows[i].kind);
        EXPECT_EQ(board->segments[i]->start, rows[i].start);
        EXPECT_EQ(board->segments[i]->size, rows[i].size);
        EXPECT_STREQ(board->segments[i]->name, rows[i].name);
    }
    EXPECT_EQ(board->segments[4], nullptr);
    EXPECT_STREQ(board->name, "TARN");
    EXPECT_EQ(board->big_endian, 1);
    EXPECT_EQ(board->clock_hz, 1000000.0);
    // Gaps read 0xFF and keep nothing; flash takes writes like RAM.
    for (uint32_t gap : {0x0100u, 0x0FFFu, 0x10000u}) {
        // 0x0100 and 0x0FFF are the two ends of the hole between low RAM and the I/O block, and
        // 0x10000 is one past flash, which starts at 0x4000 and is 0xC000 long. Writing 0x12 first
        // tells a dropped write from one that was kept.
        write8(board, gap, 0x12);
        EXPECT_EQ(peek(gap), 0xFF) << std::hex << gap;
    }
    write8(board, 0xFFFF, 0x34);
    EXPECT_EQ(peek(0xFFFF), 0x34);
}

TEST_F(Tarn, ResetAndRestart)
{
    // Values that no reset would produce show which registers reset touches. X and SP come through
    // unchanged, while CC goes from FF to 50, which on this CPU means both interrupt masks (X and
    // I) set and the other flags clear.
    cpu->X = 0x1111;
    cpu->SP = 0x2222;
    cpu->CC = 0xFF;
    board->reset(board);
    EXPECT_EQ(check("PC=0000 CC=50 X=1111 SP=2222"), "") << "erased flash: vector 0";

    // The reset vector is stored high byte first, so E0 12 at FFFE becomes PC E012.
    poke(0xFFFE, {0xE0, 0x12});
    board->reset(board);
    EXPECT_EQ(cpu->PC, 0xE012u);

    // Restart differs from reset: it clears A, B, X and Y and goes to the start of the upper RAM
    // with the stack at its last byte, 3FFF. Neither the entry of 4000 set here nor the vector
    // E012 from above decides the PC.
    board->entry = 0x4000;
    cpu->A = cpu->B = 0x55;
    cpu->Y = 0x3333;
    board->restart(board);
    EXPECT_EQ(check("PC=2000 SP=3FFF X=0000 Y=0000 A=00 B=00 CC=50"), "");
    const SciHC11& sci = tarnDevices(board)->sci;
    EXPECT_EQ(sci.sccr1, 0xC0);
    EXPECT_EQ(sci.scsr, 0xC0);
    EXPECT_EQ(sci.receive_data, 0xFF);
    EXPECT_EQ(sci.enabled, 1);
}

TEST_F(Tarn, IoDecoding)
{
    board->restart(board);
    // The SCI registers as the program sees them after reset.
    const uint8_t after_reset[5] = {0x00, 0xC0, 0x00, 0xC0, 0xFF};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(peek(0x102B + i), after_reset[i]) << i;
    // These two registers keep what is written and read it back, unlike the latches below, which
    // each work in one direction.
    write8(board, 0x102B, 0x30);
    write8(board, 0x102D, 0x0C);
    EXPECT_EQ(peek(0x102B), 0x30);
    EXPECT_EQ(peek(0x102D), 0x0C);

    // The output latch is write-only, the input latch read-only.
    write8(board, 0x1400, 0x5A);
    // The latch has to be looked at in the device state, since a read of its own address gives
    // only FF.
    EXPECT_EQ(tarnDevices(board)->output_latch, 0x5A);
    EXPECT_EQ(peek(0x1400), 0xFF);
    // The latch is set by hand because no device is connected here. The write of 00 that follows
    // must leave 3C in place.
    tarnDevices(board)->input_latch = 0x3C;
    write8(board, 0x1600, 0x00);
    EXPECT_EQ(peek(0x1600), 0x3C);
    // Undecoded I/O and an empty module port.
    EXPECT_EQ(peek(0x1000), 0xFF);
    EXPECT_EQ(peek(0x1C00), 0xFF);

    // The board leaves the buffer of an access longer than 2 bytes as it
    // was; a block read through the platform then shows its all-ones fill,
    // not the latch.
    uint8_t buffer[16];
    // A5 differs from both the latch value 3C and the fill FF, so each of the three possible
    // sources of a byte can be told apart.
    std::memset(buffer, 0xA5, sizeof buffer);
    tarn_target_read(board, 0x1600, sizeof buffer, buffer);
    for (uint8_t b : buffer)
        EXPECT_EQ(b, 0xA5);
    EXPECT_EQ(vpBlockRead(board, 0x1600, sizeof buffer, buffer), 1);
    for (uint8_t b : buffer)
        EXPECT_EQ(b, 0xFF);
    // Two bytes is the longest access the board still answers, and the first byte then comes from
    // the latch.
    uint8_t two[2] = {0xA5, 0xA5};
    tarn_target_read(board, 0x1600, 2, two);
    EXPECT_EQ(two[0], 0x3C);
    // The same limit holds for writes: three bytes are ignored as a whole, so the latch still has
    // the 5A written near the top of the test.
    uint8_t many[3] = {0x77, 0x77, 0x77};
    tarn_target_write(board, 0x1400, 3, many);
    EXPECT_EQ(tarnDevices(board)->output_latch, 0x5A);
}

struct TarnDevicesTest : TarnBoard {
    FakeDeviceBus bus;
    // Turns the receiver and transmitter on.
    void enableSci() { write8(board, 0x102D, sciRE | sciTE); }
};

TEST_F(TarnDevicesTest, OutputLatchShownAfterEveryInstruction)
{
    board->restart(board);
    FakeDevice* bar = bus.connect(vudazBar8, 0x1400, vudazKindOutput);
    code(0x2000, {0x86, 0x55, 0xB7, 0x14, 0x00, 0x01, 0x01});
    // The program is LDAA #$55, STAA $1400, NOP, NOP. The first step only loads A, yet the bar
    // already gets the latch's 00, so output is driven by the step and not by a change of the
    // latch.
    step();
    EXPECT_EQ(bar->outputs, std::vector<uint32_t>{0x00});
    // STAA and the two NOPs each pass on 55, which gives three equal entries after the first 00.
    step();
    step();
    step();
    EXPECT_EQ(bar->outputs, (std::vector<uint32_t>{0x00, 0x55, 0x55, 0x55}));
}

TEST_F(TarnDevicesTest, InputPortIntoTheLatchBeforeTheInstruction)
{
    board->restart(board);
    FakeDevice* switches = bus.connect(vudazSwitch8, 0x1600, vudazKindInput);
    // Only the device gets the value; input_latch is not set by hand. The step has to fetch A7
    // into the latch before LDAA runs, or A would get the old content.
    switches->inputValue = 0xA7;
    code(0x2000, {0xB6, 0x16, 0x00}); // LDAA $1600
    step();
    EXPECT_EQ(cpu->A, 0xA7);
}

TEST_F(TarnDevicesTest, ModulePortsReachTheirDevices)
{
    board->restart(board);
    FakeDevice* keyboard = bus.connect(vudazKeyboard, 0x1C00, vudazKindKeyboard);
    FakeDevice* display = bus.connect(vudazDisplay, 0x19C2, vudazKindDisplay);
    // A device sees offsets from the address it was connected at: 1C01 is offset 1 of the keyboard
    // at 1C00, and 19C3 below is offset 1 of the display at 19C2.
    keyboard->inputValue = 0x42;
    EXPECT_EQ(peek(0x1C01), 0x42);
    EXPECT_EQ(keyboard->inputOffsets, std::vector<int32_t>{1});
    write8(board, 0x19C3, 0x99);
    write8(board, 0x1C02, 0x11); // no display at the Robin port: dropped
    EXPECT_EQ(display->outputs, std::vector<uint32_t>{0x99});
    EXPECT_EQ(display->outputOffsets, std::vector<int32_t>{1});
    EXPECT_EQ(peek(0x19C0), 0xFF) << "no keyboard at the Heron port";
}

TEST_F(TarnDevicesTest, SciTransmitNeedsTheStatusReadFirst)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x102B, vudazKindSerial);
    enableSci();
    // LDAA #'H'; STAA $102F; LDAB $102E; STAA $102F; NOP; NOP
    code(0x2000, {0x86, 'H', 0xB7, 0x10, 0x2F, 0xF6, 0x10, 0x2E, 0xB7, 0x10, 0x2F, 0x01, 0x01});
    // These two steps load 'H' and store it to SCDR before the program has read SCSR, so the store
    // must not start a transmission.
    step();
    step();
    EXPECT_TRUE(console->outputs.empty()) << "SCDR written without reading SCSR";
    // LDAB reads the status, and that read lets the next store to SCDR count. The order SCSR, then
    // SCDR is the rule under test.
    step();
    EXPECT_EQ(cpu->B, 0xC0) << "TDRE and TC";
    step();
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{'H'}) << "sent after the writing instruction";
    EXPECT_EQ(peek(0x102E) & (sciTDRE | sciTC), sciTDRE | sciTC);
    // Two NOPs follow to show that the byte goes out once and is not repeated on later steps as
    // the output latch is.
    step();
    step();
    EXPECT_EQ(console->outputs.size(), 1u);
}

TEST_F(TarnDevicesTest, SciTransmitterOffSendsNothing)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x102B, vudazKindSerial);
    // The program reads SCSR and then writes SCDR, the order that sends a byte in the test above.
    // The missing transmitter bit is therefore the one thing that can keep the console empty.
    write8(board, 0x102D, sciRE);
    code(0x2000, {0xF6, 0x10, 0x2E, 0xB7, 0x10, 0x2F, 0x01});
    step();
    step();
    step();
    EXPECT_TRUE(console->outputs.empty());
}

TEST_F(TarnDevicesTest, SciReceiveAndOverrun)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x102B, vudazKindSerial);
    enableSci();
    // Two NOPs give the board two steps to take in keys before the program looks at the SCI. Then
    // come LDAA SCSR, LDAA SCDR and LDAA SCSR again.
    code(0x2000, {0x01, 0x01, 0xB6, 0x10, 0x2E, 0xB6, 0x10, 0x2F, 0xB6, 0x10, 0x2E});
    console->typeKey('a');
    step();
    EXPECT_EQ(console->outputs, std::vector<uint32_t>{0}) << "acknowledged with 0";
    EXPECT_EQ(peek(0x102E) & sciRDRF, sciRDRF);
    // 'a' has not been read yet, so RDRF is still set when 'b' arrives. The data register keeps
    // the older byte and OR records the loss.
    console->typeKey('b');
    step();
    const SciHC11& sci = tarnDevices(board)->sci;
    EXPECT_EQ(sci.receive_data, 'a') << "the second byte is lost";
    EXPECT_EQ(sci.scsr & (sciRDRF | sciOR), sciRDRF | sciOR);
    step(); // LDAA SCSR
    step(); // LDAA SCDR
    EXPECT_EQ(cpu->A, 'a');
    step(); // LDAA SCSR
    EXPECT_EQ(cpu->A & (sciRDRF | sciOR), sciOR) << "RDRF cleared, OR stays";
}

TEST_F(TarnDevicesTest, SciReceiverOffDropsTheByte)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x102B, vudazKindSerial);
    code(0x2000, {0x01});
    // Restart leaves the control register at 102D at 00 and enableSci is not called, so the
    // receiver is off. The key is still taken from the console, which leaves nothing waiting, but
    // RDRF stays clear.
    console->typeKey('z');
    step();
    EXPECT_EQ(console->waiting, 0);
    EXPECT_EQ(tarnDevices(board)->sci.scsr & sciRDRF, 0);
}

} // namespace
