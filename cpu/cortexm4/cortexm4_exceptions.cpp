// Exception entry and return (stacking, vectors, EXC_RETURN, tail-chaining),
// priorities and the choice of the exception to take, and the fault reports:
// a fault either halts the run with a message (catch mode) or is vectored to
// the program's handler.
#include "cortexm4.h"
#include "cortexm4_alu.h"
#include "vp_host.h"

#include <cstdio>

using namespace armm4;

namespace {

// Interrupts, PendSV, SysTick and NMI wait as bits in ICSR and the NVIC's pending words until
// armm4TakeException picks one and exception_arm_m4 enters it. Entry moves the number into ICSR's
// active field, pushes a frame and leaves in r14 an EXC_RETURN value, which
// exception_return_arm_m4 decodes to undo the same steps. Both directions rely on the frame layout
// that stacking produces and on the active number, from which executionPriority gets the level a
// request must beat. Faults skip the pending stage: their functions call exception_arm_m4
// directly, and catch_mode makes them report as well or instead.
constexpr int32_t nmiNumber = 2, hardFaultNumber = 3, pendSvNumber = 14, sysTickNumber = 15;
// With 82 interrupts this is 97, so interrupt n is exception n + 16 throughout.
constexpr int32_t firstIrq = 16, lastException = 16 + armNvicInterrupts - 1;
// One above 255, the largest value get_priority returns, so in plain Thread mode even a request at
// 255 would win.
constexpr int32_t noPriority = 256;

// The format must hold one unsigned conversion for pc, and word is appended after it; a null word
// leaves the message ending at the address.
void report(vPlatform* record, const char* format, const char* word, const char* caption)
{
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(armm4State(record)->pc));
    char message[160];
    std::snprintf(message, sizeof message, "%s%s", text, word ? word : "");
    vpCTargetHalt();
    SimMessage(message, caption);
}

// The fault type is the index into both the names and the bit table below, so the two must keep
// the same order.
const char* const usageWords[] = {"NOCP", "UNDEFINSTR", "INVSTATE", "INVPC", "UNALIGNED", "DIVBYZERO"};
// Positions in CFSR: index 5, DIVBYZERO, sets bit 25.
constexpr int usageBits[] = {19, 16, 17, 18, 24, 25};
const char* const busWords[] = {"STKERR", "UNSTKERR", "IBUSERR", "LSPERR", "PRECISERR", "IMPRECISERR"};
constexpr int busBits[] = {12, 11, 8, 13, 9, 10};
const char* const mpuWords[] = {"IACCVIOL", "DACCVIOL", "MSTKERR", "MUNSKERR", "MLSPERR"};

// The current execution priority: the active exception's, lowered by BASEPRI,
// PRIMASK and FAULTMASK; noPriority in Thread mode with none of them.
int32_t executionPriority(vPlatform* record, const ArmM4* c)
{
    // ICSR's active field is the only record of what is running, so entry and return must update
    // it before priorities are compared.
    const int32_t active = static_cast<int32_t>(c->sys->scb.icsr & icsrVectActiveMask);
    int32_t priority = active ? get_priority(record, active) : noPriority;
    // BASEPRI keeps its priority in the upper four bits and only counts when nonzero. With an
    // active priority of 5, BASEPRI 0x30 lowers the result to 3, while 0x70 leaves it at 5.
    if (c->basepri && static_cast<int32_t>(c->basepri >> 4) < priority)
        priority = static_cast<int32_t>(c->basepri >> 4);
    if (c->primask && priority > 0)
        priority = 0;
    // The comparison keeps an active NMI at -2, which FAULTMASK must not raise to -1.
    if (c->faultmask && priority > -1)
        priority = -1;
    return priority;
}

