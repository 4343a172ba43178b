// Lamps of the simulated I/O cards, drawn by the device windows' paint
// handlers: round LEDs, a row of eight bar LEDs and a small slanted
// seven-segment digit. Each sets the pen (and brush) it needs and leaves them
// selected on the context.
#pragma once

#include <wx/dc.h>

// A round LED centred on (x, y): 16 px across for size 1, 10 for size 0, 6
// for any other size; red when lit, light grey otherwise.
void paintDiode(wxDC& dc, int x, int y, int size, int on);
// A 10 px LED centred on (x, y): green (0), amber (1) or red (2) when on, light
// grey when off; another colour code keeps the context's brush.
void colourDiode(wxDC& dc, int x, int y, int colour, int on);
// Eight 7 x 20 bars from (x, y), 9 px apart, bit 7 leftmost: red for a set
// bit, nothing for a clear one. The spacing argument is not used.
void DrawBar8(wxDC& dc, int x, int y, unsigned char bits, int spacing = 0);
// A slanted seven-segment digit with point at (x, y): bit 0 top, 1 upper left,
// 2 upper right, 3 middle, 4 lower left, 5 lower right, 6 bottom, 7 point.
// Lit segments red, unlit light grey.
void DrawLittleSegment(wxDC& dc, int x, int y, unsigned char segments);
