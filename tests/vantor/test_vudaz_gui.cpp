// The window half of the device bus and its parts, with real windows: the
// pictures, the controls, the drawing helpers, the numeric control, the cycle
// counter window and the I/O setup dialog.
#include "fake_boards.h"
#include "gui_test.h"
#include "test_lamp_window.h"
#include "io_dialog.h"
#include "io_setup.h"
#include "number_text_ctrl.h"
#include "vudaz_buttons.h"
#include "vudaz_cyclecounter.h"
#include "vudaz_device_window.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <gtest/gtest.h>
#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace {

// Draws on a white bitmap and returns the picture.
template <class Draw> wxImage drawn(int width, int height, Draw draw)
{
    // Depth 24 gives the picture plain red, green and blue with no alpha, which is what the exact
    // colour comparisons below rely on.
    wxBitmap bitmap(width, height, 24);
    {
        // The device context lives in its own block so that it lets go of the bitmap before
        // ConvertToImage reads it. Converting while the bitmap is still selected could miss
        // drawing that is not yet flushed.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Colours as text, so that a failure shows them.
std::string rgb(int r, int g, int b) { return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b); }
// The coordinates must lie inside the image, since wxImage does not return a colour for a point
// outside it.
std::string pixel(const wxImage& image, int x, int y) { return rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }

// Outlines are drawn with anti-aliasing on some back ends: near black counts.
bool dark(const wxImage& image, int x, int y)
{
    // Near black means each channel is below 64, so a dark red or blue line does not pass for an
    // outline.
    return image.GetRed(x, y) < 64 && image.GetGreen(x, y) < 64 && image.GetBlue(x, y) < 64;
}

// These are strings made by rgb, so they compare directly with what pixel returns.
const std::string white = rgb(255, 255, 255), black = rgb(0, 0, 0), lampRed = rgb(255, 30, 30),
                  lampOff = rgb(220, 220, 220);

// Hands a mouse event straight to the control's handler, without a real pointer. The handler has
// run when this returns, so a test can check the control's state on the next line without pumping
// events.
void press(wxWindow* control, wxEventType type = wxEVT_LEFT_DOWN)
{
    wxMouseEvent event(type);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

} // namespace

// The pictures are decoded once per process: the cases about the time
// before that need a process of their own (as CTest runs every case).
#define SKIP_WHEN_PICTURES_DECODED()                                                                              \
    if (bm_jumper_on.IsOk())                                                                                      \
    GTEST_SKIP() << "an earlier case of this process has decoded the pictures"

// Checks the range of picture numbers from both ends: before decoding none is valid, afterwards
// the listed ones have their exact sizes and the gaps stay empty. The order matters, because once
// InitVudazButtons has run the first expectation can no longer hold in this process.
TEST(Pictures, PreviewsDecodeAtTheirSizes)
{
    SKIP_WHEN_PICTURES_DECODED();
    EXPECT_FALSE(getDeviceBitmap(4).IsOk()); // nothing before start-up decoded them
    InitVudazButtons();
    struct Row {
        int type, width, height;
    };
    const Row rows[] = {{1, 200, 200}, {2, 200, 200}, {3, 200, 200}, {4, 200, 200}, {5, 209, 200},
                        {6, 213, 200}, {7, 200, 200}, {8, 200, 200}, {9, 219, 200}, {11, 200, 200},
                        {12, 200, 200}, {13, 200, 200}, {14, 200, 200}};
    // The assertion leaves the test at the first invalid picture, because asking an invalid
    // wxBitmap for its width is itself an error.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        wxBitmap picture = getDeviceBitmap(row.type);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), row.width);
        EXPECT_EQ(picture.GetHeight(), row.height);
    }
    // 10, 15 and 16 are gaps among the known types, while 0, -1 and 17 lie outside them. Both
    // kinds must give an invalid bitmap instead of some other type's picture.
    for (int type : {10, 15, 16, 0, -1, 17})
        EXPECT_FALSE(getDeviceBitmap(type).IsOk()) << type;
    EXPECT_EQ(bm_jumper_on.GetSize(), wxSize(10, 20));
    EXPECT_EQ(bm_jumper_off.GetSize(), wxSize(10, 20));
}

