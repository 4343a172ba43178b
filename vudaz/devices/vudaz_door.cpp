/*
 * Shows a static picture in a frame and answers the port with constants, so the only path that
 * does work is from the paint event to Render.
 */
#include "vudaz_door.h"

#include "display_window_pictures.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(VudazDoor, wxFrame)
    EVT_CLOSE(VudazDoor::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazDoorCanvas, wxPanel)
    EVT_PAINT(VudazDoorCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazDoor::VudazDoor(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    SetLabel(title);
    SetClientSize(size);
    canvas = new VudazDoorCanvas(this);
}

void VudazDoor::Output(unsigned char, int) {}

uint32_t VudazDoor::Input(int) { return 0; }

int VudazDoor::IsIrq() { return 0; }

void VudazDoor::OnClose(wxCloseEvent&)
{
    // Comes before Destroy because device lives inside this frame and goes when the frame is
    // deleted.
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazDoorCanvas::VudazDoorCanvas(VudazDoor* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_door_png, vudaz_door_png_size))
{
}

void VudazDoorCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazDoorCanvas::Render(wxDC& dc)
{
    dc.Clear();
    // If the picture could not be decoded, the window stays a blank cleared panel.
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
}
