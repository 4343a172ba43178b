// STM32F4 basic and general-purpose timers (see stm32_timer.h).
#include "stm32_timer.h"

namespace {

// The kind tests mask a one-bit identity: TIM6 is 0x20 and TIM7 0x40, so the mask here is 0x60.
// For a kind that matches neither this nor isGeneral, writes and counting do nothing.
bool isBasic(const Stm32Timer* t) { return t->kind & (timerKind(6) | timerKind(7)); }
bool isGeneral(const Stm32Timer* t) { return t->kind & (timerKind(2) | timerKind(3) | timerKind(4) | timerKind(5)); }
bool isNarrow(const Stm32Timer* t) { return t->kind & (timerKind(3) | timerKind(4)); }

// The capture/compare selection of channel 1-4: 0 output compare.
uint32_t channelSelection(const Stm32Timer* t, int channel)
{
    const uint32_t ccmr = channel <= 2 ? t->ccmr1 : t->ccmr2;
    // Each CCMR holds two channels, eight bits apart: channels 1 and 3 shift by 0, channels 2 and
    // 4 by 8, as (4 - 1) % 2 * 8 = 8.
    return (ccmr >> ((channel - 1) % 2 * 8)) & 3;
}

bool channelEnabled(const Stm32Timer* t, int channel) { return t->ccer & (1u << (4 * (channel - 1))); }

void setChannelFlag(Stm32Timer* t, int channel)
{
    const uint32_t flag = 1u << channel;
    // Tested before the flag is set: a flag still standing from an earlier event marks the
    // overcapture, for channel 2 bit 10 beside flag bit 2.
    if (t->sr & flag)
        t->sr |= 1u << (8 + channel); // overcapture
    t->sr |= flag;
}

// The update event of counting: UIF (when enabled) and one-pulse stop.
void updateEvent(Stm32Timer* t)
{
    // UDIS holds back both the flag and the one-pulse stop; the caller still restarts the counter.
    if (t->cr1 & timerCr1UDIS)
        return;
    if (t->dier & timerDierUIE)
        t->sr |= timerSrUIF;
    if (t->cr1 & timerCr1OPM)
        t->cr1 &= ~timerCr1CEN;
}

// The prescaler counter after an overflow that is not an update event.
void prescaleUp(Stm32Timer* t, uint32_t units)
{
    // A step that would pass PSC advances by one instead, because the callers test for equality
    // with PSC and must not jump over it. With PSC 15 and units 10 the count goes 0, 10, 11, 12
    // and on to 15, and the next overflow is the update event.
    const uint64_t sum = static_cast<uint64_t>(t->prescale_count) + units;
    t->prescale_count = sum > t->psc ? t->prescale_count + 1 : static_cast<uint32_t>(sum);
}

void prescaleDown(Stm32Timer* t, uint32_t units)
{
    // Mirrors prescaleUp towards 0: from 15 with units 10 it goes 5, 4, 3, 2, 1, 0. The count must
    // not be 0 on entry, or the subtraction would wrap; bumpGeneral tests that first.
    t->prescale_count = units > t->prescale_count ? t->prescale_count - 1 : t->prescale_count - units;
}

void bumpBasic(Stm32Timer* t, uint32_t units)
{
    // Reaching ARR already counts as overflow, and the excess is dropped: with ARR 100, 90 plus 10
    // restarts at 0. The 64-bit sum keeps a large count from wrapping below ARR.
    if (static_cast<uint64_t>(t->cnt) + units < t->arr) {
        t->cnt += units;
    } else if (t->prescale_count == t->psc) {
        if (!(t->cr1 & timerCr1UDIS)) {
            if (t->dier & timerDierUIE)
                t->sr = timerSrUIF;
            if (t->cr1 & timerCr1OPM)
                t->cr1 &= ~timerCr1CEN;
        }
        t->cnt = 0;
        t->prescale_count = 0;
    } else {
        t->cnt = 0;
        prescaleUp(t, units);
    }
}

void bumpGeneral(Stm32Timer* t, uint32_t units)
{
    // Kept because the compare loop at the end needs the value from before the step to bound its
    // range.
    const uint32_t old = t->cnt;
    uint32_t low, high;
    if (!(t->cr1 & timerCr1DIR)) {
        if (static_cast<uint64_t>(t->cnt) + units < t->arr) {
            t->cnt += units;
            low = old;
            high = t->cnt;
        } else if (t->prescale_count == t->psc) {
            updateEvent(t);
            t->cnt = 0;
            t->prescale_count = 0;
            t->psc = t->psc_preload;
            t->arr = t->arr_preload;
            low = old ? old : 0;
            high = old ? t->arr : 0;
        } else {
            t->cnt = 0;
            prescaleUp(t, units);
            low = high = old;
        }
    } else {
        // Counting down may land on 0 without an underflow; only going below it reloads ARR. With
        // ARR 100, count 5 and units 10 the result is 100, not 95.
        if (units <= t->cnt) {
            t->cnt -= units;
            low = t->cnt;
            high = old;
        } else {
            // Downwards the prescaler counter runs from PSC to 0, so 0 is what turns this
            // underflow into an update event.
            if (t->prescale_count == 0) {
                updateEvent(t);
                t->cnt = t->arr;
                t->prescale_count = t->psc;
            } else {
                t->cnt = t->arr;
                prescaleDown(t, units);
            }
            if (old < t->arr) {
                low = 0;
                high = old;
            } else {
                low = t->arr;
                high = old;
            }
        }
    }
    // Both ends of the range match: a step up from 20 to 30 flags a channel whose CCR is 20, 25 or
    // 30, provided it is enabled in CCER, has its DIER bit set and is in output compare.
    for (int channel = 1; channel <= 4; ++channel) {
        if (channelEnabled(t, channel) && (t->dier & (1u << channel)) && channelSelection(t, channel) == 0 &&
            low <= t->ccr[channel - 1] && t->ccr[channel - 1] <= high)
            setChannelFlag(t, channel);
    }
}

} // namespace