// A jumper takes its pictures when it is constructed and does not fetch them again. The early one
// therefore stays without pictures even after InitVudazButtons has run, while the late one on the
// same panel has them.
TEST(Controls, JumperMadeBeforeStartUpShowsNothing)
{
    SKIP_WHEN_PICTURES_DECODED();
    wxFrame frame(nullptr, wxID_ANY, "jumpers");
    auto* owner = new wxPanel(&frame);
    auto* early = new wxJumperButton(owner, wxPoint(0, 0));
    InitVudazButtons();
    auto* late = new wxJumperButton(owner, wxPoint(20, 0));
    EXPECT_FALSE(early->onPicture.IsOk());
    EXPECT_FALSE(early->offPicture.IsOk());
    EXPECT_TRUE(late->onPicture.IsOk());
    press(early); // still takes presses
    EXPECT_TRUE(early->state);
}

// Five kinds of control share one rule: only a left press changes the state. Leaving the control
// and releasing the button must not, otherwise one full click would toggle twice and end where it
// began.
TEST(Controls, PressesToggleAndReleasesOnlyRepaint)
{
    wxFrame frame(nullptr, wxID_ANY, "controls");
    auto* owner = new wxPanel(&frame);
    auto* dip = new wxDipswitchButton(owner, wxPoint(0, 0));
    auto* onOn = new wxOnOnButton(owner, wxPoint(30, 30));
    auto* jumper = new wxJumperButton(owner, wxPoint(60, 0));
    auto* key = new wxKbdPushButton(owner, wxPoint(80, 0));
    auto* kpad = new wxKpadPushButton(owner, wxBitmap(20, 17), wxBitmap(20, 17), wxPoint(110, 0));

    EXPECT_EQ(dip->GetSize(), wxSize(6, 22));
    EXPECT_EQ(onOn->GetSize(), wxSize(15, 28));
    // The given point (30, 30) is the middle of a 15 by 28 control: 30 - 7 = 23 across and 30 - 14
    // = 16 down. The other controls here take the point as their top left corner.
    EXPECT_EQ(onOn->GetPosition(), wxPoint(23, 16)); // placed by its centre
    EXPECT_EQ(jumper->GetSize(), wxSize(10, 20));
    EXPECT_EQ(key->GetSize(), wxSize(20, 20));
    EXPECT_EQ(kpad->GetSize(), wxSize(20, 17));

    // The order must match the cases of the state lambda below, because one index picks both the
    // control to press and the flag to read.
    wxWindow* toggling[] = {dip, onOn, jumper, key, kpad};
    auto state = [&](int i) -> bool {
        switch (i) {
        case 0: return dip->state;
        case 1: return onOn->state;
        case 2: return jumper->state;
        case 3: return key->state;
        default: return kpad->state;
        }
    };
    // Each control goes through off, on, still on after leave and release, and off again with the
    // second press.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(state(i));
        press(toggling[i]);
        EXPECT_TRUE(state(i));
        // Dragging off the control and releasing there changes nothing more.
        press(toggling[i], wxEVT_LEAVE_WINDOW);
        press(toggling[i], wxEVT_LEFT_UP);
        EXPECT_TRUE(state(i));
        press(toggling[i]);
        EXPECT_FALSE(state(i));
    }
}

// The switch keeps two flags. pressed follows the button and drops when the pointer leaves, while
// clicked stays set until the owner clears it. An owner that looks only now and then still sees a
// short press, but cannot count how many there were.
TEST(Controls, PushSwitchIsMomentaryButLatchesTheClick)
{
    wxFrame frame(nullptr, wxID_ANY, "push");
    auto* owner = new wxPanel(&frame);
    auto* push = new wxToggleOnButton(owner, wxPoint(20, 20));
    press(push);
    EXPECT_TRUE(push->pressed);
    EXPECT_TRUE(push->clicked);
    press(push, wxEVT_LEAVE_WINDOW); // left with the button still down
    EXPECT_FALSE(push->pressed);
    EXPECT_TRUE(push->clicked);
    press(push, wxEVT_LEFT_UP);
    press(push);
    press(push, wxEVT_LEFT_UP);
    EXPECT_FALSE(push->pressed);
    EXPECT_TRUE(push->clicked); // two presses seen by the owner as one
    push->clicked = false;
}

