/*
 * Draws lamps straight onto the caller's device context, keeping no state between calls, so a
 * paint handler passes the current values each time.
 */
#include "vudaz_draw.h"

#include <wx/brush.h>
#include <wx/pen.h>

namespace {

const wxColour lampRed(255, 30, 30);
const wxColour lampOff(220, 220, 220);

} // namespace

void paintDiode(wxDC& dc, int x, int y, int size, int on)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(on ? lampRed : lampOff));
    // Half the diameter, so that the ellipse is centred: size 1 at x = 20 spans 12 to 28.
    int half = size == 1 ? 8 : size == 0 ? 5 : 3;
    dc.DrawEllipse(x - half, y - half, 2 * half, 2 * half);
}

void colourDiode(wxDC& dc, int x, int y, int colour, int on)
{
    static const wxColour lit[3] = {wxColour(0, 215, 110), wxColour(230, 140, 15), wxColour(255, 30, 30)};
    dc.SetPen(*wxBLACK_PEN);
    if (!on)
        dc.SetBrush(wxBrush(lampOff));
    else if (colour >= 0 && colour < 3)
        dc.SetBrush(wxBrush(lit[colour]));
    dc.DrawEllipse(x - 5, y - 5, 10, 10);
}

void DrawBar8(wxDC& dc, int x, int y, unsigned char bits, int)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 8; ++i) {
        // Bit 7 comes first: 0x81 fills the bars at x and x + 63. A clear bit paints nothing, so a
        // bar that was red disappears only if the background is redrawn first.
        dc.SetBrush((bits >> (7 - i)) & 1 ? *wxRED_BRUSH : *wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(x + 9 * i, y, 7, 20);
    }
}

void DrawLittleSegment(wxDC& dc, int x, int y, unsigned char segments)
{
    struct Line {
        int x0, y0, x1, y1;
    };
    // Indexed by bit number, as offsets from (x, y). The last entry is a very short line that the
    // 3-pixel pen thickens into the point.
    static const Line lines[8] = {
        {6, 2, 20, 2},   {3, 15, 6, 3},   {20, 15, 22, 4},  {5, 17, 18, 17},
        {1, 30, 3, 19},  {18, 30, 20, 19}, {2, 31, 17, 31}, {20, 31, 21, 31},
    };
    for (int bit = 0; bit < 8; ++bit) {
        dc.SetPen(wxPen((segments >> bit) & 1 ? lampRed : lampOff, 3, wxPENSTYLE_SOLID));
        const Line& l = lines[bit];
        dc.DrawLine(x + l.x0, y + l.y0, x + l.x1, y + l.y1);
    }
}
