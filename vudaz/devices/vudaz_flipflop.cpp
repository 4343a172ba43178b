/*
 * Runs a flip-flop board whose state lives in the model and changes from three sides: port writes,
 * a 10 ms timer and the buttons on the canvas. Button presses are collected by TakeControls inside
 * the paint handler, so they reach the model at the next paint and not at the click. Output and
 * the timer invalidate the lamp areas they may have changed, and Render draws the lamps from the
 * model.
 */
#include "vudaz_flipflop.h"

#include "display_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <string>

wxBEGIN_EVENT_TABLE(VudazFlipFlop, wxFrame)
    EVT_CLOSE(VudazFlipFlop::OnClose)
    EVT_TIMER(ID_VUDAZ_IRQ_POLL_TIMER, VudazFlipFlop::OnTimerPoll)
    EVT_MENU(ID_VUDAZ_IRQ_ENABLE, VudazFlipFlop::OnIrqControl)
    EVT_MENU(ID_VUDAZ_IRQ_DISABLE, VudazFlipFlop::OnIrqControl)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_ENABLE, VudazFlipFlop::OnUpdateMenu)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_DISABLE, VudazFlipFlop::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazFlipFlopCanvas, wxPanel)
    EVT_PAINT(VudazFlipFlopCanvas::OnPaint)
wxEND_EVENT_TABLE()

namespace {

// Ordered as bits 0 to 2 of flipflops; the timer relies on index 2 being the third lamp.
const wxRect lampRects[3] = {wxRect(223, 85, 12, 12), wxRect(223, 109, 12, 12), wxRect(223, 138, 12, 12)};
const wxRect requestRect(307, 103, 18, 18);

} // namespace

VudazFlipFlop::VudazFlipFlop(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    interruptMenu = new wxMenu;
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_ENABLE, _("Enable"));
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_DISABLE, _("Disable"));
    auto* bar = new wxMenuBar;
    bar->Append(interruptMenu, _("Interrupts"));
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazFlipFlopCanvas(this);
    canvas->title = title;
    timer = new wxTimer(this, ID_VUDAZ_IRQ_POLL_TIMER);
    // Repeats every 10 ms until OnClose; the ID routes the ticks to OnTimerPoll.
    timer->Start(10);
}

VudazFlipFlop::~VudazFlipFlop() { delete timer; }

void VudazFlipFlop::Output(unsigned char value)
{
    if (!model.output(value))
        return;
    for (const wxRect& r : lampRects)
        canvas->RefreshRect(r, false);
    canvas->RefreshRect(requestRect, false);
}

uint32_t VudazFlipFlop::Input() { return model.input(); }

int VudazFlipFlop::IsIrq() { return model.isIrq(); }

void VudazFlipFlop::OnTimerPoll(wxTimerEvent&)
{
    // Only the third lamp and the request are invalidated, and Update paints them at once; that
    // paint also takes waiting button presses.
    if (model.tick()) {
        canvas->RefreshRect(lampRects[2], false);
        canvas->RefreshRect(requestRect, false);
        canvas->Update();
    }
}

void VudazFlipFlop::OnIrqControl(wxCommandEvent& event)
{
    model.irqEnabled = event.GetId() == ID_VUDAZ_IRQ_ENABLE;
}

void VudazFlipFlop::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const bool enabled = model.irqEnabled;
    // The two items act as a pair: with requests enabled, Enable is ticked and Disable is not.
    event.Check(event.GetId() == ID_VUDAZ_IRQ_ENABLE ? enabled : !enabled);
}

void VudazFlipFlop::OnClose(wxCloseEvent&)
{
    // Stopped first so that no tick runs on a closing window; the null pointer makes the
    // destructor's later delete harmless.
    timer->Stop();
    delete timer;
    timer = nullptr;
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazFlipFlopCanvas::VudazFlipFlopCanvas(VudazFlipFlop* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_flipflop_png, vudaz_flipflop_png_size))
{
    set1 = new wxToggleOnButton(this, wxPoint(18, 74));
    set2 = new wxToggleOnButton(this, wxPoint(18, 119));
    reset = new wxToggleOnButton(this, wxPoint(147, 193));
    rate = new wxOnOnButton(this, wxPoint(45, 179));
    clock = new wxOnOnButton(this, wxPoint(18, 179));
    jumper = new wxJumperButton(this, wxPoint(310, 134));
}

void VudazFlipFlopCanvas::TakeControls()
{
    // Presses are used once and then cleared, while clock and rate pass their standing state on
    // each paint.
    owner->model.controls(set1->clicked, set2->clicked, reset->clicked, clock->state, rate->state);
    set1->clicked = set2->clicked = reset->clicked = false;
}

void VudazFlipFlopCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Runs before Render, so the same paint already shows the effect of the presses.
    TakeControls();
    Render(dc);
}

void VudazFlipFlopCanvas::Render(wxDC& dc)
{
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, 180 - 6 * (length / 2), 5);
    const uint8_t f = owner->model.flipflops;
    paintDiode(dc, 229, 91, 0, f & 1);
    paintDiode(dc, 228, 115, 0, f & 2);
    paintDiode(dc, 227, 143, 0, f & 4);
    paintDiode(dc, 314, 112, 1, owner->model.requesting());
}
