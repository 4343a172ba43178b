/*
 * Tests the device bus without any real window. Connecting a device makes the bus call the factory
 * below, which hands out a FakeDevice that records what reaches it; the tests then compare those
 * records with the link table iolinks. The table, the device types and the hooks are global, so
 * the Bus fixture sets them up before each test and empties them afterwards. A handle is the slot
 * number plus one, which leaves 0 free to mean no connection.
 */
#include "vudaz_bus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A device window as the bus sees it: records what reaches it.
struct FakeDevice : VudazDevice {
    int32_t type;
    std::string title;
    int width, height;
    uint32_t inputValue = 0x3C;
    int waiting = 0; // console: a character is waiting
    int irq = 0;
    // Stays at -1 unless SetOption is called, so a test can tell a device that got option 0 from
    // one that got none.
    int32_t option = -1;
    int refreshes = 0;
    std::vector<uint32_t> outputs;
    std::vector<int32_t> inputOffsets;
    bool closed = false;

    uint32_t Input(int32_t offset, int32_t width) override
    {
        inputOffsets.push_back(offset);
        // Reading takes the waiting character, as a console does, so the next Query answers 0.
        waiting = 0;
        return inputValue;
    }
    void Output(uint32_t value, int32_t offset, int32_t) override { outputs.push_back(value); }
    int IsIrq() override { return irq; }
    void SetOption(int32_t o) override { option = o; }
    int Query() override { return waiting; }
    void Refresh() override { ++refreshes; }
    void Close() override
    {
        closed = true;
        destroySHWindowHandle(this); // what every window's close handler does first
    }
};

// Owns the fakes and keeps them after they are closed, so a test can still look at a window whose
// link is gone. The bus holds plain pointers to them.
std::vector<std::unique_ptr<FakeDevice>> devices;
int dialogUpdates;

VudazDevice* factory(int32_t type, const char* title, int width, int height)
{
    devices.push_back(std::make_unique<FakeDevice>());
    FakeDevice* d = devices.back().get();
    d->type = type;
    d->title = title;
    d->width = width;
    d->height = height;
    return d;
}

struct Bus : ::testing::Test {
    Bus()
    {
        // Freed here and not in the destructor, when the previous test's links have already been
        // cleared.
        devices.clear();
        dialogUpdates = 0;
        vudazSetWindowFactory(factory);
        vudazSetDialogUpdate([] { ++dialogUpdates; });
        // Only six entries are filled in, so the rest of the table is zeroed first.
        std::memset(iosimtype, 0, sizeof iosimtype);
        // The device types a board offers, with their register counts.
        const VudazDeviceType types[] = {{1, 2, 1, "8 segment Bargraph"}, {6, 4, 2, "Console"}, {7, 0x20, 2, "Wren keyboard"},
                                         {12, 3, 1, "Keypad"},            {16, 0x800, 20, "Graphics display"}, {5, 3, 1, "IRQ flip flop"}};
        std::memcpy(iosimtype, types, sizeof types);
    }
    ~Bus() override
    {
        // Closing the windows comes first, while the hooks and the fakes are still there.
        DestroyIosimulator();
        vudazSetWindowFactory(nullptr);
        vudazSetDialogUpdate(nullptr);
    }
    // Valid only while the link is in use, because the window is looked up in the slot.
    FakeDevice* device(SimHandle h) { return static_cast<FakeDevice*>(iolinks[h - 1].window); }
};

// Handles 0, 1 and 101 stand for no handle, an unused slot and a number past the table. The byte
// given to InputSim must stay as it was when nothing answers.
TEST_F(Bus, EmptyTableAnswersNothing)
{
    EXPECT_EQ(HasConnection(0xE048, 0x20), 0);
    EXPECT_EQ(HasConnection(0, 0), 0);
    EXPECT_EQ(IsVudazPendingIrq(), 0);
    uint8_t v = 9;
    EXPECT_EQ(InputSim(1, 0, 1, &v), 0);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(OutputSim(0, 1, 0, 1), 0);
    EXPECT_EQ(GetRegisterOffset(101, 0), 0);
    EXPECT_EQ(CloseSim(0), 0);
}

