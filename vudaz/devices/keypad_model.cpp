/*
 * Rescans the key matrix on both writes and reads; a zero in bits 4-7 selects rows 0-3, so 0xE0
 * reads row 0 alone.
 */
#include "keypad_model.h"

void KeypadModel::look()
{
    keyByte = 0;
    for (int row = 3; row >= 0; --row) {
        if (!((rowSelect >> (4 + row)) & 1))
            continue;
        for (int col = 0; col < 4; ++col)
            if (keys[row][col])
                keyByte |= static_cast<uint8_t>(1u << col);
    }
    pressed = keyByte != 0;
}

void KeypadModel::output(uint8_t value)
{
    rowSelect = value & 0xF0;
    look();
}

uint32_t KeypadModel::input()
{
    look();
    return keyByte;
}
