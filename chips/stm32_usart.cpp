// STM32F4 USART (see stm32_usart.h).
#include "stm32_usart.h"

void writeUSART(uint32_t value, int32_t, uint32_t offset, Stm32Usart* usart)
{
    if (!(usart->cr1 & usartCr1UE)) {
        // The enabling write is stored whole, so TE, RE and the interrupt enables in it act at
        // once.
        if (offset == 0x0C && (value & usartCr1UE))
            usart->cr1 = value;
        return;
    }
    switch (offset) {
    case 0x00: usart->sr = value; break;
    case 0x04:
        if (value) {
            usart->tdr = value;
            // TC must be cleared as well as TXE, because outputUSART treats a set TC as an idle
            // transmitter and returns before counting.
            usart->sr &= ~(usartSrTXE | usartSrTC);
            usart->tx_countdown = 400;
        } else {
            usart->sr &= ~usartSrRXNE;
        }
        break;
    case 0x08: usart->brr = value; break;
    case 0x0C: usart->cr1 = value; break;
    case 0x10: usart->cr2 = value; break;
    case 0x14: usart->cr3 = value; break;
    case 0x18: usart->gtpr = value; break;
    default: break;
    }
}

void readUSART(uint32_t* result, int32_t, uint32_t offset, Stm32Usart* usart)
{
    // *result is left as the caller set it, so it has to hold 0 beforehand for a disabled USART to
    // read 0.
    if (!(usart->cr1 & usartCr1UE))
        return;
    switch (offset) {
    case 0x00: *result = usart->sr; break;
    case 0x04:
        *result = usart->rdr;
        // Reading takes the byte but leaves ORE standing; that goes with a write to SR.
        usart->sr &= ~usartSrRXNE;
        break;
    case 0x08: *result = usart->brr; break;
    case 0x0C: *result = usart->cr1; break;
    case 0x10: *result = usart->cr2; break;
    case 0x14: *result = usart->cr3; break;
    case 0x18: *result = usart->gtpr; break;
    default: break;
    }
}

void inputUSART(uint32_t byte, Stm32Usart* usart)
{
    if ((usart->cr1 & (usartCr1UE | usartCr1RE)) != (usartCr1UE | usartCr1RE))
        return;
    usart->rdr = byte & 0xFF;
    // Tested before RXNE is set again: an unread byte has just been overwritten, so the newest one
    // is kept and ORE records the loss.
    if (usart->sr & usartSrRXNE)
        usart->sr |= usartSrORE;
    usart->sr |= usartSrRXNE;
}

int32_t outputUSART(uint32_t* result, Stm32Usart* usart)
{
    if ((usart->cr1 & (usartCr1UE | usartCr1TE)) != (usartCr1UE | usartCr1TE) || (usart->sr & usartSrTC))
        return 0;
    // From 400, 201 calls bring the countdown to 199, call 202 hands over the byte and leaves 198,
    // 198 more reach 0, and call 401 sets TC. Clearing TE or UE freezes the countdown.
    if (usart->tx_countdown > 199) {
        --usart->tx_countdown;
        return 0;
    }
    if (!(usart->sr & usartSrTXE)) {
        *result = usart->tdr;
        usart->sr |= usartSrTXE;
        --usart->tx_countdown;
        return 1;
    }
    if (usart->tx_countdown <= 0) {
        usart->sr |= usartSrTC;
        return 0;
    }
    --usart->tx_countdown;
    return 0;
}

int32_t isUSARTirq(Stm32Usart* usart)
{
    const uint32_t cr1 = usart->cr1, sr = usart->sr;
    if (!(cr1 & usartCr1UE))
        return 0;
    if ((cr1 & usartCr1RXNEIE) && (cr1 & usartCr1RE) && (sr & (usartSrRXNE | usartSrORE)))
        return 1;
    // After a reset TXE is already set, so enabling TXEIE with TE requests an interrupt at once,
    // before any byte was written.
    if ((cr1 & usartCr1TXEIE) && (cr1 & usartCr1TE) && (sr & usartSrTXE))
        return 1;
    if ((cr1 & usartCr1TCIE) && (cr1 & usartCr1TE))
        return (sr & usartSrTC) ? 1 : 0;
    return 0;
}

void resetUSART(Stm32Usart* usart)
{
    *usart = Stm32Usart{};
    // The transmitter starts out empty and idle, so software that waits for TXE can write its
    // first byte.
    usart->sr = usartSrTXE | usartSrTC;
}
