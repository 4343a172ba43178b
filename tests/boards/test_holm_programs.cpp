// Small programs (tests/boards/programs/*.s09, assembled by brasm09 at build
// time) loaded from S-records into the Holm board, restarted and stepped
// through the same step function as the simulator's run loop until they park
// on a branch to themselves; then registers, memory and what the devices saw
// are compared.
#include "fake_devices.h"
#include "holm_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Programs : HolmBoard {
    FakeDeviceBus bus;

    void load(const char* name)
    {
        const std::string path = std::string(HOLM_PROGRAMS_DIR) + "/" + name + ".s19";
        ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
        board->restart(board);
    }
    // Steps until the program counter stays put (a branch to itself), at most
    // `limit` steps; `each` runs after every step. Returns the steps taken.
    int runToPark(int limit = 100000, const std::function<void()>& each = {})
    {
        for (int n = 1; n <= limit; ++n) {
            const uint64_t before = cpu->pc;
            vpStepPlatform(board);
            if (each)
                each();
            if (cpu->pc == before)
                return n;
        }
        ADD_FAILURE() << "the program did not park";
        return limit;
    }
    // Memory from the address equals the bytes.
    void expectMemory(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(peek(address + i), bytes[i]) << "at " << std::hex << address + i;
    }
};

TEST_F(Programs, Branches)
{
    load("branches");
    EXPECT_EQ(cpu->pc, 0x1000u) << "entry from the end record";
    runToPark();
    // Sum 1..10, then BLT, BHI, BGE taken; BGT on equal not; BGT and BLS
    // taken; the far target and the way back.
    expectMemory(0x2000, {0x37, 1, 1, 1, 0, 1, 1, 0x55, 0xAA});
    EXPECT_EQ(cpu->x, 0x2009);
    EXPECT_EQ(cpu->s, 0x0100) << "every BSR returned";
}

TEST_F(Programs, Stack)
{
    load("stack");
    runToPark();
    expectMemory(0x2000, {0x00, 0x78, 0x33, 0x44, 0x11, 0x11, 0x22, 0x22, 0x11, 0x11, 0x22, 0x22, 0x33, 0x44, 0x07, 0xFC});
    EXPECT_EQ(cpu->s, 0x0800);
    EXPECT_EQ(cpu->u, 0x0900);
}

TEST_F(Programs, ExchangeAndTransfer)
{
    load("exgtfr");
    runToPark();
    expectMemory(0x2000, {0x56, 0x78, 0x12, 0x34, 0x12, 0x34, 0x9A, 0xCD, 0x00, 0xEF, 0x0F, 0x10, 0x3A});
    EXPECT_EQ(cpu->dp, 0x9A);
}

TEST_F(Programs, SoftwareInterrupts)
{
    load("swi");
    runToPark();
    expectMemory(0x2000, {0x12, 0x22, 0x08, 0x00, 0x80});
    expectMemory(0x2010, {0x80, 0xD8, 0x00, 0x00, 0x10, 0x0F});
    expectMemory(0x2020, {1, 1, 1});
}

TEST_F(Programs, TimerCountsInstructions)
{
    load("ptm");
    runToPark();
    // Timer 1 (latch 9) underflows on every tenth instruction after it
    // starts: three polls see the first. The flag clears by the status, high,
    // low read sequence; the second underflow comes on the instruction before
    // the write that holds the timers (which clears its flag), leaving 8.
    expectMemory(0x2000, {3, 0x81, 0x00, 0x00, 0x08, 0x00, 0x08});
    const Ptm6840& ptm = holmDevices(board)->ptm;
    EXPECT_EQ(ptm.cr1, 0x01);
    EXPECT_EQ(ptm.status, 0x00);
}

TEST_F(Programs, SerialTransmitAndEcho)
{
    FakeDevice* terminal = bus.connect(vudazConsole, holmAcia1, vudazKindSerial);
    FakeDevice* second = bus.connect(vudazConsole, holmAcia2, vudazKindSerial);
    load("acia");
    bool typed = false;
    runToPark(100000, [&] {
        // The key comes once the program has shown its prompt on port 2.
        if (!typed && !second->outputs.empty()) {
            terminal->typeKey('x');
            typed = true;
        }
    });
    const std::vector<uint32_t> text = {'H', 'e', 'l', 'l', 'o', 13, 10, 0, 'x'};
    EXPECT_EQ(terminal->outputs, text) << "the text, the key's acknowledgement, the echo";
    EXPECT_EQ(second->outputs, std::vector<uint32_t>{'>'});
    expectMemory(0x2000, {'x'});
}

TEST_F(Programs, ParallelPorts)
{
    FakeDevice* lamps = bus.connect(vudazBar8, holmPia1, vudazHalfA | vudazKindInput | vudazKindOutput);
    FakeDevice* switches = bus.connect(vudazSwitch8, holmPia2, vudazHalfB | vudazKindInput);
    switches->inputValue = 0x35; // only the low nibble is input
    load("pia");
    const int steps = runToPark();
    expectMemory(0x2000, {0xA5, 0x04});
    ASSERT_FALSE(lamps->outputs.empty());
    EXPECT_EQ(lamps->outputs.back(), 0x5Au);
    // Once written, the port is sent after every instruction.
    EXPECT_LT(lamps->outputs.size(), static_cast<size_t>(steps));
    EXPECT_GT(lamps->outputs.size(), 10u);
    for (uint32_t value : lamps->outputs)
        EXPECT_EQ(value, 0x5Au);
}

} // namespace
