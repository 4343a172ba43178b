// The 16-key keyboard module without its window, in its two register modes:
// Robin (option bit 0 set) scans a key matrix through a row-drive register;
// Heron (bit 0 clear) gives the code of the pressed key and a status bit.
// Option bit 1 enables the interrupt request.
#pragma once

#include <cstdint>

struct KeyboardModel {
    uint8_t keyCode = 0;   // Heron: last key code, bit 7 set when no key was down
    uint8_t drive = 0;     // Robin: bits 0-3 drive key rows 0-3
    uint8_t returned = 0xFF; // Robin: bits 3-0 columns 0-3, 0 = pressed key
    uint8_t pressed = 0;   // Robin: the last scan found a pressed key
    int option = 0;
    bool keys[16] = {};    // key index = 4 * column + row

    bool robin() const { return option & 1; }
    void output(uint8_t value, int reg);
    uint32_t input(int reg);
    int isIrq() const { return (option & 2) ? pressed : 0; }
    void scan(uint8_t value);
};
