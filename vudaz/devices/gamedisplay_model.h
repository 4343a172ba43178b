// The graphics display controller without its window: five 32-bit registers
// (control, colour, point 1, point 2, rotation centre) and the drawing
// commands they start, worked out as a figure that the window draws.
#pragma once

#include <cstdint>

struct GameResolution {
    int width, height;
};
// The resolution of an option 0 to 4; null for any other.
const GameResolution* gameResolution(int option);

struct GameColour {
    uint8_t red, green, blue;
    bool operator==(const GameColour& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

// One drawing command ready to draw: pen colour, fill (or none) and shape.
struct GameFigure {
    enum Shape { none, surface, point, line, polygon, ellipse } shape = none;
    GameColour pen{0, 0, 0};
    bool filled = false;
    GameColour fill{0, 0, 0};
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}; // vertices (points, lines and polygons)
    int count = 0;                                  // number of vertices
    int box[4] = {0, 0, 0, 0};                      // ellipse: x, y, width, height
};

struct GameDisplayModel {
    uint32_t control = 0;
    uint32_t colour = 0xAA000000; // grey 170, colour black
    uint32_t point1 = 0, point2 = 0, centre = 0;
    int width = 160, height = 144; // the surface; the first resolution until one is chosen

    // A register write; returns the command it starts (go bit raised), or -1.
    int output(uint32_t value, int offset, int width);
    // A register read: the lane of the access; 0xFFFFFFFF past the registers.
    uint32_t input(int offset, int width) const;
    // The figure of a command with the registers as they are now.
    GameFigure figure(int command) const;
};

// A vertex rotated by a whole number of degrees about a centre; a positive
// angle turns clockwise on the screen (y grows downwards).
void gameRotate(int angle, int cx, int cy, int* x, int* y);
