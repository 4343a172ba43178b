// IRQ flip-flop board (device type 5): three flip-flops set by two buttons
// and a clock, cleared by the program through clear bits, read back with the
// request output on bit 3. A 10 ms timer drives the clock.
#pragma once

#include "flipflop_model.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>
#include <wx/timer.h>

class VudazFlipFlop;

class VudazFlipFlopCanvas : public wxPanel {
public:
    explicit VudazFlipFlopCanvas(VudazFlipFlop* owner);
    void OnPaint(wxPaintEvent& event);
    // Takes the buttons and switches into the device, as each paint does.
    void TakeControls();
    void Render(wxDC& dc);

    wxString title;
    wxToggleOnButton* set1;
    wxToggleOnButton* set2;
    wxToggleOnButton* reset;
    wxOnOnButton* rate;
    wxOnOnButton* clock;
    wxJumperButton* jumper;
    VudazFlipFlop* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazFlipFlop : public wxFrame {
public:
    VudazFlipFlop(const wxString& title, const wxPoint& position, const wxSize& size);
    ~VudazFlipFlop() override;
    void Output(unsigned char value);
    uint32_t Input();
    int IsIrq();
    void OnTimerPoll(wxTimerEvent& event);
    void OnIrqControl(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazFlipFlopCanvas* canvas;
    wxMenu* interruptMenu;
    wxTimer* timer;
    FlipFlopModel model;
    VudazWindowDevice<VudazFlipFlop> device;

private:
    wxDECLARE_EVENT_TABLE();
};
