// BraeHC11 registers by number, for the board record's register operations;
// a library of its own so that the IDE reads and writes the same record
// without the simulator.
#include "cpuhc11.h"

void cpuHC11_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    const CpuHC11& c = *cpuHC11State(record);
    switch (number) {
    case 0: *value = c.X; break;
    case 1: *value = static_cast<uint64_t>(c.A) << 8 | c.B; break;
    case 2: *value = c.Y; break;
    case 3: *value = c.SP; break;
    case 4: *value = c.PC; break;
    case 7: *value = c.CC; break;
    default: break; // no such register: the caller's value stays
    }
}

void cpuHC11_regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    CpuHC11& c = *cpuHC11State(record);
    switch (number) {
    case 0: c.X = static_cast<uint16_t>(value); break;
    case 1:
        c.A = static_cast<uint8_t>(value >> 8);
        c.B = static_cast<uint8_t>(value);
        break;
    case 2: c.Y = static_cast<uint16_t>(value); break;
    case 3: c.SP = static_cast<uint16_t>(value); break;
    case 4: c.PC = static_cast<uint32_t>(value & 0xFFFF); break;
    case 7: c.CC = static_cast<uint8_t>(value); break;
    default: break;
    }
}
