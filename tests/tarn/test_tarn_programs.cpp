// Small programs (tests/tarn/programs/*.s11, assembled by brasm11 at build
// time) loaded from S-records into the Tarn board, restarted and stepped
// through the same step function as the simulator's run loop until they park
// on a branch to themselves; then registers, memory and what the devices saw
// are compared.
#include "tarn_fixture.h"

#include "../boards/fake_devices.h"

#include <functional>

namespace {

struct Programs : TarnBoard {
    FakeDeviceBus bus;

    void load(const char* name)
    {
        const std::string path = std::string(TARN_PROGRAMS_DIR) + "/" + name + ".s19";
        ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
        board->restart(board);
    }
    // Steps until the program counter stays put, at most `limit` steps; stops
    // early when `until` holds. Returns the steps taken.
    int run(int limit, const std::function<bool()>& until = {})
    {
        for (int n = 1; n <= limit; ++n) {
            const uint32_t before = cpu->PC;
            vpStepPlatform(board);
            if ((until && until()) || cpu->PC == before)
                return n;
        }
        return limit;
    }
    void runToPark()
    {
        const uint32_t limit = 100000;
        if (run(limit) == static_cast<int>(limit))
            ADD_FAILURE() << "the program did not park";
    }
    void expectMemory(uint16_t address, const std::vector<uint8_t>& bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(peek(address + i), bytes[i]) << "at " << std::hex << address + i;
    }
};

TEST_F(Programs, Arithmetic)
{
    load("arith");
    EXPECT_EQ(cpu->PC, 0x2000u);
    runToPark();
    expectMemory(0x0040, {0x25, 0x01, 0x75, 0x30, 0x00, 0x8E, 0x00, 0x06, 0x55, 0x55, 0x00, 0x01, 0x09, 0x1A, 0x5B});
}

TEST_F(Programs, StackCallsAndSoftwareInterrupt)
{
    load("stack");
    runToPark();
    expectMemory(0x0050, {0x22, 0x22, 0x11, 0x11, 0x0C, 0x40, 0x00, 0xAA, 0x01, 0x40, 0x00, 0xAA});
    EXPECT_EQ(cpu->SP, 0x3FFF);
}

TEST_F(Programs, BitInstructionsAndIndexY)
{
    load("bits");
    runToPark();
    expectMemory(0x0060, {0x8F, 0x02, 0xA4, 0x18, 0x31, 0x01});
}

TEST_F(Programs, SerialSendAndEcho)
{
    load("sci");
    FakeDevice* console = bus.connect(vudazConsole, 0x102B, vudazKindSerial);
    run(1000, [&] { return console->outputs.size() == 2; });
    ASSERT_EQ(console->outputs, (std::vector<uint32_t>{'O', 'K'}));
    run(50); // polling for a byte: nothing moves
    EXPECT_EQ(console->outputs.size(), 2u);
    console->typeKey('x');
    runToPark();
    EXPECT_EQ(console->outputs, (std::vector<uint32_t>{'O', 'K', 0, 'x'}));
    EXPECT_EQ(peek(0x0070), 'x');
}

TEST_F(Programs, InputPortToOutputLatch)
{
    load("latch");
    FakeDevice* switches = bus.connect(vudazSwitch8, 0x1600, vudazKindInput);
    FakeDevice* bar = bus.connect(vudazBar8, 0x1400, vudazKindOutput);
    switches->inputValue = 0x3C;
    runToPark();
    EXPECT_EQ(peek(0x0071), 0xC3);
    ASSERT_FALSE(bar->outputs.empty());
    EXPECT_EQ(bar->outputs.back(), 0xC3u);
}

} // namespace
