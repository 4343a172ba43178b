/* The benchmark loop in the Cairn's RAM from 0x20000000. */
ENTRY(start)
SECTIONS
{
    .text 0x20000000 : { KEEP(*(.start)) *(.text*) *(.rodata*) }
    .data : { *(.data*) }
    .bss : { *(.bss*) *(COMMON) }
}
