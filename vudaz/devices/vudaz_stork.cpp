/*
 * Puts the flip-flop model on screen and feeds it from three sides: bytes written by the program,
 * a 10 ms timer tick and clicks on two buttons. The model holds the state, including the interrupt
 * enable that the menu switches; the frame and canvas pass events to it and invalidate areas of
 * the picture. Clicks reach the model in the paint handler, so one takes effect when the canvas is
 * next painted.
 */
#include "vudaz_stork.h"

#include "console_window_pictures.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(VudazStork, wxFrame)
    EVT_CLOSE(VudazStork::OnClose)
    EVT_TIMER(ID_VUDAZ_IRQ_POLL_TIMER, VudazStork::OnTimerPoll)
    EVT_MENU(ID_VUDAZ_IRQ_ENABLE, VudazStork::OnIrqControl)
    EVT_MENU(ID_VUDAZ_IRQ_DISABLE, VudazStork::OnIrqControl)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_ENABLE, VudazStork::OnUpdateMenu)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_DISABLE, VudazStork::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazStorkCanvas, wxPanel)
    EVT_PAINT(VudazStorkCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazStork::VudazStork(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle),
      device(this)
{
    interruptsMenu = new wxMenu;
    interruptsMenu->AppendCheckItem(ID_VUDAZ_IRQ_ENABLE, _("Enable"), "");
    interruptsMenu->AppendCheckItem(ID_VUDAZ_IRQ_DISABLE, _("Disable"), "");
    auto* bar = new wxMenuBar;
    bar->Append(interruptsMenu, _("Interrupts"));
    SetMenuBar(bar);
    // Set after the menu bar is attached, so that the bar takes no room from the picture.
    SetClientSize(size);
    canvas = new VudazStorkCanvas(this);
    canvas->title = title;
    timer = new wxTimer(this, ID_VUDAZ_IRQ_POLL_TIMER);
    timer->Start(10);
}

void VudazStork::Output(unsigned char value)
{
    model.output(value);
    for (const wxRect& r : {wxRect(223, 85, 12, 12), wxRect(223, 109, 12, 12), wxRect(223, 138, 12, 12),
                            wxRect(307, 103, 18, 18)})
        canvas->RefreshRect(r, false);
}

void VudazStork::OnIrqControl(wxCommandEvent& event) { model.irqEnabled = event.GetId() == ID_VUDAZ_IRQ_ENABLE; }

void VudazStork::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const bool enabled = model.irqEnabled;
    event.Check(event.GetId() == ID_VUDAZ_IRQ_ENABLE ? enabled : !enabled);
}

void VudazStork::OnTimerPoll(wxTimerEvent&)
{
    if (model.tick()) {
        // A tick that reports a change repaints two of the four areas that a write repaints.
        canvas->RefreshRect(wxRect(223, 138, 12, 12), false);
        canvas->RefreshRect(wxRect(307, 103, 18, 18), false);
    }
}

void VudazStork::OnClose(wxCloseEvent&)
{
    // Deleting the timer stops it, so no poll runs while the frame waits for its deferred
    // destruction.
    delete timer;
    timer = nullptr;
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazStorkCanvas::VudazStorkCanvas(VudazStork* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    background = vudazDecodePng(vudaz_stork_png, vudaz_stork_png_size);
    event1 = new wxToggleOnButton(this, wxPoint(13, 15));
    event2 = new wxToggleOnButton(this, wxPoint(130, 15));
}

void VudazStorkCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The click flags are copied and cleared together; left set, one click would be reported to
    // the model again at every later paint.
    const bool first = event1->clicked, second = event2->clicked;
    event1->clicked = false;
    event2->clicked = false;
    owner->model.repaint(first, second);
    if (background.IsOk())
        dc.DrawBitmap(background, 0, 0, false);
}
