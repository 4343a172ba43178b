// The Cairn lab computer: an STM32F407 (Cortex-M4 with single-precision
// floating point) with 128 KiB of SRAM at 0x20000000, 1 MiB of flash at
// 0x08000000 (also seen at 0, where the reset reads its vector table), the
// peripheral region at 0x40000000 and the core's system region at
// 0xE0000000. The board fills its record, decodes the two I/O regions into
// its chips (SysTick, TIM2-TIM7, USART1/2, SYSCFG, EXTI, GPIO ports D and E,
// the core's SCB and NVIC), moves bytes between the chips and the device
// windows before and after every instruction and wires port E's low pins to
// EXTI interrupts.
//
// Where this board deliberately differs from the real STM32F407
// ---------------------------------------------------------------
// Programs, the debugger and the tests rely on each of these:
//  - USART timing is counted in instructions, not baud: a byte written to DR
//    reaches a listening device window 202 instructions later (TXE rises
//    then) and TC rises at the 401st, whatever BRR holds. Without a listening
//    window the byte stays in the USART and TXE and TC stay clear.
//  - A zero byte written to DR is never sent: it only clears RXNE. The board
//    acknowledges every byte it takes from a console with a 0, so the zero
//    doubles as that acknowledgement.
//  - SysTick and the timers count in units per step, not in clock cycles:
//    10 per executed instruction while the simulation runs or steps, the
//    step's cycles otherwise, 100 per sleeping step. CLKSOURCE and the
//    prescaler's clock are not modelled.
//  - Width faults: GPIO ports refuse halfwords at odd and words at unaligned
//    offsets, SYSCFG and EXTI refuse bytes; such an access by an instruction
//    raises the core's UsageFault UNALIGNED (or halts by the catch mode) and
//    changes nothing. Accesses of the debugger never fault; they read 0.
//  - GPIO BSRR takes word writes as the chip does (set bits 15-0, reset bits
//    31-16, setting wins) and also halfword and byte writes to its halves.
//  - Restart ignores the program's entry: PC := 0x20000000 (the start of
//    RAM), SP := 0x2001C000, VTOR := 0x2001C000, USART1 enabled with
//    transmitter and receiver, CCR 0x218, the configurable faults enabled.
//  - Only port E's pins 0-7 drive EXTI lines (lines 0-4 interrupts 6-10,
//    lines 5-7 interrupt 23), and only while one of the EXTI interrupts is
//    enabled in the NVIC; port D and pins 8-15 never trigger. SWIER raises
//    nothing.
//  - The reset and clock controller and GPIO ports A-C are not modelled: their
//    addresses read 0 and ignore writes like every undecoded address.
#pragma once

#include "cortexm4.h"
#include "stm32_exti.h"
#include "stm32_gpio.h"
#include "stm32_timer.h"
#include "stm32_usart.h"
#include "systick.h"
#include "vplatform.h"
#include "vudaz_bus.h"

// The board's chips in the record's devices area; the core's system
// control block and NVIC come first.
struct CairnDevices {
    ArmM4System system; // scb, nvic
    Stm32Syscfg syscfg;
    Stm32Exti exti;
    SysTick systick;
    Stm32Usart usart1, usart2;
    Stm32Gpio portD, portE;
    Stm32Timer tim[14]; // TIM1-TIM14
    int32_t in_step;    // an instruction is executing (width faults apply)
};

inline CairnDevices* cairnDevices(vPlatform* record) { return vpDevicesState<CairnDevices>(record); }

// Addresses of the memory map.
enum : uint32_t {
    cairnPeripherals = 0x40000000,
    cairnSram = 0x20000000,
    cairnSramSize = 0x20000,
    cairnFlash = 0x08000000,
    cairnFlashSize = 0x100000,
    cairnSystem = 0xE0000000,
    cairnStackTop = 0x2001C000, // the restart's stack pointer and vector table
    cairnTim2 = 0x40000000,     // TIM2-TIM7 follow at 0x400 steps
    cairnUsart2 = 0x40004400,
    cairnUsart1 = 0x40011000,
    cairnSyscfg = 0x40013800,
    cairnExti = 0x40013C00,
    cairnPortD = 0x40020C00,
    cairnPortE = 0x40021000,
    cairnSysTick = 0xE000E010,
    cairnGraphics = 0xF0000000,
};

vPlatform* cairn_allocate_platform(vPlatform* record);
// Chips and core to their reset state; MSP and PC from the vector table at 0.
void cairn_target_reset(vPlatform* record);
// Reset, then ready to run a program loaded into RAM: PC 0x20000000, SP
// 0x2001C000, R0-R12 and S0-S31 cleared, the floating-point unit enabled,
// CCR 0x218 (STKALIGN, DIV_0_TRP, UNALIGN_TRP), the configurable faults
// enabled and the vector table at 0x2001C000.
void cairn_target_restart(vPlatform* record);
// One access of 1, 2 or 4 bytes in an I/O region (little-endian in the
// buffer); other lengths become single-byte accesses.
void cairn_target_read(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
void cairn_target_write(vPlatform* record, uint64_t address, uint32_t length, uint8_t* buffer);
// Execute slot: the core's step, with the chips' width faults armed.
int32_t cairn_target_instruction(vPlatform* record);
// Inputs from the device windows into the chips and the chips' interrupt
// requests into the NVIC; outputs from the chips to the windows.
void cairn_target_preinstruction(vPlatform* record);
void cairn_target_postinstruction(vPlatform* record);
// Reads a device byte into the port's low (lane 0x10000) or high (0x20000)
// byte and runs EXTI edge detection on its lines. 0 when none of the EXTI
// interrupts is enabled (nothing done), else 1.
int32_t handleEXTI(SimHandle handle, CairnDevices* devices, Stm32Gpio* port, int32_t lane);
// The board's side of the I/O regions: one access of 1, 2 or 4 bytes.
uint32_t cairnReadRegister(vPlatform* record, uint32_t address, int32_t width);
void cairnWriteRegister(vPlatform* record, uint32_t address, int32_t width, uint32_t value);
// The peripheral chips to their reset state (GPIO, SYSCFG, EXTI, USARTs,
// SysTick, the timers with their identities).
void cairnResetChips(vPlatform* record);
// SysTick and TIM1-TIM14 advanced by units (the core's timer hook).
void cairnBumpTimers(vPlatform* record, int32_t units);
int32_t cairn_target_isirq(vPlatform* record);
void cairn_target_doirq(vPlatform* record);
