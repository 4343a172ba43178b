// The eight-bit I/O port without its window: the lamps show the last byte
// written, a read gives the eight dip switches.
#pragma once

#include <cstdint>

struct IoportModel {
    uint8_t latch = 0;
    bool switches[8] = {}; // by bit

    void output(uint8_t value) { latch = value; }
    uint32_t input() const;
};
