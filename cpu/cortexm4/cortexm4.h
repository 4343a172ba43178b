// Cortex-M4 instruction-set simulator (ARMv7-M with the single-precision
// floating-point extension), the CPU of the Cairn lab computer.
//
// ARM_Instruction runs one step: interrupt entry, WFI sleep, the goto break,
// the IT condition, fetch and execution of one 16-bit or 32-bit Thumb
// instruction, the exception return it asked for, and the timers. The core
// keeps its registers in the board record's CPU block (ArmM4 below), reaches
// memory through the platform's read16/read32/write32 and its system control
// block and NVIC through ArmM4System, which the board places in its devices
// area and hands to the core when it allocates the record.
//
// Where this core deliberately differs from the real Cortex-M4
// -------------------------------------------------------------
// The debugger, the board and the tests of this system rely on each of these;
// they are not accidents and must not be "fixed":
//  - Floating point: VMLA, VMLS, VNMLA, VNMLS, VNMUL, VCVTB/VCVTT, VCVT
//    between single and double precision, VCVT with fixed point and the
//    ARMv8 forms (VSEL, VMAXNM, VRINT, VCVT with rounding mode) are not
//    executed: they halt the run with "Unimplemented instruction (name) at:
//    0x%8.8X, ", caption "Simulator exception", and count as done (resuming
//    goes on after them). VFMA, VFMS, VFNMA, VFNMS are UNDEFINED.
//  - Arithmetic goes through host double precision rounded to nearest:
//    FPSCR's rounding mode, flush-to-zero and default-NaN bits are not used
//    (VCVTR to integer rounds to nearest even). The cumulative exception
//    flags follow the ARM rules only roughly (underflow is judged after
//    rounding; VCMP sets IOC for signalling NaNs, VCMPE for every NaN).
//  - Executing a floating-point instruction never sets CONTROL.FPCA, so the
//    floating-point context is stacked only when a program sets FPCA itself
//    (no lazy stacking; FPCCR, FPCAR and FPDSCR are only stored).
//  - B.W and BL ignore J1 and J2 (reach +-4 MB); B<cond>.W ignores them too
//    (reach +-256 KB).
//  - Timing: every executed instruction costs one cycle, a faulting fetch 20,
//    a sleeping step 100; IT and the hints cost none. The board's timers
//    advance by 10 per step while the board runs (run_state 4), else by the
//    step's cycles; interrupt entry and the goto stop advance nothing.
//  - A device window that requests an interrupt sends every step down the
//    interrupt path while PRIMASK is clear, even when the NVIC presents
//    nothing: the core then executes no instruction until the request goes.
//  - POP {..., PC} and MOV PC, Rm set bit 0 of the value before the PC
//    write: an even value branches instead of raising INVSTATE, and an
//    EXC_RETURN value returns from the exception (also through MOV).
//  - 0xBA80-0xBABF executes as RBIT; BKPT and every 16-bit encoding the step
//    does not list raise UsageFault UNDEFINSTR (so does UDF).
//  - UNDEFINED as well: the DSP group (parallel add/subtract, SMULxy,
//    SMLAxy, SMMUL, SMLAD, SEL, PKHBT, SSAT16, QADD and the rest; UMAAL is
//    executed), CPS.W, SRS and RFE. The 16-bit CPS is executed.
//  - MSR to IPSR, EPSR or IEPSR (SYSm 4-7), MRS of SYSm 10-15, and the
//    UNPREDICTABLE cases the step detects (B<cond> inside an IT block, B,
//    B.W and BL inside one unless last, TBB/TBH with SP or PC as index,
//    STM.W of fewer than two registers, LDRD/STRD write-back onto a transfer
//    register, SBFX/UBFX beyond bit 31, BFI/BFC with msb below lsb) execute
//    nothing and, with a catch mode, halt with "UNPREDICTABLE at: 0x%8.8X, ".
//  - No lockup: a fault inside the HardFault handler enters HardFault again.
//    Faults during stacking and unstacking are not detected; a vector read
//    from unmapped memory gives all ones. SVC and faults are entered whatever
//    the current priority (no escalation to HardFault for priority).
//  - Unaligned accesses are checked only against CCR.UNALIGN_TRP, also for
//    LDM/STM, LDRD/STRD and the exclusive accesses. PUSH, POP, VPUSH, VPOP
//    and exception stacking use no checks and report no fault. STREX always
//    succeeds (status 0) and CLREX does nothing.
//  - Fault status: CFSR bits are set for usage and bus faults; MemManage
//    faults set none; HFSR, MMFAR and BFAR are not kept.
//  - With a catch mode other than 0 a fault halts the run with a message
//    ("USAGE FAULT at: 0x%8.8X, UNDEFINSTR" and so on, caption "Exception
//    Handler") instead of vectoring, and PC stays on the instruction; every
//    interrupt entry then also stops the run (break_hit), and with catch mode
//    2 announces itself with "Interrupt (n) at: 0x%8.8X, ". A HardFault
//    halts with its message and is still entered.
//  - An exception return asked for in Thread mode with CCR.NONBASETHRDENA
//    clear raises the MemManage fault IACCVIOL; EXC_RETURN values are
//    accepted above 0xFFFFFFE0 without further checks.
//  - ICSR.ISRPENDING is also set while PendSV or SysTick is pending.
//  - Privilege: the SCB and the floating-point system registers read 0 and
//    ignore writes when the core is unprivileged; CPS and MSR to the special
//    registers do nothing there. The NVIC answers at any privilege.
//  - The SVC numbers 0xF0-0xF3 drive an LC display connected at 0x40021000
//    (kind 0x10) instead of entering SVCall; with no such display they are
//    ordinary SVCs.
//  - Registers of the SCB and NVIC that are not modelled read 0 and ignore
//    writes: CPUID, AIRCR (no reset request, priority grouping fixed at no
//    subpriority), SCR (no sleep-on-exit), HFSR, DFSR, MMFAR, BFAR, AFSR,
//    IABR, the DebugMonitor priority in SHPR3.
#pragma once

