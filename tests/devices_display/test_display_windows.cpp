// The bargraph, 7-segment, stepper, door, graphics display, LCD, keyboard
// module, keypad, flip-flop and I/O port windows, opened through the bus on
// the Holm board's ports and driven by small programs on the board
// (assembled by brasm09); checked by their state and by probing pixels of
// what their canvases paint.
#include "cpu6809.h"
#include "holm_device_windows.h"
#include "vp_host.h"
#include "vplatform.h"
#include "vudaz_7seg.h"
#include "vudaz_bar8.h"
#include "vudaz_door.h"
#include "vudaz_flipflop.h"
#include "vudaz_gamedisplay.h"
#include "vudaz_ioport.h"
#include "vudaz_keyboard.h"
#include "vudaz_keypad.h"
#include "vudaz_lcd.h"
#include "vudaz_pictures.h"
#include "vudaz_ports.h"
#include "vudaz_stepper.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint64_t pia1 = 0xE048, pia2 = 0xE050;
constexpr VudazKindMask portA = vudazHalfA | 0x3, portB = vudazHalfB | 0x3;

class DisplayWindows : public HolmDeviceWindows {
protected:
    DisplayWindows() : HolmDeviceWindows(DISPLAY_PROGRAMS_DIR) {}

    // Offers a device type that the Holm board's table lacks, so that a link
    // to it gets a register count (the bus serves every type it is asked).
    void offer(int32_t type, VudazKindMask kind, int32_t count)
    {
        for (VudazDeviceType& record : iosimtype) {
            if (record.type == 0) {
                record = VudazDeviceType{type, kind, count, {}};
                std::snprintf(record.name, sizeof record.name, "type %d", type);
                return;
            }
        }
        FAIL() << "no free device-type record";
    }
    // Steps until the program parks on a branch to itself.
    void run(int limit = 2000)
    {
        for (int n = 0; n < limit; ++n) {
            const uint16_t before = cpu6809State(board)->pc;
            vpStepPlatform(board);
            if (cpu6809State(board)->pc == before)
                return;
        }
    }
};

std::string rgb(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

bool white(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 230 && image.GetGreen(x, y) > 230 && image.GetBlue(x, y) > 230;
}

bool dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 64 && image.GetGreen(x, y) < 64 && image.GetBlue(x, y) < 64;
}

void command(wxFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Whether a check item shows checked after the window's update handlers ran.
bool checked(wxFrame* frame, int id)
{
    frame->DoMenuUpdates();
    return frame->GetMenuBar()->IsChecked(id);
}

void saveArtefact(const wxImage& image, const char* name)
{
    saveScreenshot(image, name);
}

} // namespace