// The most urgent pending exception (PendSV, SysTick, enabled interrupts),
// the lowest number on a tie; 0 when none. Its priority in *priority.
int32_t mostUrgentPending(vPlatform* record, const ArmM4* c, int32_t* priority)
{
    const ArmScb& scb = c->sys->scb;
    const ArmNvic& nvic = c->sys->nvic;
    // The start value of 257 loses to every real priority, so the first candidate is taken
    // whatever its level.
    int32_t best = 0, bestPriority = noPriority + 1;
    if (scb.icsr & icsrPendSvSet) {
        best = pendSvNumber;
        bestPriority = get_priority(record, pendSvNumber);
    }
    if (scb.icsr & icsrPendStSet) {
        const int32_t p = get_priority(record, sysTickNumber);
        // The strict comparison settles ties: candidates are visited in rising exception number,
        // so an equal priority never replaces an earlier, lower number.
        if (p < bestPriority) {
            best = sysTickNumber;
            bestPriority = p;
        }
    }
    for (int word = 0; word < 3; ++word) {
        // An interrupt that is still active is left out even if it was pended again; it can be
        // chosen once its active bit is cleared on return.
        uint32_t ready = nvic.ispr[word] & nvic.iser[word] & ~nvic.iabr[word];
        while (ready) {
            const int bit = __builtin_ctz(ready);
            // Drops the lowest set bit, the one just read by ctz, so the loop ends after one pass
            // per ready interrupt.
            ready &= ready - 1;
            const int irq = word * 32 + bit;
            if (irq >= armNvicInterrupts)
                break;
            const int32_t p = nvic.ip[irq] >> 4;
            if (p < bestPriority) {
                // Bit 3 of word 1 is interrupt 35 and therefore exception 51.
                best = irq + firstIrq;
                bestPriority = p;
            }
        }
    }
    *priority = bestPriority;
    return best;
}

// A cheap first filter that ignores enable bits, active bits and priorities. True means only that
// a full search is worthwhile, not that something can be taken.
inline bool anythingPending(const ArmM4* c)
{
    const ArmNvic& nvic = c->sys->nvic;
    return (c->sys->scb.icsr & (icsrNmiPendSet | icsrPendSvSet | icsrPendStSet)) ||
           (nvic.ispr[0] | nvic.ispr[1] | nvic.ispr[2]);
}

// ICSR's VECTPENDING and ISRPENDING after the active exception changed.
void updatePendingFields(vPlatform* record, ArmM4* c)
{
    // Both fields are cleared first so that the early return leaves them at zero. VECTACTIVE is
    // not touched here, and callers set it beforehand.
    ArmScb& scb = c->sys->scb;
    scb.icsr &= ~(icsrVectPendingMask | icsrIsrPending);
    if (!anythingPending(c))
        return;
    scb.icsr |= icsrIsrPending;
    int32_t priority;
    const int32_t number = mostUrgentPending(record, c, &priority);
    scb.icsr |= (static_cast<uint32_t>(number) << icsrVectPendingShift) & icsrVectPendingMask;
}

// Pushes a frame on the stack the interrupted code uses.
void stacking(vPlatform* record, ArmM4* c, bool psp, bool withFp)
{
    // Bit 9 of the stacked xPSR tells the return code whether a padding word was pushed, so it
    // starts clear and is set only along with the padding.
    uint32_t xpsr = c->xpsr & ~(1u << 9);
    const uint32_t sp = psp ? pspOf(c) : c->r[13];
    // A stack pointer such as 0x20000FFC is a multiple of 4 but not of 8; one padding word puts
    // the frame on an 8-byte boundary.
    if ((c->sys->scb.ccr & ccrStkAlign) && (sp & 4)) {
        armm4Push(record, c, psp, 0);
        xpsr |= 1u << 9;
    }
    // The floating-point part goes first and so ends up above the basic frame, with s0 next to
    // xPSR. This keeps xPSR 28 bytes above the final stack pointer in both frame kinds, as
    // exception_return_arm_m4 expects.
    if (withFp) {
        armm4Push(record, c, psp, 0); // reserved
        armm4Push(record, c, psp, c->fpscr);
        for (int i = 15; i >= 0; --i)
            armm4Push(record, c, psp, c->s[i]);
    }
    armm4Push(record, c, psp, xpsr);
    // npc is the address execution resumes at. A fault that should return to the faulting
    // instruction must therefore set npc back to pc before entry.
    armm4Push(record, c, psp, c->npc);
    armm4Push(record, c, psp, c->r[14]);
    armm4Push(record, c, psp, c->r[12]);
    for (int i = 3; i >= 0; --i)
        armm4Push(record, c, psp, c->r[i]);
}

} // namespace

// A lower value is more urgent. Configurable priorities are the upper four bits of their register
// byte, giving 0 to 15: SHPR3 of 0xF0500000 means 15 for SysTick and 5 for PendSV. NMI and
// HardFault are fixed below zero, and numbers without a priority give 255.
int32_t get_priority(vPlatform* record, int32_t number)
{
    const ArmM4* c = armm4State(record);
    const ArmScb& scb = c->sys->scb;
    switch (number) {
    case 0: return c->basepri ? static_cast<int32_t>(c->basepri >> 4) : 255;
    case 2: return -2;
    case 3: return -1;
    case 4: return (scb.shpr1 >> 4) & 15;
    case 5: return (scb.shpr1 >> 12) & 15;
    case 6: return (scb.shpr1 >> 20) & 15;
    case 11: return (scb.shpr2 >> 28) & 15;
    case 12: return (scb.shpr3 >> 4) & 15;
    case 14: return (scb.shpr3 >> 20) & 15;
    case 15: return (scb.shpr3 >> 28) & 15;
    default:
        if (number >= firstIrq && number <= lastException)
            return c->sys->nvic.ip[number - firstIrq] >> 4;
        return 255;
    }
}

