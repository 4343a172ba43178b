/*
 * Turns register writes into figures. output merges a write into one of five registers and, when
 * the go bit rises, returns a command number; figure combines that number with the registers as
 * they stand. Registers keep their values between commands, so a program need only rewrite what
 * changes.
 */
#include "gamedisplay_model.h"

#include "vudaz_bus.h"

#include <cmath>

namespace {

const GameResolution resolutions[5] = {{160, 144}, {256, 240}, {512, 448}, {640, 480}, {1024, 768}};

int fieldX(uint32_t point) { return point & 0x3FF; }
int fieldY(uint32_t point) { return (point >> 16) & 0x3FF; }

} // namespace

const GameResolution* gameResolution(int option)
{
    return option >= 0 && option <= 4 ? &resolutions[option] : nullptr;
}

// Adds the angle in polar form around the centre. atan2 keeps the quadrant and copes with a zero
// dx; the casts cut the fraction off the offset, towards the centre.
void gameRotate(int angle, int cx, int cy, int* x, int* y)
{
    const double dx = *x - cx, dy = *y - cy;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double t = std::atan2(dy, dx);
    const double a = angle * 3.1415926 / 180;
    *x = cx + static_cast<int>(r * std::cos(t + a));
    *y = cy + static_cast<int>(r * std::sin(t + a));
}

int GameDisplayModel::output(uint32_t value, int offset, int access)
{
    if (offset < 0 || offset > 19)
        return -1;
    // Sampled before the write, so a command starts only when bit 0 goes from 0 to 1; go must be
    // cleared before the next one.
    const bool wasGo = control & 1;
    uint32_t* reg;
    // Each register spans four bytes, so offset 9 falls in point1.
    switch (offset / 4) {
    case 0: reg = &control; value &= 0xFFFF; break;
    case 1: reg = &colour; break;
    case 2: reg = &point1; value &= 0x03FF03FF; break;
    case 3: reg = &point2; value &= 0x03FF03FF; break;
    default: reg = &centre; value &= 0x03FF03FF; break;
    }
    // The mask applies to the value as written, before its lane is chosen.
    reg_write_little(reg, value, access, static_cast<uint32_t>(offset));
    if (reg == &control)
        control &= 0xFFFF;
    // Bits 2 to 6 hold the command: 0x19 starts command 6.
    if (!wasGo && (control & 1))
        return (control >> 2) & 0x1F;
    return -1;
}

uint32_t GameDisplayModel::input(int offset, int access) const
{
    if (offset < 0 || offset > 19)
        return 0xFFFFFFFF;
    // The order must match the switch in output, or reads would return another register.
    const uint32_t regs[5] = {control, colour, point1, point2, centre};
    uint32_t result = 0;
    reg_read_little(regs[offset / 4], &result, access, static_cast<uint32_t>(offset));
    return result;
}

GameFigure GameDisplayModel::figure(int command) const
{
    GameFigure f;
    // Numbers 18 to 31 fit the command field but yield an empty figure with shape none.
    if (command < 0 || command > 17)
        return f;
    // The angle sits above the command bits: 0x2D00 gives 90, and a field of 400 wraps to 40.
    const int angle = static_cast<int>((control >> 7) % 360);
    const GameColour paint{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour)};
    const uint8_t g = static_cast<uint8_t>(colour >> 24);
    const GameColour grey{g, g, g};
    const int x1 = fieldX(point1), y1 = fieldY(point1), x2 = fieldX(point2), y2 = fieldY(point2);
    const int cx = fieldX(centre), cy = fieldY(centre);
    // From command 2 on, even commands draw in the colour and odd ones in
    // grey; rectangles 6 and 7 are filled grey, the other filled figures in
    // their pen's colour. Command 0 clears to grey, 1 to the colour.
    const bool useGrey = command <= 1 ? command == 0 : (command & 1) != 0;
    f.pen = useGrey ? grey : paint;
    // At angle 0 the point skips gameRotate, so it keeps its exact coordinates.
    auto vertex = [&](int x, int y) {
        if (angle)
            gameRotate(angle, cx, cy, &x, &y);
        f.x[f.count] = x;
        f.y[f.count] = y;
        ++f.count;
    };
    switch (command) {
    case 0:
    case 1:
        f.shape = GameFigure::surface;
        f.filled = true;
        f.fill = f.pen;
        f.box[2] = width;
        f.box[3] = height;
        break;
    case 2:
    case 3:
        f.shape = GameFigure::point;
        vertex(x1, y1);
        break;
    case 4:
    case 5:
        f.shape = GameFigure::line;
        vertex(x1, y1);
        vertex(x2, y2);
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        f.shape = GameFigure::polygon;
        f.filled = true;
        f.fill = command <= 7 ? grey : f.pen;
        // The corners run around the outline, so neighbours share an edge; each turns separately,
        // which lets the rectangle tilt.
        vertex(x1, y1);
        vertex(x2, y1);
        vertex(x2, y2);
        vertex(x1, y2);
        break;
    case 10:
    case 11:
    case 12:
    case 13: {
        f.shape = GameFigure::ellipse;
        f.filled = command >= 12;
        f.fill = f.pen;
        int x = x1, y = y1; // the ellipse keeps its axes; only its centre turns
        if (angle)
            gameRotate(angle, cx, cy, &x, &y);
        // point2 is a size here, not a corner: centre x 100 with x2 40 gives a box from 80 to 120.
        f.box[0] = x - x2 / 2;
        f.box[1] = y - y2 / 2;
        f.box[2] = x2;
        f.box[3] = y2;
        break;
    }
    default: // 14 to 17
        f.shape = GameFigure::polygon;
        f.filled = command >= 16;
        f.fill = f.pen;
        // Before rotation the right angle lies at point 1.
        vertex(x1, y1);
        vertex(x2, y1);
        vertex(x1, y2);
        break;
    }
    return f;
}
