// MC6809 core: the execute and disassemble entry points of the board record.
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
    // The decoder only appends at this index, so without the reset each text would follow the
    // previous one.
    m6809::disass_index = 0;
    if (address == 0xFFFFFFFFu) {
        const int32_t length = m6809::Disassemble(c, static_cast<uint32_t>(c.pc));
        // The sum is not cut to 16 bits: a one-byte instruction at 0xFFFF gives 0x10000.
        return static_cast<int32_t>(c.pc + static_cast<uint64_t>(length));
    }
    const int32_t length = m6809::Disassemble(c, static_cast<uint32_t>(address));
    // Appending stores no terminator; an instruction without text leaves the index at 0, which
    // makes the string empty.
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
