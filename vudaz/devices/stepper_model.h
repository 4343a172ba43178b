// The stepper motor without its window: four coil lines on the low bits of
// the written byte turn the rotor one step whenever the new pattern follows
// the previous one in the half-step sequence 1, 5, 4, 6, 2, 10, 8, 9.
#pragma once

#include <cstdint>

// +1 forwards, -1 backwards, 0 for any other pair (and any previous pattern
// above 10).
int stepperStep(uint8_t previous, uint8_t next);

struct StepperModel {
    uint8_t pattern = 0;
    int position = 0; // steps of 10 degrees, kept from 0 to 360

    void output(uint8_t value);
    // End of the rotor pointer, 20 pixels from the shaft; position 0 points
    // right and forward steps turn clockwise on the screen.
    void pointer(int* x, int* y) const;
};
