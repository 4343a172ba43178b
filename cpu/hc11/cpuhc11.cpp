// BraeHC11 core: the disassemble entry point (the execute entry point sits
// with the decoder).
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
    // Instruction<false> appends at this index and never resets it, so it must be zeroed before
    // both paths or the text would pile up behind the previous instruction's.
    hc11::disass_index = 0;
    if (address == 0xFFFFFFFFu) {
        const int32_t length = hc11::Instruction<false>(c, c.PC);
        // The sum is not cut to 16 bits: a 2-byte instruction at PC 0xFFFF gives 0x10001.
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
