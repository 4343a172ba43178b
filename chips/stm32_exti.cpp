// STM32F4 SYSCFG and EXTI (see stm32_exti.h).
#include "stm32_exti.h"

int32_t writeSYSCFG(uint32_t value, uint32_t offset, int32_t width, Stm32Syscfg* syscfg)
{
    if (width == 1)
        return 1;
    // Offsets without a register are accepted and dropped: the result is still 0.
    switch (offset) {
    case 0x00: syscfg->memrmp = value; break;
    case 0x04: syscfg->pmc = value; break;
    case 0x08: syscfg->exticr[0] = value; break;
    case 0x0C: syscfg->exticr[1] = value; break;
    case 0x10: syscfg->exticr[2] = value; break;
    case 0x14: syscfg->exticr[3] = value; break;
    case 0x20: syscfg->cmpcr = value; break;
    default: break;
    }
    return 0;
}

int32_t readSYSCFG(uint32_t* result, uint32_t offset, int32_t width, Stm32Syscfg* syscfg)
{
    if (width == 1)
        return 1;
    // An offset without a register leaves *result as it was and still reports 0, so the caller
    // needs a preset value.
    switch (offset) {
    case 0x00: *result = syscfg->memrmp; break;
    case 0x04: *result = syscfg->pmc; break;
    case 0x08: *result = syscfg->exticr[0]; break;
    case 0x0C: *result = syscfg->exticr[1]; break;
    case 0x10: *result = syscfg->exticr[2]; break;
    case 0x14: *result = syscfg->exticr[3]; break;
    case 0x20: *result = syscfg->cmpcr; break;
    default: break;
    }
    return 0;
}

void resetSYSCFG(Stm32Syscfg* syscfg) { *syscfg = Stm32Syscfg{}; }

int32_t writeEXTI(uint32_t value, uint32_t offset, int32_t width, Stm32Exti* exti)
{
    if (width == 1)
        return 1;
    switch (offset) {
    case 0x00: exti->imr = value; break;
    case 0x04: exti->emr = value; break;
    case 0x08: exti->rtsr = value; break;
    case 0x0C: exti->ftsr = value; break;
    case 0x10: exti->swier = value; break;
    // Writing a 1 clears that pending bit and a 0 leaves it: pr 0x05 written with 0x01 becomes
    // 0x04.
    case 0x14: exti->pr &= ~value; break;
    default: break;
    }
    return 0;
}

int32_t readEXTI(uint32_t* result, uint32_t offset, int32_t width, Stm32Exti* exti)
{
    if (width == 1)
        return 1;
    switch (offset) {
    case 0x00: *result = exti->imr; break;
    case 0x04: *result = exti->emr; break;
    case 0x08: *result = exti->rtsr; break;
    case 0x0C: *result = exti->ftsr; break;
    case 0x10: *result = exti->swier; break;
    case 0x14: *result = exti->pr; break;
    default: break;
    }
    return 0;
}

// With rtsr and ftsr at 0 no edge sets a pending bit until the program selects one.
void resetEXTI(Stm32Exti* exti) { *exti = Stm32Exti{}; }

int32_t checktrigger(Stm32Exti* exti, uint32_t* previous, uint32_t current, int32_t line, int32_t interruptEnabled)
{
    // line must be 0 to 31, or the shift is undefined.
    const uint32_t bit = 1u << line;
    // A level that has not changed gives 0 even while the PR bit is still set.
    if ((*previous & bit) == (current & bit))
        return 0;
    // The two levels are known to differ here, so a previous 1 means falling and a previous 0
    // rising.
    const bool falling = *previous & bit;
    if ((falling && (exti->ftsr & bit)) || (!falling && (exti->rtsr & bit)))
        exti->pr |= bit;
    if (!(exti->pr & bit) || !interruptEnabled)
        return 0;
    *previous = (*previous & ~bit) | (current & bit);
    return 1;
}
