/*
 * Keeps the event flags in bits 0-2 of status and derives the request from them; input recomputes
 * bit 3 because repaint and tick leave it alone.
 */
#include "stork_model.h"

void StorkModel::output(uint8_t value)
{
    if (value & 0x10)
        status &= static_cast<uint8_t>(~0x01);
    if (value & 0x20)
        status &= static_cast<uint8_t>(~0x02);
    if (value & 0x40)
        status &= static_cast<uint8_t>(~0x04);
    const bool any = status & 0x07;
    irqLine = any ? 1 : 0;
    status = static_cast<uint8_t>(any ? status | 0x08 : status & ~0x08);
}

uint8_t StorkModel::input()
{
    status = static_cast<uint8_t>((status & 0x07) ? status | 0x08 : status & ~0x08);
    return status;
}

void StorkModel::repaint(bool event1, bool event2)
{
    if (event1)
        status |= 0x01;
    if (event2)
        status |= 0x02;
    irqLine = (status & 0x03) ? 1 : 0;
}

bool StorkModel::tick()
{
    if (!triggerOn)
        return false;
    // Unless triggerEveryTick is set, counts 1 to 9 return false and the tenth fires, so the
    // period is 100 ms.
    ++ticks;
    if (!triggerEveryTick && ticks <= 9)
        return false;
    status |= 0x04;
    ticks = 0;
    return true;
}
