// The console, display module, double hexadecimal display, dip-switch and
// Stork windows, opened through the bus on the Holm board's ports and driven
// by small programs on the board (assembled by brasm09); checked by their
// state and by probing pixels of their canvases.
#include "board_table.h"
#include "device_windows.h"
#include "gui_test.h"
#include "io_setup.h"
#include "vudaz_console.h"
#include "vudaz_display.h"
#include "vudaz_hexdisplay.h"
#include "vudaz_pictures.h"
#include "vudaz_stork.h"
#include "vudaz_switch8.h"
#include "vplatform.h"
#include "vudaz_ports.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <string>

namespace {

class HolmWindows : public testing::Test {
protected:
    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            InitVudazButtons();
            vudazInstallWindowFactory();
            vudazRegisterDeviceWindows();
            vpInstallSimulatorBoards();
            vpStartPlatform();
            started = true;
        }
        board = vpSelectPlatformByName("HOLM");
        ASSERT_NE(board, nullptr);
        // The board's device types, as the I/O setup dialog loads them.
        ASSERT_EQ(ioSetupInit(vpTypeHolm), 1);
    }
    void TearDown() override
    {
        DestroyIosimulator();
        pumpEvents(5);
    }
    void load(const char* name)
    {
        const std::string path = std::string(DEVICE_PROGRAMS_DIR) + "/" + name + ".s19";
        ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
        board->restart(board);
    }
    void step(int count)
    {
        for (int i = 0; i < count; ++i)
            vpStepPlatform(board);
    }
    uint8_t peek(uint32_t address)
    {
        uint8_t v = 0;
        read8(board, address, &v);
        return v;
    }
    // The window behind a link, as the frame type the bus opened.
    template <class Frame> Frame* window(SimHandle handle)
    {
        auto* device = dynamic_cast<VudazWindowDevice<Frame>*>(iolinks[handle - 1].window);
        return device ? device->frame() : nullptr;
    }

    vPlatform* board = nullptr;
};

// What a canvas paints, drawn into a bitmap of its size.
template <class Canvas> wxImage rendered(Canvas* canvas, wxSize size)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        canvas->Render(dc);
    }
    return bitmap.ConvertToImage();
}

bool red(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
}

} // namespace

TEST_F(HolmWindows, HexDisplayShowsTheLatchedByte)
{
    const SimHandle h = VudazConnect(vudazHexdisplay, 0, "HEX", 0xE048, vudazHalfA | 0x3);
    ASSERT_NE(h, 0);
    auto* w = window<VudazHexdisplay>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    // A new window shows 00: the bottom segment d of the right digit is red.
    EXPECT_TRUE(red(rendered(w->canvas, wxSize(232, 282)), 125 + 9, 211 + 35));

    load("hexdisplay");
    step(20);
    EXPECT_EQ(w->value, 0x3A);
    const wxImage image = rendered(w->canvas, wxSize(232, 282));
    saveScreenshot(image, "device-hexdisplay");
    // 3: a b c d g lit, e and f off. A: a b c e f g lit, d off.
    EXPECT_TRUE(red(image, 71 + 14, 211 + 2));   // left a
    EXPECT_TRUE(red(image, 71 + 12, 211 + 19));  // left g
    EXPECT_FALSE(red(image, 71 + 1, 211 + 27));  // left e
    EXPECT_TRUE(red(image, 125 + 1, 211 + 27));  // right e
    EXPECT_FALSE(red(image, 125 + 9, 211 + 35)); // right d
}

TEST_F(HolmWindows, DipSwitchesAreReadByTheProgram)
{
    const SimHandle h = VudazConnect(vudazSwitch8, 1, "SW", 0xE050, vudazHalfA | 0x3);
    ASSERT_NE(h, 0);
    auto* w = window<VudazSwitch8>(h);
    ASSERT_NE(w, nullptr);
    pumpEvents();
    // The option word 1 gives the Lark look.
    EXPECT_EQ(w->GetClientSize(), wxSize(135, 296));
    EXPECT_EQ(w->canvas->switches[7]->GetPosition(), wxPoint(25, 153));

    load("switches");
    step(30);
    EXPECT_EQ(peek(0x2000), 0x00);
    w->canvas->switches[7]->state = true;
    w->canvas->switches[0]->state = true;
    step(10);
    EXPECT_EQ(peek(0x2000), 0x81);

    wxCommandEvent vexa(wxEVT_MENU, ID_VUDAZ_VEXA);
    w->GetEventHandler()->ProcessEvent(vexa);
    EXPECT_EQ(w->variant, 2);
    EXPECT_EQ(w->GetClientSize(), wxSize(135, 222));
    EXPECT_EQ(w->canvas->switches[0]->GetPosition(), wxPoint(96, 166));
    const wxImage vexaLook = rendered(w->canvas, wxSize(135, 222));
    EXPECT_EQ(vexaLook.GetWidth(), 135);
    w->SetOption(7); // no look: nothing moves, still readable
    EXPECT_EQ(w->GetClientSize(), wxSize(135, 222));
    EXPECT_EQ(w->Input(), 0x81u);
}

