// Register operations of the MC6809 record. They only touch the CPU block, so
// they live apart from the core: the IDE links them to show and change the
// registers it reads from the simulator, without the instruction set.
#include "cpu6809.h"

void cpu6809_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    const Cpu6809& c = *cpu6809State(record);
    switch (number) {
    case 0: *value = c.x; break;
    case 1: *value = c.y; break;
    case 2: *value = c.u; break;
    case 3: *value = c.s; break;
    case 4: *value = c.pc; break;
    case 5: *value = static_cast<uint64_t>(c.a) << 8 | c.b; break;
    case 6: *value = c.cc; break;
    case 7: *value = c.dp; break;
    default: *value = 0xAAAA; break;
    }
}

void cpu6809_regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    Cpu6809& c = *cpu6809State(record);
    switch (number) {
    case 0: c.x = static_cast<uint16_t>(value); break;
    case 1: c.y = static_cast<uint16_t>(value); break;
    case 2: c.u = static_cast<uint16_t>(value); break;
    case 3: c.s = static_cast<uint16_t>(value); break;
    case 4: c.pc = value & 0xFFFF; break;
    case 5:
        c.a = static_cast<uint8_t>(value >> 8);
        c.b = static_cast<uint8_t>(value);
        break;
    case 6: c.cc = static_cast<uint8_t>(value); break;
    case 7: c.dp = static_cast<uint8_t>(value); break;
    default: break;
    }
}
