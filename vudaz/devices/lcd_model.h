// The LC display board without its window: a 2 x 20 character display and a
// 128 x 64 dot display of two halves behind one control and one data
// register, and the pixel services of the ARM core's service calls.
#pragma once

#include <cstdint>
#include <string>

struct LcdModel {
    // Character controller.
    uint8_t address = 0;     // display-memory address, 0 to 127
    uint8_t charSelect = 0;  // bit 2 of the last control write
    uint8_t charControl = 0; // last control value it saw, bit 7 cleared
    uint8_t charData = 0;
    uint8_t charRam[128];

    // Graphic controllers: byte (column c, page p), bit b is the dot at
    // column c, row 8p + b; columns 64 to 127 are the right half.
    uint8_t shown[128][8];
    uint8_t ram[128][8];
    int column[2] = {0, 0}; // left, right half
    int page[2] = {0, 0};
    uint8_t graphicData = 0;
    uint8_t displayOn = 0;
    uint8_t readLatch = 0;
    uint8_t status = 0;
    uint8_t graphicControl = 0;

    LcdModel();

    enum Effect { nothing, refresh, repaintNow };
    // A write to register 0 (control), 1 (data) or a pixel service (2 and
    // up). Says whether the panel must be refreshed, or repainted at once.
    Effect output(uint8_t value, int reg);
    uint32_t input(int reg) const;
    // Spaces in the character memory, no dot in either image.
    void clear();
    // The bytes of line 0 or 1 as shown: up to 20, a zero byte ends early.
    std::string line(int n) const;
    bool dot(int x, int y) const { return (shown[x][y / 8] >> (y % 8)) & 1; }

private:
    Effect ascii(uint8_t value);
    Effect graphic(uint8_t value);
};
