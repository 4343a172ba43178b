@ The LC display services of the Cairn board: clear both displays, set the
@ dots (1, 1), (128, 64) and (10, 9), clear (10, 9) again, then park.
    .syntax unified
    .thumb

    .section .vectors, "aw"
    .word 0x2001C000
    .word _start

    .section .start, "ax"
    .global _start
    .thumb_func
_start:
    svc #0xF0               @ no effect
    svc #0xF1               @ clear the displays
    movs r0, #1
    movs r1, #1
    svc #0xF2
    movs r0, #128
    movs r1, #64
    svc #0xF2
    movs r0, #10
    movs r1, #9
    svc #0xF2
    svc #0xF3
done:
    b done