TEST_F(DisplayWindows, BargraphAndSevenSegmentShowTheProgramsBytes)
{
    const SimHandle bar = VudazConnect(vudazBar8, 0, "PIA1/A", pia1, portA);
    const SimHandle seg = VudazConnect(vudaz7seg, 0, "PIA1/B", pia1, portB);
    ASSERT_NE(bar, 0);
    ASSERT_NE(seg, 0);
    VudazBar8* b = window<VudazBar8>(bar);
    Vudaz7seg* s = window<Vudaz7seg>(seg);
    ASSERT_TRUE(b && s);
    pumpEvents();
    EXPECT_EQ(b->GetClientSize(), wxSize(190, 220));
    EXPECT_EQ(s->GetClientSize(), wxSize(143, 231));
    load("lamps");
    run();
    EXPECT_EQ(b->model.latch, 0xA5);
    EXPECT_EQ(s->model.latch, 0x3F);
    uint8_t value = 0;
    EXPECT_EQ(InputSim(bar, 0, 1, &value), 1);
    EXPECT_EQ(value, 0xFF) << "output-only devices read as $FF";

    // Kvarn bargraph: bit 7 leftmost at x 76, 9 apart, row y 135.
    wxImage image = rendered(b->canvas, wxSize(190, 220));
    saveArtefact(image, "device-bargraph-kvarn");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(red(image, 76 + 9 * i + 3, 144), ((0xA5 >> (7 - i)) & 1) != 0) << "LED " << i;

    // Lark keeps the latch; its LEDs stand in two groups of four.
    command(b, ID_VUDAZ_LARK);
    EXPECT_EQ(b->GetClientSize(), wxSize(214, 255));
    EXPECT_TRUE(checked(b, ID_VUDAZ_LARK));
    EXPECT_FALSE(checked(b, ID_VUDAZ_KVARN));
    image = rendered(b->canvas, wxSize(214, 255));
    const int larkX[8] = {0, 9, 18, 27, 54, 63, 72, 81};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(red(image, 102 + larkX[i] + 3, 190), ((0xA5 >> (7 - i)) & 1) != 0) << "LED " << i;
    EXPECT_FALSE(red(image, 102 + 40, 190)) << "the gap between the groups";

    // Kvarn 7-segment: 0x3F is the digit 0, the middle segment (bit 6) dark.
    image = rendered(s->canvas, wxSize(143, 231));
    saveArtefact(image, "device-7seg-kvarn");
    EXPECT_TRUE(red(image, 64 + 14, 166 + 2)) << "a";
    EXPECT_TRUE(red(image, 64 + 8, 166 + 35)) << "d";
    EXPECT_EQ(rgb(image, 64 + 12, 166 + 19), "230,220,215") << "g in the off colour";
    EXPECT_EQ(rgb(image, 64 + 23, 166 + 35), "230,220,215") << "point";
    // In the Lark look the same byte lights the middle segment (bit 3) and
    // leaves the bottom (bit 6) dark.
    command(s, ID_VUDAZ_LARK);
    EXPECT_EQ(s->GetClientSize(), wxSize(136, 292));
    image = rendered(s->canvas, wxSize(136, 292));
    EXPECT_TRUE(red(image, 82 + 12, 208 + 19)) << "g";
    EXPECT_EQ(rgb(image, 82 + 8, 208 + 35), "230,220,215") << "d";
}

TEST_F(DisplayWindows, LookOutsideTheThreeDrawsNothing)
{
    const SimHandle bar = VudazConnect(vudazBar8, 5, "B", pia1, portA);
    const SimHandle seg = VudazConnect(vudaz7seg, -1, "S", pia1, portB);
    VudazBar8* b = window<VudazBar8>(bar);
    Vudaz7seg* s = window<Vudaz7seg>(seg);
    ASSERT_TRUE(b && s);
    pumpEvents();
    // The size the bus gave stays; no item is checked; writes still latch.
    EXPECT_EQ(b->GetClientSize(), wxSize(190, 220));
    EXPECT_EQ(s->GetClientSize(), wxSize(144, 231));
    for (int id : {ID_VUDAZ_KVARN, ID_VUDAZ_LARK, ID_VUDAZ_VEXA}) {
        EXPECT_FALSE(checked(b, id));
        EXPECT_FALSE(checked(s, id));
    }
    OutputSim(bar, 0xFF, 0, 1);
    OutputSim(seg, 0xFF, 0, 1);
    EXPECT_EQ(b->model.latch, 0xFF);
    EXPECT_EQ(s->model.latch, 0xFF);
    const wxImage blank = rendered(b->canvas, wxSize(190, 220));
    EXPECT_EQ(distinctColours(blank), 1) << "not even the title";
    EXPECT_EQ(distinctColours(rendered(s->canvas, wxSize(144, 231))), 1);
    // A menu command that is no look re-applies the current one; a look item
    // restores a look.
    command(b, ID_VUDAZ_CLEAR);
    EXPECT_EQ(b->model.option, 5);
    command(b, ID_VUDAZ_VEXA);
    EXPECT_EQ(b->GetClientSize(), wxSize(135, 222));
    const wxImage vexa = rendered(b->canvas, wxSize(135, 222));
    EXPECT_TRUE(red(vexa, 38 + 2, 150));
    EXPECT_TRUE(red(vexa, 38 + 56 + 2, 150));
}

