// Door picture window (device type 9): a picture of the door-simulator board
// on a port; writes are ignored, reads give 0, no interrupt request.
#pragma once

#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazDoor;

class VudazDoorCanvas : public wxPanel {
public:
    explicit VudazDoorCanvas(VudazDoor* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    VudazDoor* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazDoor : public wxFrame {
public:
    VudazDoor(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value, int offset);
    uint32_t Input(int offset);
    int IsIrq();
    void OnClose(wxCloseEvent& event);

    VudazDoorCanvas* canvas;
    VudazWindowDevice<VudazDoor> device;

private:
    wxDECLARE_EVENT_TABLE();
};
