// Seven-segment display (device type 4): each bit of the port's byte drives
// one segment of a digit, in three looks that wire the bits differently.
#pragma once

#include "sevenseg_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class Vudaz7seg;

class Vudaz7segCanvas : public wxPanel {
public:
    explicit Vudaz7segCanvas(Vudaz7seg* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);
    void Draw7seg(wxDC& dc, int x, int y, unsigned char value);

    wxString title;
    Vudaz7seg* owner;
    wxBitmap looks[3];

private:
    wxDECLARE_EVENT_TABLE();
};

class Vudaz7seg : public wxFrame {
public:
    Vudaz7seg(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    void SetOption(int option);
    void SetVariant();
    void OnOptions(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    Vudaz7segCanvas* canvas;
    wxMenu* variantMenu;
    SevenSegModel model;
    VudazWindowDevice<Vudaz7seg> device;

private:
    wxDECLARE_EVENT_TABLE();
};
