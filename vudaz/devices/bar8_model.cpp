#include "bar8_model.h"

namespace {

const Bar8Look looks[3] = {
    {{0, 9, 18, 27, 36, 45, 54, 63}, 76, 135, 7, 18, {76, 135, 72, 18}, 190, 220, 95},
    // Lark: two groups of four, a wider gap between bit 4 and bit 3.
    {{0, 9, 18, 27, 54, 63, 72, 81}, 102, 182, 7, 18, {102, 182, 90, 18}, 214, 255, 107},
    {{0, 8, 16, 24, 32, 40, 48, 56}, 38, 141, 5, 18, {38, 141, 72, 18}, 135, 222, 74},
};

} // namespace

const Bar8Look* bar8Look(int option) { return option >= 0 && option <= 2 ? &looks[option] : nullptr; }

bool Bar8Model::output(uint8_t value)
{
    if (value == latch)
        return false;
    latch = value;
    return true;
}
