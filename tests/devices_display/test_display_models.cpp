// The models of the bargraph, 7-segment, stepper, graphics display, LCD,
// keyboard module, keypad, flip-flop and I/O port, without windows.
#include "bar8_model.h"
#include "flipflop_model.h"
#include "gamedisplay_model.h"
#include "ioport_model.h"
#include "keyboard_model.h"
#include "keypad_model.h"
#include "lcd_model.h"
#include "sevenseg_model.h"
#include "stepper_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// ---- bargraph --------------------------------------------------------------------

TEST(Bar8Model, OnlyAChangedByteNeedsARepaint)
{
    Bar8Model m;
    EXPECT_FALSE(m.output(0x00)) << "0 is the latch at construction";
    EXPECT_TRUE(m.output(0x80));
    EXPECT_FALSE(m.output(0x80));
    EXPECT_TRUE(m.lit(7));
    for (int bit = 0; bit < 7; ++bit)
        EXPECT_FALSE(m.lit(bit)) << bit;
    // An option outside the looks still latches.
    m.option = 7;
    EXPECT_TRUE(m.output(0x01));
    EXPECT_EQ(m.latch, 0x01);
}

TEST(Bar8Model, LooksPlaceTheirLeds)
{
    struct Row {
        int option, width, height, bit7x, bit3x, bit0x, y, ledWidth, titleCentre;
    };
    // LED x = origin + offset; the Lark row has a gap between bit 4 and bit 3.
    const Row rows[] = {{0, 190, 220, 76, 76 + 36, 76 + 63, 135, 7, 95},
                        {1, 214, 255, 102, 102 + 54, 102 + 81, 182, 7, 107},
                        {2, 135, 222, 38, 38 + 32, 38 + 56, 141, 5, 74}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.option);
        const Bar8Look* look = bar8Look(r.option);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->width, r.width);
        EXPECT_EQ(look->height, r.height);
        EXPECT_EQ(look->originX + look->ledX[0], r.bit7x);
        EXPECT_EQ(look->originX + look->ledX[4], r.bit3x);
        EXPECT_EQ(look->originX + look->ledX[7], r.bit0x);
        EXPECT_EQ(look->rowY, r.y);
        EXPECT_EQ(look->ledWidth, r.ledWidth);
        EXPECT_EQ(look->ledHeight, 18);
        EXPECT_EQ(look->titleCentre, r.titleCentre);
        // The update rectangle holds the whole row.
        EXPECT_LE(look->update[0], look->originX);
        EXPECT_GE(look->update[0] + look->update[2], look->originX + look->ledX[7] + look->ledWidth);
    }
    EXPECT_EQ(bar8Look(-1), nullptr);
    EXPECT_EQ(bar8Look(3), nullptr);
}

// ---- seven-segment ---------------------------------------------------------------

