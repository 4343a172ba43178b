// Register operations of the Skerry and Brae boards, by number. A library of
// their own, so that the IDE's board records can use them without the core.
#include "cpu68k.h"

using namespace m68k;

// Gives access to CPU registers by number: 0-7 are d, 8-15 are a, then come usp, pc, ssp and sr.
// The cpu32 pair handles 20 to 22 itself and hands the other numbers to the cpu68k pair, so both
// work on the state that cpu68kState finds for the record. A number without a branch is ignored: a
// write changes nothing and a read leaves *value as it was, so the caller must preset it.
void cpu68k_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    Cpu68k* s = cpu68kState(record);
    if (number < 8)
        *value = s->d[number];
    else if (number < 16)
        *value = s->a[number - 8];
    else if (number == 16)
        *value = s->usp;
    else if (number == 17)
        *value = s->pc;
    else if (number == 18)
        *value = s->ssp;
    else if (number == 19)
        *value = s->sr;
}

void cpu68k_regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    Cpu68k* s = cpu68kState(record);
    const uint32_t v = static_cast<uint32_t>(value);
    if (number < 8) {
        s->d[number] = v;
    } else if (number < 16) {
        m68kSetA(s, static_cast<int>(number - 8), v);
    } else if (number == 16) {
        s->usp = v;
        // With srS clear, a[7] is the user stack pointer in use, so usp and a[7] must change
        // together; number 18 mirrors this for ssp.
        if (!(s->sr & srS))
            s->a[7] = v;
    } else if (number == 17) {
        s->pc = v;
    } else if (number == 18) {
        s->ssp = v;
        if (s->sr & srS)
            s->a[7] = v;
    } else if (number == 19) {
        s->sr = static_cast<uint16_t>(v);
    }
}

void cpu32_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    Cpu68k* s = cpu68kState(record);
    switch (number) {
    case 20: *value = s->vbr; break;
    case 21: *value = s->sfc; break;
    case 22: *value = s->dfc; break;
    default: cpu68k_regread(record, number, value); break;
    }
}

void cpu32_regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    Cpu68k* s = cpu68kState(record);
    const uint32_t v = static_cast<uint32_t>(value);
    switch (number) {
    case 20: s->vbr = v; break;
    case 21: s->sfc = v; break;
    case 22: s->dfc = v; break;
    default: cpu68k_regwrite(record, number, value); break;
    }
}
