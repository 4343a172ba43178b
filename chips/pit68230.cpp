/*
 * Splits register accesses between port data and plain storage. Registers 8 and 9 work on port[0]
 * and port[1]: a program write fills the latch and marks it pending, outputPit68230 hands it out
 * once, and inputPit68230 supplies the byte later reads see. The stored mode, control and
 * direction registers decide whether and through which mask those data accesses work.
 */
#include "pit68230.h"

namespace {

// One table serves reads and writes; 8 and 9 are absent because both callers handle them first.
uint8_t* stored(int32_t reg, Pit68230* p)
{
    switch (reg) {
    case 0: return &p->pgcr;
    case 1: return &p->psrr;
    case 2: return &p->paddr;
    case 3: return &p->pbddr;
    case 4: return &p->pcddr;
    case 5: return &p->pivr;
    case 6: return &p->pacr;
    case 7: return &p->pbcr;
    case 10: return &p->paar;
    case 11: return &p->pbar;
    case 12: return &p->pcdr;
    case 13: return &p->psr;
    case 16: return &p->tcr;
    case 17: return &p->tivr;
    case 19: return &p->cprh;
    case 20: return &p->cprm;
    case 21: return &p->cprl;
    case 23: return &p->cntrh;
    case 24: return &p->cntrm;
    case 25: return &p->cntrl;
    case 26: return &p->tsr;
    default: return nullptr;
    }
}

// Port mode 0 is the only one whose data registers move bytes.
bool modeZero(const Pit68230* p) { return (p->pgcr & 0xC0) == 0; }

} // namespace

void writePit68230(uint8_t value, int32_t reg, Pit68230* p)
{
    if (reg == 8 || reg == 9) {
        if (!modeZero(p))
            return;
        const int n = reg - 8;
        const uint8_t control = n ? p->pbcr : p->pacr;
        const uint8_t direction = n ? p->pbddr : p->paddr;
        // Bit 7 of the control register turns masking on: value 0xFF with direction 0x3C latches
        // 0x3C.
        if (control & 0x80)
            value &= direction;
        p->port[n].latch = value;
        // A second write before the output is collected replaces the first byte, so only the
        // newest is delivered.
        p->port[n].output_pending = 1;
        return;
    }
    if (uint8_t* r = stored(reg, p))
        *r = value;
}

void readPit68230(uint8_t* result, int32_t reg, Pit68230* p)
{
    if (reg == 8 || reg == 9) {
        if (!modeZero(p))
            return;
        const int n = reg - 8;
        const uint8_t control = n ? p->pbcr : p->pacr;
        const uint8_t direction = n ? p->pbddr : p->paddr;
        uint8_t value = p->port[n].input;
        // The inverse of the write mask: input 0xFF with direction 0x3C reads 0xC3, so output pins
        // read 0, not the latch.
        if (control & 0x80)
            value &= static_cast<uint8_t>(~direction);
        *result = value;
        return;
    }
    const uint8_t* r = stored(reg, p);
    *result = r ? *r : 0;
}

void inputPit68230(uint8_t byte, int32_t port, Pit68230* p)
{
    if (port == 0 || port == 1)
        p->port[port].input = byte;
}

int32_t outputPit68230(uint8_t* result, int32_t port, Pit68230* p)
{
    if ((port != 0 && port != 1) || !p->port[port].output_pending)
        return 0;
    *result = p->port[port].latch;
    p->port[port].output_pending = 0;
    return 1;
}

void resetPit68230(Pit68230* p)
{
    // paar, pbar, pcdr, the timer's preload and counter bytes and the ports' latch and input keep
    // their values across a reset.
    p->pgcr = p->psrr = p->paddr = p->pbddr = p->pcddr = p->pacr = p->pbcr = 0;
    p->pivr = 0x0F;
    p->psr = p->tcr = 0;
    p->tivr = 0x0F;
    p->tsr = 0;
    p->port[0].output_pending = 0;
    p->port[1].output_pending = 0;
}
