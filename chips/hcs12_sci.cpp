// MC9S12DG256 SCI.
#include "hcs12_sci.h"

void startSciHCS12(Hcs12Sci* sci)
{
    *sci = Hcs12Sci{};
    // State 1 accepts only the two baud registers until a divisor has been programmed.
    sci->sci_state = 1;
}

void resetSciHCS12(Hcs12Sci* sci)
{
    // An interface that was never started stays off. Unlike startSciHCS12, a reset leaves reg_base
    // alone, so its place in the register block is kept.
    if (sci->sci_state == 0)
        return;
    sci->bdh = sci->bdl = sci->cr1 = sci->cr2 = sci->sr2 = 0;
    sci->drh = sci->rx_data = sci->t8 = sci->tx_data = 0;
    sci->sr1 = s12TDRE;
    sci->sci_state = 1;
}

void writeSciHCS12(uint8_t value, uint32_t offset, Hcs12Sci* sci)
{
    // Offsets 0 and 1 must pass in states 1 and 2, since they are the way to state 3.
    if (sci->sci_state == 0 || (offset >= 2 && sci->sci_state != 3))
        return;
    switch (offset) {
    case 0:
        sci->bdh = value & 0x1F;
        // This also stops a running interface: input, output and the other register writes are
        // refused until SCIBDL completes the divisor.
        sci->sci_state = 2;
        break;
    case 1:
        if (sci->sci_state != 2)
            break;
        sci->bdl = value;
        // With SCIBDH 0x00, writing 0x34 starts the interface. A zero divisor leaves it in state
        // 2, where another SCIBDL write can still start it.
        if (sci->bdh || sci->bdl)
            sci->sci_state = 3;
        break;
    case 2: sci->cr1 = value; break;
    case 3: sci->cr2 = value; break;
    case 4: break; // flags clear by their own sequences
    case 5: sci->sr2 = value & 0x06; break;
    case 6: sci->t8 = value & 0x40; break;
    case 7:
        // The cleared TDRE marks tx_data as waiting for outputSciHCS12.
        sci->sr1 &= static_cast<uint8_t>(~(s12TDRE | s12TC));
        sci->tx_data = value;
        break;
    default: break;
    }
}

void readSciHCS12(uint8_t* value, uint32_t offset, Hcs12Sci* sci)
{
    if (sci->sci_state == 0)
        return;
    switch (offset) {
    case 0: *value = sci->bdh; break;
    case 1: *value = sci->bdl; break;
    case 2: *value = sci->cr1; break;
    case 3: *value = sci->cr2; break;
    case 4: *value = sci->sr1; break;
    case 5: *value = sci->sr2; break;
    case 6: *value = sci->drh; break;
    case 7:
        *value = sci->rx_data;
        // Reading the data register is what clears both flags; reading the status register has no
        // side effect.
        sci->sr1 &= static_cast<uint8_t>(~(s12RDRF | s12OR));
        break;
    default: *value = 0; break;
    }
}

void inputSciHCS12(uint8_t value, int32_t flag, Hcs12Sci* sci)
{
    if (sci->sci_state != 3 || flag != 0 || !(sci->cr2 & s12RE))
        return;
    // This must be tested before RDRF is set below, or each byte would be flagged as an overrun.
    if (sci->sr1 & s12RDRF)
        sci->sr1 |= s12OR;
    sci->rx_data = value;
    sci->sr1 |= s12RDRF;
}

int32_t outputSciHCS12(uint8_t* value, int32_t flag, Hcs12Sci* sci)
{
    if (sci->sci_state != 3 || flag != 0 || !(sci->cr2 & s12TE) || (sci->sr1 & s12TDRE))
        return 0;
    *value = sci->tx_data;
    // With TDRE set again the next call returns 0, so each written byte leaves once.
    sci->sr1 |= s12TDRE | s12TC;
    return 1;
}

int32_t isSciHCS12irq(const Hcs12Sci* sci)
{
    // Nothing is latched: the answer is worked out from cr2 and sr1 at each call, so a request
    // lasts only while its flags and enables hold.
    if (sci->sci_state != 3)
        return 0;
    if (sci->cr2 & s12TE) {
        if (sci->cr2 & s12TIE) {
            if ((sci->sr1 & s12TDRE) || (sci->cr2 & s12TCIE))
                return 1;
        } else if ((sci->cr2 & s12TCIE) && !(sci->sr1 & s12TDRE)) {
            return 1;
        }
    }
    if (sci->cr2 & s12RE) {
        if ((sci->cr2 & s12RIE) && (sci->sr1 & s12RDRF))
            return 1;
        if ((sci->cr2 & s12ILIE) && !(sci->sr1 & s12RDRF))
            return 1;
    }
    return 0;
}
