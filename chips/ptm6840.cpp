// MC6840 PTM model.
#include "ptm6840.h"

namespace {

uint8_t& controlOf(Ptm6840* ptm, int timer)
{
    return timer == 0 ? ptm->cr1 : (timer == 1 ? ptm->cr2 : ptm->cr3);
}

// A flag clears when its timer's counter is read back after the status, high
// byte first; the composite bit goes with the last timer flag.
void clearFlag(Ptm6840* ptm, int timer)
{
    ptm->status = static_cast<uint8_t>(ptm->status & ~(1u << timer));
    // Bit 7 must outlive the first of two flags: 0x83 with timer 0 cleared becomes 0x82, and
    // clearing timer 1 then gives 0x80, which drops to 0.
    if (!(ptm->status & 0x07))
        ptm->status &= 0x7F;
}

} // namespace

void writePtm6840(uint8_t value, uint32_t reg, Ptm6840* ptm)
{
    switch (reg) {
    case 0:
        // cr2 is 0 after a reset, so a program has to set its bit 0 through register 1 before it
        // can reach cr1; until then register 0 writes land in cr3.
        if (ptm->cr2 & 1) {
            ptm->cr1 = value;
            // Entering internal reset drops all flags at once, while counters and latches keep
            // their values.
            if (value & 1)
                ptm->status = 0;
        } else {
            ptm->cr3 = value;
        }
        break;
    case 1:
        ptm->cr2 = value;
        break;
    case 2: case 3: case 4: case 5:
        // Timers 1 and 2 load counter and latch together.
        ptm->counter[reg - 2] = value;
        ptm->latch[reg - 2] = value;
        break;
    case 6: case 7:
        // Timer 3 takes its latch at the next underflow.
        ptm->latch[reg - 2] = value;
        break;
    default:
        break;
    }
}

void readPtm6840(uint8_t* value, uint32_t reg, Ptm6840* ptm)
{
    switch (reg) {
    case 1:
        *value = ptm->status;
        // One status read arms each timer whose flag is newly set; a timer already at step 1 or 0
        // is not moved.
        for (uint8_t& step : ptm->clear_step)
            if (step == 3)
                step = 2;
        break;
    case 2: case 4: case 6: {
        // Registers 2, 4 and 6 give timers 0, 1 and 2.
        const int timer = static_cast<int>(reg / 2 - 1);
        *value = ptm->counter[reg - 2];
        if (ptm->clear_step[timer] == 2)
            ptm->clear_step[timer] = 1;
        break;
    }
    case 3: case 5: case 7: {
        const int timer = static_cast<int>(reg / 2 - 1);
        *value = ptm->counter[reg - 2];
        // A low byte read without the status and high byte reads before it returns the count but
        // leaves the flag set.
        if (ptm->clear_step[timer] == 1) {
            ptm->clear_step[timer] = 0;
            clearFlag(ptm, timer);
        }
        break;
    }
    default:
        break;
    }
}

void bumpPtm6840(Ptm6840* ptm, uint32_t count)
{
    if (ptm->cr1 & 1)
        return;
    for (int timer = 0; timer < 3; ++timer) {
        const uint8_t control = controlOf(ptm, timer);
        // Control 0x50 passes, as 0x50 & 0x3C is 0x10; 0x54 gives 0x14 and that timer stands
        // still.
        if ((control & 0x3C) != 0x10) // only continuous 16-bit mode counts
            continue;
        uint8_t* counter = &ptm->counter[2 * timer];
        // The signed 64-bit type lets the result go below zero although count is unsigned.
        // Reaching 0 is not yet an underflow: with single counts, a latch of 3 runs 3, 2, 1, 0 and
        // reloads on the fourth count. Any excess of a larger count is dropped at the reload.
        const int64_t left = static_cast<int64_t>(counter[0] << 8 | counter[1]) - count;
        if (left < 0) {
            counter[0] = ptm->latch[2 * timer];
            counter[1] = ptm->latch[2 * timer + 1];
            if (control & 0x40) {
                ptm->status = static_cast<uint8_t>(ptm->status | (1u << timer) | 0x80);
                // A new underflow restarts the clearing sequence, so a half-finished one cannot
                // clear the newer event.
                ptm->clear_step[timer] = 3;
            }
        } else {
            counter[0] = static_cast<uint8_t>(left >> 8);
            counter[1] = static_cast<uint8_t>(left);
        }
    }
}

void resetPtm6840(Ptm6840* ptm)
{
    // The timers stay held until the program clears this bit, for which it must first select cr1
    // through cr2.
    ptm->cr1 = 0x01;
    ptm->cr2 = 0;
    ptm->cr3 = 0;
    for (uint8_t& byte : ptm->latch)
        byte = 0xFF;
    for (uint8_t& byte : ptm->counter)
        byte = 0xFF;
    ptm->status = 0;
    for (uint8_t& step : ptm->clear_step)
        step = 0;
}

void inputPtm6840() {}

int32_t outputPtm6840() { return 0; }

int32_t isPtm6840irq(Ptm6840*) { return 0; }