// Calls render with a memory context, so the looks are tested without showing the frame. The state
// is set directly between the drawings, which leaves the mouse handling out of it.
TEST(Controls, LooksOfTheDrawnControls)
{
    wxFrame frame(nullptr, wxID_ANY, "looks");
    auto* owner = new wxPanel(&frame);
    auto* dip = new wxDipswitchButton(owner, wxPoint(0, 0));
    auto* key = new wxKbdPushButton(owner, wxPoint(10, 0));
    const std::string grey = rgb(128, 128, 128), lightGrey = rgb(192, 192, 192);

    // Column 3 is the middle of the 6 wide switch. Rows 5 and 16 lie in the upper and lower halves
    // of its 22 rows, and the two colours there swap when the state changes.
    wxImage off = drawn(6, 22, [&](wxDC& dc) { dip->render(dc); });
    EXPECT_EQ(pixel(off, 3, 5), grey); // a new switch is off: grey on top
    EXPECT_EQ(pixel(off, 3, 16), white);
    EXPECT_TRUE(dark(off, 0, 0));
    dip->state = true;
    wxImage on = drawn(6, 22, [&](wxDC& dc) { dip->render(dc); });
    EXPECT_EQ(pixel(on, 3, 5), white);
    EXPECT_EQ(pixel(on, 3, 16), grey);

    // The middle of the key is enough to tell the looks apart: light grey when up, black when
    // down.
    EXPECT_EQ(pixel(drawn(20, 20, [&](wxDC& dc) { key->render(dc); }), 10, 10), lightGrey);
    key->state = true;
    EXPECT_EQ(pixel(drawn(20, 20, [&](wxDC& dc) { key->render(dc); }), 10, 10), black);
}

// Samples single pixels at the centre, on the outline and just outside it, which pins down both
// the colour and the size of each lamp.
TEST(Drawing, LampsAndBars)
{
    // The last argument is the lit state and the one before it picks the size. With 1 the outline
    // is 8 pixels above the centre, at row 12, and row 10 is already background.
    wxImage lit = drawn(40, 40, [](wxDC& dc) { paintDiode(dc, 20, 20, 1, 1); });
    wxImage off = drawn(40, 40, [](wxDC& dc) { paintDiode(dc, 20, 20, 1, 0); });
    EXPECT_EQ(pixel(lit, 20, 20), lampRed);
    EXPECT_EQ(pixel(off, 20, 20), lampOff);
    EXPECT_TRUE(dark(off, 20, 12)); // outlined, same size lit or not
    EXPECT_TRUE(dark(lit, 20, 12));
    EXPECT_EQ(pixel(off, 20, 10), white);
    // With size 0 the outline moves in to row 15, 5 pixels above the centre, and row 13 is
    // background.
    wxImage small = drawn(40, 40, [](wxDC& dc) { paintDiode(dc, 20, 20, 0, 0); });
    EXPECT_TRUE(dark(small, 20, 15));
    EXPECT_EQ(pixel(small, 20, 13), white);

    // An unlit lamp has the same grey whatever its colour number.
    for (int colour = 0; colour < 3; ++colour)
        EXPECT_EQ(pixel(drawn(20, 20, [&](wxDC& dc) { colourDiode(dc, 10, 10, colour, 0); }), 10, 10), lampOff);
    EXPECT_EQ(pixel(drawn(20, 20, [](wxDC& dc) { colourDiode(dc, 10, 10, 0, 1); }), 10, 10), rgb(0, 215, 110));
    EXPECT_EQ(pixel(drawn(20, 20, [](wxDC& dc) { colourDiode(dc, 10, 10, 1, 1); }), 10, 10), rgb(230, 140, 15));

    // The highest bit is the leftmost bar. Bars are 9 pixels apart, so the middle columns run from
    // 5 for bit 7 to 5 + 9 * 7 = 68 for bit 0, and with 0x80 only the first of them is painted.
    wxImage bars = drawn(80, 30, [](wxDC& dc) { DrawBar8(dc, 2, 2, 0x80); });
    EXPECT_EQ(pixel(bars, 5, 10), rgb(255, 0, 0));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(pixel(bars, 5 + 9 * i, 10), white) << i;
    // A clear bit leaves no trace, not even an outline: the picture holds the white background and
    // nothing else.
    wxImage none = drawn(80, 30, [](wxDC& dc) { DrawBar8(dc, 2, 2, 0x00); });
    EXPECT_EQ(distinctColours(none), 1);
}