TEST_F(DisplayWindows, StepperTurnsWithTheCoilSequence)
{
    offer(vudazStepper, 0x2, 1);
    const SimHandle h = VudazConnect(vudazStepper, 0, "STEP", pia1, portA);
    ASSERT_NE(h, 0);
    VudazStepper* w = window<VudazStepper>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(127, 246));
    load("stepper");
    run();
    EXPECT_EQ(w->model.position, 9) << "one turn of eight steps and one more";
    EXPECT_EQ(w->model.pattern, 5);
    uint8_t value = 0;
    EXPECT_EQ(InputSim(h, 0, 1, &value), 1);
    EXPECT_EQ(value, 0xFF);

    const wxImage image = rendered(w->canvas, wxSize(127, 246));
    saveArtefact(image, "device-stepper");
    // Pattern 5: bit 2 (red lamp at 60) and bit 0 (red lamp at 94) lit.
    EXPECT_EQ(rgb(image, 60, 96), "255,30,30");
    EXPECT_EQ(rgb(image, 94, 96), "255,30,30");
    EXPECT_EQ(rgb(image, 42, 96), "220,220,220");
    EXPECT_EQ(rgb(image, 76, 96), "220,220,220");
    // Nine steps = 90 degrees: the pointer runs straight down from (60, 225).
    EXPECT_TRUE(white(image, 60, 235));
    EXPECT_TRUE(white(image, 60, 242));
    EXPECT_FALSE(white(image, 70, 225)) << "no longer pointing right";
}

TEST_F(DisplayWindows, KeypadRowsAreScannedByTheProgram)
{
    offer(vudazKeypad, 0x3, 1);
    const SimHandle h = VudazConnect(vudazKeypad, 1, "KEYPAD", pia1, portA);
    ASSERT_NE(h, 0);
    VudazKeypad* w = window<VudazKeypad>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(242, 277));
    EXPECT_EQ(w->model.option, 1) << "the option word is stored as it is";
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_ENABLE));
    EXPECT_FALSE(checked(w, ID_VUDAZ_IRQ_DISABLE));
    EXPECT_EQ(w->canvas->keys[3][2]->GetPosition(), wxPoint(128, 212)) << "#";
    // Keys 1 and A (row 0) and # (row 3) down.
    w->canvas->keys[0][0]->state = true;
    w->canvas->keys[0][3]->state = true;
    w->canvas->keys[3][2]->state = true;
    load("keypad");
    run();
    EXPECT_EQ(peek(0x2000), 0x10 | 0x09);
    EXPECT_EQ(peek(0x2001), 0xF0 | 0x0D);
    EXPECT_EQ(IsVudazPendingIrq(), 1);
    const wxImage image = rendered(w->canvas, wxSize(242, 277));
    saveArtefact(image, "device-keypad");
    EXPECT_EQ(rgb(image, 178, 74), "255,30,30") << "the lamp";
    // The menu's Disable withdraws the request; the lamp stays lit.
    command(w, ID_VUDAZ_IRQ_DISABLE);
    EXPECT_EQ(IsVudazPendingIrq(), 0);
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_DISABLE));
    EXPECT_EQ(w->model.pressed, 1);
}

TEST_F(DisplayWindows, KeyboardModuleScannedInRobinMode)
{
    // The Holm module row: keyboard at PIA 1, option 1 (Robin).
    const SimHandle h = VudazConnect(vudazKeyboard, 1, "PIA1/Wren", pia1, vudazKindKeyboard);
    ASSERT_NE(h, 0);
    VudazKeyboard* w = window<VudazKeyboard>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(244, 285));
    EXPECT_EQ(w->GetTitle(), "PIA1/Wren");
    EXPECT_EQ(iolinks[h - 1].count, 2);
    EXPECT_FALSE(checked(w, ID_VUDAZ_IRQ_ENABLE));
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_DISABLE));
    EXPECT_EQ(w->canvas->keys[5]->GetPosition(), wxPoint(108, 177));
    w->canvas->keys[5]->state = true; // column 1, row 1
    load("keyboard");
    run();
    EXPECT_EQ(peek(0x2000), 0xFB);
    EXPECT_EQ(peek(0x2001), 0xFF) << "row 1 is not driven";
    EXPECT_EQ(w->model.drive, 0x01);

    // Option 3: Robin mode with interrupts enabled, the menu shows it.
    w->SetOption(3);
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_ENABLE));
    w->SetOption(1);
    // With the rows driven again and interrupts enabled from the menu.
    command(w, ID_VUDAZ_IRQ_ENABLE);
    EXPECT_EQ(w->model.option, 3);
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_ENABLE));
    OutputSim(h, 0x0F, 0, 1);
    EXPECT_EQ(IsVudazPendingIrq(), 1);
    const wxImage image = rendered(w->canvas, wxSize(244, 285));
    saveArtefact(image, "device-keyboard");
    for (int y : {152, 189, 225, 261})
        EXPECT_EQ(rgb(image, 48, y), "220,220,220") << "driven rows show dark";
    EXPECT_EQ(rgb(image, 81, 121), "255,30,30");
    EXPECT_EQ(rgb(image, 117, 121), "220,220,220") << "column 1 answers 0";
    EXPECT_EQ(rgb(image, 99, 69), "255,30,30") << "key pressed";
    EXPECT_EQ(rgb(image, 134, 69), "220,220,220");
}

