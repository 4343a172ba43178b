// The six-digit display module without its window: the Robin mode (a
// segment register and a digit-select register) and the Heron mode (a
// display controller taking a control word and eight digit bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class DisplayModuleModel {
public:
    void setOption(int value) { option = value; }
    bool robin() const { return option & 1; }
    void output(uint8_t value, int offset);
    // Segment patterns of the six digits, leftmost (D5) first; 0 is blank.
    std::array<uint8_t, 6> patterns() const;

    int option = 0;
    std::array<uint8_t, 8> digits{};
    uint8_t state = 0; // 0 idle, 1 control, 2 data
    uint8_t control = 0;
    uint8_t segment = 0;
    uint8_t select = 0;
    int counter = 0;
};

// The segment pattern of a Heron digit byte under a control word.
uint8_t segpattern(uint8_t control, uint8_t digit);
