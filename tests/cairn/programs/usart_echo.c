/* USART1 echo: three characters from the console are sent back; main waits
   for the last transmission to complete and returns the count. */
#include "cairn_io.h"

int main(void)
{
    uint32_t count = 0;
    while (count < 3) {
        while (!(REG(USART1_SR) & (1u << 5))) { /* RXNE */
        }
        uint32_t c = REG(USART1_DR);
        while (!(REG(USART1_SR) & (1u << 7))) { /* TXE */
        }
        REG(USART1_DR) = c;
        count++;
    }
    while (!(REG(USART1_SR) & (1u << 6))) { /* TC */
    }
    return (int)count;
}
