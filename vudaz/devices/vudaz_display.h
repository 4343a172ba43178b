// Display module (device type 8): six seven-segment digits behind two
// registers, in the Robin or the Heron mode (bit 0 of the port's option).
#pragma once

#include "display_module_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazDisplay;

class VudazDisplayCanvas : public wxPanel {
public:
    explicit VudazDisplayCanvas(VudazDisplay* owner);
    void OnPaint(wxPaintEvent& event);
    // Draws the whole panel; the paint handler and tests call it.
    void Render(wxDC& dc);

    VudazDisplay* owner;
    wxBitmap background;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazDisplay : public wxFrame {
public:
    VudazDisplay(const wxString& title, const wxPoint& position, const wxSize& size);
    void SetOption(int option) { model.setOption(option); }
    void Output(unsigned char value, int offset) { model.output(value, offset); }
    uint32_t Input(int) { return 0xFF; }
    int IsIrq() { return 0; }
    void OnClose(wxCloseEvent& event);

    VudazDisplayCanvas* canvas;
    DisplayModuleModel model;
    VudazWindowDevice<VudazDisplay> device;

private:
    wxDECLARE_EVENT_TABLE();
};
