// The same benchmark program on another simulator of the board's CPU, for a
// ratio: unicorn's Cortex-M4 for the Cairn board when the build has unicorn.
#pragma once

#include "vplatform.h"

#include <cstdint>

// Runs count instructions of the program that is loaded in the board's RAM on
// the peer, from the board's restart state, repeat times; the best rate in
// instructions per second. False when the board has no peer in this build.
bool peerRate(vPlatform* record, uint64_t count, uint64_t repeat, const char** peerName, double* rate);
