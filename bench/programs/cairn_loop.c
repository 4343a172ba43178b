/* Benchmark loop for the Cairn board: a pseudo-random fill of a 1 KiB table,
   a checksum pass with a data-dependent branch, a store of the sum, and
   again; integer work only, it never parks.
   Built with: arm-none-eabi-gcc -mcpu=cortex-m4 -mthumb -mfpu=fpv4-sp-d16
   -mfloat-abi=hard -O2 -nostdlib -T cairn_loop.ld cairn_loop.c,
   then arm-none-eabi-objcopy -O srec to cairn_loop.S19. */
#include <stdint.h>

static uint32_t table[256];

__attribute__((section(".start"), naked, noreturn)) void start(void)
{
    __asm__ volatile("ldr sp, =0x2001C000\n\tb main");
}

int main(void)
{
    uint32_t seed = 1;
    for (;;) {
        for (uint32_t i = 0; i < 256; ++i) {
            seed = seed * 1103515245u + 12345u;
            table[i] ^= seed >> 3;
        }
        uint32_t sum = 0;
        for (uint32_t i = 0; i < 256; ++i)
            sum += (table[i] & 0x100) ? table[i] >> 1 : i;
        table[sum & 255] = sum;
    }
}
