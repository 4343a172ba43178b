/*
 * Turns register writes into the contents of a character display and a two-half dot display, with
 * no drawing of its own. A data write is only stored; the operation runs when a later control
 * write drops the enable bit, and bit 2 of each control write chooses which display sees it. So a
 * caller writes control with enable high, then data, then control with enable low. The value
 * returned by output tells the owner whether to repaint.
 */
#include "lcd_model.h"

#include <cstring>

namespace {

constexpr uint8_t enableBit = 0x40;

} // namespace

LcdModel::LcdModel()
{
    std::memset(charRam, 0x20, sizeof charRam);
    std::memset(shown, 0, sizeof shown);
    std::memset(ram, 0, sizeof ram);
}

// Leaves addresses, columns, pages, stored controls and displayOn as they were, so a later data
// write continues at the old position.
void LcdModel::clear()
{
    std::memset(charRam, 0x20, sizeof charRam);
    std::memset(shown, 0, sizeof shown);
    std::memset(ram, 0, sizeof ram);
}

LcdModel::Effect LcdModel::output(uint8_t value, int reg)
{
    if (reg == 0) {
        charSelect = value & 0x04;
        return charSelect ? ascii(value) : graphic(value);
    }
    if (reg == 1) {
        if (charSelect)
            charData = value;
        else
            graphicData = value;
        return nothing;
    }
    if (reg < 2)
        return nothing;
    // Coordinates count from 1: service 0x030A09 has code 3, x 10 and y 9, which sets bit 0 of
    // shown[9][1]. Codes 4 to 7 clear the dot.
    const uint32_t service = static_cast<uint32_t>(reg);
    const int code = (service >> 16) & 7;
    const int x = (service >> 8) & 0xFF, y = service & 0xFF;
    if (code == 2) {
        clear();
        return refresh;
    }
    if (code < 3 || x < 1 || x > 128 || y < 1 || y > 64)
        return nothing;
    uint8_t& byte = shown[x - 1][(y - 1) / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << ((y - 1) % 8));
    if (code == 3)
        byte |= bit;
    else
        byte &= static_cast<uint8_t>(~bit);
    return refresh;
}

// The operation of a falling enable edge is the one of the stored control
// value, not of the new one.
LcdModel::Effect LcdModel::ascii(uint8_t value)
{
    Effect effect = nothing;
    if ((charControl & enableBit) && !(value & enableBit)) {
        switch (charControl & 3) {
        case 0: // instruction write
            if (charData == 0x01) {
                std::memset(charRam, 0x20, sizeof charRam);
                address = 0;
            } else if (charData == 0x02 || charData == 0x03) {
                address = 0;
            } else if (charData >= 0x80) {
                address = charData & 0x7F;
            }
            break;
        case 1: // data write
            charRam[address] = charData;
            address = (address + 1) & 0x7F;
            effect = repaintNow;
            break;
        default: // nothing of the character controller can be read
            break;
        }
    }
    charControl = value & 0x7F;
    return effect;
}

LcdModel::Effect LcdModel::graphic(uint8_t value)
{
    Effect effect = nothing;
    if ((graphicControl & enableBit) && !(value & enableBit)) {
        const int op = graphicControl & 3;
        // Bits 3 and 4 pick the halves independently, so one edge can write the same byte to both;
        // a read of both leaves the right half's byte in readLatch.
        for (int half = 0; half < 2; ++half) {
            if (!(graphicControl & (half ? 0x10 : 0x08)))
                continue;
            const int col = half * 64 + column[half];
            switch (op) {
            case 0:
                if (graphicData == 0x3E) {
                    displayOn = 0;
                } else if (graphicData == 0x3F) {
                    // Data written while the display was off reached only ram. This copy brings it
                    // up, and drops dots set by the pixel services, which touch shown alone.
                    std::memcpy(shown, ram, sizeof shown);
                    displayOn = 1;
                    effect = refresh;
                } else if (graphicData >= 0x40 && graphicData <= 0x7F) {
                    column[half] = graphicData & 0x3F;
                } else if (graphicData >= 0xB8 && graphicData <= 0xBF) {
                    page[half] = graphicData & 7;
                }
                break;
            case 1:
                ram[col][page[half]] = graphicData;
                if (displayOn)
                    shown[col][page[half]] = graphicData;
                // Wraps inside the half: column 63 goes to 0, and the page stays.
                column[half] = (column[half] + 1) % 64;
                break;
            case 2:
                status = 0;
                break;
            default:
                readLatch = shown[col][page[half]];
                column[half] = (column[half] + 1) % 64;
                break;
            }
        }
    }
    graphicControl = value & 0x7F;
    return effect;
}

uint32_t LcdModel::input(int reg) const
{
    if (reg == 0)
        return 0;
    return (graphicControl & 3) == 2 ? status : readLatch;
}

std::string LcdModel::line(int n) const
{
    const uint8_t* start = charRam + (n ? 0x40 : 0x00);
    std::string text;
    for (int i = 0; i < 20 && start[i]; ++i)
        text.push_back(static_cast<char>(start[i]));
    return text;
}
