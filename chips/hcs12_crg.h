// Clock and reset generator (CRG) of the MC9S12DG256.
//
// Modelled: the register bytes and their reset values, and the interrupt
// query (real-time interrupt, PLL lock). Not modelled: any time base; the
// board routes no register address here, so the registers keep their reset
// values and the CRG never requests an interrupt.
#pragma once

#include <cstdint>

struct Hcs12Crg {
    // SYNR, REFDV, CTFLG, CRGFLG, CRGINT, CLKSEL, PLLCTL, RTICTL, COPCTL,
    // FORBYP, CTCTL, ARMCOP
    uint8_t regs[12];
};

enum : uint32_t {
    crgSYNR = 0,
    crgREFDV,
    crgCTFLG,
    crgCRGFLG,
    crgCRGINT,
    crgCLKSEL,
    crgPLLCTL,
    crgRTICTL,
    crgCOPCTL,
    crgFORBYP,
    crgCTCTL,
    crgARMCOP,
};

void startCrgHCS12(Hcs12Crg* crg);
// 1 and the vector of the request (0xFFF0 real-time interrupt, 0xFFC6 PLL
// lock), or 0.
int32_t isCrgHCS12irq(const Hcs12Crg* crg, uint16_t* vector);
