// Dip-switch board (device type 2): eight switches the program reads as one
// byte, in three looks chosen by the port's option or the Variant menu.
#pragma once

#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazSwitch8;

class VudazSwitch8Canvas : public wxPanel {
public:
    explicit VudazSwitch8Canvas(VudazSwitch8* owner);
    void OnPaint(wxPaintEvent& event);
    // Draws the panel behind the switches; the paint handler and tests call it.
    void Render(wxDC& dc);

    wxDipswitchButton* switches[8];
    VudazSwitch8* owner;
    wxString title;
    wxBitmap looks[3];

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazSwitch8 : public wxFrame {
public:
    VudazSwitch8(const wxString& title, const wxPoint& position, const wxSize& size);
    void SetOption(int option);
    void SetVariant();
    uint32_t Input();
    void OnOptions(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazSwitch8Canvas* canvas;
    wxMenu* variantMenu;
    int variant = 0;
    VudazWindowDevice<VudazSwitch8> device;

private:
    wxDECLARE_EVENT_TABLE();
};