// Draws the digit with no bits, with all bits and with one bit at a time, and looks at the middle
// of each line. This catches both a line that does not light and two lines whose bits are swapped.
TEST(Drawing, LittleSegmentDigit)
{
    // Middle points of the eight lines, relative to the digit's corner.
    const wxPoint middles[8] = {{13, 2}, {4, 9}, {21, 9}, {11, 17}, {2, 24}, {19, 24}, {9, 31}, {20, 31}};
    // Drawing at (2, 2) instead of the corner shows that the digit honours its position. The
    // points are shifted by the same amount, so bit 0 is looked up at (15, 4).
    wxImage dark = drawn(30, 36, [](wxDC& dc) { DrawLittleSegment(dc, 2, 2, 0x00); });
    wxImage lit = drawn(30, 36, [](wxDC& dc) { DrawLittleSegment(dc, 2, 2, 0xFF); });
    for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(bit);
        EXPECT_EQ(pixel(dark, 2 + middles[bit].x, 2 + middles[bit].y), lampOff);
        EXPECT_EQ(pixel(lit, 2 + middles[bit].x, 2 + middles[bit].y), lampRed);
        wxImage one = drawn(30, 36, [&](wxDC& dc) { DrawLittleSegment(dc, 2, 2, 1 << bit); });
        EXPECT_EQ(pixel(one, 2 + middles[bit].x, 2 + middles[bit].y), lampRed);
        // The line four bits further on must stay unlit. For bit 0 that is the middle of bit 4, at
        // (4, 26).
        EXPECT_EQ(pixel(one, 2 + middles[(bit + 4) % 8].x, 2 + middles[(bit + 4) % 8].y), lampOff);
    }
}

// A value set by the program must not look like typing, so the handler counts text events and has
// to end at zero, also when the same value is set twice.
TEST(NumberText, TwoDecimalsWithoutTextEvents)
{
    wxFrame frame(nullptr, wxID_ANY, "number");
    auto* control = new NumberTextEditCtrl(&frame, wxID_ANY);
    int events = 0;
    control->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });
    control->SetDoubleValue(8000000.0f);
    EXPECT_EQ(control->GetValue(), "8000000.00");
    control->SetDoubleValue(8000000.0f);
    // A float of this size has a step of 1, so 12345678.9 is rounded to 12345679 before the
    // control sees it. The two decimals are therefore zeros and not 90.
    control->SetDoubleValue(static_cast<float>(12345678.9));
    EXPECT_EQ(control->GetValue(), "12345679.00");
    EXPECT_EQ(events, 0);
}

