// STM32F4 general-purpose I/O port (the Cairn board's ports D and E).
//
// Modelled: MODER (pins 00 input, 01 output; alternate-function and analog
// pins are neither for the device windows), IDR, ODR, BSRR and the stored
// configuration registers OTYPER, OSPEEDR, PUPDR, LCKR, AFRL and AFRH.
// Register accesses check their width: a halfword at an odd offset or a word
// at an offset that is not a multiple of 4 is refused (the board raises the
// core's UNALIGNED usage fault) and changes nothing.
#pragma once

#include <cstdint>

struct Stm32Gpio {
    uint32_t moder, otyper, ospeedr, pupdr;
    uint32_t idr, odr;
    uint32_t lckr, afrl, afrh;
    uint32_t idr_previous; // IDR at the start of the current instruction (EXTI edges)
};

// One register access of 1, 2 or 4 bytes at the offset inside the port.
// Results: 0 done, 1 refused (a width the register does not take).
int32_t writeGPIO(uint32_t value, int32_t width, uint32_t offset, Stm32Gpio* gpio);
int32_t readGPIO(uint32_t* result, int32_t width, uint32_t offset, Stm32Gpio* gpio);
// Input from a device window. Lane 0 all 16 pins; 1 the high byte (value in
// bits 7-0); 2 the low byte; 3 no input, IDR is remembered for edge detection.
// Only input pins take the device's bits; others read 0.
void inputGPIO(uint32_t value, int32_t lane, Stm32Gpio* gpio);
// Output to a device window: ODR of the output pins, lane as for input.
// Always 1 (an output is produced on every call).
int32_t outputGPIO(uint32_t* result, int32_t lane, Stm32Gpio* gpio);
void resetGPIO(Stm32Gpio* gpio);

uint32_t gpioInputMask(const Stm32Gpio* gpio);
uint32_t gpioOutputMask(const Stm32Gpio* gpio);
