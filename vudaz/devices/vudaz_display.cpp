/*
 * Paints six digits over a background picture. Writes go to the model, through the header's
 * Output; the canvas asks the model for all six patterns on each paint and keeps no copy.
 */
#include "vudaz_display.h"

#include "console_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

namespace {
const int digitY = 167;
const int digitX[6] = {34, 64, 94, 124, 154, 184};
} // namespace

wxBEGIN_EVENT_TABLE(VudazDisplay, wxFrame)
    EVT_CLOSE(VudazDisplay::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazDisplayCanvas, wxPanel)
    EVT_PAINT(VudazDisplayCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazDisplay::VudazDisplay(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle),
      device(this)
{
    SetTitle(title);
    SetClientSize(size);
    canvas = new VudazDisplayCanvas(this);
}

void VudazDisplay::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazDisplayCanvas::VudazDisplayCanvas(VudazDisplay* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    background = vudazDecodePng(vudaz_display_png, vudaz_display_png_size);
    // Stops the system erasing the background before a paint, which reduces flicker and leaves the
    // clearing to Render.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void VudazDisplayCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazDisplayCanvas::Render(wxDC& dc)
{
    dc.Clear();
    if (background.IsOk())
        dc.DrawBitmap(background, 0, 0, false);
    // One call supplies the six patterns; digit i goes to digitX[i], 30 pixels right of the one
    // before.
    const auto patterns = owner->model.patterns();
    for (int i = 0; i < 6; ++i)
        DrawLittleSegment(dc, digitX[i], digitY, patterns[static_cast<size_t>(i)]);
}
