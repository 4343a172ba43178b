// STM32F4 USART (the Cairn board's USART1 and USART2), as a byte pipe to a
// device window.
//
// Modelled: SR (ORE, RXNE, TC, TXE), DR, and BRR, CR1-CR3, GTPR stored as
// written; CR1's UE, TE, RE and the three interrupt enables act. While UE is
// clear the USART ignores every write except one to CR1 that sets UE, and
// reads 0. Transmission is counted in calls of outputUSART, one per executed
// instruction while a window listens (see the board's list of kept
// differences): the byte leaves 202 calls after the DR write, TC rises at the
// 401st. A DR write of 0 sends nothing and only clears RXNE, so the board's
// zero acknowledgement to a console never leaves as a character.
#pragma once

#include <cstdint>

struct Stm32Usart {
    uint32_t sr;
    uint32_t rdr, tdr;
    uint32_t brr, cr1, cr2, cr3, gtpr;
    int32_t tx_countdown;
};

enum : uint32_t {
    usartSrORE = 1u << 3,
    usartSrRXNE = 1u << 5,
    usartSrTC = 1u << 6,
    usartSrTXE = 1u << 7,
    usartCr1RE = 1u << 2,
    usartCr1TE = 1u << 3,
    usartCr1RXNEIE = 1u << 5,
    usartCr1TCIE = 1u << 6,
    usartCr1TXEIE = 1u << 7,
    usartCr1UE = 1u << 13,
};

// Register access at the offset inside the USART; the width is not looked at.
void writeUSART(uint32_t value, int32_t width, uint32_t offset, Stm32Usart* usart);
void readUSART(uint32_t* result, int32_t width, uint32_t offset, Stm32Usart* usart);
// A byte from a device window (dropped unless UE and RE are set).
void inputUSART(uint32_t byte, Stm32Usart* usart);
// 1 with the byte for the device window when one leaves now, else 0.
int32_t outputUSART(uint32_t* result, Stm32Usart* usart);
int32_t isUSARTirq(Stm32Usart* usart);
void resetUSART(Stm32Usart* usart);
