// Graphics display (device type 16): a register-driven controller that draws
// points, lines, rectangles, ellipses and triangles, optionally rotated, on a
// surface of one of five resolutions. The picture is kept in a bitmap of the
// surface's size, so a covered or resized window shows it again.
#pragma once

#include "gamedisplay_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazGamedisplay;

class VudazGamedisplayCanvas : public wxPanel {
public:
    explicit VudazGamedisplayCanvas(VudazGamedisplay* owner);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBgnd(wxEraseEvent& event);
    void Render(wxDC& dc);
    // Draws one command into the surface.
    void DoCommand(int command);
    // A new surface of the size, cleared to the grey level.
    void NewSurface(int width, int height);

    VudazGamedisplay* owner;
    wxBitmap surface;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazGamedisplay : public wxFrame {
public:
    VudazGamedisplay(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned int value, int offset, int width);
    uint32_t Input(int offset, int width);
    void SetOption(int option);
    void SetDisplaySize(int width, int height);
    void OnOptions(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazGamedisplayCanvas* canvas;
    wxMenu* resolutionMenu;
    GameDisplayModel model;
    int option = 0;
    VudazWindowDevice<VudazGamedisplay> device;

private:
    wxDECLARE_EVENT_TABLE();
};
