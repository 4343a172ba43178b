/*
 * Buttons and the clock set bits 0 to 2 unless clear holds them. Bit 3 rises only in tick, so a
 * button press becomes a request at the next tick, while output drops the request at once when no
 * flip-flop remains set.
 */
#include "flipflop_model.h"

bool FlipFlopModel::output(uint8_t value)
{
    if (value == clear)
        return false;
    clear = value;
    for (int i = 0; i < 3; ++i)
        if (clear & (0x10 << i))
            flipflops &= static_cast<uint8_t>(~(1u << i));
    if (!(flipflops & 7))
        flipflops &= static_cast<uint8_t>(~0x08u);
    return true;
}

bool FlipFlopModel::tick()
{
    bool fired = false;
    if (clockEnabled) {
        ++ticks;
        // The slow rate fires on the tenth enabled tick, the fast rate on every one.
        if (fastClock || ticks >= 10) {
            ticks = 0;
            if (!(clear & 0x40)) {
                flipflops |= 0x04;
                fired = true;
            }
        }
    }
    if (flipflops & 7)
        flipflops |= 0x08;
    else
        flipflops &= static_cast<uint8_t>(~0x08u);
    return fired;
}

void FlipFlopModel::controls(bool set1, bool set2, bool reset, bool clockSwitch, bool rateSwitch)
{
    if (set1 && !(clear & 0x10))
        flipflops |= 0x01;
    if (set2 && !(clear & 0x20))
        flipflops |= 0x02;
    // Handled after the set buttons, so reset wins over them.
    if (reset) {
        flipflops = 0;
        clear = 0;
    }
    clockEnabled = clockSwitch;
    fastClock = !rateSwitch;
}
