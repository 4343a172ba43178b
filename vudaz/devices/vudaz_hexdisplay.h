// Double hexadecimal display (device type 3): the byte last written to an
// output port as two hexadecimal digits.
#pragma once

#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazHexdisplay;

class VudazHexdisplayCanvas : public wxPanel {
public:
    explicit VudazHexdisplayCanvas(VudazHexdisplay* owner);
    void OnPaint(wxPaintEvent& event);
    // Draws the whole panel; the paint handler and tests call it.
    void Render(wxDC& dc);
    void DrawHexDigit(wxDC& dc, int x, int y, unsigned char value);

    wxString title;
    VudazHexdisplay* owner;
    wxBitmap background;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazHexdisplay : public wxFrame {
public:
    VudazHexdisplay(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    void OnClose(wxCloseEvent& event);

    VudazHexdisplayCanvas* canvas;
    unsigned char value = 0;
    VudazWindowDevice<VudazHexdisplay> device;

private:
    wxDECLARE_EVENT_TABLE();
};
