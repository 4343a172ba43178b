/*
 * Filters transmitted bytes into text, and maps a key code to its character from the modifiers
 * alone.
 */
#include "console_model.h"

std::string ConsoleModel::output(uint8_t ch)
{
    switch (ch) {
    case 0x00:
        ready = 0;
        return {};
    case 0x0D:
        return {};
    case 0x0A:
        return "\n";
    default:
        return std::string(1, static_cast<char>(ch));
    }
}

int ascii_keyboard_decode(bool control, bool shift, bool alt, bool meta, int key)
{
    if (control || alt || meta)
        return 0;
    if (key == 0x0D)
        return 0x0A;
    if (!shift && key >= 0x40 && key <= 0x5F)
        return key | 0x20;
    // Shift clears bit 4 here, so 0x31 (1) becomes 0x21 (!).
    if (shift && key >= 0x30 && key <= 0x3F)
        return key & ~0x10;
    return key;
}