void writeTIMER_ARM(uint32_t value, int32_t width, uint32_t offset, Stm32Timer* timer)
{
    if (width == 1 || (offset & 1))
        return;
    if (width == 2)
        value &= 0xFFFF;
    offset &= ~3u;
    if (offset > 0x50)
        return;
    if (isBasic(timer)) {
        switch (offset) {
        case 0x00: timer->cr1 = value & 0x8F; break;
        case 0x04: timer->cr2 = value & 0x70; break;
        case 0x0C: timer->dier = value & 0x101; break;
        case 0x10:
            if (value == 0)
                timer->sr = 0;
            break;
        case 0x14:
            if (value & 1) {
                timer->cnt = 0;
                timer->prescale_count = 0;
                timer->sr = timerSrUIF;
            }
            break;
        case 0x24: timer->cnt = value & 0xFFFF; break;
        // Filling the prescaler counter along with PSC makes the very next overflow an update
        // event; later ones need a full count from 0.
        case 0x28: timer->psc = timer->prescale_count = value & 0xFFFF; break;
        case 0x2C: timer->arr_preload = timer->arr = value & 0xFFFF; break;
        default: break;
        }
        return;
    }
    if (!isGeneral(timer))
        return;
    // Counter-sized registers: 16 bits on TIM3/TIM4; only word writes on TIM2/TIM5.
    auto counterValue = [&](uint32_t* reg) {
        if (isNarrow(timer))
            *reg = value & 0xFFFF;
        else if (width == 4)
            *reg = value;
    };
    switch (offset) {
    case 0x00: timer->cr1 = value; break;
    case 0x04: timer->cr2 = value; break;
    case 0x08: timer->smcr = value; break;
    case 0x0C: timer->dier = value & 0x5F5F; break;
    // Writing 0 clears a flag and writing 1 keeps it, so 0xFFFFFFFE drops UIF alone and no write
    // can set a flag.
    case 0x10: timer->sr &= value & 0x1E5F; break;
    case 0x14:
        // The counter restarts at the end it runs from. UIF is raised here whatever UIE and UDIS
        // say, unlike in updateEvent.
        if (value & 1) {
            timer->cnt = (timer->cr1 & timerCr1DIR) ? timer->arr : 0;
            timer->prescale_count = 0;
            timer->sr |= timerSrUIF;
        }
        if (value & 0x40)
            timer->sr |= timerSrTIF;
        for (int channel = 1; channel <= 4; ++channel) {
            if (!(value & (1u << channel)))
                continue;
            // Only an enabled input channel captures, but the flag is raised either way. The
            // restart above comes first, so value 3 while counting up stores 0 in CCR1.
            if (channelEnabled(timer, channel) && channelSelection(timer, channel) != 0)
                timer->ccr[channel - 1] = timer->cnt;
            setChannelFlag(timer, channel);
        }
        break;
    case 0x18: timer->ccmr1 = value; break;
    case 0x1C: timer->ccmr2 = value; break;
    case 0x20: timer->ccer = value; break;
    case 0x24: counterValue(&timer->cnt); break;
    case 0x28: timer->psc = timer->prescale_count = value & 0xFFFF; break;
    case 0x2C:
        if (isNarrow(timer) || width == 4) {
            counterValue(&timer->arr_preload);
            timer->arr = timer->arr_preload;
        }
        break;
    case 0x30: timer->rcr = value; break;
    case 0x34: counterValue(&timer->ccr[0]); break;
    case 0x38: counterValue(&timer->ccr[1]); break;
    case 0x3C: counterValue(&timer->ccr[2]); break;
    case 0x40: counterValue(&timer->ccr[3]); break;
    case 0x44: timer->bdtr = value; break;
    case 0x48: timer->dcr = value; break;
    case 0x4C: timer->dmar = value; break;
    case 0x50: timer->or_ = value; break;
    default: break;
    }
}