// Follows one window from its hidden start to its close box. The steps build on each other: the
// counts made while hidden are what the clear button later wipes, and the clock entry is tried
// first without a selected board and then with one.
TEST(CycleCounter, CountsWhileHiddenAndFollowsItsSwitches)
{
    // The boards are started but none is selected yet, which the first Enter further down depends
    // on.
    fake_boards::start({3});
    InitVudazButtons();
    auto* window = new VudazCyclecounter("Cyclecounter", wxDefaultPosition, wxSize(227, 184));
    EXPECT_EQ(window->GetClientSize(), wxSize(227, 184));
    EXPECT_FALSE(window->IsShown());
    VudazCyclecounterCanvas* canvas = window->canvas;
    EXPECT_EQ(canvas->clockEntry->GetValue(), "168000000.00");
    // The whole clock value fits the entry, and the entry fits the picture.
    wxTextCtrl* entry = canvas->clockEntry;
    // GetSizeFromTextSize adds the control's own borders to the measured text. Comparing with the
    // bare text width would let the last digits be cut off.
    EXPECT_GE(entry->GetSize().x, entry->GetSizeFromTextSize(entry->GetTextExtent(entry->GetValue()).x).x);
    EXPECT_GE(entry->GetSize().x, 80);
    // The picture is 227 wide, so 226 is its last column.
    EXPECT_LE(entry->GetRect().GetRight(), 226);

    window->Output(100); // hidden, still counted
    // Counter 1 is switched off between the two calls, so it keeps 100 while counter 0 goes on to
    // 100 + 5 = 105.
    canvas->enable[1]->state = false;
    window->Output(5);
    EXPECT_EQ(canvas->model.counter[0], 105u);
    EXPECT_EQ(canvas->model.counter[1], 100u);

    // The clear button acts at the next paint.
    canvas->clear[0]->clicked = true;
    // Painting needs a shown window. Update then carries out any repaint still waiting, so the
    // clear has surely been handled before the counter is read.
    window->Show();
    pumpEvents();
    canvas->Update();
    EXPECT_EQ(canvas->model.counter[0], 0u);
    EXPECT_FALSE(canvas->clear[0]->clicked);

    // Enter with no board: the entry snaps back; 0 with a board takes its clock.
    canvas->clockEntry->ChangeValue("2e6");
    // The same event object serves all three Enter presses. The entry's text is read by the
    // handler, so only ChangeValue differs between them.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, canvas->clockEntry->GetId());
    enter.SetEventObject(canvas->clockEntry);
    canvas->clockEntry->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(canvas->clockEntry->GetValue(), "168000000.00");
    vpSelectPlatformByType(vpTypeHolm); // the fake Holm runs at 3 MHz
    canvas->clockEntry->ChangeValue("0");
    canvas->clockEntry->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(canvas->clockEntry->GetValue(), "3000000.00");
    // The number at the front counts and the rest is ignored: the clock becomes 2e6. The text
    // stays as typed here, unlike in the two cases above, where the entry was rewritten.
    canvas->clockEntry->ChangeValue("2e6abc");
    canvas->clockEntry->GetEventHandler()->ProcessEvent(enter);
    EXPECT_DOUBLE_EQ(canvas->model.clock, 2e6);
    EXPECT_EQ(canvas->clockEntry->GetValue(), "2e6abc");

    // The close box only hides it.
    window->shown = true;
    // A false result means the close was not carried out, so the window object stays valid for the
    // checks that follow.
    EXPECT_FALSE(window->Close(false));
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->shown);
    // Since closing only hides the window, it has to be destroyed explicitly.
    window->Destroy();
    fake_boards::stop();
}

// Counts before showing, so that the picture contains a number other than zero. The saved file is
// for the eye; the checks guard only its size and that something was painted.
TEST(CycleCounter, Screenshot)
{
    InitVudazButtons();
    auto* window = new VudazCyclecounter("Cyclecounter", wxPoint(20, 20), wxSize(227, 184));
    window->Output(123456);
    window->Show();
    wxImage image = captureClientArea(window->canvas);
    saveScreenshot(image, "cycle_counter");
    EXPECT_EQ(image.GetSize(), wxSize(227, 184));
    // A blank or unpainted capture has very few colours, so this bound tells it from a real one
    // without fixing the exact look.
    EXPECT_GT(distinctColours(image), 8);
    window->Destroy();
}

// Every capture shows the screen as it is at that moment, also the second
// and later ones of a test process: a window that changed its colour, and
// another window, come out as they are now.
TEST(Screenshots, EachCaptureShowsTheScreenAsItIsNow)
{
    // A shown window with a label on a background of the colour.
    auto show = [](const wxColour& colour) {
        // The position and size are the same for each window, so the second one comes up where the
        // first stood. A stale capture would then show the old colour at the same pixel.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "capture", wxPoint(40, 40), wxSize(200, 150));
        auto* panel = new wxPanel(frame);
        new wxStaticText(panel, wxID_ANY, "label");
        panel->SetBackgroundColour(colour);
        frame->Show();
        // Lets the toolkit show and paint the window before the caller captures it.
        pumpEvents();
        return panel;
    };
    wxPanel* panel = show(*wxRED);
    // The point is near the middle of the 200 by 150 window, away from the label in the corner.
    EXPECT_EQ(pixel(captureClientArea(panel), 100, 75), rgb(255, 0, 0));
    // No events are pumped after the change: the capture itself has to bring the new colour to the
    // screen.
    panel->SetBackgroundColour(*wxBLUE);
    EXPECT_EQ(pixel(captureClientArea(panel), 100, 75), rgb(0, 0, 255));
    // The panel belongs to its frame, so the frame is what has to go. Its destruction is deferred
    // until events are handled, and the panel pointer is not used again before it is replaced.
    panel->GetParent()->Destroy();
    panel = show(*wxGREEN);
    EXPECT_EQ(pixel(captureClientArea(panel), 100, 75), rgb(0, 255, 0));
    panel->GetParent()->Destroy();
    // Carries out the deferred destruction of the frames, so that no window is left for the next
    // test.
    pumpEvents();
}

