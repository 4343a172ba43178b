// Programs compiled by arm-none-eabi-gcc on the Cairn board with fake device
// windows: a SysTick interrupt counter, a USART echo to a console, an EXTI
// interrupt from a port E input and the LC display's service calls.
#include "cairn_devices.h"
#include "cairn_fixture.h"

#include <string>

namespace {

// PC value that ends a program: run() stops there, and each test must reach it through runTo()
// before it reads the result in R0.
constexpr uint32_t breakpointAddress = 0x20000004;

struct Programs : CairnBoard {
    CairnDeviceBus bus;

    void load(const char* name)
    {
        const std::string path = std::string(CAIRN_PROGRAMS_DIR) + "/" + name;
        ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
        board->restart(board);
    }
    // Steps n times or until the breakpoint.
    void run(int n)
    {
        // The PC is tested before each step, so a program already at the breakpoint is not stepped
        // past it.
        for (int i = 0; i < n && reg(15) != breakpointAddress; ++i)
            step();
    }
    void noReports()
    {
        EXPECT_EQ(host().halts, 0);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host().texts.empty()) << host().texts.front();
    }
};

TEST_F(Programs, SysTickInterruptCounter)
{
    load("systick.elf");
    ASSERT_TRUE(runTo(breakpointAddress, 100000)) << std::hex << reg(15);
    EXPECT_EQ(reg(0), 5u);
    noReports();
}

// Drops zero words and cuts the others to their low byte: {0, 0x48, 0, 0x69} gives "Hi".
std::string nonZero(const std::vector<uint32_t>& values)
{
    std::string text;
    for (uint32_t v : values)
        if (v)
            text += static_cast<char>(v);
    return text;
}

TEST_F(Programs, UsartEchoToAConsole)
{
    FakeDevice* console = bus.connect(vudazConsole, cairnUsart1, vudazKindSerial);
    ASSERT_NE(console, nullptr);
    load("usart_echo.elf");
    for (char key : std::string("Hi!")) {
        run(200);
        console->typeKey(static_cast<uint8_t>(key));
        // Leaves the program time to take this key and echo it before the next one is typed.
        run(1000);
    }
    ASSERT_TRUE(runTo(breakpointAddress, 10000)) << std::hex << reg(15);
    EXPECT_EQ(reg(0), 3u);
    EXPECT_EQ(nonZero(console->outputs), "Hi!");
    noReports();
}

TEST_F(Programs, ExtiInterruptFromPortE)
{
    FakeDevice* pins = bus.connect(vudazSwitch8, cairnPortE, vudazHalfA | vudazKindInput);
    ASSERT_NE(pins, nullptr);
    pins->inputValue = 0;
    load("exti.elf");
    // From the initial 0 the levels give a rise, a fall and a rise; the expected count of 2
    // matches the two rises. The last level is set after the last run(), so only the steps of
    // runTo() below can see it.
    for (uint32_t level : {1u, 0u, 1u}) {
        run(300);
        pins->inputValue = level;
    }
    ASSERT_TRUE(runTo(breakpointAddress, 10000)) << std::hex << reg(15);
    EXPECT_EQ(reg(0), 2u);
    EXPECT_EQ(peek32(0x40013C14), 0u); // the handler cleared PR
    noReports();
}

TEST_F(Programs, LcdServiceCallsReachTheBus)
{
    FakeDevice* lcd = bus.connect(vudazLcd, cairnPortE, vudazKindLcd);
    ASSERT_NE(lcd, nullptr);
    load("lcd.elf");
    ASSERT_TRUE(runTo(breakpointAddress, 10000)) << std::hex << reg(15);
    EXPECT_EQ(reg(0), 4u);
    std::vector<int32_t> services;
    for (int32_t offset : lcd->outputOffsets)
        if (offset >= 0x10000)
            services.push_back(offset);
    EXPECT_EQ(services, (std::vector<int32_t>{0x10000, 0x20000, 0x30101, 0x38040, 0x48040}));
    noReports();
}

} // namespace