TEST_F(DisplayWindows, FlipFlopsSetByButtonsClearedByTheProgram)
{
    offer(vudazFlipFlop, 0x3, 1);
    const SimHandle h = VudazConnect(vudazFlipFlop, 0, "IRQ", pia1, portA);
    ASSERT_NE(h, 0);
    VudazFlipFlop* w = window<VudazFlipFlop>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(346, 230));
    ASSERT_NE(w->timer, nullptr);
    EXPECT_TRUE(w->timer->IsRunning());
    // Both set buttons pressed; the panel takes them at its next paint, the
    // request output follows at the next tick.
    w->canvas->set1->clicked = true;
    w->canvas->set2->clicked = true;
    w->canvas->TakeControls();
    w->model.tick();
    load("flipflop");
    run();
    EXPECT_EQ(peek(0x2000), 0x0B);
    EXPECT_EQ(peek(0x2001), 0x10 | 0x0A) << "flip-flop 1 cleared";
    EXPECT_EQ(IsVudazPendingIrq(), 0) << "the board never answers the poll";
    // Held clear by the program's bit 4.
    w->canvas->set1->clicked = true;
    w->canvas->TakeControls();
    EXPECT_EQ(w->model.flipflops & 1, 0);
    const wxImage image = rendered(w->canvas, wxSize(346, 230));
    saveArtefact(image, "device-flipflop");
    EXPECT_EQ(rgb(image, 229, 91), "220,220,220");
    EXPECT_EQ(rgb(image, 228, 115), "255,30,30");
    EXPECT_EQ(rgb(image, 227, 143), "220,220,220");
    EXPECT_EQ(rgb(image, 314, 112), "255,30,30") << "request";
    // The clock switch on, rate fast: the timer sets flip-flop 3.
    w->canvas->clock->state = true;
    w->canvas->TakeControls();
    for (int i = 0; i < 30 && !(w->model.flipflops & 4); ++i)
        pumpEvents(1);
    EXPECT_EQ(w->model.flipflops & 4, 4);
    command(w, ID_VUDAZ_IRQ_ENABLE);
    EXPECT_TRUE(checked(w, ID_VUDAZ_IRQ_ENABLE));
    EXPECT_EQ(IsVudazPendingIrq(), 0);
}

TEST_F(DisplayWindows, IoPortReadsSwitchesAndShowsWrites)
{
    offer(vudazIoport, 0x3, 1);
    const SimHandle h = VudazConnect(vudazIoport, 0, "IO", pia1, portB);
    ASSERT_NE(h, 0);
    VudazIoport* w = window<VudazIoport>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(145, 155));
    EXPECT_EQ(w->canvas->switches[7]->GetPosition(), wxPoint(49, 40));
    EXPECT_EQ(w->canvas->switches[0]->GetPosition(), wxPoint(119, 40));
    w->canvas->switches[7]->state = true;
    w->canvas->switches[4]->state = true;
    w->canvas->switches[0]->state = true; // driven by the program: not read
    load("ioport");
    run();
    // The PIA drives only its output pins: the low nibble of $A5.
    EXPECT_EQ(w->model.latch, 0x05);
    EXPECT_EQ(peek(0x2000), 0x90 | 0x05);
    OutputSim(h, 0xA5, 0, 1);
    EXPECT_EQ(w->Input(), 0x91u) << "a write does not change the switches";
    const wxImage image = rendered(w->canvas, wxSize(145, 155));
    saveArtefact(image, "device-ioport");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(red(image, 45 + 9 * i + 3, 124), ((0xA5 >> (7 - i)) & 1) != 0) << "bar " << i + 1;
}