// Only looks and changes no state, so it can be called to ask whether an entry is due. NMI is held
// off by nothing except an NMI already active.
int32_t armm4PendingException(vPlatform* record)
{
    ArmM4* c = armm4State(record);
    if (!anythingPending(c))
        return 0;
    const ArmScb& scb = c->sys->scb;
    if ((scb.icsr & icsrNmiPendSet) && (scb.icsr & icsrVectActiveMask) != nmiNumber)
        return nmiNumber;
    int32_t priority;
    const int32_t number = mostUrgentPending(record, c, &priority);
    // An equal priority does not preempt: a request at 5 waits while a handler at 5 runs.
    if (number && priority < executionPriority(record, c))
        return number;
    return 0;
}

void armm4TakeException(vPlatform* record)
{
    ArmM4* c = armm4State(record);
    const ArmScb& scb = c->sys->scb;
    if ((scb.icsr & icsrNmiPendSet) && (scb.icsr & icsrVectActiveMask) != nmiNumber) {
        exception_arm_m4(record, nmiNumber);
        return;
    }
    const int32_t number = armm4PendingException(record);
    if (number)
        exception_arm_m4(record, number);
}

// Only marks the request; entry happens when armm4TakeException finds it urgent enough. An
// interrupt is pended even while disabled, since mostUrgentPending checks the enable bit later.
// Fault numbers fall through with no effect.
void armm4SetPending(vPlatform* record, int32_t number)
{
    ArmM4* c = armm4State(record);
    switch (number) {
    case nmiNumber: c->sys->scb.icsr |= icsrNmiPendSet; break;
    case pendSvNumber: c->sys->scb.icsr |= icsrPendSvSet; break;
    case sysTickNumber: c->sys->scb.icsr |= icsrPendStSet; break;
    default:
        if (number >= firstIrq && number <= lastException)
            NVICoperation(&c->sys->nvic, nvicISPR, number - firstIrq, nvicSetBit);
        break;
    }
}

// Performs the entry without comparing priorities, so callers decide beforehand that the exception
// is to be taken.
void exception_arm_m4(vPlatform* record, int32_t number)
{
    ArmM4* c = armm4State(record);
    ArmScb& scb = c->sys->scb;
    if (number >= firstIrq) {
        if (number > lastException)
            return;
        const int32_t irq = number - firstIrq;
        // Mode 2 also announces interrupts, but unlike a caught usage, bus or MPU fault the entry
        // still goes ahead.
        if (record->catch_mode == 2) {
            char text[128];
            std::snprintf(text, sizeof text, "Interrupt (%d) at: 0x%8.8X, ", irq, static_cast<unsigned>(c->npc));
            vpCTargetHalt();
            SimMessage(text, "Exception Handler");
        }
        // Pending becomes active before updatePendingFields runs; otherwise VECTPENDING could name
        // the interrupt now being entered.
        NVICoperation(&c->sys->nvic, nvicISPR, irq, nvicClearBit);
        NVICoperation(&c->sys->nvic, nvicIABR, irq, nvicSetBit);
    } else {
        switch (number) {
        case nmiNumber: scb.icsr &= ~icsrNmiPendSet; break;
        case pendSvNumber: scb.icsr &= ~icsrPendSvSet; break;
        case sysTickNumber: scb.icsr &= ~icsrPendStSet; break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 11:
        case 12: break;
        default: return;
        }
    }
    scb.icsr = (scb.icsr & ~icsrVectActiveMask) | static_cast<uint32_t>(number);
    updatePendingFields(record, c);

    uint32_t excReturn;
    if (c->tail_chain) {
        // The chained handler returns to where the first one would have.
        excReturn = static_cast<uint32_t>(record->exc_return);
    } else {
        const bool fp = c->control & 4;
        // Bit 3 stands for a return to Thread mode, bit 2 for a frame on PSP, and a clear bit 4
        // for a frame with floating-point registers. Thread mode on PSP with floating point gives
        // 0xFFFFFFED.
        excReturn = c->handler_mode ? 0xFFFFFFF1u : ((c->control & 2) ? 0xFFFFFFFDu : 0xFFFFFFF9u);
        if (fp)
            excReturn &= ~0x10u;
        // Must run before handler_mode and CONTROL change, because usesPsp and the pushed
        // registers have to describe the interrupted context.
        stacking(record, c, usesPsp(c), fp);
    }
    // The stack pointer is parked under the old mode and fetched under the new one, so the mode
    // changes belong between these two calls.
    parkSp(c);
    c->handler_mode = 1;
    c->control &= ~6u; // Handler mode runs on MSP without floating-point context
    fetchSp(c);
    c->r[14] = excReturn;

    uint32_t vector = 0xFFFFFFFFu;
    // The table has one word per exception, so interrupt 0 reads its vector at VTOR + 0x40.
    read32(record, scb.vtor + 4u * static_cast<uint32_t>(number), &vector);
    // Bit 0 of the vector becomes the Thumb bit and is stripped from the address. The IT state is
    // cleared so the handler does not start inside the interrupted IT block, whose state is kept
    // in the stacked xPSR.
    c->xpsr = (c->xpsr & ~(armT | armITMask | armIpsrMask)) | ((vector & 1) ? armT : 0) | static_cast<uint32_t>(number);
    c->npc = vector & ~1u;
    c->r[15] = c->npc;
    // Serves one entry only; left set, the next exception would skip its stacking.
    c->tail_chain = 0;
}