#include "cortexm4_nvic.h"
#include "cortexm4_scb.h"
#include "vplatform.h"

#include <cstdint>

// The core's system devices: the board places this record in its devices
// area and sets ArmM4::sys to it.
struct ArmM4System {
    ArmScb scb;
    ArmNvic nvic;
};

// The core's state in the board record's CPU block.
struct ArmM4 {
    vpCpuHeader hdr;
    int32_t sleeping;     // 1 after WFI until an interrupt is taken
    int32_t handler_mode; // 0 Thread mode, 1 Handler mode
    int32_t tail_chain;   // 1 while a return hands over to the next exception
    char cpu_name[64];
    // R0-R15. r[13] is the stack pointer in use; the other one is kept in
    // msp or psp (the one in use is only current in r[13]). r[15] is the
    // address of the instruction being executed.
    uint32_t r[16];
    uint32_t psp;
    uint32_t msp;
    uint32_t xpsr;
    uint32_t s[32]; // S0-S31 as raw single-precision bit patterns
    uint32_t fpscr;
    uint32_t primask;
    uint32_t faultmask;
    uint32_t basepri;
    uint32_t control; // bit 0 nPRIV, bit 1 SPSEL, bit 2 FPCA
    uint32_t cpacr, fpccr, fpcar, fpdscr;

    ArmM4System* sys; // the board's SCB and NVIC
    // The board's timers: advanced by units after every step that executed
    // or slept (none when null).
    void (*bump_timers)(vPlatform* record, int32_t units);

    // Working state of the step in progress.
    uint32_t pc;     // address of the instruction being executed
    uint32_t npc;    // where the step leaves PC
    int32_t faulted; // a fault was raised during the current access
};

// Register numbers of the regread/regwrite operations.
enum : uint32_t {
    armRegSP = 13,
    armRegLR = 14,
    armRegPC = 15,
    armRegXPSR = 25,
    armRegMSP = 26,
    armRegPSP = 27,
    armRegCONTROL = 28,
    armRegFAULTMASK = 29,
    armRegBASEPRI = 30,
    armRegPRIMASK = 31,
    armRegS0 = 32,
    armRegFPSCR = 64,
};

// xPSR bits.
constexpr uint32_t armN = 1u << 31;
constexpr uint32_t armZ = 1u << 30;
constexpr uint32_t armC = 1u << 29;
constexpr uint32_t armV = 1u << 28;
constexpr uint32_t armQ = 1u << 27;
constexpr uint32_t armT = 1u << 24;
constexpr uint32_t armITMask = 0x0600FC00u;
constexpr uint32_t armIpsrMask = 0x1FFu;

