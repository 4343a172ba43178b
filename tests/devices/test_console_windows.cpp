// The console, display module, double hexadecimal display, dip-switch and
// Stork windows, opened through the bus on the Holm board's ports and driven
// by small programs on the board (assembled by brasm09); checked by their
// state and by probing pixels of their canvases. Every device window of every
// board shows its whole picture.
#include "holm_device_windows.h"
#include "vudaz_console.h"
#include "vudaz_display.h"
#include "vudaz_hexdisplay.h"
#include "vudaz_ports.h"
#include "vudaz_stork.h"
#include "vudaz_switch8.h"

#include <wx/menu.h>

#include <set>
#include <string>

namespace {

class HolmWindows : public HolmDeviceWindows {
protected:
    HolmWindows() : HolmDeviceWindows(DEVICE_PROGRAMS_DIR) {}
    void step(int count)
    {
        for (int i = 0; i < count; ++i)
            vpStepPlatform(board);
    }
};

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
            if (type != vudazDrill) {
                EXPECT_TRUE(vudazHasWindowType(type)) << "board " << board << " type " << type;
            }
        }
    }
}

namespace {

// Every picture is a board on a light margin, so whatever is dark on the
// outer two pixels of a window's client area is cut off there: a client area
// smaller than the picture, or a drawing that runs past the picture's edge.
// The sides with such pixels, or "" when there are none.
std::string cutAtTheEdge(const wxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    const auto dark = [&](int x, int y) {
        return image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    for (int x = 0; x < w; ++x)
        for (int y : {0, 1, h - 2, h - 1})
            (y < 2 ? top : bottom) += dark(x, y);
    for (int y = 0; y < h; ++y)
        for (int x : {0, 1, w - 2, w - 1})
            (x < 2 ? left : right) += dark(x, y);
    std::string sides;
    for (const auto& [name, count] : {std::pair{"top", top}, {"bottom", bottom}, {"left", left}, {"right", right}})
        if (count)
            sides += std::string(sides.empty() ? "" : ", ") + name + " " + std::to_string(count) + " pixels";
    return sides;
}

} // namespace

// Every device type of every board's table, on every port that offers it
// (each draws its own title), in each look its Variant menu offers, as the
// screen shows the window.
TEST_F(HolmWindows, EveryDeviceWindowOfEveryBoardShowsItsWholePicture)
{
    int checked = 0;
    for (int32_t boardType = vpTypeCairn; boardType <= vpTypeFell; ++boardType) {
        ASSERT_EQ(ioSetupInit(boardType), 1);
        for (int p = 0; p < nb_ports; ++p) {
            const VudazPort& port = ports[p];
            for (int d = 0; d < nb_iodevices; ++d) {
                // A port of kind 0 takes its own device type only.
                if (port.kind ? !ioSetupTypeFits(iosimtype[d], port) : d > 0)
                    continue;
                const int32_t type = port.kind ? iosimtype[d].type : port.default_type;
                // These two show a screen, not a picture.
                if (type == vudazConsole || type == vudazGamedisplay)
                    continue;
                const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
                const IoConnectResult connected = ioSetupConnect(port, ioSetupDeviceEntry(iosimtype[d]).c_str());
                ASSERT_NE(connected.handle, 0) << port.title << " type " << type;
                pumpEvents(5);
                wxFrame* frame = nullptr;
                for (wxWindow* shown : wxTopLevelWindows)
                    if (!before.count(shown) && shown->IsShown())
                        frame = dynamic_cast<wxFrame*>(shown);
                ASSERT_NE(frame, nullptr) << port.title << " type " << type;
                const bool variants = frame->GetMenuBar() && frame->GetMenuBar()->FindItem(ID_VUDAZ_KVARN);
                for (int look = variants ? vudazLookKvarn : -1; look <= (variants ? vudazLookVexa : -1); ++look) {
                    const std::string row = "board " + std::to_string(boardType) + " port " + port.title + " type " +
                                            std::to_string(type) + " look " + std::to_string(look);
                    SCOPED_TRACE(row);
                    if (look >= 0) {
                        wxCommandEvent choose(wxEVT_MENU, ID_VUDAZ_KVARN + look);
                        frame->GetEventHandler()->ProcessEvent(choose);
                    }
                    const wxImage image = captureClientArea(frame);
                    const std::string cut = cutAtTheEdge(image);
                    EXPECT_EQ(cut, "");
                    if (!cut.empty())
                        saveScreenshot(image, "device-picture-cut-" + std::to_string(checked));
                    ++checked;
                }
                CloseSim(connected.handle);
                pumpEvents(3);
            }
        }
    }
    EXPECT_GT(checked, 100); // the tables were walked
}