// Covers both directions between looks and menu commands: vudazCheckVariant marks the item of a
// look, and vudazLookOfCommand gives the look of a command, or -1 for a command that is not a
// look.
TEST(DeviceWindows, VariantMenuFollowsTheLook)
{
    wxFrame frame(nullptr, wxID_ANY, "looks");
    wxMenuBar* bar = vudazVariantMenuBar();
    // The frame owns the menu bar from here on, so the test does not delete it.
    frame.SetMenuBar(bar);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Variant");
    vudazCheckVariant(bar, vudazLookLark);
    EXPECT_FALSE(bar->IsChecked(ID_VUDAZ_KVARN));
    EXPECT_TRUE(bar->IsChecked(ID_VUDAZ_LARK));
    vudazCheckVariant(bar, 7); // no look: unchanged
    EXPECT_TRUE(bar->IsChecked(ID_VUDAZ_LARK));
    // Choosing another look also takes the mark off the previous one.
    vudazCheckVariant(bar, vudazLookVexa);
    EXPECT_FALSE(bar->IsChecked(ID_VUDAZ_LARK));
    EXPECT_TRUE(bar->IsChecked(ID_VUDAZ_VEXA));
    EXPECT_EQ(vudazLookOfCommand(ID_VUDAZ_KVARN), vudazLookKvarn);
    EXPECT_EQ(vudazLookOfCommand(ID_VUDAZ_VEXA), vudazLookVexa);
    EXPECT_EQ(vudazLookOfCommand(ID_VUDAZ_CLEAR), -1);
}

// ---- I/O setup dialog with a device window that follows the conventions ----------------

namespace {

// Sets up a selected board, decoded pictures and a dialog for each test. Only the bargraph and the
// 7-segment display get a window type, both as VudazTestLamp, so that the console can stand for a
// type that cannot open. select and click send the events a user's action would cause.
class IoDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The order counts: the board must be selected before a test calls Init, and the pictures
        // and window types must be ready before the first device is shown or connected.
        fake_boards::start({3});
        vpSelectPlatformByType(vpTypeHolm);
        InitVudazButtons();
        vudazInstallWindowFactory();
        vudazRegisterWindowType(vudazBar8, vudazMakeWindow<VudazTestLamp>);
        vudazRegisterWindowType(vudaz7seg, vudazMakeWindow<VudazTestLamp>);
        dialog = new ioDialog(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 300),
                              wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
    }
    void TearDown() override
    {
        // The dialog goes first, then the device windows. Their deferred destruction is pumped
        // through before the window types are taken back and the boards stop, so nothing is left
        // that still uses them.
        dialog->Destroy();
        DestroyIosimulator();
        pumpEvents(3);
        vudazRegisterWindowType(vudazBar8, nullptr);
        vudazRegisterWindowType(vudaz7seg, nullptr);
        fake_boards::stop();
    }
    void select(wxListBox* list, const wxString& text)
    {
        // Selecting from code sends no event, so the list box event is built and sent by hand.
        // Without it the dialog would not notice the new selection.
        list->SetStringSelection(text);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(list->GetSelection());
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    void click(int id)
    {
        // The event goes to the dialog and not to the button, so its handler runs even when the
        // button is disabled or the dialog is hidden.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Gives the device rows in their order on screen, so a comparison also checks the sorting.
    std::vector<wxString> devices() const
    {
        std::vector<wxString> entries;
        for (unsigned i = 0; i < dialog->deviceList->GetCount(); ++i)
            entries.push_back(dialog->deviceList->GetString(i));
        return entries;
    }
    ioDialog* dialog;
};

} // namespace

TEST_F(IoDialogTest, NoBoardMeansNoDialog)
{
    // Takes back the selection made in SetUp. Init must then report 0 and leave the global dialog
    // pointer empty.
    vpSelectPlatform(0);
    EXPECT_EQ(dialog->Init(), 0);
    EXPECT_EQ(ioDialogPtr, nullptr);
}

