| Benchmark loop for the Skerry and Brae boards: walks a 4 KiB buffer,
| incrementing each byte (load with post-increment, add, store with
| displacement, compare, branch), 1000 times over; then parks at "done".
| Five instructions per byte. Built with:
|   m68k-linux-gnu-as -m68000 -o m68k_loop.o m68k_loop.s
|   m68k-linux-gnu-ld -Ttext=0x4000 -e start -o m68k_loop.elf m68k_loop.o
|   m68k-linux-gnu-objcopy -O srec m68k_loop.elf m68k_loop.s19
        .text
        .globl  start
start:  move.l  #1000,%d7
outer:  lea     0x8000,%a0
loop:   move.b  (%a0)+,%d0
        addq.b  #1,%d0
        move.b  %d0,-1(%a0)
        cmpa.l  #0x9000,%a0
        bne.s   loop
        subq.l  #1,%d7
        bne.s   outer
done:   bra.s   done
