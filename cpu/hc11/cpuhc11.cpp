// BraeHC11 core: the disassemble entry point and the register operations of
// the board record (the execute entry point sits with the decoder).
#include "cpuhc11.h"

#include "cpuhc11_decode.h"

namespace hc11 {
char disass_ptr[textCapacity];
int32_t disass_index;
int32_t doprint;
} // namespace hc11

int32_t cpuHC11_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    CpuHC11& c = *cpuHC11State(record);
    hc11::disass_index = 0;
    if (address == 0xFFFFFFFFu) {
        const int32_t length = hc11::Instruction<false>(c, c.PC);
        return static_cast<int32_t>(c.PC + static_cast<uint32_t>(length));
    }
    const int32_t length = hc11::Instruction<false>(c, static_cast<uint32_t>(address));
    hc11::disass_ptr[hc11::disass_index] = '\0';
    if (text && size > 0) {
        int32_t n = 0;
        while (n < size - 1 && hc11::disass_ptr[n]) {
            text[n] = hc11::disass_ptr[n];
            ++n;
        }
        text[n] = '\0';
    }
    return length;
}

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
