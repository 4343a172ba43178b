// HCS12 core: the execute and disassemble entry points and the register
// operations of the board record.
#include "cpu_hcs12.h"

#include "hcs12_addressing.h"

namespace hcs12 {
char disass_ptr[textCapacity];
int32_t disass_index;
} // namespace hcs12

int32_t cpuHCS12_Instruction(vPlatform* record)
{
    CpuHcs12& c = *cpuHcs12State(record);
    // The goto break fires before the instruction runs: nothing is decoded and the program counter
    // stays put, yet 1 is returned. Clearing goto_break makes it one-shot, so the next call
    // executes this instruction.
    if (record->ignore_breaks == 0 && record->goto_break && record->goto_address == c.pc) {
        record->goto_break = 0;
        record->break_hit = 1;
        record->cycles = 0;
        return 1;
    }
    const int32_t length = hcs12::Instruction<true>(c, c.pc);
    // An undecodable instruction costs nothing and leaves the program counter where it was.
    record->cycles = c.illegal ? 0 : static_cast<uint64_t>(c.inst_cycles);
    return length;
}

int32_t cpuHCS12_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    CpuHcs12& c = *cpuHcs12State(record);
    // The text buffer is shared between calls and filled by appending, so without this reset the
    // new text would follow the previous instruction's.
    hcs12::disass_index = 0;
    if (address == 0xFFFFFFFFu) {
        const int32_t length = hcs12::Instruction<false>(c, c.pc);
        return static_cast<int32_t>(c.pc + static_cast<uint32_t>(length));
    }
    const int32_t length = hcs12::Instruction<false>(c, static_cast<uint32_t>(address));
    hcs12::disass_ptr[hcs12::disass_index] = '\0';
    if (text && size > 0) {
        int32_t n = 0;
        while (n < size - 1 && hcs12::disass_ptr[n]) {
            text[n] = hcs12::disass_ptr[n];
            ++n;
        }
        text[n] = '\0';
    }
    return length;
}
