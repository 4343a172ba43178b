/*
 * Answers register accesses from the key array. Robin reads scan again with the stored drive, so
 * they reflect the keys as they are now.
 */
#include "keyboard_model.h"

void KeyboardModel::scan(uint8_t value)
{
    drive = value;
    returned = 0xFF;
    for (int row = 0; row < 4; ++row) {
        if (!((drive >> row) & 1))
            continue;
        // Columns are reversed and active low: key 6 (column 1, row 2) clears bit 2, giving 0xFB.
        for (int col = 0; col < 4; ++col)
            if (keys[4 * col + row])
                returned &= static_cast<uint8_t>(~(1u << (3 - col)));
    }
    pressed = returned != 0xFF;
}

void KeyboardModel::output(uint8_t value, int reg)
{
    if (robin() && reg == 0)
        scan(value);
}

uint32_t KeyboardModel::input(int reg)
{
    if (robin()) {
        if (reg != 1)
            return 0xFF;
        scan(drive);
        return returned;
    }
    keyCode |= 0x80;
    uint8_t result = keyCode;
    // The lowest pressed index wins and leaves bit 7 clear.
    for (int i = 0; i < 16; ++i) {
        if (keys[i]) {
            keyCode = static_cast<uint8_t>(i);
            result = keyCode;
            break;
        }
    }
    if (reg == 1) {
        keyCode = result & 0x80;
        return keyCode;
    }
    return result;
}
