// The seven-segment digit without its window: the three looks, each with its
// own wiring of bits to segments, and the latch.
#pragma once

#include <cstdint>

struct SevenSegLine {
    int x1, y1, x2, y2; // relative to the digit's origin
};

struct SevenSegLook {
    SevenSegLine segment[8]; // by bit 0 to 7
    int width, height;       // client size
    int originX, originY;    // the digit's origin
    int update[4];           // x, y, width, height
    uint8_t off[3];          // colour of a dark segment (red, green, blue)
};

// The look of an option (0 Kvarn, 1 Lark, 2 Vexa); null for any other.
const SevenSegLook* sevenSegLook(int option);

struct SevenSegModel {
    uint8_t latch = 0;
    int option = 0;
};