TEST_F(HolmWindows, ConsoleShowsTextAndSendsAKey)
{
    const SimHandle h = VudazConnect(vudazConsole, 0, "ACIA/1", 0xE028, vudazKindSerial);
    ASSERT_NE(h, 0);
    auto* w = window<VudazConsole>(h);
    ASSERT_NE(w, nullptr);
    load("console");
    step(200);
    EXPECT_EQ(w->canvas->GetValue(), "A\nB");
    w->model.latch('x');
    step(50);
    EXPECT_EQ(peek(0x2000), 'x');
    EXPECT_EQ(w->Query(), 0) << "the key was taken";

    wxCommandEvent clear(wxEVT_MENU, ID_VUDAZ_CLEAR);
    w->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(w->canvas->GetValue(), "");

    // Closing frees the link: the port reaches no device afterwards.
    w->Close(false);
    pumpEvents(5);
    EXPECT_EQ(HasConnection(0xE028, vudazKindSerial), 0);
}

TEST_F(HolmWindows, DisplayModuleInRobinMode)
{
    const SimHandle h = VudazConnect(vudazDisplay, 1, "PIA2/Finch", 0xE048, vudazKindDisplay);
    ASSERT_NE(h, 0);
    auto* w = window<VudazDisplay>(h);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->model.robin());
    load("display");
    step(40);
    EXPECT_EQ(w->model.segment, 0x24);
    EXPECT_EQ(w->model.select, 0x1F);
    const wxImage image = rendered(w->canvas, wxSize(236, 282));
    // The 1 on D5: segments b and c (the right-hand ones) of the leftmost
    // digit are lit; the same segments of D0 are not.
    EXPECT_TRUE(red(image, 34 + 21, 167 + 10));
    EXPECT_FALSE(red(image, 184 + 21, 167 + 10));
}

TEST_F(HolmWindows, StorkThroughTheBus)
{
    // No board offers the module: a link of its own, reached by its handle.
    const SimHandle h = VudazConnect(vudazStork, 0, "STORK", 0x9000, 0x1);
    ASSERT_NE(h, 0);
    auto* w = window<VudazStork>(h);
    ASSERT_NE(w, nullptr);
    uint8_t v = 0xFF;
    InputSim(h, 0, 1, &v);
    EXPECT_EQ(v, 0x00);
    w->canvas->event1->clicked = true;
    w->canvas->Refresh();
    w->canvas->Update();
    pumpEvents();
    InputSim(h, 0, 1, &v);
    EXPECT_EQ(v, 0x09);
    EXPECT_EQ(IsVudazDeviceIrq(h), 0);
    wxCommandEvent enable(wxEVT_MENU, ID_VUDAZ_IRQ_ENABLE);
    w->GetEventHandler()->ProcessEvent(enable);
    EXPECT_NE(IsVudazDeviceIrq(h), 0);
    OutputSim(h, 0x10, 0, 1);
    EXPECT_EQ(IsVudazDeviceIrq(h), 0);
}

TEST_F(HolmWindows, EveryDeviceTypeOfEveryBoardHasAWindow)
{
    for (int32_t board = vpTypeCairn; board <= vpTypeFell; ++board) {
        VudazBoardTables tables;
        if (!vudazBoardTables(board, &tables))
            continue;
        for (int i = 0; i < tables.nb_devices; ++i) {
            const int32_t type = tables.devices[i].type;
            if (type != vudazDrill)
                EXPECT_TRUE(vudazHasWindowType(type)) << "board " << board << " type " << type;
        }
    }
}
