// MC9S12DG256 CRG.
#include "hcs12_crg.h"

void startCrgHCS12(Hcs12Crg* crg)
{
    *crg = Hcs12Crg{};
    // Bits 7 and 6 start clear, so neither request condition is met.
    crg->regs[crgCRGFLG] = 0x08;
    crg->regs[crgPLLCTL] = 0xF1;
}

int32_t isCrgHCS12irq(const Hcs12Crg* crg, uint16_t* vector)
{
    const uint8_t flags = crg->regs[crgCRGFLG], enables = crg->regs[crgCRGINT];
    // The real-time interrupt wins when both are pending; vector is written only when 1 is
    // returned.
    if ((enables & 0x80) && (flags & 0x80)) {
        *vector = 0xFFF0;
        return 1;
    }
    if ((enables & 0x40) && (flags & 0x40)) {
        *vector = 0xFFC6;
        return 1;
    }
    return 0;
}