namespace {

// The segment lines a byte lights, as segment names a to g and p.
std::string segmentsOf(int option, uint8_t value)
{
    const SevenSegLook* look = sevenSegLook(option);
    // Name each line by where it lies: the Kvarn lines give a-g, p.
    const SevenSegLook* kvarn = sevenSegLook(0);
    std::string names;
    for (int bit = 0; bit < 8; ++bit) {
        if (!((value >> bit) & 1))
            continue;
        const SevenSegLine& line = look->segment[bit];
        for (int k = 0; k < 8; ++k) {
            const SevenSegLine& ref = kvarn->segment[k];
            if (option == 2 ? k == bit
                            : (ref.x1 == line.x1 && ref.y1 == line.y1 && ref.x2 == line.x2 && ref.y2 == line.y2))
                names.push_back("abcdefgp"[k]);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SevenSegModel, BitsDriveSegmentsPerLook)
{
    struct Row {
        int option;
        uint8_t value;
        const char* segments;
    };
    const Row rows[] = {
        {0, 0x3F, "abcdef"}, {2, 0x3F, "abcdef"},
        {1, 0x3F, "abefgc"},  // Lark: a, b, f, g, e, c lit by bits 0-5
        {1, 0x77, "abcdef"},  // the digit 0 in the Lark wiring
        {0, 0x80, "p"},       {1, 0x80, "p"}, {2, 0x80, "p"},
        {0, 0x00, ""},
    };
    for (const Row& r : rows) {
        std::string want = r.segments;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(segmentsOf(r.option, r.value), want) << r.option << " " << int(r.value);
    }
}

TEST(SevenSegModel, LookConstants)
{
    struct Row {
        int option, width, height, x, y, ux, uy, off;
    };
    const Row rows[] = {{0, 143, 231, 64, 166, 60, 166, 230},
                        {1, 136, 292, 82, 208, 80, 208, 230},
                        {2, 135, 222, 58, 169, 55, 165, 135}};
    for (const Row& r : rows) {
        const SevenSegLook* look = sevenSegLook(r.option);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->width, r.width);
        EXPECT_EQ(look->height, r.height);
        EXPECT_EQ(look->originX, r.x);
        EXPECT_EQ(look->originY, r.y);
        EXPECT_EQ(look->update[0], r.ux);
        EXPECT_EQ(look->update[1], r.uy);
        EXPECT_EQ(look->off[0], r.off);
    }
    EXPECT_EQ(sevenSegLook(3), nullptr);
}

// ---- stepper ---------------------------------------------------------------------

TEST(StepperModel, HalfStepSequenceTurnsTheRotor)
{
    StepperModel m;
    const uint8_t forward[] = {1, 5, 4, 6, 2, 10, 8, 9, 1};
    for (uint8_t p : forward)
        m.output(p);
    EXPECT_EQ(m.position, 8) << "the first write (from 0) does not move";
    for (int i = 7; i >= 0; --i)
        m.output(forward[i]);
    EXPECT_EQ(m.position, 0);
}

TEST(StepperModel, StepTable)
{
    struct Row {
        uint8_t previous, next;
        int step;
    };
    const Row rows[] = {{1, 5, 1},  {1, 9, -1}, {9, 1, 1},   {10, 8, 1}, {8, 10, -1}, {1, 1, 0},
                        {1, 4, 0},  {1, 2, 0},  {0, 1, 0},   {3, 1, 0},  {7, 6, 0},  {0x11, 5, 0},
                        {0x15, 4, 0}, {5, 0x14, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(stepperStep(r.previous, r.next), r.step) << int(r.previous) << "->" << int(r.next);
}

TEST(StepperModel, PositionWrapsAndPointerFollows)
{
    StepperModel m;
    m.output(5);
    m.output(1); // backwards from 0
    EXPECT_EQ(m.position, 359);
    int x, y;
    m.pointer(&x, &y); // 3590 degrees: 10 degrees anticlockwise of the start
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, -3);
    m.position = 359;
    m.output(5); // forwards to 360, which is kept
    EXPECT_EQ(m.position, 360);
    m.output(4);
    EXPECT_EQ(m.position, 1);
    m.position = 0;
    m.pointer(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    m.position = 9; // 90 degrees: down on the screen
    m.pointer(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 19);
    // A byte above 15 keeps all its bits as the previous pattern.
    m.output(0x15);
    EXPECT_EQ(m.pattern, 0x15);
}

// ---- graphics display ------------------------------------------------------------

TEST(GameDisplayModel, GoBitStartsACommandOnItsRisingEdge)
{
    GameDisplayModel m;
    EXPECT_EQ(m.output(0x0001, 0, 4), 0);
    EXPECT_EQ(m.output(0x0001, 0, 4), -1) << "the go bit stayed set";
    EXPECT_EQ(m.output(0x0000, 0, 4), -1);
    EXPECT_EQ(m.output(0x0005, 0, 4), 1);
    EXPECT_EQ(m.input(0, 4), 0x0005u) << "go reads back as written";
    EXPECT_EQ(m.output(0x0000, 0, 4), -1);
    EXPECT_EQ(m.output(0xFFFF0049, 0, 4), 18) << "only the low 16 bits are stored";
    EXPECT_EQ(m.control, 0x0049u);
    // A byte write to the low lane raises go as well.
    m.output(0, 0, 4);
    EXPECT_EQ(m.output(0x09, 0, 1), 2);
}

TEST(GameDisplayModel, RegisterLanesAndMasks)
{
    GameDisplayModel m;
    EXPECT_EQ(m.input(4, 4), 0xAA000000u);
    EXPECT_EQ(m.input(7, 1), 0xAAu);
    EXPECT_EQ(m.input(6, 2), 0xAA00u);
    m.output(0x000FFFFF, 8, 4);
    EXPECT_EQ(m.point1, 0x000F03FFu);
    m.point1 = 0;
    m.output(0xFF, 9, 1); // mask first (0xFF stays), then the lane
    EXPECT_EQ(m.point1, 0xFF00u);
    m.output(0xFFFFFFFF, 18, 2); // centre's high half: 0xFFFF & 0x03FF03FF = 0x03FF
    EXPECT_EQ(m.centre, 0x03FF0000u);
    for (int offset : {20, 23, 100})
        EXPECT_EQ(m.input(offset, 4), 0xFFFFFFFFu) << offset;
    EXPECT_EQ(m.output(0x1234, 20, 4), -1);
    EXPECT_EQ(m.input(12, 4), 0u);
}

TEST(GameDisplayModel, CommandFigures)
{
    GameDisplayModel m;
    m.colour = 0x40FF8000; // grey 64, colour orange
    m.point1 = (20u << 16) | 10;
    m.point2 = (40u << 16) | 30;
    const GameColour grey{64, 64, 64}, colour{255, 128, 0};
    struct Row {
        int command;
        GameFigure::Shape shape;
        GameColour pen;
        bool filled;
        GameColour fill;
        int count;
    };
    const Row rows[] = {
        {0, GameFigure::surface, grey, true, grey, 0},      {1, GameFigure::surface, colour, true, colour, 0},
        {2, GameFigure::point, colour, false, {}, 1},       {3, GameFigure::point, grey, false, {}, 1},
        {4, GameFigure::line, colour, false, {}, 2},        {5, GameFigure::line, grey, false, {}, 2},
        {6, GameFigure::polygon, colour, true, grey, 4},    {7, GameFigure::polygon, grey, true, grey, 4},
        {8, GameFigure::polygon, colour, true, colour, 4},  {9, GameFigure::polygon, grey, true, grey, 4},
        {10, GameFigure::ellipse, colour, false, {}, 0},    {11, GameFigure::ellipse, grey, false, {}, 0},
        {12, GameFigure::ellipse, colour, true, colour, 0}, {13, GameFigure::ellipse, grey, true, grey, 0},
        {14, GameFigure::polygon, colour, false, {}, 3},    {15, GameFigure::polygon, grey, false, {}, 3},
        {16, GameFigure::polygon, colour, true, colour, 3}, {17, GameFigure::polygon, grey, true, grey, 3},
        {18, GameFigure::none, {}, false, {}, 0},           {31, GameFigure::none, {}, false, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        const GameFigure f = m.figure(r.command);
        EXPECT_EQ(f.shape, r.shape);
        if (r.shape == GameFigure::none)
            continue;
        EXPECT_TRUE(f.pen == r.pen);
        EXPECT_EQ(f.filled, r.filled);
        if (r.filled) {
            EXPECT_TRUE(f.fill == r.fill);
        }
        EXPECT_EQ(f.count, r.count);
    }
    const GameFigure rect = m.figure(8);
    EXPECT_EQ(std::vector<int>(rect.x, rect.x + 4), (std::vector<int>{10, 30, 30, 10}));
    EXPECT_EQ(std::vector<int>(rect.y, rect.y + 4), (std::vector<int>{20, 20, 40, 40}));
    const GameFigure tri = m.figure(14);
    EXPECT_EQ(std::vector<int>(tri.x, tri.x + 3), (std::vector<int>{10, 30, 10}));
    EXPECT_EQ(std::vector<int>(tri.y, tri.y + 3), (std::vector<int>{20, 20, 40}));
    const GameFigure ellipse = m.figure(12); // centred on P1, x2 wide, y2 high
    EXPECT_EQ(std::vector<int>(ellipse.box, ellipse.box + 4), (std::vector<int>{10 - 15, 20 - 20, 30, 40}));
    const GameFigure surface = m.figure(0);
    EXPECT_EQ(surface.box[2], 160);
    EXPECT_EQ(surface.box[3], 144);
}

TEST(GameDisplayModel, RotationAboutTheCentre)
{
    GameDisplayModel m;
    // A line from (50, 50) to (80, 50), turned 90 degrees about its start:
    // clockwise on the screen, so the end goes down.
    m.point1 = (50u << 16) | 50;
    m.point2 = (50u << 16) | 80;
    m.centre = (50u << 16) | 50;
    m.control = 90u << 7;
    GameFigure line = m.figure(4);
    EXPECT_EQ(line.x[0], 50);
    EXPECT_EQ(line.y[0], 50);
    EXPECT_NEAR(line.x[1], 50, 1);
    EXPECT_EQ(line.y[1], 79) << "truncated toward zero";
    // 0x1E00 >> 7 is 60 degrees; 0xB400 gives 360, taken as 0.
    m.control = 0xB400;
    line = m.figure(4);
    EXPECT_EQ(line.x[1], 80);
    EXPECT_EQ(line.y[1], 50);
    m.control = 0x1E00;
    line = m.figure(4);
    EXPECT_EQ(line.x[1], 50 + 15);
    EXPECT_EQ(line.y[1], 50 + 25);
    // Clearing the surface never turns; an ellipse keeps its axes and turns
    // only its centre.
    m.control = 90u << 7;
    m.point1 = (50u << 16) | 70;
    m.point2 = (10u << 16) | 20;
    const GameFigure e = m.figure(10);
    EXPECT_EQ(e.box[2], 20);
    EXPECT_EQ(e.box[3], 10);
    EXPECT_NEAR(e.box[0] + 10, 50, 1);
    EXPECT_NEAR(e.box[1] + 5, 70, 1);
    EXPECT_EQ(m.figure(0).box[0], 0);
}

// ---- LC display ------------------------------------------------------------------

namespace {

// Strobes a controller operation the way a program does: control (which
// selects the controller the data register belongs to), data, control with
// enable, control without.
void strobe(LcdModel& m, uint8_t control, uint8_t data)
{
    m.output(control, 0);
    m.output(data, 1);
    m.output(control | 0x40, 0);
    m.output(control, 0);
}

constexpr uint8_t charInstr = 0x04, charData = 0x05;
constexpr uint8_t left = 0x08, right = 0x10, both = 0x18;

} // namespace

TEST(LcdModel, CharacterControllerWritesAtTheAddressCounter)
{
    LcdModel m;
    EXPECT_EQ(m.line(0), std::string(20, ' '));
    strobe(m, charInstr, 0x80 | 0x40); // line 2
    strobe(m, charData, 'H');
    strobe(m, charData, 0xE9); // Latin-1 e acute, kept as a byte
    EXPECT_EQ(m.line(1).substr(0, 2), std::string("H\xE9"));
    EXPECT_EQ(m.address, 0x42);
    strobe(m, charInstr, 0xFF);
    EXPECT_EQ(m.address, 127);
    strobe(m, charData, 'x');
    EXPECT_EQ(m.charRam[127], 'x');
    EXPECT_EQ(m.address, 0) << "127 wraps to 0";
    strobe(m, charData, 'y');
    strobe(m, charInstr, 0x02);
    EXPECT_EQ(m.address, 0);
    // A zero byte ends the line early; characters past 0x13 are not shown.
    m.charRam[5] = 0;
    m.charRam[0x14] = 'Z';
    EXPECT_EQ(m.line(0), std::string("y    "));
    strobe(m, charInstr, 0x01);
    EXPECT_EQ(m.charRam[0x40], 0x20);
    EXPECT_EQ(m.address, 0);
    // The data write asks for an immediate repaint.
    m.output('Q', 1);
    m.output(charData | 0x40, 0);
    EXPECT_EQ(m.output(charData, 0), LcdModel::repaintNow);
}

TEST(LcdModel, StrobesActOnTheStoredValueOnly)
{
    LcdModel m;
    // Bit 6 staying 0, or rising, does nothing but store the control value.
    m.output(charData, 0);
    m.output('A', 1);
    m.output(charData, 0);
    m.output(charData | 0x40, 0);
    EXPECT_EQ(m.charRam[0], 0x20);
    EXPECT_EQ(m.charControl, charData | 0x40);
    // The falling edge does what the stored value says (data write), not
    // what the new value's bits 0-1 say (instruction).
    m.output(charInstr, 0);
    EXPECT_EQ(m.charRam[0], 'A');
    // Bit 7 is never stored.
    m.output(0x80 | charInstr, 0);
    EXPECT_EQ(m.charControl, charInstr);
}

TEST(LcdModel, GraphicStrobeAfterCharacterToggles)
{
    LcdModel m;
    m.output(0x3F, 1);
    m.output(left | 0x40, 0); // graphic controllers store enable high
    // Toggling with bit 2 set leaves the graphic control value alone.
    m.output(charInstr | 0x40, 0);
    m.output(charInstr, 0);
    EXPECT_EQ(m.graphicControl, left | 0x40);
    EXPECT_EQ(m.displayOn, 0);
    m.output(0x3F, 1); // the data register now is the graphic one again
    m.output(0x00, 0); // bit 2 and bit 6 clear: strobes the stored value
    EXPECT_EQ(m.displayOn, 1);
}

TEST(LcdModel, GraphicDataAndDisplayOn)
{
    LcdModel m;
    strobe(m, left, 0xB8 | 2);  // page 2
    strobe(m, left, 0x40 | 5);  // column 5
    strobe(m, left | 1, 0x81);  // data while off
    EXPECT_EQ(m.ram[5][2], 0x81);
    EXPECT_EQ(m.shown[5][2], 0) << "the display is off";
    EXPECT_EQ(m.column[0], 6);
    // Pixel services draw into the shown image only; display-on erases them.
    EXPECT_EQ(m.output(0, (3 << 16) | (1 << 8) | 1), LcdModel::refresh);
    EXPECT_TRUE(m.dot(0, 0));
    m.output(0, (3 << 16) | (128 << 8) | 64);
    EXPECT_TRUE(m.dot(127, 63));
    strobe(m, both, 0x3F);
    EXPECT_EQ(m.displayOn, 1);
    EXPECT_EQ(m.shown[5][2], 0x81);
    EXPECT_FALSE(m.dot(0, 0));
    // Right half: column 64 + its own column; 64 writes come back around.
    strobe(m, right, 0x40 | 10);
    for (int i = 0; i < 64; ++i)
        strobe(m, right | 1, static_cast<uint8_t>(i));
    EXPECT_EQ(m.column[1], 10);
    EXPECT_EQ(m.page[1], 0);
    EXPECT_EQ(m.shown[64 + 10][0], 0);
    EXPECT_EQ(m.shown[64 + 11][0], 1);
    EXPECT_EQ(m.shown[64 + 9][0], 63);
}

TEST(LcdModel, ReadsGiveTheShownImageAndTheStatus)
{
    LcdModel m;
    strobe(m, left | 1, 0x55); // off: only the display RAM
    strobe(m, left, 0x40);     // back to column 0
    strobe(m, left | 3, 0);    // data read
    EXPECT_EQ(m.input(1), 0u) << "the shown image, not what was written";
    EXPECT_EQ(m.column[0], 1);
    m.shown[1][0] = 0x5A;
    strobe(m, left | 3, 0);
    EXPECT_EQ(m.input(1), 0x5Au);
    EXPECT_EQ(m.input(0), 0u);
    // After a status read strobe, register 1 reads the status (0) while the
    // stored control value's operation stays 2.
    m.output(left | 2 | 0x40, 0);
    m.output(left | 2, 0);
    EXPECT_EQ(m.input(1), 0u);
    m.output(left | 1, 0);
    EXPECT_EQ(m.input(1), 0x5Au);
}

TEST(LcdModel, PixelServiceBounds)
{
    struct Row {
        int x, y;
        bool drawn;
    };
    const Row rows[] = {{0, 1, false}, {1, 0, false}, {129, 1, false}, {1, 65, false}, {1, 1, true}, {128, 64, true}};
    for (const Row& r : rows) {
        LcdModel m;
        m.output(0, (3 << 16) | (r.x << 8) | r.y);
        int dots = 0;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
                dots += m.dot(x, y);
        EXPECT_EQ(dots, r.drawn ? 1 : 0) << r.x << "," << r.y;
    }
    LcdModel m;
    m.output(0, (3 << 16) | (10 << 8) | 9);
    EXPECT_TRUE(m.dot(9, 8));
    m.output(0, (7 << 16) | (10 << 8) | 9); // codes 4 to 7 clear
    EXPECT_FALSE(m.dot(9, 8));
    m.output(0, (3 << 16) | (10 << 8) | 9);
    m.output(0, (1 << 16) | (10 << 8) | 9); // code 1 does nothing
    EXPECT_TRUE(m.dot(9, 8));
    m.charRam[3] = 'k';
    m.address = 9;
    m.output(0, 2 << 16); // clear: memories only
    EXPECT_FALSE(m.dot(9, 8));
    EXPECT_EQ(m.charRam[3], 0x20);
    EXPECT_EQ(m.address, 9);
}

// ---- keyboard module -------------------------------------------------------------

TEST(KeyboardModel, RobinScan)
{
    struct Row {
        std::vector<int> keys;
        uint8_t drive, returned, pressed;
    };
    const Row rows[] = {
        {{0, 5, 15}, 0x00, 0xFF, 0},
        {{0}, 0x0F, 0xF7, 1},         // key 0: column 0 -> bit 3
        {{15}, 0x0F, 0xFE, 1},        // key 15: column 3 -> bit 0
        {{0, 1}, 0x03, 0xF7, 1},      // same column, two driven rows: one bit
        {{0, 4, 8, 12}, 0x0F, 0xF0, 1},
        {{1}, 0x01, 0xFF, 0},         // key in row 1, only row 0 driven
        {{6}, 0x04, 0xFB, 1},         // column 1 row 2
    };
    for (const Row& r : rows) {
        KeyboardModel m;
        m.option = 1;
        for (int k : r.keys)
            m.keys[k] = true;
        m.output(r.drive, 0);
        EXPECT_EQ(m.returned, r.returned) << int(r.drive);
        EXPECT_EQ(m.pressed, r.pressed);
        EXPECT_EQ(m.input(1), r.returned);
        EXPECT_EQ(m.input(0), 0xFFu);
    }
}

TEST(KeyboardModel, RobinInterruptFollowsTheLastScan)
{
    KeyboardModel m;
    m.option = 3; // Robin, interrupts enabled
    m.output(0x0F, 0);
    m.keys[5] = true;
    EXPECT_EQ(m.isIrq(), 0) << "not seen until the program scans again";
    m.input(1);
    EXPECT_EQ(m.isIrq(), 1);
    m.option = 1;
    EXPECT_EQ(m.isIrq(), 0);
    m.output(0x0F, 1); // register 1 writes are ignored
    EXPECT_EQ(m.drive, 0x0F);
}

TEST(KeyboardModel, HeronKeyCodes)
{
    KeyboardModel m; // option 0: Heron
    m.keys[3] = m.keys[9] = true;
    EXPECT_EQ(m.input(0), 3u);
    EXPECT_EQ(m.input(1), 0x00u);
    m.input(0);
    m.keys[3] = m.keys[9] = false;
    EXPECT_EQ(m.input(0), 0x83u);
    EXPECT_EQ(m.input(1), 0x80u);
    EXPECT_EQ(m.input(0), 0x80u);
    // Writes are ignored and no request is raised.
    m.option = 2;
    m.keys[1] = true;
    m.output(0x0F, 0);
    m.input(0);
    EXPECT_EQ(m.drive, 0);
    EXPECT_EQ(m.isIrq(), 0);
}

// ---- keypad ----------------------------------------------------------------------

TEST(KeypadModel, RowsAndColumns)
{
    struct Row {
        std::vector<std::pair<int, int>> keys; // row, column
        uint8_t write, read;
    };
    const Row rows[] = {
        {{{0, 0}, {0, 3}}, 0x10, 0x09}, // 1 and A
        {{{3, 2}}, 0xF0, 0x04},         // #
        {{{0, 0}, {1, 1}, {3, 3}}, 0x0F, 0x00},
        {{{0, 0}, {1, 1}}, 0x30, 0x03}, // two rows combine
        {{{2, 1}}, 0x1F, 0x00},
    };
    for (const Row& r : rows) {
        KeypadModel m;
        for (auto [row, col] : r.keys)
            m.keys[row][col] = true;
        m.output(r.write);
        EXPECT_EQ(m.rowSelect, r.write & 0xF0);
        EXPECT_EQ(m.input(), r.read) << int(r.write);
        EXPECT_EQ(m.pressed, r.read != 0);
    }
}

TEST(KeypadModel, RequestOnlyAtTheNextAccessAndWhenEnabled)
{
    KeypadModel m;
    m.output(0x10);
    m.keys[0][1] = true;
    EXPECT_EQ(m.pressed, 0);
    m.input();
    EXPECT_EQ(m.pressed, 1);
    EXPECT_EQ(m.isIrq(), 0) << "option bit 0 clear";
    m.option = 1;
    EXPECT_EQ(m.isIrq(), 1);
    m.keys[0][1] = false;
    EXPECT_EQ(m.isIrq(), 1) << "the request drops only at the next access";
    m.output(0x10);
    EXPECT_EQ(m.isIrq(), 0);
}

// ---- IRQ flip-flop ---------------------------------------------------------------

TEST(FlipFlopModel, ClearBitsHoldFlipFlopsClear)
{
    FlipFlopModel m;
    m.controls(true, true, false, false, false);
    EXPECT_EQ(m.flipflops, 0x03);
    EXPECT_EQ(m.input() & 0x08, 0u) << "the request is latched at the next tick";
    m.tick();
    EXPECT_EQ(m.input(), 0x0Bu);
    EXPECT_TRUE(m.output(0x10));
    EXPECT_EQ(m.flipflops, 0x0A);
    m.controls(true, false, false, false, false);
    EXPECT_EQ(m.flipflops, 0x0A) << "held clear by bit 4";
    EXPECT_FALSE(m.output(0x10));
    m.output(0x30); // the last one clears: the request drops at once
    EXPECT_EQ(m.flipflops, 0x00);
    m.output(0x00);
    m.controls(true, false, false, false, false);
    EXPECT_EQ(m.flipflops, 0x01);
    // Reset: all flip-flops and the clear register.
    m.output(0x40);
    m.controls(false, false, true, false, false);
    EXPECT_EQ(m.flipflops, 0);
    EXPECT_EQ(m.clear, 0);
    EXPECT_FALSE(m.output(0x00));
    m.controls(true, true, false, false, false);
    m.output(0x70);
    EXPECT_EQ(m.flipflops, 0);
    EXPECT_EQ(m.isIrq(), 0);
}

TEST(FlipFlopModel, ClockSetsFlipFlopThree)
{
    struct Row {
        bool clockSwitch, rateSwitch;
        uint8_t clear;
        int ticks, firstFire; // tick on which flip-flop 3 is first set, 0 never
    };
    const Row rows[] = {{true, false, 0, 3, 1}, {true, true, 0, 12, 10}, {false, false, 0, 20, 0},
                        {true, false, 0x40, 5, 0}};
    for (const Row& r : rows) {
        FlipFlopModel m;
        m.output(r.clear);
        m.controls(false, false, false, r.clockSwitch, r.rateSwitch);
        int fired = 0;
        for (int t = 1; t <= r.ticks && !fired; ++t)
            if (m.tick())
                fired = t;
        EXPECT_EQ(fired, r.firstFire) << r.clockSwitch << r.rateSwitch << int(r.clear);
        EXPECT_EQ((m.flipflops & 4) != 0, r.firstFire != 0);
    }
    // With clear bit 6 the count still runs and resets.
    FlipFlopModel m;
    m.output(0x40);
    m.controls(false, false, false, true, true);
    for (int t = 0; t < 10; ++t)
        m.tick();
    EXPECT_EQ(m.ticks, 0);
    m.tick();
    EXPECT_EQ(m.ticks, 1);
    EXPECT_EQ(m.flipflops, 0);
}

// ---- I/O port --------------------------------------------------------------------

TEST(IoportModel, SwitchesAndLatchAreIndependent)
{
    IoportModel m;
    EXPECT_EQ(m.input(), 0u);
    m.switches[7] = true;
    EXPECT_EQ(m.input(), 0x80u);
    m.output(0xA5);
    EXPECT_EQ(m.input(), 0x80u);
    EXPECT_EQ(m.latch, 0xA5);
    EXPECT_TRUE(m.switches[7]);
    EXPECT_FALSE(m.switches[0]);
}