void exception_return_arm_m4(vPlatform* record, uint32_t excReturn)
{
    ArmM4* c = armm4State(record);
    ArmScb& scb = c->sys->scb;
    // Only values above 0xFFFFFFE0 are decoded further. Resetting npc makes the fault's frame
    // point at pc rather than at the next instruction.
    if (excReturn <= 0xFFFFFFE0u) {
        c->npc = c->r[15] = c->pc;
        usage_fault_arm_m4(record, armINVPC);
        return;
    }
    if (!c->handler_mode && !(scb.ccr & ccrNonBaseThrdEna)) {
        c->npc = c->r[15] = c->pc;
        mpu_fault_arm_m4(record, armIACCVIOL);
        return;
    }
    // The active bit goes before the pending search below, so the finished interrupt can be
    // entered again if it was pended meanwhile.
    const uint32_t returning = scb.icsr & icsrVectActiveMask;
    if (returning >= static_cast<uint32_t>(firstIrq))
        NVICoperation(&c->sys->nvic, nvicIABR, static_cast<int32_t>(returning) - firstIrq, nvicClearBit);

    // The context returned to is Thread mode, or the preempted handler whose
    // number the frame's xPSR holds: it becomes the active one again.
    const bool toThread = excReturn & 8;
    const bool fromPsp = excReturn & 4;
    uint32_t restored = 0;
    if (!toThread) {
        const uint32_t sp = fromPsp ? pspOf(c) : mspOf(c);
        uint32_t frameXpsr = 0;
        // r0 to r3, r12, lr and pc fill the first 28 bytes. If interrupt 9 preempted interrupt 5,
        // the number found here is 21, and pending requests must then beat that handler's
        // priority.
        read32(record, sp + 28, &frameXpsr);
        restored = frameXpsr & armIpsrMask;
    }
    scb.icsr = (scb.icsr & ~icsrVectActiveMask) | restored;
    updatePendingFields(record, c);

    // Tail-chaining: a pending exception that beats the context returned to
    // is entered at once, on the frame already stacked.
    c->xpsr &= ~armIpsrMask;
    if (c->primask == 0 && armm4PendingException(record)) {
        // Both fields must be set before the call, since exception_arm_m4 reads them to skip
        // stacking and reuse this return value.
        c->tail_chain = 1;
        record->exc_return = excReturn;
        armm4TakeException(record);
        return;
    }

    parkSp(c);
    c->handler_mode = toThread ? 0 : 1;
    c->control &= ~6u;
    if (toThread && fromPsp)
        c->control |= 2;
    fetchSp(c);

    // Taken once, after the new mode is in place, so the whole frame comes off a single stack. The
    // pops mirror the pushes of stacking in reverse.
    const bool psp = usesPsp(c);
    for (int i = 0; i < 4; ++i)
        c->r[i] = armm4Pop(record, c, psp);
    c->r[12] = armm4Pop(record, c, psp);
    c->r[14] = armm4Pop(record, c, psp);
    const uint32_t pc = armm4Pop(record, c, psp) & ~1u;
    const uint32_t xpsr = armm4Pop(record, c, psp);
    if (!(excReturn & 0x10)) {
        for (int i = 0; i < 16; ++i)
            c->s[i] = armm4Pop(record, c, psp);
        c->fpscr = armm4Pop(record, c, psp);
        armm4Pop(record, c, psp); // reserved
        c->control |= 4;
    }
    // Removes the padding word if entry added one, then drops the marker, which belongs to the
    // frame and not to the live register.
    if (xpsr & (1u << 9))
        armm4Pop(record, c, psp);
    c->xpsr = xpsr & ~(1u << 9);
    c->npc = c->r[15] = pc;
}

