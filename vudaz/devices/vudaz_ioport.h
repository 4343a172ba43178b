// I/O port (device type 11): eight dip switches the program reads and eight
// lamps showing the last byte it wrote.
#pragma once

#include "ioport_model.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazIoport;

class VudazIoportCanvas : public wxPanel {
public:
    explicit VudazIoportCanvas(VudazIoport* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    wxString title;
    wxDipswitchButton* switches[8]; // by bit
    VudazIoport* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazIoport : public wxFrame {
public:
    VudazIoport(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    uint32_t Input();
    int IsIrq();
    void OnClose(wxCloseEvent& event);

    VudazIoportCanvas* canvas;
    IoportModel model;
    VudazWindowDevice<VudazIoport> device;

private:
    wxDECLARE_EVENT_TABLE();
};
