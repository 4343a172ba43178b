/*
 * Maps a digit to a mask of lit segments and gives each segment its line. Both tables share the
 * enum's bits, so a mask can be tested against a line's bit.
 */
#include "hexdisplay_model.h"

namespace {
enum : uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };
const uint8_t lit[16] = {
    A | B | C | D | E | F, B | C,     A | B | D | E | G, A | B | C | D | G, B | C | F | G, A | C | D | F | G,
    A | C | D | E | F | G, A | B | C, A | B | C | D | E | F | G, A | B | C | F | G,
    A | B | C | E | F | G, C | D | E | F | G, A | D | E | F, B | C | D | E | G, A | D | E | F | G, A | E | F | G,
};
} // namespace

uint8_t hexDigitSegments(uint8_t value) { return value < 16 ? lit[value] : 0; }

// Position is not bit number: F is second here but is bit 5.
const HexSegmentLine hexSegmentLines[7] = {
    {A, 6, 2, 22, 2},   {F, 3, 16, 5, 5},   {B, 22, 16, 24, 5}, {G, 5, 19, 20, 19},
    {E, 0, 33, 2, 20},  {C, 20, 33, 22, 20}, {D, 1, 35, 17, 35},
};