// Fault types (the second argument of the fault operations).
enum : int32_t {
    armNOCP = 0,
    armUNDEFINSTR = 1,
    armINVSTATE = 2,
    armINVPC = 3,
    armUNALIGNED = 4,
    armDIVBYZERO = 5,
    armSTKERR = 0,
    armUNSTKERR = 1,
    armIBUSERR = 2,
    armLSPERR = 3,
    armPRECISERR = 4,
    armIMPRECISERR = 5,
    armIACCVIOL = 0,
    armDACCVIOL = 1,
    armMSTKERR = 2,
    armMUNSKERR = 3,
    armMLSPERR = 4,
    armVECTTBL = 0,
    armFORCED = 1,
};

inline ArmM4* armm4State(vPlatform* record) { return vpCpuState<ArmM4>(record); }

// ---- the board's side ---------------------------------------------------------

// Creates the core's state in the record's CPU block, attached to the
// board's system devices. Called by the board's allocator.
ArmM4* armm4Create(vPlatform* record, ArmM4System* sys);
// The CPU part of a reset: Thread mode, not sleeping, system registers and
// special registers to their reset values, SCB and NVIC reset, LR all ones,
// MSP from address 0 and PC from address 4. R0-R12 and S0-S31 keep their
// values.
void armm4Reset(vPlatform* record);

// Execute slot: one step. Returns 4 after a 32-bit instruction, 2 after a
// 16-bit one (also when its condition failed or it faulted), 1 after a step
// that executed none (interrupt entry, goto break, sleep, UNPREDICTABLE).
// Never 0. Sets the record's cycles.
int32_t ARM_Instruction(vPlatform* record);

// Registers by number: 0-15 R0-R15 (13 the stack pointer in use), 25 xPSR,
// 26 MSP, 27 PSP, 28 CONTROL, 29 FAULTMASK, 30 BASEPRI, 31 PRIMASK, 32-63
// S0-S31, 64 FPSCR. Other numbers: a read leaves the value as it was (cut to
// 32 bits), a write does nothing.
void armm4_regread(vPlatform* record, uint32_t number, uint64_t* value);
void armm4_regwrite(vPlatform* record, uint32_t number, uint64_t value);

// The system region as the core sees it: SCB (0xE000E000, 0xE000ED00-
// 0xE000ED3F), NVIC (0xE000E100-0xE000E503, 0xE000EF00) and the
// floating-point system registers CPACR, FPCCR, FPCAR, FPDSCR. Returns 1 when
// the address is one of these (the value read is stored), 0 when the board
// must decode it itself (SysTick, anything else).
int32_t armm4SystemRead(vPlatform* record, uint32_t address, int32_t width, uint32_t* value);
int32_t armm4SystemWrite(vPlatform* record, uint32_t address, int32_t width, uint32_t value);

// Raising exceptions from the board. Exception numbers: 2 NMI, 14 PendSV,
// 15 SysTick, 16 + n external interrupt n (0-81). armm4SetPending marks the
// exception pending (ICSR.NMIPENDSET, PENDSVSET or PENDSTSET, or the NVIC
// pending bit, whether the interrupt is enabled or not); the core takes it
// at the start of a later step when its priority allows. A peripheral's
// interrupt request goes through doNVICifenabled (cortexm4_nvic.h) instead,
// which pends only enabled interrupts that are not active.
void armm4SetPending(vPlatform* record, int32_t number);
// The exception number the core would take now (its priority beats the
// current execution priority; NMI first), or 0. The board's isirq slot.
int32_t armm4PendingException(vPlatform* record);
// Takes that exception (NMI when NMIPENDSET is set). The board's doirq slot.
void armm4TakeException(vPlatform* record);

// ---- exceptions and faults ----------------------------------------------------

