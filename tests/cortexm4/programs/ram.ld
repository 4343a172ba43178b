/* Programs of the core's tests: code and data in the Cairn's RAM from
   0x20000000, results at 0x2001B000, the stack below 0x2001C000 and the
   vector table at 0x2001C000, where the board's restart points VTOR. */
ENTRY(_start)
MEMORY
{
    RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 0x1B000
    RESULTS (rw) : ORIGIN = 0x2001B000, LENGTH = 0x800
    VECTORS (rw) : ORIGIN = 0x2001C000, LENGTH = 0x400
}
SECTIONS
{
    .text : { KEEP(*(.start)) *(.text*) *(.rodata*) } > RAM
    .data : { *(.data*) } > RAM
    .bss (NOLOAD) : { *(.bss*) *(COMMON) } > RAM
    .results (NOLOAD) : { *(.results) } > RESULTS
    .vectors : { KEEP(*(.vectors)) } > VECTORS
}
