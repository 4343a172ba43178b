/*
 * Passes bytes between the program and the panel through the model: a write changes what the lamps
 * show, a read collects the switches. The switches are sampled only at a read, so a click on one
 * needs no handler in the frame.
 */
#include "vudaz_ioport.h"

#include "display_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(VudazIoport, wxFrame)
    EVT_CLOSE(VudazIoport::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazIoportCanvas, wxPanel)
    EVT_PAINT(VudazIoportCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazIoport::VudazIoport(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    SetClientSize(size);
    canvas = new VudazIoportCanvas(this);
    canvas->title = title;
}

void VudazIoport::Output(unsigned char value)
{
    model.output(value);
    canvas->Refresh(true);
}

uint32_t VudazIoport::Input()
{
    for (int bit = 0; bit < 8; ++bit)
        model.switches[bit] = canvas->switches[bit]->state;
    return model.input();
}

// This board does not request interrupts, whatever the switches or the latch hold.
int VudazIoport::IsIrq() { return 0; }

void VudazIoport::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazIoportCanvas::VudazIoportCanvas(VudazIoport* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_ioport_png, vudaz_ioport_png_size))
{
    // Bit 7 sits leftmost at x = 49 and bit 0 rightmost at 49 + 70 = 119, the order in which a
    // binary number is written.
    for (int bit = 7; bit >= 0; --bit)
        switches[bit] = new wxDipswitchButton(this, wxPoint(49 + 10 * (7 - bit), 40));
}

void VudazIoportCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazIoportCanvas::Render(wxDC& dc)
{
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, true);
    dc.DrawText(title, 5, 5);
    DrawBar8(dc, 45, 114, owner->model.latch, 0);
}
