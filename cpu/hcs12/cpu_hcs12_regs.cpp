// Register operations of the HCS12 record. They only touch the CPU block, so
// they live apart from the core: the IDE links them to show and change the
// registers it reads from the simulator, without the instruction set.
#include "cpu_hcs12.h"

void cpuHCS12_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    const CpuHcs12& c = *cpuHcs12State(record);
    switch (number) {
    case 0: *value = c.x; break;
    case 1: *value = c.y; break;
    case 2: *value = c.sp; break;
    case 3: *value = c.pc; break;
    case 4: *value = static_cast<uint64_t>(c.a) << 8 | c.b; break;
    case 5: *value = c.ccr; break;
    default: *value = 0xAAAA; break;
    }
}

void cpuHCS12_regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    CpuHcs12& c = *cpuHcs12State(record);
    switch (number) {
    case 0: c.x = static_cast<uint16_t>(value); break;
    case 1: c.y = static_cast<uint16_t>(value); break;
    case 2: c.sp = static_cast<uint16_t>(value); break;
    case 3: c.pc = static_cast<uint32_t>(value & 0xFFFF); break;
    case 4:
        c.a = static_cast<uint8_t>(value >> 8);
        c.b = static_cast<uint8_t>(value);
        break;
    case 5: c.ccr = static_cast<uint8_t>(value); break;
    default: break;
    }
}