// Walks through one connection: a port alone is not enough, a port and a device enable Connect,
// and connecting takes the port until the device window closes. The link is checked through the
// bus functions too, so the button and the table cannot disagree.
TEST_F(IoDialogTest, ConnectOnlyWithAFreePortAndADeviceType)
{
    ASSERT_EQ(dialog->Init(), 1);
    EXPECT_EQ(ioDialogPtr, dialog);
    EXPECT_EQ(dialog->portList->GetCount(), 8u);
    EXPECT_EQ(dialog->deviceList->GetCount(), 7u); // the first list is not filtered

    // Choosing a port narrows the list to the types that fit it, here four of the seven.
    select(dialog->portList, "Parallel port 1, A, MC6821");
    EXPECT_EQ(devices(), (std::vector<wxString>{"01  8 segment Bargraph", "02  8 bit dipswitch",
                                                "03  Double hexadecimal display", "04  7-segment display"}));
    EXPECT_FALSE(dialog->connectButton->IsEnabled());
    select(dialog->deviceList, "01  8 segment Bargraph");
    EXPECT_TRUE(dialog->connectButton->IsEnabled());
    EXPECT_EQ(dialog->bannerType, 1);

    // The Connect button has the id wxID_APPLY. It is disabled again afterwards because the port
    // is now in use.
    click(wxID_APPLY);
    EXPECT_FALSE(dialog->connectButton->IsEnabled());
    ASSERT_EQ(VudazTestLamp::opened, 1);
    SimHandle handle = HasConnection(0xE048, 0x10002);
    ASSERT_NE(handle, 0);
    // Handles count from 1 and slots from 0, hence the minus one. The dirty mark says that the
    // link was made since the last OK, and Cancel goes by it.
    EXPECT_EQ(iolinks[handle - 1].dirty, 1);
    // The newest top-level window is the last in the toolkit's list, so this must come directly
    // after the click, before another window opens.
    auto* lamp = static_cast<VudazTestLamp*>(wxTopLevelWindows.GetLast()->GetData());
    EXPECT_EQ(lamp->GetTitle(), "PIA1/A");
    EXPECT_EQ(lamp->GetClientSize(), wxSize(190, 220));
    EXPECT_EQ(lamp->option, 0);
    // Sends a byte through the bus and finds it in the window, which proves that the handle and
    // the window belong together.
    OutputSim(handle, 0x5A, 0, 1);
    EXPECT_EQ(lamp->last, 0x5A);

    // The port is taken: selecting it again keeps Connect disabled.
    select(dialog->portList, "Parallel port 1, A, MC6821");
    select(dialog->deviceList, "04  7-segment display");
    EXPECT_FALSE(dialog->connectButton->IsEnabled());

    // Its close box frees the port and clears the dialog's device selection.
    lamp->Close(false);
    EXPECT_EQ(HasConnection(0xE048, 0x10002), 0);
    EXPECT_EQ(dialog->deviceList->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dialog->bannerType, -1);
    // The port is still selected from before, so choosing a device is enough to enable Connect
    // again.
    select(dialog->deviceList, "04  7-segment display");
    EXPECT_TRUE(dialog->connectButton->IsEnabled());
}

// Connect is offered because port and type fit, but no window can be made for the type. The
// attempt must leave no link behind, neither at the port's address nor anywhere else in the table.
TEST_F(IoDialogTest, ATypeWithoutAWindowConnectsNothing)
{
    ASSERT_EQ(dialog->Init(), 1);
    select(dialog->portList, "Serial port 1, ACIA MC6850");
    select(dialog->deviceList, "06  Console"); // no console window in this build
    EXPECT_TRUE(dialog->connectButton->IsEnabled());
    click(wxID_APPLY);
    EXPECT_FALSE(dialog->connectButton->IsEnabled());
    EXPECT_EQ(HasConnection(0xE028, 0x4), 0);
    EXPECT_EQ(vudazAnyLink(), 0);
}

