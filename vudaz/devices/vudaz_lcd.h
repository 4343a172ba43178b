// LC display (device type 13): a 2 x 20 character display and a 128 x 64 dot
// display behind one control and one data register, and the pixel services
// of the ARM core's service calls.
#pragma once

#include "lcd_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/panel.h>

class VudazLcd;

class VudazLcdCanvas : public wxPanel {
public:
    explicit VudazLcdCanvas(VudazLcd* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    VudazLcd* owner;
    wxBitmap picture;
    wxFont font;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazLcd : public wxFrame {
public:
    VudazLcd(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value, int reg);
    uint32_t Input(int reg);
    void ClearDisplay();
    void OnClearDisplay(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazLcdCanvas* canvas;
    LcdModel model;
    VudazWindowDevice<VudazLcd> device;

private:
    wxDECLARE_EVENT_TABLE();
};
