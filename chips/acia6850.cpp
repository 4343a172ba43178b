// MC6850 ACIA model.
#include "acia6850.h"

namespace {

// Both bits count: 0x20 enables the transmit interrupt, while 0x60 does not.
bool transmitIrqEnabled(uint8_t control) { return (control & 0x60) == 0x20; }
bool receiveIrqEnabled(uint8_t control) { return (control & 0x80) != 0; }

} // namespace

void writeAcia6850(uint8_t value, uint32_t reg, Acia6850* acia)
{
    // This is the one write accepted in state 0, and it is what takes the chip out of that state.
    if (reg == 0 && (value & 0x03) == 0x03) { // master reset
        acia->state = 2;
        acia->control = value;
        acia->status = aciaTDRE;
        acia->tdr = 0;
        acia->rdr = 0;
        acia->tx_irq = 1;
        acia->rx_irq = 0;
        // The reset byte's own enable bits apply at once: 0x23 leaves status at 0x82, TDRE with
        // IRQ.
        if (transmitIrqEnabled(value))
            acia->status |= aciaIRQ;
        return;
    }
    if (reg > 1 || acia->state == 0)
        return;
    if (reg == 0) {
        acia->control = value;
        acia->tx_irq = 1;
        // IRQ is dropped and then rebuilt from the new enables, so turning off the receive
        // interrupt withdraws a request that came only from a waiting byte.
        acia->status &= static_cast<uint8_t>(~aciaIRQ);
        if ((acia->rx_irq && receiveIrqEnabled(value)) || transmitIrqEnabled(value))
            acia->status |= aciaIRQ;
        return;
    }
    acia->tdr = value;
    acia->tx_irq = 0;
    // A clear TDRE marks tdr as waiting until outputAcia6850 collects it.
    acia->status &= static_cast<uint8_t>(~aciaTDRE);
    // Both directions share the one IRQ bit, so it must stay set while a receive request is
    // pending.
    if (!acia->rx_irq)
        acia->status &= static_cast<uint8_t>(~aciaIRQ);
}

void readAcia6850(uint8_t* value, uint32_t reg, Acia6850* acia)
{
    if (reg == 0) {
        *value = acia->status;
    } else if (reg == 1) {
        *value = acia->rdr;
        acia->rx_irq = 0;
        acia->status &= static_cast<uint8_t>(~(aciaRDRF | aciaOVRN));
        // Taking the byte ends the receive request, so IRQ survives only on a pending transmit
        // request.
        if (transmitIrqEnabled(acia->control) && acia->tx_irq)
            acia->status |= aciaIRQ;
        else
            acia->status &= static_cast<uint8_t>(~aciaIRQ);
    }
}

void inputAcia6850(uint8_t value, Acia6850* acia)
{
    if (acia->state == 0)
        return;
    acia->rdr = value;
    // The test must precede the setting of RDRF below, or each byte would count as an overrun.
    if (acia->status & aciaRDRF)
        acia->status |= aciaOVRN;
    acia->status |= aciaRDRF;
    if (receiveIrqEnabled(acia->control)) {
        acia->rx_irq = 1;
        acia->status |= aciaIRQ;
    }
}

int32_t outputAcia6850(uint8_t* value, Acia6850* acia)
{
    if (acia->state == 0 || (acia->status & aciaTDRE))
        return 0;
    *value = acia->tdr;
    acia->tx_irq = 1;
    // Setting TDRE makes the next call return 0, so a byte is handed out once.
    acia->status |= aciaTDRE;
    if (transmitIrqEnabled(acia->control))
        acia->status |= aciaIRQ;
    return 1;
}

int32_t isAcia6850irq(Acia6850* acia) { return acia->status & aciaIRQ; }

void resetAcia6850(Acia6850* acia)
{
    // State 0 blocks traffic until a master reset; TDRE is clear as well, so status reads 0 until
    // then.
    acia->state = 0;
    acia->control = 0;
    acia->status = 0;
    acia->tdr = 0;
    acia->rdr = 0;
    acia->tx_irq = 0;
    acia->rx_irq = 0;
}
