// STM32F4 GPIO port (see stm32_gpio.h).
#include "stm32_gpio.h"

namespace {

// The part of a register an access of the width at the offset selects,
// moved down to bit 0 (little-endian lanes).
uint32_t laneRead(uint32_t reg, int32_t width, uint32_t offset)
{
    // For a register of 0x11223344, a halfword at offset 2 gives 0x1122 and a byte at offset 2
    // gives 0x22. Any width other than 4 or 2 is treated as a byte.
    if (width == 4)
        return reg;
    if (width == 2)
        return (offset & 2) ? reg >> 16 : reg & 0xFFFF;
    return (reg >> (8 * (offset & 3))) & 0xFF;
}

// Replaces only the addressed lane and keeps the other bytes: 0xAB written as a byte at offset 1
// turns 0x11223344 into 0x1122AB44.
void laneWrite(uint32_t* reg, uint32_t value, int32_t width, uint32_t offset)
{
    if (width == 4) {
        *reg = value;
    } else if (width == 2) {
        const uint32_t shift = (offset & 2) ? 16 : 0;
        *reg = (*reg & ~(0xFFFFu << shift)) | (value & 0xFFFF) << shift;
    } else {
        const uint32_t shift = 8 * (offset & 3);
        *reg = (*reg & ~(0xFFu << shift)) | (value & 0xFF) << shift;
    }
}

// The lane helpers depend on this check, since they ignore the offset's low bits: a halfword at
// offset 1 would silently act on offset 0. Bytes fit at any offset.
bool misaligned(int32_t width, uint32_t offset) { return (width == 2 && (offset & 1)) || (width == 4 && (offset & 3)); }

// Gathers the even bits of a word (one per pin of MODER) into bits 15-0.
uint32_t evenBits(uint32_t x)
{
    // Each step closes the gaps between groups of bits and masks off the stray copies. Pins 2 and
    // 3 arrive as 0x50, become 0x30, then 0x0C, which the last two steps leave alone.
    x &= 0x55555555u;
    x = (x | (x >> 1)) & 0x33333333u;
    x = (x | (x >> 2)) & 0x0F0F0F0Fu;
    x = (x | (x >> 4)) & 0x00FF00FFu;
    return (x | (x >> 8)) & 0x0000FFFFu;
}

} // namespace

// Pins whose two MODER bits are 00 (inputs) or 01 (outputs).
uint32_t gpioInputMask(const Stm32Gpio* gpio) { return evenBits(~gpio->moder & ~(gpio->moder >> 1)); }
// Shifting by one puts each pin's high mode bit over its low one, so the even positions carry the
// answer. MODER 0x9 has pin 0 at 01 and pin 1 at 10: the output mask is 0x0001 and the input mask
// 0xFFFC, with pin 1 in neither.
uint32_t gpioOutputMask(const Stm32Gpio* gpio) { return evenBits(gpio->moder & ~(gpio->moder >> 1)); }

int32_t writeGPIO(uint32_t value, int32_t width, uint32_t offset, Stm32Gpio* gpio)
{
    // Comes before any store so that a refused access changes nothing; it also ensures an accepted
    // one stays within a single register.
    if (misaligned(width, offset))
        return 1;
    // The tests run in ascending order and each upper bound relies on the ones before it. BSRR
    // writes narrower than a word act only on the half they address: byte 0x80 at 0x19 sets ODR
    // bit 15, and the same byte at 0x1B clears it.
    if (offset <= 0x03)
        laneWrite(&gpio->moder, value, width, offset);
    else if (offset <= 0x07)
        laneWrite(&gpio->otyper, value, width, offset);
    else if (offset <= 0x0B)
        laneWrite(&gpio->ospeedr, value, width, offset);
    else if (offset <= 0x0F)
        laneWrite(&gpio->pupdr, value, width, offset);
    else if (offset == 0x14 || offset == 0x15)
        laneWrite(&gpio->odr, value, width, offset);
    else if (offset == 0x18 && width == 4) {
        // BSRR word: set bits 15-0, reset bits 31-16; setting wins.
        gpio->odr = (gpio->odr & ~(value >> 16)) | (value & 0xFFFF);
    } else if (offset == 0x18)
        gpio->odr |= width == 2 ? (value & 0xFFFF) : (value & 0xFF);
    else if (offset == 0x19 && width == 1)
        gpio->odr |= (value & 0xFF) << 8;
    else if (offset == 0x1A)
        gpio->odr &= ~(width == 2 ? (value & 0xFFFF) : (value & 0xFF));
    else if (offset == 0x1B && width == 1)
        gpio->odr &= ~((value & 0xFF) << 8);
    else if (offset >= 0x1C && offset <= 0x1F)
        laneWrite(&gpio->lckr, value, width, offset);
    else if (offset >= 0x20 && offset <= 0x23)
        laneWrite(&gpio->afrl, value, width, offset);
    else if (offset == 0x24)
        laneWrite(&gpio->afrh, value, width, offset);
    // IDR (0x10-0x13), 0x16, 0x17, 0x25 and above: ignored.
    return 0;
}