// A link answers when the address lies in its register range and the kinds fit. The keyboard has 2
// registers from 0xE048, so 0xE049 belongs to it but 0xE04A and 0xE047 do not. For 0x20003 one
// shared low bit is enough, and the upper part must agree if the query has one: 0x20001 and
// 0x00001 match, 0x10001 does not. A link with kind 0 takes any kind, but a query with kind 0
// finds no other link.
TEST_F(Bus, MatchingRule)
{
    SimHandle keyboard = VudazConnect(7, 0, "kbd", 0xE048, 0x20);
    SimHandle halfB = VudazConnect(1, 0, "bar", 0xE050, 0x20003);
    SimHandle any = VudazConnect(1, 0, "any", 0xE060, 0);
    ASSERT_NE(keyboard, 0);
    struct Case {
        uint64_t address;
        VudazKindMask kind;
        SimHandle expected;
    } cases[] = {
        {0xE048, 0x20, keyboard}, {0xE049, 0x20, keyboard}, {0xE04A, 0x20, 0}, {0xE048, 0x10001, 0}, {0xE047, 0x20, 0},
        {0xE050, 0x20001, halfB}, {0xE050, 0x20002, halfB}, {0xE050, 0x00001, halfB}, {0xE050, 0x10001, 0},
        {0xE050, 0x4, 0},         {0xE060, 0, any},         {0xE060, 0x10002, any}, {0xE048, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasConnection(c.address, c.kind), c.expected) << std::hex << c.address << " " << c.kind;
}

// Two devices may share an address and kind. The one in the lower slot answers, and the other one
// takes over when it closes.
TEST_F(Bus, LowerSlotWinsAndTheOtherServesAfterItCloses)
{
    SimHandle first = VudazConnect(1, 0, "first", 0x100, 2);
    SimHandle second = VudazConnect(1, 0, "second", 0x100, 2);
    EXPECT_EQ(HasConnection(0x100, 2), first);
    device(first)->Close(); // the user closes the window
    EXPECT_EQ(dialogUpdates, 1);
    EXPECT_EQ(HasConnection(0x100, 2), second);
    // The freed slot is reused by the next connection.
    EXPECT_EQ(VudazConnect(1, 0, "again", 0x200, 2), first);
}

// What a read gives depends on the type: the bargraph answers 0xFF without its window being asked,
// the console answers only when a character waits, and the keypad and the display pass the read on
// with its offset.
TEST_F(Bus, InputPerDeviceType)
{
    SimHandle bar = VudazConnect(1, 0, nullptr, 0x1C00, 2);
    SimHandle console = VudazConnect(6, 0, "con", 0x2000, 4);
    SimHandle keypad = VudazConnect(12, 0, "pad", 0x3000, 3);
    SimHandle graphics = VudazConnect(16, 2, "gfx", 0x4000, 0x800);
    uint8_t v = 0;
    EXPECT_EQ(InputSim(bar, 0, 1, &v), 1);
    EXPECT_EQ(v, 0xFF); // output-only device
    EXPECT_TRUE(device(bar)->inputOffsets.empty());

    v = 0x11;
    // The result 0 leaves the caller's byte alone, so 0x11 is still there.
    EXPECT_EQ(InputSim(console, 0, 1, &v), 0); // nothing typed
    EXPECT_EQ(v, 0x11);
    device(console)->waiting = 1;
    EXPECT_EQ(InputSim(console, 0, 1, &v), 1);
    EXPECT_EQ(v, 0x3C);
    EXPECT_EQ(InputSim(console, 0, 1, &v), 0); // reading cleared the waiting flag

    EXPECT_EQ(InputSim(keypad, 5, 1, &v), 1);
    EXPECT_EQ(device(keypad)->inputOffsets, std::vector<int32_t>{5});

    device(graphics)->inputValue = 0xA1B2C3D4;
    // A read of width 4 fills four bytes, so the buffer must be that large.
    uint8_t word[4];
    EXPECT_EQ(InputSim(graphics, 4, 4, word), 1);
    uint32_t w;
    std::memcpy(&w, word, 4);
    EXPECT_EQ(w, 0xA1B2C3D4u);
}

// Byte devices get only the low eight bits, so 0x1A5 arrives as 0xA5, while the graphics display
// gets the whole value. Keyboard and display are also refreshed once for each write; the bargraph
// and the flip flop are not.
TEST_F(Bus, OutputAndRefreshPerDeviceType)
{
    SimHandle bar = VudazConnect(1, 0, "bar", 0x10, 2);
    SimHandle flip = VudazConnect(5, 0, "ff", 0x20, 2);
    SimHandle keyboard = VudazConnect(7, 0, "kbd", 0x30, 0x20);
    SimHandle graphics = VudazConnect(16, 0, "gfx", 0x40, 0x800);
    OutputSim(bar, 0x1A5, 0, 1);
    OutputSim(flip, 0x70, 0, 1);
    OutputSim(keyboard, 0x1FF, 1, 1);
    OutputSim(graphics, 0x30201, 0x10, 4);
    EXPECT_EQ(device(bar)->outputs, std::vector<uint32_t>{0xA5});
    EXPECT_EQ(device(bar)->refreshes, 0); // repaints itself
    EXPECT_EQ(device(flip)->refreshes, 0);
    EXPECT_EQ(device(keyboard)->outputs, std::vector<uint32_t>{0xFF});
    EXPECT_EQ(device(keyboard)->refreshes, 1);
    EXPECT_EQ(device(graphics)->outputs, std::vector<uint32_t>{0x30201}); // the whole word
    EXPECT_EQ(device(graphics)->refreshes, 1);
}

// The pending scan asks only device types that can interrupt, so a bargraph whose window reports
// an interrupt is passed over. A closed keypad no longer counts, although its fake still reports
// one.
TEST_F(Bus, InterruptScanAndOptions)
{
    SimHandle bar = VudazConnect(1, 2, "bar", 0x10, 2);
    SimHandle flip = VudazConnect(5, 0, "ff", 0x20, 2);
    SimHandle keypad = VudazConnect(12, 1, "pad", 0x30, 3);
    EXPECT_EQ(device(bar)->option, 2);
    EXPECT_EQ(device(keypad)->option, 1);
    EXPECT_EQ(device(flip)->option, -1); // flip-flops take no option
    device(bar)->irq = 1; // a bargraph never interrupts
    EXPECT_EQ(IsVudazPendingIrq(), 0);
    device(keypad)->irq = 1;
    EXPECT_EQ(IsVudazDeviceIrq(keypad), 1);
    EXPECT_EQ(IsVudazPendingIrq(), 1);
    CloseSim(keypad);
    EXPECT_EQ(IsVudazPendingIrq(), 0);
}

TEST_F(Bus, ConnectTitlesSizesAndLimits)
{
    SimHandle untitled = VudazConnect(1, 0, nullptr, 0x1C00, 2);
    // Without a title the address in hexadecimal is used.
    EXPECT_EQ(device(untitled)->title, "1C00");
    EXPECT_EQ(device(untitled)->width, 190);
    EXPECT_EQ(device(untitled)->height, 220);
    EXPECT_EQ(VudazConnect(1, 0, nullptr, 0, 2), 0);
    EXPECT_EQ(OpenSim(10, "drill"), 0); // no window for the drill
    EXPECT_EQ(OpenSim(17, "x"), 0);
    SimHandle longTitle = VudazConnect(6, 0, "a title that is much longer than thirty-one characters", 0x50, 4);
    EXPECT_EQ(std::strlen(iolinks[longTitle - 1].name), 31u);
    EXPECT_EQ(iolinks[longTitle - 1].count, 2); // from the board's device table

    // Fills whatever slots are left; a handle of 0 says that the table is full.
    while (VudazConnect(1, 0, "fill", 0x100, 2) != 0) {
    }
    size_t opened = devices.size();
    EXPECT_EQ(VudazConnect(1, 0, "one too many", 0x100, 2), 0);
    // The bus must look for a free slot before it calls the factory, otherwise a window without a
    // link would stay open.
    EXPECT_EQ(devices.size(), opened); // no window opened for the 101st
    int used = 0;
    for (const VudazLink& link : iolinks)
        used += link.used;
    EXPECT_EQ(used, vudazLinkSlots);
}

// The display has 20 registers, so offsets run from 0 to 0x13. An address outside gives 0, the
// same answer as the base address itself.
TEST_F(Bus, RegisterOffsetAndDirtyLinks)
{
    SimHandle h = VudazConnect(16, 0, "gfx", 0x40000000, 0x800);
    EXPECT_EQ(GetRegisterOffset(h, 0x40000000), 0);
    EXPECT_EQ(GetRegisterOffset(h, 0x40000013), 0x13);
    EXPECT_EQ(GetRegisterOffset(h, 0x40000014), 0); // at base + count
    EXPECT_EQ(GetRegisterOffset(h, 0x3FFFFFFF), 0);

    SimHandle kept = VudazConnect(1, 0, "kept", 0x10, 2);
    SimHandle dropped = VudazConnect(1, 0, "dropped", 0x20, 2);
    // The mark is set by hand here, as the bus alone does not know about the dialog's runs.
    // cleanDirty takes it off, which is why removeDirty below leaves this link alone.
    iolinks[kept - 1].dirty = 1;
    cleanDirty(); // OK of the dialog
    iolinks[dropped - 1].dirty = 1;
    // The pointer is fetched before the link goes, because afterwards the slot no longer leads to
    // the window.
    FakeDevice* droppedWindow = device(dropped);
    removeDirty(); // Cancel of the dialog
    EXPECT_TRUE(droppedWindow->closed);
    EXPECT_FALSE(iolinks[dropped - 1].used);
    EXPECT_TRUE(iolinks[kept - 1].used);
    DestroyIosimulator();
    for (const VudazLink& link : iolinks)
        EXPECT_FALSE(link.used);
}

// The offset counts bytes from the low end of the register. Writing 0xAB at offset 3 changes the
// top byte, and two bytes at offset 2 change the upper half; the rest of the register is kept.
TEST(Lanes, ReadAndWriteLittleEndianLanes)
{
    uint32_t reg = 0x11223344;
    reg_write_little(&reg, 0xAB, 1, 3);
    EXPECT_EQ(reg, 0xAB223344u);
    reg_write_little(&reg, 0xBEEF, 2, 2);
    EXPECT_EQ(reg, 0xBEEF3344u);
    reg_write_little(&reg, 0xCAFE, 2, 0);
    EXPECT_EQ(reg, 0xBEEFCAFEu);
    reg_write_little(&reg, 0x01, 1, 0);
    EXPECT_EQ(reg, 0xBEEFCA01u);
    // A width of 4 covers the whole register, so the offset of 1 has no effect.
    reg_write_little(&reg, 0x12345678, 4, 1);
    EXPECT_EQ(reg, 0x12345678u);
    uint32_t out;
    reg_read_little(reg, &out, 2, 2);
    EXPECT_EQ(out, 0x1234u);
    // Two bytes at offset 1 come from the lower half, the same as at offset 0: a half is never
    // read across the middle.
    reg_read_little(reg, &out, 2, 1);
    EXPECT_EQ(out, 0x5678u);
    reg_read_little(reg, &out, 1, 2);
    EXPECT_EQ(out, 0x34u);
    reg_read_little(reg, &out, 4, 3);
    EXPECT_EQ(out, 0x12345678u);
}

} // namespace