void exception_arm_m4(vPlatform* record, int32_t number);
void exception_return_arm_m4(vPlatform* record, uint32_t exc_return);
int32_t get_priority(vPlatform* record, int32_t number);
void usage_fault_arm_m4(vPlatform* record, int32_t type);
void bus_fault_arm_m4(vPlatform* record, int32_t type);
void mpu_fault_arm_m4(vPlatform* record, int32_t type);
void hard_fault_arm_m4(vPlatform* record, int32_t type);
// A usage fault of the selected board; nothing without one. The board's
// peripherals raise UNALIGNED through it for widths they do not take.
void usage_fault_arm(int32_t type);
void unpredictable_arm_m4(vPlatform* record);
// Reports an unimplemented floating-point instruction (name) or feature
// (null) unless handled is non-zero.
void exception_sim(vPlatform* record, int32_t handled, const char* name);

// ---- checked data accessors -----------------------------------------------------
// 0 when done; otherwise the fault has been raised (UNALIGNED with
// CCR.UNALIGN_TRP, PRECISERR outside every segment) and a read delivers all
// ones.
// (Defined inline at the end of this header: they carry every data access.)

// Privileged: Handler mode, or Thread mode with CONTROL.nPRIV clear.
int32_t isCurrentModePrivileged(vPlatform* record);
// Advances the board's timers (see ArmM4::bump_timers).
void bumpTimers(vPlatform* record, int32_t units);

// ---- checked data accessors: definitions ---------------------------------------------

namespace armm4_detail {

VP_ALWAYS_INLINE bool misaligned(vPlatform* record, ArmM4* c, uint32_t address, uint32_t size)
{
    if ((address & (size - 1)) && (c->sys->scb.ccr & ccrUnalignTrp)) {
        c->npc = c->pc;
        usage_fault_arm_m4(record, armUNALIGNED);
        c->faulted = 1;
        return true;
    }
    return false;
}

// The status of the platform access to a result: 0 done, else the status
// (a missing segment raises PRECISERR). A fault a chip raised during the
// access fails it too.
VP_ALWAYS_INLINE int32_t settle(vPlatform* record, ArmM4* c, uint8_t status)
{
    if ((status & 0x60) == 0x20) {
        c->npc = c->pc;
        bus_fault_arm_m4(record, armPRECISERR);
        c->faulted = 1;
        return status;
    }
    if (status & 0x40)
        return status;
    return c->faulted ? 1 : 0;
}

} // namespace armm4_detail

VP_ALWAYS_INLINE int32_t physread8(vPlatform* record, uint32_t address, uint32_t* value)
{
    ArmM4* c = armm4State(record);
    uint8_t v;
    const int32_t r = armm4_detail::settle(record, c, read8(record, address, &v));
    *value = r ? 0xFF : v;
    return r;
}

VP_ALWAYS_INLINE int32_t physread16(vPlatform* record, uint32_t address, uint32_t* value)
{
    ArmM4* c = armm4State(record);
    if (armm4_detail::misaligned(record, c, address, 2)) {
        *value = 0xFFFF;
        return 1;
    }
    uint16_t v;
    const int32_t r = armm4_detail::settle(record, c, read16(record, address, &v));
    *value = r ? 0xFFFF : v;
    return r;
}

VP_ALWAYS_INLINE int32_t physread32(vPlatform* record, uint32_t address, uint32_t* value)
{
    ArmM4* c = armm4State(record);
    if (armm4_detail::misaligned(record, c, address, 4)) {
        *value = 0xFFFFFFFF;
        return 1;
    }
    uint32_t v;
    const int32_t r = armm4_detail::settle(record, c, read32(record, address, &v));
    *value = r ? 0xFFFFFFFF : v;
    return r;
}

VP_ALWAYS_INLINE int32_t physwrite8(vPlatform* record, uint32_t address, uint32_t value)
{
    ArmM4* c = armm4State(record);
    return armm4_detail::settle(record, c, write8(record, address, static_cast<uint8_t>(value)));
}

VP_ALWAYS_INLINE int32_t physwrite16(vPlatform* record, uint32_t address, uint32_t value)
{
    ArmM4* c = armm4State(record);
    if (armm4_detail::misaligned(record, c, address, 2))
        return 1;
    return armm4_detail::settle(record, c, write16(record, address, static_cast<uint16_t>(value)));
}

VP_ALWAYS_INLINE int32_t physwrite32(vPlatform* record, uint32_t address, uint32_t value)
{
    ArmM4* c = armm4State(record);
    if (armm4_detail::misaligned(record, c, address, 4))
        return 1;
    return armm4_detail::settle(record, c, write32(record, address, value));
}