// ---- faults ---------------------------------------------------------------------------

void usage_fault_arm_m4(vPlatform* record, int32_t type)
{
    ArmM4* c = armm4State(record);
    // Set in catch mode too, before the report.
    c->faulted = 1;
    const bool known = type >= 0 && type < 6;
    if (record->catch_mode) {
        report(record, "USAGE FAULT at: 0x%8.8X, ", known ? usageWords[type] : nullptr, "Exception Handler");
        return;
    }
    if (c->sys->scb.shcsr & shcsrUsgFaultEna) {
        if (known)
            c->sys->scb.cfsr |= 1u << usageBits[type];
        exception_arm_m4(record, 6);
    } else {
        // With its own handler disabled, the fault goes to HardFault as FORCED and CFSR stays
        // unchanged.
        hard_fault_arm_m4(record, armFORCED);
    }
}

void bus_fault_arm_m4(vPlatform* record, int32_t type)
{
    ArmM4* c = armm4State(record);
    c->faulted = 1;
    const bool known = type >= 0 && type < 6;
    if (record->catch_mode) {
        report(record, "BUS FAULT at: 0x%8.8X, ", known ? busWords[type] : nullptr, "Exception Handler");
        return;
    }
    if (c->sys->scb.shcsr & shcsrBusFaultEna) {
        if (known)
            c->sys->scb.cfsr |= 1u << busBits[type];
        exception_arm_m4(record, 5);
    } else {
        hard_fault_arm_m4(record, armFORCED);
    }
}

void mpu_fault_arm_m4(vPlatform* record, int32_t type)
{
    ArmM4* c = armm4State(record);
    c->faulted = 1;
    const bool known = type >= 0 && type < 5;
    if (record->catch_mode) {
        report(record, "MPU FAULT at: 0x%8.8X, ", known ? mpuWords[type] : nullptr, "Exception Handler");
        return;
    }
    if (c->sys->scb.shcsr & shcsrMemFaultEna)
        exception_arm_m4(record, 4);
    else
        hard_fault_arm_m4(record, armFORCED);
}

// Enters exception 3 in either mode; catch mode only adds the report before it.
void hard_fault_arm_m4(vPlatform* record, int32_t type)
{
    if (record->catch_mode)
        report(record, "HARD FAULT at: 0x%8.8X, ", type == armVECTTBL ? "VECTTBL" : (type == armFORCED ? "FORCED" : nullptr),
               "Exception Handler");
    exception_arm_m4(record, hardFaultNumber);
}

// For callers that hold no platform record. It does nothing unless the current platform has this
// CPU type, and it sets npc to pc so the frame returns to the faulting instruction.
void usage_fault_arm(int32_t type)
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record || vpCpuHead(record)->cpu_type != vpTypeCairn)
        return;
    ArmM4* c = armm4State(record);
    c->npc = c->pc;
    usage_fault_arm_m4(record, type);
}

// Outside catch mode this has no effect and execution simply goes on.
void unpredictable_arm_m4(vPlatform* record)
{
    if (!record->catch_mode)
        return;
    vpCTargetHalt();
    record->break_hit = 1;
    char text[128];
    std::snprintf(text, sizeof text, "UNPREDICTABLE at: 0x%8.8X, ", static_cast<unsigned>(armm4State(record)->pc));
    SimMessage(text, "Exception Handler");
}

// Nonzero handled means there is nothing to report. The halt does not depend on catch_mode, and no
// exception is entered.
void exception_sim(vPlatform* record, int32_t handled, const char* name)
{
    if (handled)
        return;
    char text[128];
    const unsigned pc = armm4State(record)->pc;
    if (name)
        std::snprintf(text, sizeof text, "Unimplemented instruction (%s) at: 0x%8.8X, ", name, pc);
    else
        std::snprintf(text, sizeof text, "Unimplemented feature at: 0x%8.8X, ", pc);
    vpCTargetHalt();
    SimMessage(text, "Simulator exception");
}
