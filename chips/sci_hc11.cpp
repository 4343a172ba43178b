// BraeHC11 SCI model.
#include "sci_hc11.h"

// Has to come before resetSciHC11, which returns early on a model that is not enabled. On its own
// it leaves scsr at 0; the reset supplies the idle transmitter status.
void startSciHC11(SciHC11* sci)
{
    *sci = SciHC11{};
    sci->enabled = 1;
}

void resetSciHC11(SciHC11* sci)
{
    if (!sci->enabled)
        return;
    sci->baud = 0x00;
    sci->sccr1 = 0xC0;
    sci->sccr2 = 0x00;
    // TDRE and TC are set, so outputSciHC11 has nothing to send until the program writes a byte.
    sci->scsr = 0xC0;
    sci->receive_data = 0xFF;
    sci->transmit_data = 0xFF;
    sci->receive_clear_step = 0;
    sci->transmit_clear_step = 0;
}

void writeSciHC11(uint8_t value, uint32_t reg, SciHC11* sci)
{
    if (!sci->enabled)
        return;
    switch (reg) {
    case sciBAUD: sci->baud = value; break;
    case sciSCCR1: sci->sccr1 = value; break;
    case sciSCCR2: sci->sccr2 = value; break;
    case sciSCSR: sci->scsr = value; break;
    case sciSCDR:
        sci->transmit_data = value;
        // Without an SCSR read since the last output, the byte is stored but TDRE stays set, and
        // outputSciHC11 does not send it.
        if (sci->transmit_clear_step == 1)
            sci->scsr &= static_cast<uint8_t>(~sciTDRE);
        break;
    default: break;
    }
}

void readSciHC11(uint8_t* value, uint32_t reg, SciHC11* sci)
{
    if (!sci->enabled)
        return;
    switch (reg) {
    case sciBAUD: *value = sci->baud; break;
    case sciSCCR1: *value = sci->sccr1; break;
    case sciSCCR2: *value = sci->sccr2; break;
    case sciSCSR:
        *value = sci->scsr;
        // Only step 0 advances. After the step has gone to 2, further SCSR reads change nothing
        // until a new byte arrives.
        if (sci->receive_clear_step == 0)
            sci->receive_clear_step = 1;
        if (sci->transmit_clear_step == 0)
            sci->transmit_clear_step = 1;
        break;
    case sciSCDR:
        *value = sci->receive_data;
        if (sci->receive_clear_step == 1) {
            sci->scsr &= static_cast<uint8_t>(~sciRDRF);
            sci->receive_clear_step = 2;
        }
        break;
    default: break;
    }
}

void inputSciHC11(uint8_t value, SciHC11* sci)
{
    if (!sci->enabled || !(sci->sccr2 & sciRE))
        return;
    if (sci->scsr & sciRDRF) {
        sci->scsr |= sciOR; // the earlier byte is kept, this one is lost
        return;
    }
    sci->receive_data = value;
    sci->scsr |= sciRDRF;
    // An SCSR read made before this byte must not count towards clearing its RDRF; the program has
    // to read SCSR again.
    sci->receive_clear_step = 0;
}

int32_t outputSciHC11(uint8_t* value, SciHC11* sci)
{
    // TDRE clear is the sign of a waiting byte, so setting it below makes each byte go out once.
    if (!sci->enabled || !(sci->sccr2 & sciTE) || (sci->scsr & sciTDRE))
        return 0;
    *value = sci->transmit_data;
    sci->scsr |= sciTDRE | sciTC;
    // The next byte again needs an SCSR read before its SCDR write.
    sci->transmit_clear_step = 0;
    return 1;
}
