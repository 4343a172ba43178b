/*
 * Shows the last byte written as two digits built from line segments. Output keeps the byte in the
 * frame and marks only the digit areas for repainting; the canvas reads it from the frame when the
 * paint event comes.
 */
#include "vudaz_hexdisplay.h"

#include "console_window_pictures.h"
#include "hexdisplay_model.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(VudazHexdisplay, wxFrame)
    EVT_CLOSE(VudazHexdisplay::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazHexdisplayCanvas, wxPanel)
    EVT_PAINT(VudazHexdisplayCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazHexdisplay::VudazHexdisplay(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle),
      device(this)
{
    SetClientSize(size);
    canvas = new VudazHexdisplayCanvas(this);
    canvas->title = title;
}

void VudazHexdisplay::Output(unsigned char v)
{
    value = v;
    // The two rectangles enclose the digits that Render draws at (71, 211) and (125, 211), with a
    // margin for the 3 pixel pen, so they must move together with those positions.
    canvas->RefreshRect(wxRect(68, 209, 30, 44), true);
    canvas->RefreshRect(wxRect(121, 209, 30, 44), true);
}

void VudazHexdisplay::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazHexdisplayCanvas::VudazHexdisplayCanvas(VudazHexdisplay* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    background = vudazDecodePng(vudaz_hexdisplay_png, vudaz_hexdisplay_png_size);
}

void VudazHexdisplayCanvas::DrawHexDigit(wxDC& dc, int x, int y, unsigned char v)
{
    const uint8_t lit = hexDigitSegments(v);
    // All segments are drawn pale first and the lit ones red in a second pass, so that a pale line
    // cannot cover the end of a red neighbour.
    dc.SetPen(wxPen(wxColour(230, 220, 215), 3, wxPENSTYLE_SOLID));
    for (const HexSegmentLine& s : hexSegmentLines)
        dc.DrawLine(x + s.x0, y + s.y0, x + s.x1, y + s.y1);
    dc.SetPen(wxPen(wxColour(255, 0, 0), 3, wxPENSTYLE_SOLID));
    for (const HexSegmentLine& s : hexSegmentLines)
        if (lit & s.bit)
            dc.DrawLine(x + s.x0, y + s.y0, x + s.x1, y + s.y1);
}

void VudazHexdisplayCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazHexdisplayCanvas::Render(wxDC& dc)
{
    if (background.IsOk())
        dc.DrawBitmap(background, 0, 0, true);
    // Centres the title near x = 96 by allowing 6 pixels a character: a length of 10 starts at 96
    // - 30 = 66.
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, 96 - 6 * (length / 2), 5);
    // The high half of the byte goes left: 0xA5 shows A, then 5.
    DrawHexDigit(dc, 71, 211, owner->value >> 4);
    DrawHexDigit(dc, 125, 211, owner->value & 0x0F);
}
