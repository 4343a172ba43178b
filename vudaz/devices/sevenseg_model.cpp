#include "sevenseg_model.h"

namespace {

// Kvarn and Vexa wire bits 0 to 6 to segments a to g; Lark wires them a, b,
// f, g, e, c, d. Bit 7 is the point in all three.
const SevenSegLook looks[3] = {
    {{{6, 2, 22, 2}, {22, 16, 24, 5}, {20, 33, 22, 20}, {1, 35, 17, 35},
      {0, 33, 2, 20}, {3, 16, 5, 5}, {5, 19, 20, 19}, {23, 35, 24, 35}},
     143, 231, 64, 166, {60, 166, 30, 40}, {230, 220, 215}},
    {{{6, 2, 22, 2}, {22, 16, 24, 5}, {3, 16, 5, 5}, {5, 19, 20, 19},
      {0, 33, 2, 20}, {20, 33, 22, 20}, {1, 35, 17, 35}, {23, 35, 24, 35}},
     136, 292, 82, 208, {80, 208, 30, 40}, {230, 220, 215}},
    {{{8, 6, 17, 6}, {19, 6, 18, 16}, {17, 21, 16, 31}, {13, 32, 4, 32},
      {1, 31, 3, 21}, {4, 16, 5, 6}, {6, 19, 15, 19}, {19, 34, 20, 34}},
     135, 222, 58, 169, {55, 165, 30, 40}, {135, 135, 135}},
};

} // namespace

const SevenSegLook* sevenSegLook(int option) { return option >= 0 && option <= 2 ? &looks[option] : nullptr; }
