/*
 * Turns writes at two offsets into six segment patterns. In Robin mode the offsets are plain
 * registers. Otherwise writing 1 to offset 0 opens the control phase, offset 1 takes the control
 * word, and 0 at offset 0 opens the data phase, where offset 1 takes the digits.
 */
#include "display_module_model.h"

namespace {

// Segment bits: 0 a, 1 f, 2 b, 3 g, 4 e, 5 c, 6 d, 7 decimal point.
const uint8_t codeB[16] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25,
                           0x7F, 0x6F, 0x08, 0x5B, 0x3E, 0x52, 0x1F, 0x00};
const uint8_t hexFont[16] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25,
                             0x7F, 0x6F, 0x3F, 0x7A, 0x58, 0x7C, 0x5B, 0x1B};

} // namespace

uint8_t segpattern(uint8_t c, uint8_t d)
{
    // Bit 4 clear blanks the digit. Bits 5 and 6 pick the decoder: 0x90 uses codeB, 0xD0 hexFont,
    // 0xB0 none.
    if (!(c & 0x10))
        return 0;
    // Read as signed, so bytes from 0x80 up are negative and blank in both table decoders.
    const int value = static_cast<int8_t>(d);
    switch ((c >> 5) & 3) {
    case 0: return value >= 0 && value <= 15 ? codeB[value] : 0;
    case 2: return value >= 0 && value <= 15 ? hexFont[value] : 0;
    case 1: {
        // No decode: the controller's own bit order onto our segment bits.
        uint8_t p = 0;
        if (d & 0x80) p |= 0x80; // decimal point
        if (d & 0x40) p |= 0x01; // a
        if (d & 0x20) p |= 0x04; // b
        if (d & 0x10) p |= 0x20; // c
        if (d & 0x08) p |= 0x10; // e
        if (d & 0x04) p |= 0x08; // g
        if (d & 0x02) p |= 0x02; // f
        if (d & 0x01) p |= 0x40; // d
        return p;
    }
    default: return 0;
    }
}

void DisplayModuleModel::output(uint8_t value, int offset)
{
    if (offset != 0 && offset != 1)
        return;
    if (robin()) {
        (offset == 0 ? segment : select) = value;
        return;
    }
    switch (state) {
    case 0:
        if (offset == 0 && value == 1)
            state = 1;
        break;
    case 1:
        if (offset == 0) {
            // Only 0 moves on to data; even a repeated 1 goes back to idle.
            state = value == 0 ? 2 : 0;
        } else {
            control = value;
            counter = 0;
        }
        break;
    default:
        if (offset == 0) {
            if (value == 1)
                state = 1;
        } else if (counter <= 7 && (control & 0x80)) {
            // The counter stops at 8, so further bytes are dropped until a new control word resets
            // it.
            digits[static_cast<size_t>(counter++)] = value;
        }
        break;
    }
}

std::array<uint8_t, 6> DisplayModuleModel::patterns() const
{
    std::array<uint8_t, 6> p{};
    for (int position = 1; position <= 6; ++position) {
        uint8_t pattern = 0;
        // A 0 bit in select lights its digit: position 1 tests bit 5, position 6 bit 0.
        if (robin())
            pattern = (select >> (6 - position)) & 1 ? 0 : segment;
        else if (state == 2 && counter == 8)
            pattern = segpattern(control, digits[static_cast<size_t>(position - 1)]);
        p[static_cast<size_t>(position - 1)] = pattern;
    }
    return p;
}