TEST_F(DisplayWindows, LcdShowsCharactersAndDots)
{
    // The LCD on the display-module row: PIA 2 port A is its control
    // register (offset 0), port B its data register (offset 1).
    offer(vudazLcd, vudazKindDisplay, 2);
    const SimHandle h = VudazConnect(vudazLcd, 0, "LCD", pia1, vudazKindDisplay);
    ASSERT_NE(h, 0);
    VudazLcd* w = window<VudazLcd>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(255, 277));
    load("lcd");
    run(5000);
    EXPECT_EQ(w->model.line(0), std::string("Hi\xE9") + std::string(17, ' '));
    EXPECT_EQ(w->model.displayOn, 1);
    wxImage image = rendered(w->canvas, wxSize(255, 277));
    saveArtefact(image, "device-lcd");
    for (int y = 88; y < 96; ++y)
        EXPECT_TRUE(dark(image, 68, y)) << y;
    EXPECT_FALSE(dark(image, 69, 90));
    EXPECT_FALSE(dark(image, 68, 96));
    int inked = 0; // the text of line 1 is drawn from (24, 205)
    for (int x = 24; x < 60; ++x)
        for (int y = 205; y < 220; ++y)
            inked += dark(image, x, y);
    EXPECT_GT(inked, 10);
    // The third character is one character, whatever the locale.
    wxMemoryDC probe;
    wxBitmap scratch(10, 10);
    probe.SelectObject(scratch);
    probe.SetFont(w->canvas->font);
    EXPECT_EQ(wxString(w->model.line(0).data(), wxConvISO8859_1, 3), wxString::FromUTF8("Hi\xC3\xA9"));

    // The pixel services of the ARM core's calls, and the menu's clear.
    OutputSim(h, 0, (3 << 16) | (128 << 8) | 64, 1);
    EXPECT_TRUE(w->model.dot(127, 63));
    image = rendered(w->canvas, wxSize(255, 277));
    EXPECT_TRUE(dark(image, 68 + 127, 88 + 63));
    command(w, ID_VUDAZ_CLEAR);
    EXPECT_FALSE(w->model.dot(127, 63));
    EXPECT_EQ(w->model.line(0), std::string(20, ' '));
}

