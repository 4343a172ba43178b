// The device models of the console, display module, double hexadecimal
// display, dip switches and Stork module.
#include "console_model.h"
#include "display_module_model.h"
#include "hexdisplay_model.h"
#include "stork_model.h"
#include "switch8_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConsoleModel, TransmittedBytes)
{
    ConsoleModel m;
    std::string shown;
    for (uint8_t b : {uint8_t('A'), uint8_t(0x0D), uint8_t(0x0A), uint8_t('B'), uint8_t(0x08), uint8_t(0x07)})
        shown += m.output(b);
    EXPECT_EQ(shown, "A\nB\x08\x07");
    EXPECT_EQ(m.output(0x0D), "");
}

TEST(ConsoleModel, OneLatchedKey)
{
    ConsoleModel m;
    EXPECT_EQ(m.query(), 0);
    m.latch('a');
    m.latch('b');
    EXPECT_EQ(m.query(), 1);
    EXPECT_EQ(m.take(), 'b');
    EXPECT_EQ(m.query(), 0);
    m.latch('c');
    m.output(0x00); // a NUL from the program drops the key
    EXPECT_EQ(m.query(), 0);
}

TEST(ConsoleModel, KeyboardDecode)
{
    const struct {
        bool ctrl, shift, alt, meta;
        int key, result;
    } cases[] = {
        {false, true, false, false, '1', '!'},  {false, true, false, false, 'A', 'A'},
        {false, false, false, false, 'A', 'a'}, {false, false, false, false, 0x0D, 0x0A},
        {false, true, false, false, 0x0D, 0x0A}, {true, false, false, false, 'C', 0},
        {false, false, true, false, 'x', 0},    {false, false, false, true, 'x', 0},
        {false, true, false, false, '0', ' '},  {false, true, false, false, '?', '/'},
        {false, false, false, false, '[', '{'}, {false, false, false, false, '1', '1'},
        {false, true, false, false, '-', '-'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ascii_keyboard_decode(c.ctrl, c.shift, c.alt, c.meta, c.key), c.result) << char(c.key);
}

TEST(DisplayModule, RobinMode)
{
    DisplayModuleModel m;
    m.setOption(1);
    m.output(0x24, 0);
    const struct {
        uint8_t select;
        std::array<uint8_t, 6> shown;
    } cases[] = {
        {0x1F, {0x24, 0, 0, 0, 0, 0}},
        {0x3E, {0, 0, 0, 0, 0, 0x24}},
        {0x00, {0x24, 0x24, 0x24, 0x24, 0x24, 0x24}},
        {0x3F, {0, 0, 0, 0, 0, 0}},
        {0xDF, {0x24, 0, 0, 0, 0, 0}}, // bits 6 and 7 change nothing
    };
    for (const auto& c : cases) {
        m.output(c.select, 1);
        EXPECT_EQ(m.patterns(), c.shown) << int(c.select);
    }
}

namespace {
DisplayModuleModel heron(uint8_t control, const std::vector<uint8_t>& digits)
{
    DisplayModuleModel m;
    m.setOption(0);
    m.output(1, 0);
    m.output(control, 1);
    m.output(0, 0);
    for (uint8_t d : digits)
        m.output(d, 1);
    return m;
}
} // namespace

TEST(DisplayModule, HeronMode)
{
    EXPECT_EQ(heron(0x90, {1, 2, 3, 4, 5, 6, 7, 8}).patterns(),
              (std::array<uint8_t, 6>{0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B}));
    EXPECT_EQ(heron(0xD0, {10, 11, 12, 13, 14, 15, 0, 0}).patterns(),
              (std::array<uint8_t, 6>{0x3F, 0x7A, 0x58, 0x7C, 0x5B, 0x1B}));
    // Bit 7 clear: no digit byte is stored.
    EXPECT_EQ(heron(0x10, {1, 2, 3, 4, 5, 6, 7, 8}).patterns(), (std::array<uint8_t, 6>{}));
    // A ninth byte is ignored.
    EXPECT_EQ(heron(0x90, {1, 2, 3, 4, 5, 6, 7, 8, 9}).patterns()[0], 0x24);
    // Bit 4 clear: shut down.
    EXPECT_EQ(heron(0x80, {1, 2, 3, 4, 5, 6, 7, 8}).patterns(), (std::array<uint8_t, 6>{}));
    // Fewer than eight bytes: blank.
    EXPECT_EQ(heron(0x90, {1, 2, 3}).patterns(), (std::array<uint8_t, 6>{}));
    // No decode: bit order of the controller.
    EXPECT_EQ(segpattern(0xB0, 0x80), 0x80);
    EXPECT_EQ(segpattern(0xB0, 0x7F), 0x7F);
    EXPECT_EQ(segpattern(0xB0, 0x40), 0x01);
    EXPECT_EQ(segpattern(0x90, 0x81), 0); // a negative byte is blank in a font
    EXPECT_EQ(segpattern(0xF0, 1), 0);

    DisplayModuleModel m;
    m.output(1, 0);
    m.output(1, 0);
    EXPECT_EQ(m.state, 0);
}

TEST(HexDisplay, LitSegments)
{
    EXPECT_EQ(hexDigitSegments(0x9), 0x67);  // a b c f g: no bottom
    EXPECT_EQ(hexDigitSegments(0xB), 0x7C);  // c d e f g
    EXPECT_EQ(hexDigitSegments(0xD), 0x5E);  // b c d e g
    EXPECT_EQ(hexDigitSegments(0x8), 0x7F);
    EXPECT_EQ(hexDigitSegments(16), 0);
}

TEST(Switch8, LooksAndValue)
{
    ASSERT_NE(switch8Look(1), nullptr);
    EXPECT_EQ(switch8Look(1)->height, 296);
    EXPECT_EQ(switch8Look(2)->row, 166);
    EXPECT_EQ(switch8Look(3), nullptr);
    EXPECT_EQ(switch8Look(-1), nullptr);
    bool on[8] = {};
    EXPECT_EQ(switch8Value(on), 0x00);
    on[7] = true;
    EXPECT_EQ(switch8Value(on), 0x80);
    on[7] = false;
    on[0] = true;
    EXPECT_EQ(switch8Value(on), 0x01);
}

TEST(Stork, FlipFlopsAndRequest)
{
    StorkModel m;
    EXPECT_EQ(m.input(), 0x00);
    EXPECT_EQ(m.isIrq(), 0);
    m.repaint(true, false);
    EXPECT_EQ(m.input(), 0x09);
    EXPECT_EQ(m.isIrq(), 0); // interrupts disabled
    m.irqEnabled = 1;
    EXPECT_EQ(m.isIrq(), 1);
    m.output(0x20);
    EXPECT_EQ(m.isIrq(), 1);
    m.output(0x10);
    EXPECT_EQ(m.input(), 0x00);
    EXPECT_EQ(m.isIrq(), 0);
    m.repaint(true, true);
    m.output(0x10);
    EXPECT_EQ(m.input(), 0x0A);
    EXPECT_EQ(m.isIrq(), 1);
    m.output(0x00);
    EXPECT_EQ(m.input(), 0x0A);
    m.output(0x70);
    EXPECT_EQ(m.input(), 0x00);
    // The periodic trigger is off from the start; on, it fires every tenth tick.
    EXPECT_FALSE(m.tick());
    m.triggerOn = 1;
    int fired = 0;
    for (int i = 0; i < 20; ++i)
        fired += m.tick();
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(m.input() & 0x04, 0x04);
}
