#include "stepper_model.h"

#include <cmath>

int stepperStep(uint8_t previous, uint8_t next)
{
    // Neighbours of each pattern in the sequence: {backward, forward}.
    static const uint8_t sequence[8] = {1, 5, 4, 6, 2, 10, 8, 9};
    for (int i = 0; i < 8; ++i) {
        if (sequence[i] != previous)
            continue;
        if (next == sequence[(i + 1) % 8])
            return 1;
        if (next == sequence[(i + 7) % 8])
            return -1;
        return 0;
    }
    return 0;
}

void StepperModel::output(uint8_t value)
{
    position += stepperStep(pattern, value);
    // 360 itself is kept: one more forward step from there gives 1.
    if (position > 360)
        position -= 360;
    if (position < 0)
        position += 360;
    pattern = value;
}

void StepperModel::pointer(int* x, int* y) const
{
    const double angle = position * 10 * 0.01745;
    *x = static_cast<int>(20 * std::cos(angle));
    *y = static_cast<int>(20 * std::sin(angle));
}
