// Programs assembled by brasm12 run on the Fell board to a known state:
// arithmetic and loops, PC-relative operands of every kind (the encoder and
// the core count from the same byte), and serial output and input through
// SCI0 with a console.
#include "fake_devices.h"
#include "fell_fixture.h"

#include <string>

namespace {

class Programs : public FellBoard {
protected:
    // Loads the program, restarts the board and steps until the program
    // parks on a branch to itself; false when it never does.
    bool runToPark(const std::string& name, int limit = 100000)
    {
        const std::string path = std::string(FELL_PROGRAMS_DIR) + "/" + name + ".s19";
        if (!vpLoadFile(path.c_str(), 0)) {
            ADD_FAILURE() << "cannot load " << path;
            return false;
        }
        board->restart(board);
        for (int i = 0; i < limit; ++i) {
            const uint32_t before = cpu->pc;
            vpStepPlatform(board);
            if (cpu->pc == before)
                return true;
        }
        return false;
    }
};

TEST_F(Programs, Arithmetic)
{
    ASSERT_TRUE(runToPark("arith"));
    EXPECT_EQ(check("M1000=37 W1002=0004 W1004=93E0 W1006=A769 W1008=0001 W100A=000E W100C=0002 M100E=83 M100F=0A "
                    "W1010=BEEF M1012=BE M1013=FF SP=3C80"),
              "");
}

TEST_F(Programs, PcRelativeOperandsReachTheirTargets)
{
    ASSERT_TRUE(runToPark("pcr"));
    EXPECT_EQ(check("M1000=42 M1001=99 M1004=77 W1006=9900 M1008=42 M1009=5A M100A=5A M100B=3C M100C=E7 M100D=01 "
                    "W100E=1234 SP=3C80"),
              "");
    EXPECT_EQ(peek(peek16(0x1002)), 0x42) << "LEAX data,PCR";
}

TEST_F(Programs, SerialOutputAndInput)
{
    FakeDeviceBus bus;
    FakeDevice* console = bus.connect(vudazConsole, fellSci0, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    const std::string path = std::string(FELL_PROGRAMS_DIR) + "/sci.s19";
    ASSERT_TRUE(vpLoadFile(path.c_str(), 0));
    board->restart(board);
    for (int i = 0; i < 200; ++i)
        vpStepPlatform(board);
    EXPECT_EQ(console->outputs, (std::vector<uint32_t>{'H', 'i', '!'}));
    EXPECT_EQ(peek(0x1000), 0) << "waits for a key";
    console->typeKey('k');
    for (int i = 0; i < 100; ++i)
        vpStepPlatform(board);
    EXPECT_EQ(peek(0x1000), 'k');
}

} // namespace
