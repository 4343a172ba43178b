// The 4 x 4 keypad without its window: bits 4-7 of the written byte select
// key rows, bits 0-3 of a read give the keys of the selected rows.
#pragma once

#include <cstdint>

struct KeypadModel {
    uint8_t rowSelect = 0;
    uint8_t keyByte = 0;
    uint8_t pressed = 0;
    int option = 0;          // bit 0: interrupt request enabled
    bool keys[4][4] = {};    // [row][column]

    // Looks at the keys of the selected rows.
    void look();
    void output(uint8_t value);
    uint32_t input();
    int isIrq() const { return (option & 1) ? pressed : 0; }
};
