// The Skerry and Brae benchmark program on unicorn's 68000-family models.
#pragma once

#include "vplatform.h"

#include <cstdint>

// As peerRate, for the Skerry and Brae boards.
bool m68kPeerRate(vPlatform* record, uint64_t count, uint64_t repeat, const char** peerName, double* rate);
