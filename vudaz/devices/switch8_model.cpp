/*
 * Looks up a board layout by variant and packs eight switch states into a byte; on[0] and on[7]
 * alone give 0x81.
 */
#include "switch8_model.h"

namespace {
const Switch8Look looks[3] = {
    {141, 202, 137, 38, 70},
    {135, 296, 153, 25, 67},
    {135, 222, 166, 33, 67},
};
} // namespace

const Switch8Look* switch8Look(int variant) { return variant >= 0 && variant <= 2 ? &looks[variant] : nullptr; }

uint8_t switch8Value(const bool on[8])
{
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i)
        if (on[i])
            v = static_cast<uint8_t>(v | (1u << i));
    return v;
}
