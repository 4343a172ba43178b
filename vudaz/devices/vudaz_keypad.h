// Keypad (device type 12): a 4 x 4 telephone keypad scanned through one port,
// bits 4-7 selecting key rows and bits 0-3 giving the keys of those rows; it
// can request an interrupt while a key of a selected row is down.
#pragma once

#include "keypad_model.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazKeypad;

class VudazKeypadCanvas : public wxPanel {
public:
    explicit VudazKeypadCanvas(VudazKeypad* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    wxString title;
    wxKpadPushButton* keys[4][4]; // [row][column]
    VudazKeypad* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazKeypad : public wxFrame {
public:
    VudazKeypad(const wxString& title, const wxPoint& position, const wxSize& size);
    // The bus stores the port's option word here unchanged.
    void SetOption(int option);
    void Output(unsigned char value, int reg);
    uint32_t Input(int reg);
    int IsIrq();
    void OnIrqControl(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazKeypadCanvas* canvas;
    wxMenu* interruptMenu;
    KeypadModel model;
    VudazWindowDevice<VudazKeypad> device;

private:
    void takeKeys();
    wxDECLARE_EVENT_TABLE();
};
