// The double hexadecimal display without its window: which of a digit's
// seven segments are lit.
#pragma once

#include <cstdint>

// Bits of the lit segments of a digit value: bit 0 a (top), 1 b, 2 c, 3 d,
// 4 e, 5 f, 6 g (middle). A value above 15 lights nothing.
uint8_t hexDigitSegments(uint8_t value);

// The segments as lines of width 3, relative to the digit's top-left point,
// in drawing order a, f, b, g, e, c, d.
struct HexSegmentLine {
    uint8_t bit;
    int x0, y0, x1, y1;
};
extern const HexSegmentLine hexSegmentLines[7];
