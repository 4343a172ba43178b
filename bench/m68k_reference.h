// Reference timing of a 68000-family board's program on the unicorn engine.
#pragma once

#include "vplatform.h"

#include <cstdint>

// Runs the program in the board's RAM from the board's registers until the
// program counter reaches `until`; false when the board is no 68000-family
// board or the engine fails.
bool m68kReferenceSeconds(vPlatform* record, uint64_t until, double* seconds);
