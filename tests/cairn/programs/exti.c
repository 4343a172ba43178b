/* EXTI line 0 from port E pin 0: the handler counts rising edges and clears
   the pending line; main returns after two. */
#include "cairn_io.h"

volatile uint32_t edges;

static void exti0_handler(void)
{
    REG(EXTI_PR) = 1;
    edges++;
}

__attribute__((section(".vectors"), used)) const vector_t vectors[23] = {[1] = _start, [16 + 6] = exti0_handler};

int main(void)
{
    REG(GPIOE_MODER) = 0;      /* all inputs */
    REG(SYSCFG_EXTICR1) = 4;   /* line 0 from port E */
    REG(EXTI_IMR) = 1;
    REG(EXTI_RTSR) = 1;
    REG(NVIC_ISER0) = 1u << 6; /* EXTI0 */
    while (edges < 2) {
    }
    return (int)edges;
}
