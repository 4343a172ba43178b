// The dip-switch board without its window: the three looks and the byte the
// switches give.
#pragma once

#include <cstdint>

struct Switch8Look {
    int width, height; // client size
    int row;           // y of the switch row
    int bit7x;         // x of the switch of bit 7; each lower bit 9 further right
    int titleCentre;   // the title starts at titleCentre - 4 * length
};

// The look of a variant (0 Kvarn, 1 Lark, 2 Vexa), null for any other.
const Switch8Look* switch8Look(int variant);

// The byte of eight switch states, element i the switch of bit i.
uint8_t switch8Value(const bool on[8]);
