// Stork IRQ flip-flop module (device type 15): two event buttons set
// flip-flops that drive an interrupt request; the program reads them as a
// status byte and clears them by writing.
#pragma once

#include "stork_model.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

class VudazStork;

class VudazStorkCanvas : public wxPanel {
public:
    explicit VudazStorkCanvas(VudazStork* owner);
    void OnPaint(wxPaintEvent& event);

    wxString title;
    VudazStork* owner;
    wxToggleOnButton* event1;
    wxToggleOnButton* event2;
    wxBitmap background;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazStork : public wxFrame {
public:
    VudazStork(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    uint32_t Input() { return model.input(); }
    int IsIrq() { return model.isIrq(); }
    void OnIrqControl(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnTimerPoll(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);

    StorkModel model;
    wxTimer* timer;
    wxMenu* interruptsMenu;
    VudazStorkCanvas* canvas;
    VudazWindowDevice<VudazStork> device;

private:
    wxDECLARE_EVENT_TABLE();
};
