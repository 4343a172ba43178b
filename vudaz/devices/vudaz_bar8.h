// Eight-LED bargraph (device type 1): the port's byte as a row of eight LEDs,
// in three looks chosen by the port's option or the Variant menu.
#pragma once

#include "bar8_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazBar8;

class VudazBar8Canvas : public wxPanel {
public:
    explicit VudazBar8Canvas(VudazBar8* owner);
    void OnPaint(wxPaintEvent& event);
    // Draws the window; the paint handler and tests call it.
    void Render(wxDC& dc);
    void DrawBargraph(wxDC& dc, const Bar8Look& look, unsigned char value);

    wxString title;
    VudazBar8* owner;
    wxBitmap looks[3];

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazBar8 : public wxFrame {
public:
    VudazBar8(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    void SetOption(int option);
    void SetVariant();
    void OnOptions(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazBar8Canvas* canvas;
    wxMenu* variantMenu;
    Bar8Model model;
    VudazWindowDevice<VudazBar8> device;

private:
    wxDECLARE_EVENT_TABLE();
};