// A run lasts from one OK to the next OK or Cancel. Port 2 A is confirmed first, then two devices
// on port 1 are cancelled: the count of open windows goes from 1 to 3 and back to 1.
TEST_F(IoDialogTest, CancelClosesThisRunsWindowsAndOkKeepsThem)
{
    ASSERT_EQ(dialog->Init(), 1);
    select(dialog->portList, "Parallel port 2, A, MC6821");
    select(dialog->deviceList, "01  8 segment Bargraph");
    click(wxID_APPLY);
    // OK confirms the links made so far. The dialog object stays usable, and the selections below
    // start the next run.
    click(wxID_CLOSE); // OK
    ASSERT_EQ(VudazTestLamp::opened, 1);

    select(dialog->portList, "Parallel port 1, A, MC6821");
    select(dialog->deviceList, "01  8 segment Bargraph");
    click(wxID_APPLY);
    select(dialog->portList, "Parallel port 1, B, MC6821");
    select(dialog->deviceList, "04  7-segment display");
    click(wxID_APPLY);
    pumpEvents(3);
    ASSERT_EQ(VudazTestLamp::opened, 3);
    click(wxID_CANCEL);
    // Windows are destroyed while events are handled, so the count is right only after pumping.
    pumpEvents(3);
    EXPECT_EQ(VudazTestLamp::opened, 1); // the earlier run's window stays
    EXPECT_NE(HasConnection(0xE050, 0x10002), 0);

    // The close box counts as OK: a later Cancel leaves the device connected.
    select(dialog->portList, "Parallel port 1, B, MC6821");
    select(dialog->deviceList, "04  7-segment display");
    click(wxID_APPLY);
    dialog->Show(); // the toolkit clicks the escape button of a shown dialog only
    pumpEvents(3);
    dialog->Close(false);
    click(wxID_CANCEL);
    pumpEvents(3);
    // The two are port 2 A from the first run and port 1 B, which was confirmed by the close box.
    EXPECT_EQ(VudazTestLamp::opened, 2);
    // Port 1 A and B share the address 0xE048 and differ in the kind: A was found with 0x10002, B
    // with 0x20002.
    EXPECT_NE(HasConnection(0xE048, 0x20002), 0);
}

// Tries each port with each device it offers on six boards, because the longest row and the
// largest picture can come from any combination. The banner must be at least as large as the
// picture shown, for instance 219 by 200 for type 9.
TEST_F(IoDialogTest, EveryPictureAndRowShowsWhole)
{
    // SetUp started one board only. The set is stopped and started again with all that the loop
    // selects.
    fake_boards::stop();
    fake_boards::start({1, 3, 4, 5, 6, 7});
    for (vpPlatformType type : {vpTypeHolm, vpTypeTarn, vpTypeFell, vpTypeSkerry, vpTypeBrae, vpTypeCairn}) {
        SCOPED_TRACE(type);
        vpSelectPlatformByType(type);
        // The same dialog is filled anew for each board, so this also shows that Init can be
        // called repeatedly.
        ASSERT_EQ(dialog->Init(), 1);
        dialog->Show();
        pumpEvents();
        for (wxWindow* control : shownDescendants(dialog))
            EXPECT_EQ(cutOff(control, control != dialog->banner && control != dialog->portList &&
                                          control != dialog->deviceList),
                      "");
        for (unsigned port = 0; port < dialog->portList->GetCount(); ++port) {
            select(dialog->portList, dialog->portList->GetString(port));
            // The list depends on the selected port, so its length is read after the port was
            // chosen and not once for the whole board.
            for (unsigned device = 0; device < dialog->deviceList->GetCount(); ++device) {
                select(dialog->deviceList, dialog->deviceList->GetString(device));
                const wxBitmap picture = getDeviceBitmap(dialog->bannerType);
                SCOPED_TRACE(dialog->deviceList->GetString(device).utf8_string());
                if (!picture.IsOk())
                    continue; // a type without a picture
                EXPECT_GE(dialog->banner->GetSize().x, picture.GetWidth());
                EXPECT_GE(dialog->banner->GetSize().y, picture.GetHeight());
            }
        }
        // Hidden before the next round, so that each board's contents are laid out and shown
        // afresh.
        dialog->Hide();
    }
}

TEST_F(IoDialogTest, Screenshot)
{
    ASSERT_EQ(dialog->Init(), 1);
    dialog->Show();
    pumpEvents();
    select(dialog->portList, "Parallel port 1, A, MC6821");
    select(dialog->deviceList, "04  7-segment display");
    wxImage image = captureClientArea(dialog);
    saveScreenshot(image, "io_setup_dialog");
    // 400 by 300 is the size asked for in SetUp. The dialog may grow beyond it to fit its contents
    // but not shrink.
    EXPECT_GE(dialog->GetSize().x, 400);
    EXPECT_GE(dialog->GetSize().y, 300);
    EXPECT_EQ(image.GetSize(), dialog->GetClientSize());
    EXPECT_GT(distinctColours(image), 8);
}
