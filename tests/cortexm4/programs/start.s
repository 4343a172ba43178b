@ Start of the C programs: main's return value lands in r0 and the run ends
@ on the breakpoint at 0x20000004.
    .syntax unified
    .thumb
    .section .start, "ax"
    .global _start
_start:
    bl main
done:
    bkpt #0
    b done