int32_t readGPIO(uint32_t* result, int32_t width, uint32_t offset, Stm32Gpio* gpio)
{
    if (misaligned(width, offset))
        return 1;
    // Masked again at read time because MODER may have changed since the input arrived: a pin no
    // longer set as input reads 0 although idr may still hold its bit.
    const uint32_t inputs = gpio->idr & gpioInputMask(gpio);
    if (offset <= 0x03)
        *result = laneRead(gpio->moder, width, offset);
    else if (offset <= 0x07)
        *result = laneRead(gpio->otyper, width, offset);
    else if (offset <= 0x0B)
        *result = laneRead(gpio->ospeedr, width, offset);
    else if (offset <= 0x0F)
        *result = laneRead(gpio->pupdr, width, offset);
    else if (offset == 0x10)
        *result = width == 1 ? (inputs & 0xFF) : (inputs & 0xFFFF);
    else if (offset == 0x11)
        *result = (inputs >> 8) & 0xFF;
    else if (offset == 0x14 || offset == 0x15)
        *result = laneRead(gpio->odr, width, offset);
    else if (offset >= 0x1C && offset <= 0x1F)
        *result = laneRead(gpio->lckr, width, offset);
    else if (offset >= 0x20 && offset <= 0x23)
        *result = laneRead(gpio->afrl, width, offset);
    else if (offset >= 0x24 && offset <= 0x27)
        *result = laneRead(gpio->afrh, width, offset);
    // 0x12, 0x13, 0x16-0x1B and above 0x27 read 0.
    return 0;
}

void inputGPIO(uint32_t value, int32_t lane, Stm32Gpio* gpio)
{
    if (lane == 3) {
        // Has to run before lanes 0 to 2 change idr in the same instruction, or the snapshot holds
        // the new level and the edge is lost.
        gpio->idr_previous = gpio->idr;
        return;
    }
    const uint32_t inputs = gpioInputMask(gpio);
    switch (lane) {
    case 0: gpio->idr = value & inputs; break;
    // Each narrow lane keeps the other byte. In lane 1, value 0xA5 with inputs 0xF000 stores 0xA0
    // as the high byte, and the low byte stays.
    case 1: gpio->idr = (gpio->idr & 0x00FF) | ((value << 8) & inputs & 0xFF00); break;
    case 2: gpio->idr = (gpio->idr & 0xFF00) | (value & inputs & 0xFF); break;
    default: break;
    }
}

int32_t outputGPIO(uint32_t* result, int32_t lane, Stm32Gpio* gpio)
{
    // Pins that are not outputs are delivered as 0, whatever ODR holds for them.
    const uint32_t out = gpio->odr & gpioOutputMask(gpio);
    switch (lane) {
    case 0: *result = out & 0xFFFF; break;
    case 1: *result = (out >> 8) & 0xFF; break;
    default: *result = out & 0xFF; break;
    }
    return 1;
}

void resetGPIO(Stm32Gpio* gpio)
{
    // Clearing the whole struct would wipe the snapshot too; carrying it over lets edge detection
    // still compare with the level from before the reset.
    const uint32_t previous = gpio->idr_previous;
    *gpio = Stm32Gpio{};
    gpio->idr_previous = previous;
}