TEST_F(DisplayWindows, GraphicsDisplayDrawsThroughTheBus)
{
    // No board on hand makes 32-bit accesses to it; the bus calls stand in.
    offer(vudazGamedisplay, vudazKindGraphics, 23);
    const SimHandle h = VudazConnect(vudazGamedisplay, 1, "GLCD", 0xF0000000, vudazKindGraphics);
    ASSERT_NE(h, 0);
    VudazGamedisplay* w = window<VudazGamedisplay>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(256, 240));
    EXPECT_TRUE(checked(w, ID_VUDAZ_RESOLUTION_FIRST + 1));
    EXPECT_FALSE(checked(w, ID_VUDAZ_RESOLUTION_FIRST));
    EXPECT_EQ(w->canvas->surface.GetSize(), wxSize(256, 240));
    wxImage image = rendered(w->canvas, wxSize(256, 240));
    EXPECT_EQ(rgb(image, 0, 0), "170,170,170") << "cleared to grey 170";
    EXPECT_EQ(rgb(image, 255, 239), "170,170,170");

    auto write = [&](int offset, uint32_t value, int width = 4) { OutputSim(h, value, offset, width); };
    auto go = [&](int commandNumber) {
        write(0, 0);
        write(0, static_cast<uint32_t>(commandNumber << 2 | 1));
    };
    write(4, 0x00FF0000); // red, grey 0
    go(1);
    image = rendered(w->canvas, wxSize(256, 240));
    EXPECT_EQ(rgb(image, 128, 120), "255,0,0");
    // A filled rectangle in blue, 20..60 x 30..50.
    write(4, 0x000000FF);
    write(8, (30u << 16) | 20);
    write(12, (50u << 16) | 60);
    go(8);
    // A filled triangle in green turned 90 degrees about (150, 100).
    write(4, 0x0000FF00);
    write(8, (100u << 16) | 150);
    write(12, (140u << 16) | 190);
    write(16, (100u << 16) | 150);
    write(0, 0);
    write(0, (90u << 7) | (16u << 2) | 1);
    image = rendered(w->canvas, wxSize(256, 240));
    saveArtefact(image, "device-graphics");
    EXPECT_EQ(rgb(image, 40, 40), "0,0,255");
    EXPECT_EQ(rgb(image, 10, 40), "255,0,0");
    // Unturned the triangle spans right and down from (150, 100); turned
    // clockwise a quarter it spans down and left.
    EXPECT_EQ(rgb(image, 140, 110), "0,255,0");
    EXPECT_EQ(rgb(image, 160, 110), "255,0,0");
    // The go bit reads back; reads past the registers give all ones.
    uint8_t word[4];
    EXPECT_EQ(InputSim(h, 0, 4, word), 1);
    uint32_t control;
    std::memcpy(&control, word, 4);
    EXPECT_EQ(control, (90u << 7) | (16u << 2) | 1);
    InputSim(h, 20, 4, word);
    std::memcpy(&control, word, 4);
    EXPECT_EQ(control, 0xFFFFFFFFu);
    // The same go again draws nothing.
    write(4, 0x00FFFFFF);
    write(0, (1u << 2) | 1);
    EXPECT_EQ(rgb(rendered(w->canvas, wxSize(256, 240)), 40, 40), "0,0,255");

    // Choosing the resolution in use clears the display again.
    command(w, ID_VUDAZ_RESOLUTION_FIRST + 1);
    EXPECT_EQ(rgb(rendered(w->canvas, wxSize(256, 240)), 40, 40), "0,0,0");
    // Choosing another resizes and clears again; the registers stay.
    command(w, ID_VUDAZ_RESOLUTION_FIRST);
    EXPECT_EQ(w->GetClientSize(), wxSize(160, 144));
    image = rendered(w->canvas, wxSize(160, 144));
    EXPECT_EQ(rgb(image, 40, 40), "0,0,0") << "grey level 0 of the colour register";
    EXPECT_EQ(w->model.colour, 0x00FFFFFFu);
    EXPECT_TRUE(checked(w, ID_VUDAZ_RESOLUTION_FIRST));
    // An option that names no resolution keeps the surface it has, and the
    // menu keeps its marks.
    w->SetOption(7);
    EXPECT_EQ(w->GetClientSize(), wxSize(160, 144));
    for (int item = 0; item < 5; ++item)
        EXPECT_TRUE(checked(w, ID_VUDAZ_RESOLUTION_FIRST + item) == (item == 0)) << item;
}

TEST_F(DisplayWindows, GraphicsDisplayStartsAtTheFirstResolution)
{
    offer(vudazGamedisplay, vudazKindGraphics, 23);
    const SimHandle h = VudazConnect(vudazGamedisplay, 9, "GLCD", 0xF0000000, vudazKindGraphics);
    VudazGamedisplay* w = window<VudazGamedisplay>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(160, 144));
    EXPECT_EQ(w->canvas->surface.GetSize(), wxSize(160, 144));
    OutputSim(h, 0x00FFFFFF, 4, 4);
    OutputSim(h, 0x0005, 0, 4); // fill with the colour
    const wxImage image = rendered(w->canvas, wxSize(160, 144));
    EXPECT_EQ(rgb(image, 0, 0), "255,255,255");
    EXPECT_EQ(rgb(image, 159, 143), "255,255,255");
}

