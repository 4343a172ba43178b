// Register access for the GDB server: the per-board register maps that order
// the register block of the 'g' reply, the width and byte order of each
// register on the wire, and the program-counter helpers.
#pragma once

#include <cstddef>
#include <cstdint>

struct GdbRegisterLayout {
    const int32_t* map;  // board register number of each block position; -1: no field
    int32_t entries;     // positions in the map (last index = entries - 1)
    int32_t width;       // bytes of one field on the wire (2 or 4)
    int32_t highest;     // highest board register number accepted
};

// The layout of a board type, null for none (types 0, 2 and unknown).
const GdbRegisterLayout* gdbRegisterLayout(int32_t platformType);

constexpr int gdbRegisterBufferSize = 1000;
// The register block of the last read, in the reply's byte layout; size 0
// means stale (read again before answering 'g').
extern uint8_t registerBuffer[gdbRegisterBufferSize];
extern int32_t registerBufferSize;

// One board register into out (2 or 4 bytes in the board's byte order);
// returns the byte count, 0 for a number the board does not accept.
int32_t readReg(uint32_t number, uint8_t* out);
// Writes a board register; a number the board does not accept changes nothing.
// Returns 1 when the number was accepted.
int32_t writeReg(uint32_t number, uint64_t value);
// The value of a 'P' packet with the given count of hex digits: written
// with exactly the register's width it is in the target's byte order, as
// GDB clients send it; a shorter value is a plain number.
uint64_t registerValueFromWire(uint64_t value, size_t digits);
// Reads the whole register block of the selected board into registerBuffer.
// 0, or -1 without a board of a known type.
int32_t readRegs();

uint32_t nativeToTarget32(uint32_t value);
uint16_t nativeToTarget16(uint16_t value);

void vpWritePC(uint64_t value);
// The program counter as "0x%llx" in a static text overwritten by each call.
const char* getCachedPC();
