/*
 * Packs the switches into a byte: switches 0 and 3 on give 0x09.
 */
#include "ioport_model.h"

uint32_t IoportModel::input() const
{
    uint32_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (switches[bit])
            value |= 1u << bit;
    return value;
}
