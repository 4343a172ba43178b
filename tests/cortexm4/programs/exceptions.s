@ Exceptions in order: SVC with its number read from the stacked frame,
@ PendSV and SysTick pended through ICSR, a nested interrupt of higher
@ priority, a lower one held back and tail-chained, two interrupts released
@ together by CPSIE, BASEPRI masking, and an SVC from Thread mode on the
@ process stack. Every handler logs its IPSR and EXC_RETURN; the log is at
@ 0x2001B004, its length at 0x2001B000. The run ends on the breakpoint.
    .syntax unified
    .thumb

    .section .results, "aw", %nobits
log_count: .space 4
log:       .space 256

    .section .vectors, "aw"
    .word 0x2001C000
    .word _start
    .word 0, 0, 0, 0, 0, 0, 0, 0, 0    @ NMI .. 10
    .word svc_handler                  @ 11
    .word 0, 0
    .word pendsv_handler               @ 14
    .word systick_handler              @ 15
    .word irq0, irq1, irq2, irq3       @ 16 ..

    .section .start, "ax"
    .global _start
    .thumb_func
_start:
    ldr r1, =log_count
    movs r0, #0
    str r0, [r1]
    movs r0, #1
    bl record

    svc #5

    ldr r1, =0xE000ED04                @ ICSR
    ldr r0, =0x10000000                @ PENDSVSET
    str r0, [r1]
    ldr r0, =0x04000000                @ PENDSTSET
    str r0, [r1]

    ldr r1, =0xE000E400                @ priorities: IRQ0 0x80, IRQ1 set below, IRQ2, IRQ3 0xC0
    ldr r0, =0xC0C00080
    str r0, [r1]
    movs r0, #0x40
    strb r0, [r1, #1]                  @ IRQ1 0x40
    ldr r1, =0xE000E100                @ ISER0
    movs r0, #0xF
    str r0, [r1]
    ldr r1, =0xE000E200                @ ISPR0
    movs r0, #1
    str r0, [r1]                       @ IRQ0, which nests IRQ1 and holds IRQ2

    cpsid i
    movs r0, #0xC
    str r0, [r1]                       @ IRQ2 and IRQ3 pending, masked
    movs r0, #0x30
    bl record
    cpsie i

    movs r0, #0xC0
    msr basepri, r0
    ldr r1, =0xE000E200
    movs r0, #8
    str r0, [r1]                       @ IRQ3, masked by BASEPRI
    movs r0, #0x40
    bl record
    movs r0, #0
    msr basepri, r0

    ldr r0, =0x20018000
    msr psp, r0
    movs r0, #2
    msr control, r0                    @ Thread mode on PSP
    isb
    svc #6
    mrs r0, control
    bl record
    mov r0, sp
    bl record
    movs r0, #0
    msr control, r0
    isb

    movs r0, #0xDD
    bl record
    .global finish
finish:
    bkpt #0
    b finish

@ Appends r0 to the log; uses r1-r3.
    .thumb_func
record:
    ldr r1, =log_count
    ldr r2, [r1]
    ldr r3, =log
    str r0, [r3, r2, lsl #2]
    adds r2, #1
    str r2, [r1]
    bx lr

@ A handler's start: log IPSR and EXC_RETURN, keep EXC_RETURN in r4.
    .macro enter name
    .thumb_func
\name:
    push {r4, lr}
    mov r4, lr
    mrs r0, ipsr
    bl record
    mov r0, r4
    bl record
    .endm

    .thumb_func
svc_handler:
    tst lr, #4
    ite eq
    mrseq r1, msp
    mrsne r1, psp
    ldr r1, [r1, #24]                  @ the stacked return address
    ldrb r0, [r1, #-2]                 @ the SVC's number
    adds r0, #0x100
    push {r4, lr}
    mov r4, lr
    bl record
    mov r0, r4
    bl record
    pop {r4, pc}

    enter pendsv_handler
    pop {r4, pc}

    enter systick_handler
    pop {r4, pc}

    enter irq0
    ldr r1, =0xE000E200
    movs r0, #2
    str r0, [r1]                       @ IRQ1 preempts here
    movs r0, #4
    str r0, [r1]                       @ IRQ2 waits for IRQ0's return
    mrs r0, ipsr
    bl record
    pop {r4, pc}

    enter irq1
    pop {r4, pc}

    enter irq2
    pop {r4, pc}

    enter irq3
    pop {r4, pc}
    .ltorg
