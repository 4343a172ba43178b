// The eight-LED bargraph without its window: the three looks and the latch.
#pragma once

#include <cstdint>

struct Bar8Look {
    int ledX[8];          // x offsets from the row origin, bit 7 first
    int originX, rowY;    // origin of the LED row
    int ledWidth, ledHeight;
    int update[4];        // rectangle of the row: x, y, width, height
    int width, height;    // client size, the picture's size
    int titleCentre;      // the title starts at titleCentre - 4 * length
};

// The look of an option (0 Kvarn, 1 Lark, 2 Vexa); null for any other.
const Bar8Look* bar8Look(int option);

struct Bar8Model {
    uint8_t latch = 0;
    int option = 0;

    // Takes a written byte; false when it equals the latch (nothing to show).
    bool output(uint8_t value);
    // Whether the LED of bit i (0 to 7) is lit.
    bool lit(int bit) const { return (latch >> bit) & 1; }
};
