/* Register addresses of the Cairn board's peripherals for the test programs. */
#ifndef CAIRN_IO_H
#define CAIRN_IO_H
#include <stdint.h>

#define REG(address) (*(volatile uint32_t*)(address))

#define SYST_CSR 0xE000E010u
#define SYST_RVR 0xE000E014u
#define SYST_CVR 0xE000E018u
#define NVIC_ISER0 0xE000E100u
#define USART1_SR 0x40011000u
#define USART1_DR 0x40011004u
#define SYSCFG_EXTICR1 0x40013808u
#define EXTI_IMR 0x40013C00u
#define EXTI_RTSR 0x40013C08u
#define EXTI_PR 0x40013C14u
#define GPIOE_MODER 0x40021000u

typedef void (*vector_t)(void);
void _start(void);

#endif