void readTIMER_ARM(uint32_t* result, int32_t width, uint32_t offset, Stm32Timer* timer)
{
    // Narrow reads shift the addressed byte down but are not cut to the width: of 0x1234, offset 1
    // gives 0x12 and offset 0 the whole 0x1234.
    const uint32_t lane = offset & 3;
    offset &= ~3u;
    if (offset > 0x50)
        return;
    // Stays 0 for offsets without a case below, such as EGR at 0x14.
    uint32_t word = 0;
    if (isBasic(timer)) {
        switch (offset) {
        case 0x00: word = timer->cr1; break;
        case 0x04: word = timer->cr2; break;
        case 0x0C: word = timer->dier; break;
        case 0x10: word = timer->sr; break;
        case 0x24: word = timer->cnt; break;
        case 0x28: word = timer->psc; break;
        case 0x2C: word = timer->arr_preload; break;
        default: break;
        }
    } else if (isGeneral(timer)) {
        switch (offset) {
        case 0x00: word = timer->cr1; break;
        case 0x04: word = timer->cr2; break;
        case 0x08: word = timer->smcr; break;
        case 0x0C: word = timer->dier; break;
        case 0x10: word = timer->sr; break;
        case 0x18: word = timer->ccmr1; break;
        case 0x1C: word = timer->ccmr2; break;
        case 0x20: word = timer->ccer; break;
        case 0x24: word = isNarrow(timer) ? timer->cnt & 0xFFFF : timer->cnt; break;
        case 0x28: word = timer->psc; break;
        case 0x2C: word = timer->arr_preload; break;
        case 0x30: word = timer->rcr; break;
        case 0x34: word = timer->ccr[0]; break;
        case 0x38: word = timer->ccr[1]; break;
        case 0x3C: word = timer->ccr[2]; break;
        case 0x40: word = timer->ccr[3]; break;
        case 0x44: word = timer->bdtr; break;
        case 0x48: word = timer->dcr; break;
        case 0x4C: word = timer->dmar; break;
        case 0x50: word = timer->or_; break;
        default: break;
        }
    }
    *result = width == 4 ? word : word >> (8 * lane);
}

void bumpTIMER_ARM(Stm32Timer* timer, uint32_t units)
{
    if (!(timer->cr1 & timerCr1CEN))
        return;
    if (isBasic(timer))
        bumpBasic(timer, units);
    else if (isGeneral(timer))
        bumpGeneral(timer, units);
}

int32_t isTIMER_ARMirq(Stm32Timer* timer)
{
    if (isBasic(timer))
        return timer->sr & timerSrUIF;
    // The request stands until software clears the flags in SR. DIER is not consulted here;
    // counting looks at it before it raises a flag.
    if (isGeneral(timer))
        return (timer->sr & 0x1E5F) ? 1 : 0;
    return 0;
}

void resetTIMER_ARM(Stm32Timer* timer)
{
    // kind has to survive, since without it the timer would no longer be recognised and would
    // ignore its registers.
    const uint32_t kind = timer->kind, rcr = timer->rcr, bdtr = timer->bdtr;
    *timer = Stm32Timer{};
    timer->kind = kind;
    timer->rcr = rcr;
    timer->bdtr = bdtr;
}
