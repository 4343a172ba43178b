// MC6809 core: the execute and disassemble entry points and the register
// operations of the board record.
#include "cpu6809.h"

#include "cpu6809_addressing.h"

namespace m6809 {
char disass_ptr[textCapacity];
int32_t disass_index;
} // namespace m6809

int32_t cpu6809_Instruction(vPlatform* record) { return cpu6809_Execute(record); }

int32_t cpu6809_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    Cpu6809& c = *cpu6809State(record);
    m6809::disass_index = 0;
    if (address == 0xFFFFFFFFu) {
        const int32_t length = m6809::Instruction<false>(c, static_cast<uint32_t>(c.pc));
        return static_cast<int32_t>(c.pc + static_cast<uint64_t>(length));
    }
    const int32_t length = m6809::Instruction<false>(c, static_cast<uint32_t>(address));
    m6809::disass_ptr[m6809::disass_index] = '\0';
    if (text && size > 0) {
        int32_t n = 0;
        while (n < size - 1 && m6809::disass_ptr[n]) {
            text[n] = m6809::disass_ptr[n];
            ++n;
        }
        text[n] = '\0';
    }
    return length;
}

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