TEST_F(DisplayWindows, DoorIsAPictureOnly)
{
    offer(vudazDoor, 0x3, 1);
    const SimHandle h = VudazConnect(vudazDoor, 0, "DOOR", pia1, portA);
    ASSERT_NE(h, 0);
    VudazDoor* w = window<VudazDoor>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    EXPECT_EQ(w->GetClientSize(), wxSize(392, 271));
    EXPECT_EQ(w->GetTitle(), "DOOR");
    OutputSim(h, 0x55, 0, 1);
    uint8_t value = 0x77;
    EXPECT_EQ(InputSim(h, 0, 1, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(IsVudazPendingIrq(), 0);
    const wxImage image = rendered(w->canvas, wxSize(392, 271));
    EXPECT_GT(distinctColours(image), 10);
}

TEST_F(DisplayWindows, ClosingAWindowFreesItsLinkAndLeavesNoWindow)
{
    const int types[] = {vudazBar8,   vudaz7seg,  vudazFlipFlop, vudazKeyboard, vudazDoor,
                         vudazIoport, vudazKeypad, vudazLcd,     vudazStepper,  vudazGamedisplay};
    pumpEvents();
    const size_t before = wxTopLevelWindows.GetCount();
    for (int type : types) {
        SCOPED_TRACE(type);
        offer(type, 0x3, 1);
        const SimHandle h = VudazConnect(type, 0, "X", pia1, portA);
        ASSERT_NE(h, 0);
        pumpEvents(2);
        auto* frame = dynamic_cast<wxFrame*>(wxTopLevelWindows.GetLast()->GetData());
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
        EXPECT_EQ(frame->HasFlag(wxMINIMIZE_BOX), type != vudazGamedisplay);
        frame->Close(); // the close box
        EXPECT_EQ(iolinks[h - 1].used, 0);
        EXPECT_EQ(HasConnection(pia1, portA), 0);
        pumpEvents(2);
        ioSetupInit(vpTypeHolm);
    }
    EXPECT_EQ(wxTopLevelWindows.GetCount(), before);
}

// Every port of every board's table that offers one of these device types
// opens its window there, with the port's option and title.
TEST_F(DisplayWindows, EveryBoardsPortsOpenTheirWindows)
{
    const int32_t mine[] = {vudazBar8, vudaz7seg, vudazFlipFlop, vudazKeyboard, vudazKeypad, vudazLcd,
                            vudazGamedisplay};
    int opened = 0;
    for (int32_t boardType : {1, 3, 4, 5, 6, 7}) {
        VudazBoardTables tables;
        ASSERT_TRUE(vudazBoardTables(boardType, &tables));
        ASSERT_EQ(ioSetupInit(boardType), 1);
        for (int d = 0; d < tables.nb_devices; ++d) {
            const VudazDeviceType& type = tables.devices[d];
            if (std::find(std::begin(mine), std::end(mine), type.type) == std::end(mine))
                continue;
            for (int p = 0; p < tables.nb_ports; ++p) {
                const VudazPort& port = tables.ports[p];
                if (!((port.kind & type.kind) & 0xFFFF))
                    continue;
                SCOPED_TRACE(std::to_string(boardType) + " " + type.name + " on " + port.list_text);
                const SimHandle h = VudazConnect(type.type, port.option, port.title, port.base, port.kind);
                ASSERT_NE(h, 0);
                EXPECT_EQ(iolinks[h - 1].count, type.count);
                EXPECT_EQ(HasConnection(port.base, port.kind), h);
                auto* frame = dynamic_cast<wxFrame*>(wxTopLevelWindows.GetLast()->GetData());
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(frame->IsShown());
                if (type.type == vudazBar8 && boardType == 4) {
                    EXPECT_EQ(frame->GetClientSize(), wxSize(214, 255)) << "the Lark look";
                }
                if (type.type == vudazKeypad) {
                    EXPECT_EQ(window<VudazKeypad>(h)->model.option, 0) << "no interrupt request";
                }
                if (type.type == vudazGamedisplay) {
                    EXPECT_EQ(frame->GetClientSize(), wxSize(160, 144));
                }
                if (type.type == vudazKeyboard) {
                    EXPECT_EQ(window<VudazKeyboard>(h)->model.robin(), port.option == 1);
                }
                EXPECT_EQ(CloseSim(h), 1);
                pumpEvents(1);
                ++opened;
            }
        }
    }
    EXPECT_GT(opened, 30);
}

#ifdef CAIRN_PROGRAMS
// The Cairn board's core sends the pixel operations of its display service
// calls to the LC display on the board's LCD port.
TEST_F(DisplayWindows, CairnServiceCallsDrawOnTheLcd)
{
    vPlatform* cairn = vpSelectPlatformByType(vpTypeCairn);
    ASSERT_NE(cairn, nullptr);
    ASSERT_EQ(ioSetupInit(vpTypeCairn), 1);
    VudazBoardTables tables;
    ASSERT_TRUE(vudazBoardTables(vpTypeCairn, &tables));
    const VudazPort* port = nullptr;
    for (int p = 0; p < tables.nb_ports; ++p)
        if (tables.ports[p].kind == 0x18)
            port = &tables.ports[p];
    ASSERT_NE(port, nullptr);
    const SimHandle h = VudazConnect(vudazLcd, port->option, port->title, port->base, port->kind);
    VudazLcd* w = window<VudazLcd>(h);
    ASSERT_NE(w, nullptr);
    w->model.charRam[0] = 'X';
    const std::string path = std::string(DISPLAY_PROGRAMS_DIR) + "/cairn_lcd.elf";
    ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
    cairn->restart(cairn);
    uint64_t before = 0, pc = 1;
    for (int n = 0; n < 100 && pc != before; ++n) {
        vpReadPC(&before);
        vpStepPlatform(cairn);
        vpReadPC(&pc);
    }
    EXPECT_EQ(pc, before) << "the program parks";
    EXPECT_EQ(w->model.charRam[0], 0x20) << "0xF1 cleared the displays";
    EXPECT_TRUE(w->model.dot(0, 0));
    EXPECT_TRUE(w->model.dot(127, 63));
    EXPECT_FALSE(w->model.dot(9, 8)) << "set by 0xF2, cleared by 0xF3";
    const wxImage image = rendered(w->canvas, wxSize(255, 277));
    EXPECT_TRUE(dark(image, 68, 88));
    EXPECT_TRUE(dark(image, 68 + 127, 88 + 63));
    EXPECT_FALSE(dark(image, 68 + 9, 88 + 8));
    vpSelectPlatformByName("HOLM");
}

// A keypad key held in a selected row with the keypad's interrupt enabled
// holds the Cairn core on its interrupt path: it executes nothing until the
// request goes (here by the menu's Disable).
TEST_F(DisplayWindows, HeldKeypadKeyWithInterruptStallsTheCairnCore)
{
    vPlatform* cairn = vpSelectPlatformByType(vpTypeCairn);
    ASSERT_NE(cairn, nullptr);
    ASSERT_EQ(ioSetupInit(vpTypeCairn), 1);
    const SimHandle h = VudazConnect(vudazKeypad, 0, "PD0-7", 0x40020C00, vudazHalfA | 0x3);
    VudazKeypad* w = window<VudazKeypad>(h);
    ASSERT_NE(w, nullptr);
    const std::string path = std::string(DISPLAY_PROGRAMS_DIR) + "/cairn_lcd.elf";
    ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
    cairn->restart(cairn);
    w->canvas->keys[0][0]->state = true;
    // The board drives the keypad's rows from port D after every step: pins
    // 0-7 outputs, row 0 selected, as a scanning program would leave them.
    write32(cairn, 0x40020C00, 0x5555);
    write32(cairn, 0x40020C14, 0x10);
    OutputSim(h, 0x10, 0, 1); // row 0 selected: the key is seen
    EXPECT_EQ(IsVudazPendingIrq(), 0) << "the port's option leaves the request off";
    command(w, ID_VUDAZ_IRQ_ENABLE);
    EXPECT_EQ(IsVudazPendingIrq(), 1);
    uint64_t start = 0, pc = 0;
    vpReadPC(&start);
    for (int n = 0; n < 5; ++n)
        vpStepPlatform(cairn);
    vpReadPC(&pc);
    EXPECT_EQ(pc, start) << "no instruction executed";
    command(w, ID_VUDAZ_IRQ_DISABLE);
    vpStepPlatform(cairn);
    vpReadPC(&pc);
    EXPECT_NE(pc, start);
    vpSelectPlatformByName("HOLM");
}
#endif
