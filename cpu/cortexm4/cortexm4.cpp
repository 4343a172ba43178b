// The Cortex-M4 step: interrupt entry, sleep, goto break, IT condition,
// fetch, the 16-bit Thumb instructions (decoded through a table indexed by
// the first byte), hand-over of 32-bit encodings, exception return and the
// timers; with the register operations and the checked data accessors.
#include "cortexm4.h"
#include "cortexm4_alu.h"
#include "vp_host.h"
#include "vudaz_bus.h"

#include <cstring>

using namespace armm4;

namespace {

// What a 16-bit handler reports to the step.
enum : int32_t {
    // The step puts the PC back on the instruction, reports it and returns without running the
    // timers.
    kUnpredictable = 0,
    kIt = 1,   // IT: no cycle, the IT state is not advanced
    kDone = 2, // executed (or faulted)
    kHint = 3, // no cycle
    kAdvanced = 4, // executed, the IT state already advanced
};

// When a handler runs, c->pc is the address of its instruction, c->npc the address of the next
// one, and c->r[15] reads as pc + 4. A handler branches by changing npc; the step copies npc to
// r[15] afterwards, so a direct write to r[15] would be lost.
typedef int32_t (*Handler16)(vPlatform*, ArmM4*, uint32_t hw);

// The 3-bit register field that starts at the given bit, so it reaches r0 to r7.
inline uint32_t lo3(uint32_t hw, int at) { return (hw >> at) & 7; }

// Flags of the 16-bit encodings are set only outside an IT block.
inline int outsideIt(const ArmM4* c) { return !InITBlock(c); }

// ---- shifts, add/subtract, immediates ------------------------------------------------

int32_t opShiftImm(vPlatform*, ArmM4* c, uint32_t hw)
{
    const uint32_t rd = lo3(hw, 0), rm = lo3(hw, 3), imm5 = (hw >> 6) & 31;
    uint32_t type, amount;
    // The table sends first bytes below 0x18 here, so the type field is 0, 1 or 2; the value 3
    // belongs to the add/subtract group.
    decodeImmShift((hw >> 11) & 3, imm5, &type, &amount);
    uint32_t co;
    // The source is read and the carry worked out before rd is written, so rd and rm may be the
    // same register.
    const uint32_t result = shiftC(c->r[rm], type, amount, carry(c), &co);
    c->r[rd] = result;
    if (outsideIt(c))
        setNZC(c, result, co);
    return kDone;
}

int32_t opAddSub3(vPlatform*, ArmM4* c, uint32_t hw)
{
    const uint32_t rd = lo3(hw, 0), rn = lo3(hw, 3), field = (hw >> 6) & 7;
    // Bit 10 decides whether the same three bits are a number or a register. 0x1C48 has it set and
    // the field is 1, so it adds 1 to r1 and stores the sum in r0.
    const uint32_t b = (hw & 0x400) ? field : c->r[field];
    const bool sub = hw & 0x200;
    c->r[rd] = aluop(c, sub ? opSUB : opADD, c->r[rn], b, fNZCV, outsideIt(c));
    return kDone;
}

int32_t opImm8(vPlatform*, ArmM4* c, uint32_t hw)
{
    const uint32_t rd = lo3(hw, 8), imm = hw & 0xFF;
    switch ((hw >> 11) & 3) {
    case 0:
        c->r[rd] = imm;
        // A move changes N and Z and leaves C and V alone, unlike the other three operations of
        // this group.
        if (outsideIt(c))
            setNZ(c, imm);
        break;
    // The flags are the whole result of a compare, so they are set inside an IT block as well.
    case 1: aluop(c, opCMP, c->r[rd], imm, fNZCV, 1); break;
    case 2: c->r[rd] = aluop(c, opADD, c->r[rd], imm, fNZCV, outsideIt(c)); break;
    default: c->r[rd] = aluop(c, opSUB, c->r[rd], imm, fNZCV, outsideIt(c)); break;
    }
    return kDone;
}

// The 16-bit data-processing group by its op field: operation and flags.
struct DataOp {
    uint8_t op;
    // The flags that the operation may change.
    uint32_t mask;
    // False for TST, CMP and CMN, whose result is dropped and whose flags are set in any case.
    bool writes;
};
// The position in the table is the op field itself, bits 9-6, so the order must not change. 0x4288
// has field 10 and compares r0 with r1.
constexpr DataOp dataOps[16] = {
    {opAND, fNZ, true},   {opEOR, fNZ, true},   {opLSL, fNZC, true},  {opLSR, fNZC, true},
    {opASR, fNZC, true},  {opADC, fNZCV, true}, {opSBC, fNZCV, true}, {opROR, fNZC, true},
    {opTST, fNZ, false},  {opNEG, fNZCV, true}, {opCMP, fNZCV, false}, {opCMN, fNZCV, false},
    {opORR, fNZ, true},   {opMUL, fNZ, true},   {opBIC, fNZ, true},   {opMVN, fNZ, true},
};

int32_t opDataProcessing(vPlatform*, ArmM4* c, uint32_t hw)
{
    const DataOp& d = dataOps[(hw >> 6) & 15];
    const uint32_t rdn = lo3(hw, 0), rm = lo3(hw, 3);
    const uint32_t result = aluop(c, d.op, c->r[rdn], c->r[rm], d.mask, d.writes ? outsideIt(c) : 1);
    if (d.writes)
        c->r[rdn] = result;
    return kDone;
}

// ADD Rdn, Rm; CMP Rn, Rm; MOV Rd, Rm (any registers); BX, BLX.
int32_t opHighRegisters(vPlatform* record, ArmM4* c, uint32_t hw)
{
    // The fourth bit of rdn stands apart in bit 7, while rm is four bits in a row. 0x4685 gives
    // rdn 13 and rm 0, a move from r0 to SP.
    const uint32_t rdn = ((hw >> 4) & 8) | (hw & 7), rm = (hw >> 3) & 15;
    switch ((hw >> 8) & 3) {
    case 0: {
        const uint32_t sum = c->r[rdn] + c->r[rm];
        // An ADD to the PC clears bit 0 and branches directly; it does not pass through
        // arm_m4_write_pc, so no EXC_RETURN test is made.
        if (rdn == 15)
            c->npc = sum & ~1u;
        else
            c->r[rdn] = sum;
        break;
    }
    case 1: aluop(c, opCMP, c->r[rdn], c->r[rm], fNZCV, 1); break;
    case 2:
        // MOV PC, Rm branches like BX to Rm with bit 0 set, so that an
        // EXC_RETURN value in Rm returns from the exception.
        if (rdn == 15)
            arm_m4_write_pc(record, c, c->r[rm] | 1);
        else
            c->r[rdn] = c->r[rm];
        break;
    default: {
        // Read before LR is written, so that BLX LR jumps to the old value of LR.
        const uint32_t target = c->r[rm];
        // Bit 7 marks BLX. The return address is the next instruction with bit 0 set; without that
        // bit, returning through BX would raise a usage fault.
        if (hw & 0x80)
            c->r[14] = (c->pc + 2) | 1;
        arm_m4_write_pc(record, c, target);
        break;
    }
    }
    return kDone;
}

// ---- loads and stores ------------------------------------------------------------

int32_t opLdrLiteral(vPlatform* record, ArmM4* c, uint32_t hw)
{
    uint32_t value;
    // The base is pc + 4 rounded down to a multiple of 4: at 0x102 with an offset field of 1 the
    // word is read from 0x108. If the read fails, the register keeps its value.
    if (physread32(record, ((c->pc + 4) & ~3u) + (hw & 0xFF) * 4, &value) == 0)
        c->r[lo3(hw, 8)] = value;
    return kDone;
}

// STR, STRH, STRB, LDRSB, LDR, LDRH, LDRB, LDRSH by bits 11-9.
int32_t transfer(vPlatform* record, ArmM4* c, uint32_t kind, uint32_t rt, uint32_t address)
{
    // Each load writes rt only after a read that returned 0, so a faulting load leaves the
    // register as it was.
    uint32_t value;
    switch (kind) {
    case 0: physwrite32(record, address, c->r[rt]); break;
    case 1: physwrite16(record, address, c->r[rt]); break;
    case 2: physwrite8(record, address, c->r[rt]); break;
    case 3:
        if (physread8(record, address, &value) == 0)
            c->r[rt] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value)));
        break;
    case 4:
        if (physread32(record, address, &value) == 0)
            c->r[rt] = value;
        break;
    case 5:
        if (physread16(record, address, &value) == 0)
            c->r[rt] = value;
        break;
    case 6:
        if (physread8(record, address, &value) == 0)
            c->r[rt] = value;
        break;
    default:
        if (physread16(record, address, &value) == 0)
            c->r[rt] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
        break;
    }
    return kDone;
}

int32_t opRegisterOffset(vPlatform* record, ArmM4* c, uint32_t hw)
{
    // Bits 11-9 are in the same order as the kinds of transfer and are passed on unchanged.
    return transfer(record, c, (hw >> 9) & 7, lo3(hw, 0), c->r[lo3(hw, 3)] + c->r[lo3(hw, 6)]);
}

int32_t opImm5(vPlatform* record, ArmM4* c, uint32_t hw)
{
    const uint32_t imm5 = (hw >> 6) & 31, base = c->r[lo3(hw, 3)], rt = lo3(hw, 0);
    const bool load = hw & 0x800;
    // Bit 12 selects bytes, whose offset is not scaled; word offsets count in units of 4. 0x6848
    // has offset field 1 and loads r0 from r1 + 4.
    if (hw & 0x1000)
        return transfer(record, c, load ? 6 : 2, rt, base + imm5);
    return transfer(record, c, load ? 4 : 0, rt, base + imm5 * 4);
}

int32_t opHalfImm5(vPlatform* record, ArmM4* c, uint32_t hw)
{
    // The offset counts halfwords, so it reaches from 0 to 62 bytes.
    const uint32_t address = c->r[lo3(hw, 3)] + ((hw >> 6) & 31) * 2;
    return transfer(record, c, (hw & 0x800) ? 5 : 1, lo3(hw, 0), address);
}

int32_t opSpRelative(vPlatform* record, ArmM4* c, uint32_t hw)
{
    return transfer(record, c, (hw & 0x800) ? 4 : 0, lo3(hw, 8), c->r[13] + (hw & 0xFF) * 4);
}

int32_t opAdrAddSp(vPlatform*, ArmM4* c, uint32_t hw)
{
    const uint32_t offset = (hw & 0xFF) * 4;
    // Bit 11 selects SP as the base. Otherwise the base is the rounded pc + 4, as in opLdrLiteral.
    c->r[lo3(hw, 8)] = (hw & 0x800) ? c->r[13] + offset : ((c->pc + 4) & ~3u) + offset;
    return kDone;
}

int32_t opLdmStm(vPlatform* record, ArmM4* c, uint32_t hw)
{
    const uint32_t rn = lo3(hw, 8), list = hw & 0xFF;
    const bool load = hw & 0x800;
    // The address runs apart from the base register, so an STM with the base in its list stores
    // the old base value.
    uint32_t address = c->r[rn];
    const uint32_t original = address;
    // Registers go in rising order to rising addresses, whatever the order in the source line.
    for (uint32_t i = 0; i < 8; ++i) {
        if (!(list & (1u << i)))
            continue;
        if (load) {
            uint32_t value;
            // A failed access ends the instruction before the write-back. Registers loaded up to
            // then keep their new values.
            if (physread32(record, address, &value))
                return kDone;
            c->r[i] = value;
        } else if (physwrite32(record, address, c->r[i])) {
            return kDone;
        }
        address += 4;
    }
    // LDM with the base in the list keeps the loaded value; STM always
    // writes back.
    if (!load || !(list & (1u << rn)))
        c->r[rn] = original + (address - original);
    return kDone;
}

// ---- miscellaneous (0xB000-0xBFFF) --------------------------------------------------

int32_t opUndefined(vPlatform* record, ArmM4* c, uint32_t)
{
    // The step has already moved npc on by 2. It is set back so that the fault is raised at the
    // instruction itself and not behind it.
    c->npc = c->pc;
    usage_fault_arm_m4(record, armUNDEFINSTR);
    return kDone;
}

int32_t opAdjustSp(vPlatform*, ArmM4* c, uint32_t hw)
{
    // The field counts words, so one instruction moves SP by at most 508 bytes; bit 7 selects
    // subtraction.
    const uint32_t offset = (hw & 0x7F) * 4;
    c->r[13] = (hw & 0x80) ? c->r[13] - offset : c->r[13] + offset;
    return kDone;
}

int32_t opCbz(vPlatform*, ArmM4* c, uint32_t hw)
{
    // Bit 9 becomes bit 6 of the offset and bits 7-3 become bits 6-1 below it, without a sign, so
    // the branch goes forward only, by 0 to 126 from pc + 4. 0xB110 has the field 2 and goes to pc
    // + 8.
    const uint32_t target = c->pc + 4 + (((hw >> 9) & 1) << 6 | ((hw >> 3) & 31) << 1);
    const bool zero = c->r[lo3(hw, 0)] == 0;
    // Bit 11 marks CBNZ: with it clear the branch is taken for a zero register, with it set for a
    // nonzero one.
    if (zero != static_cast<bool>(hw & 0x800))
        c->npc = target;
    return kDone;
}

int32_t opExtend(vPlatform*, ArmM4* c, uint32_t hw)
{
    // Translates the order of the encodings into the kind numbers that doExtend takes.
    static constexpr uint8_t kinds[4] = {0, 4, 1, 5}; // SXTH, SXTB, UXTH, UXTB
    c->r[lo3(hw, 0)] = doExtend(c->r[lo3(hw, 3)], kinds[(hw >> 6) & 3], 0, 0);
    return kDone;
}

int32_t opRev(vPlatform*, ArmM4* c, uint32_t hw)
{
    c->r[lo3(hw, 0)] = doRev(c->r[lo3(hw, 3)], (hw >> 6) & 3);
    return kDone;
}

int32_t opCps(vPlatform* record, ArmM4* c, uint32_t hw)
{
    if ((hw & 0xFFE0) != 0xB660)
        return opUndefined(record, c, hw);
    // Unprivileged code does not fault here; the instruction runs without effect.
    if (privileged(c)) {
        // Bit 4 set means disable and stores 1 in the mask. 0xB672 has bits 4 and 1 set, so it
        // sets PRIMASK and leaves FAULTMASK alone.
        const uint32_t set = (hw & 0x10) ? 1 : 0;
        if (hw & 2)
            c->primask = set;
        if (hw & 1)
            c->faultmask = set;
    }
    return kDone;
}

int32_t opPush(vPlatform* record, ArmM4* c, uint32_t hw)
{
    // The stack grows downward, so LR goes first and the registers follow from high to low. The
    // lowest register ends at the lowest address, where opPop starts reading.
    if (hw & 0x100)
        armm4Push(record, c, false, c->r[14]);
    for (int i = 7; i >= 0; --i)
        if (hw & (1u << i))
            armm4Push(record, c, false, c->r[i]);
    return kDone;
}

int32_t opPop(vPlatform* record, ArmM4* c, uint32_t hw)
{
    for (int i = 0; i < 8; ++i)
        if (hw & (1u << i))
            c->r[i] = armm4Pop(record, c, false);
    // The PC was stored highest, so it comes last. Bit 0 is forced on, so a popped address without
    // it does not raise a usage fault, while an EXC_RETURN value is still recognised in
    // arm_m4_write_pc.
    if (hw & 0x100)
        arm_m4_write_pc(record, c, armm4Pop(record, c, false) | 1);
    return kDone;
}

int32_t opHintsIt(vPlatform*, ArmM4* c, uint32_t hw)
{
    // A nonzero low digit is the mask of an IT instruction. The low byte becomes the IT state, and
    // kIt keeps the step from advancing it before the first instruction of the block.
    if (hw & 0xF) {
        setItState(c, hw & 0xFF);
        return kIt;
    }
    if (hw == 0xBF30) { // WFI
        // The step then stops fetching until interruptEntry finds something to take and clears
        // this field.
        c->sleeping = 1;
        return kDone;
    }
    return kHint;
}

// ---- branches and exceptions ------------------------------------------------------

int32_t opCondBranch(vPlatform* record, ArmM4* c, uint32_t hw)
{
    // A conditional branch is not allowed inside an IT block, not even in the last place, where
    // opBranch is.
    if (InITBlock(c))
        return kUnpredictable;
    if (evalcond(c->xpsr, (hw >> 8) & 15)) {
        // The signed byte counts halfwords, giving -256 to 254 from pc + 4. 0xD1FE has offset -4
        // and branches to itself. The 1 added to the address meets the bit 0 test in
        // arm_m4_write_pc, and an even offset keeps it.
        const int32_t offset = static_cast<int8_t>(hw & 0xFF) * 2;
        arm_m4_write_pc(record, c, ((c->pc + 4) | 1) + offset);
    }
    return kDone;
}

int32_t opBranch(vPlatform* record, ArmM4* c, uint32_t hw)
{
    if (InITBlock(c) && !LastInITBlock(c))
        return kUnpredictable;
    // Moving the 11-bit field to the top and back by one place less extends its sign and doubles
    // it: 0x7FE gives -4.
    const int32_t offset = static_cast<int32_t>((hw & 0x7FF) << 21) >> 20;
    arm_m4_write_pc(record, c, ((c->pc + 4) | 1) + offset);
    return kDone;
}

int32_t opUdf(vPlatform* record, ArmM4* c, uint32_t hw) { return opUndefined(record, c, hw); }

// The display services of an LC display at 0x40021000; any other SVC
// enters SVCall.
int32_t opSvc(vPlatform* record, ArmM4* c, uint32_t hw)
{
    const uint32_t number = hw & 0xFF;
    if (number >= 0xF0 && number <= 0xF3) {
        // Without a connected display these four numbers enter SVCall like the others.
        const SimHandle lcd = HasConnection(0x40021000, 0x10);
        if (lcd) {
            // The service number goes above bit 16, and the last two services add r0 and r1 below
            // it: 0xF2 with r0 = 1 and r1 = 2 sends 0x30102.
            uint32_t reg = (number - 0xEF) << 16;
            if (number >= 0xF2)
                reg |= (c->r[0] & 0xFF) << 8 | (c->r[1] & 0xFF);
            OutputSim(lcd, 0, static_cast<int32_t>(reg), 4);
            return kDone;
        }
    }
    // The frame keeps the IT state of the instruction after the SVC.
    ITAdvance(c);
    exception_arm_m4(record, 11);
    return kAdvanced;
}

struct Table16 {
    Handler16 entry[256];
    Table16()
    {
        // The first range that matches wins, so 0xDE and 0xDF must be tested before the
        // conditional branches. Entries from 0xE8 up keep opUndefined; the step treats those first
        // bytes as 32-bit encodings and does not look them up.
        for (int b = 0; b < 256; ++b) {
            Handler16 h = opUndefined;
            if (b < 0x18) h = opShiftImm;
            else if (b < 0x20) h = opAddSub3;
            else if (b < 0x40) h = opImm8;
            else if (b < 0x44) h = opDataProcessing;
            else if (b < 0x48) h = opHighRegisters;
            else if (b < 0x50) h = opLdrLiteral;
            else if (b < 0x60) h = opRegisterOffset;
            else if (b < 0x80) h = opImm5;
            else if (b < 0x90) h = opHalfImm5;
            else if (b < 0xA0) h = opSpRelative;
            else if (b < 0xB0) h = opAdrAddSp;
            else if (b < 0xD0) h = opLdmStm;
            else if (b == 0xDE) h = opUdf;
            else if (b == 0xDF) h = opSvc;
            else if (b < 0xE0) h = opCondBranch;
            else if (b < 0xE8) h = opBranch;
            entry[b] = h;
        }
        entry[0xB0] = opAdjustSp;
        entry[0xB1] = entry[0xB3] = entry[0xB9] = entry[0xBB] = opCbz;
        entry[0xB2] = opExtend;
        entry[0xB4] = entry[0xB5] = opPush;
        entry[0xB6] = opCps;
        entry[0xBA] = opRev;
        entry[0xBC] = entry[0xBD] = opPop;
        entry[0xBF] = opHintsIt;
    }
};
const Table16 table16;

// The timer callback is optional; without one the units are dropped.
inline void bump(vPlatform* record, ArmM4* c, int32_t units)
{
    if (c->bump_timers)
        c->bump_timers(record, units);
}

// Steps 1-2 of the step when something may be pending: takes the exception
// (or stops at the goto break first) and answers true, or answers false
// when the step goes on.
__attribute__((noinline)) bool interruptEntry(vPlatform* record, ArmM4* c, uint32_t pc)
{
    ArmScb& scb = c->sys->scb;
    // A pending NMI has to wait while exception 2, the NMI itself, is the active one. PRIMASK does
    // not hold it back.
    const bool nmi = (scb.icsr & icsrNmiPendSet) && (scb.icsr & icsrVectActiveMask) != 2;
    const ArmNvic& nvic = c->sys->nvic;
    const bool pending = (scb.icsr & (icsrPendSvSet | icsrPendStSet)) || (nvic.ispr[0] | nvic.ispr[1] | nvic.ispr[2]);
    // PRIMASK blocks everything but the NMI. The two answers are added and not joined with a
    // logical or, so that both sources are asked when both may have something.
    if (nmi || (c->primask == 0 && (pending || vudazAnyLink()) &&
                ((pending ? armm4PendingException(record) : 0) + (vudazAnyLink() ? IsVudazPendingIrq() : 0)) != 0)) {
        // Cleared before the break test, so the core is awake even when the step stops there.
        c->sleeping = 0;
        if (!record->ignore_breaks) {
            // The stop comes before the exception is taken. goto_break is cleared, so a later step
            // at the same address goes on to take it.
            if (record->goto_break && pc == record->goto_address) {
                record->goto_break = 0;
                record->break_hit = 1;
                return true;
            }
            // Catch mode also stops the run, but the exception is still taken in this step.
            if (!record->goto_break && record->catch_mode)
                record->break_hit = 1;
        }
        // The instruction at pc has not run yet, so it is the one to continue with after the
        // handler.
        c->npc = pc;
        armm4TakeException(record);
        return true;
    }
    return false;
}

} // namespace

// ---- the step ------------------------------------------------------------------------

int32_t ARM_Instruction(vPlatform* record)
{
    // Returns 1 when the step is ended early by an interrupt, a break, sleep or an unpredictable
    // encoding. Otherwise returns 4 for a 32-bit encoding and 2 for the rest, a failed fetch
    // included.
    ArmM4* c = armm4State(record);
    ArmScb& scb = c->sys->scb;
    // Between steps r[15] holds the address of the next instruction; the reading of pc + 4 exists
    // only while an instruction runs.
    const uint32_t pc = c->r[15];

    // 1-2. Interrupts. The common case, nothing pending and no device
    // window, costs one test.
    const ArmNvic& nvic = c->sys->nvic;
    if (((scb.icsr & (icsrNmiPendSet | icsrPendSvSet | icsrPendStSet)) | nvic.ispr[0] | nvic.ispr[1] | nvic.ispr[2] |
         static_cast<uint32_t>(vudazAnyLink())) &&
        interruptEntry(record, c, pc))
        return 1;
    // 3. The temporary break address.
    if (record->goto_break && !record->ignore_breaks && pc == record->goto_address) {
        // The break works once, and the instruction at its address has not run when the step
        // returns.
        record->goto_break = 0;
        record->break_hit = 1;
        return 1;
    }
    // 4. Asleep.
    if (c->sleeping) {
        // Time goes on during sleep, 100 units a step, so that a timer can bring the interrupt
        // that ends it.
        record->cycles = 100;
        bump(record, c, 100);
        return 1;
    }
    // Both are cleared before the instruction because they are read after it: exc_return is set by
    // arm_m4_write_pc, and a cycle count of 0 means that none was given.
    record->exc_return = 0;
    record->cycles = 0;

    // 6. The IT condition.
    bool pass = true;
    if (c->xpsr & armITMask) {
        const uint32_t it = itState(c);
        // The upper four bits of the IT state are the condition. 14 and 15 pass without looking at
        // the flags.
        pass = (it & 0xE0) == 0xE0 || evalcond(c->xpsr, (it >> 4) & 15);
    }

    // 7. Fetch.
    // Both halfwords in one access; at the end of a segment the first alone.
    int32_t result = 2;
    uint32_t word = 0;
    uint8_t fetched = read32(record, pc, &word);
    if ((fetched & 0x60) != 0) {
        uint16_t half = 0;
        fetched = read16(record, pc, &half);
        word = half;
    }
    const uint16_t hw16 = static_cast<uint16_t>(word);
    if ((fetched & 0x60) == 0x20) {
        c->pc = pc;
        c->npc = pc;
        c->faulted = 0;
        bus_fault_arm_m4(record, armIBUSERR);
        record->cycles = 20;
        // Copied after the fault was raised, so that a new npc set on the way takes effect.
        c->r[15] = c->npc;
    } else {
        const uint32_t hw = hw16;
        c->pc = pc;
        c->faulted = 0;
        if (hw >= 0xE800) {
            result = 4;
            c->npc = pc + 4;
            if (pass) {
                uint16_t second = static_cast<uint16_t>(word >> 16);
                // An upper half of 0 can mean that only one halfword was fetched, so the second is
                // read on its own.
                if (word <= 0xFFFF)
                    read16(record, pc + 2, &second);
                c->r[15] = pc + 4;
                const int32_t done = thumb32(record, c, hw, second);
                c->r[15] = c->npc;
                // thumb32 answers 0 for an unpredictable encoding and a negative number for an
                // undefined one. The first ends the step here, the second raises a usage fault and
                // goes on to the timers.
                if (done == 0) {
                    c->r[15] = pc;
                    c->npc = pc;
                    unpredictable_arm_m4(record);
                    return 1;
                }
                if (done < 0) {
                    c->npc = pc;
                    usage_fault_arm_m4(record, armUNDEFINSTR);
                    c->r[15] = c->npc;
                }
            } else {
                c->r[15] = pc + 4;
            }
            // faulted was cleared before the instruction. If it is set now, the IT state is left
            // alone; a skipped instruction advances it like an executed one.
            if (!c->faulted)
                ITAdvance(c);
        } else if (!pass) {
            // A skipped instruction moves the PC on and still costs the one cycle given below.
            c->r[15] = pc + 2;
            ITAdvance(c);
        } else {
            // npc is set before the call, so a handler that does not branch has nothing to do for
            // the PC.
            c->npc = pc + 2;
            c->r[15] = pc + 4;
            const int32_t done = table16.entry[hw >> 8](record, c, hw);
            c->r[15] = c->npc;
            switch (done) {
            case kUnpredictable:
                c->r[15] = pc;
                c->npc = pc;
                unpredictable_arm_m4(record);
                return 1;
            case kIt: break;
            case kHint:
                ITAdvance(c);
                break;
            case kAdvanced:
                record->cycles = 1;
                break;
            default:
                if (!c->faulted)
                    ITAdvance(c);
                // A count that was set while the handler ran is kept.
                if (record->cycles == 0)
                    record->cycles = 1;
                break;
            }
            // The jump passes the default of one cycle below, so IT and the hints keep their count
            // of 0.
            goto timers;
        }
    }
    // 11. Cycles and timers.
    if (record->cycles == 0)
        record->cycles = 1;
timers:
    // In run_state 4 the timers get a fixed 10 units, whatever the instruction cost.
    bump(record, c, record->run_state == 4 ? 10 : static_cast<int32_t>(record->cycles));
    // 12. The exception return the instruction asked for.
    if (record->exc_return)
        exception_return_arm_m4(record, static_cast<uint32_t>(record->exc_return));
    return result;
}

// ---- PC writes and the stack -----------------------------------------------------------

void arm_m4_write_pc(vPlatform* record, ArmM4* c, uint32_t value)
{
    if (value > 0xFFFFFFE0u) {
        // The return is only noted here. The step carries it out last, after r[15], the IT state
        // and the timers are settled. npc stays as it is.
        record->exc_return = value;
        return;
    }
    // Bit 0 clear asks for ARM state, which this core does not have. npc goes back to the
    // instruction before the fault is raised.
    if (!(value & 1)) {
        c->npc = c->pc;
        usage_fault_arm_m4(record, armINVSTATE);
        return;
    }
    c->xpsr |= armT;
    c->npc = value & ~1u;
}

void armm4Push(vPlatform* record, ArmM4* c, bool psp, uint32_t value)
{
    // The active stack pointer lives in r[13], so c->psp is used only while the process stack is
    // not active. With psp false the active stack is used, whichever it is.
    uint32_t& sp = (psp && !usesPsp(c)) ? c->psp : c->r[13];
    sp -= 4;
    write32(record, sp, value);
}

uint32_t armm4Pop(vPlatform* record, ArmM4* c, bool psp)
{
    // Chosen as in armm4Push, so that a push and a pop with the same flag work on the same stack.
    uint32_t& sp = (psp && !usesPsp(c)) ? c->psp : c->r[13];
    uint32_t value;
    read32(record, sp, &value);
    sp += 4;
    return value;
}

int32_t isCurrentModePrivileged(vPlatform* record) { return privileged(armm4State(record)) ? 1 : 0; }

void bumpTimers(vPlatform* record, int32_t units) { bump(record, armm4State(record), units); }

// ---- state, reset and registers ------------------------------------------------------------

ArmM4* armm4Create(vPlatform* record, ArmM4System* sys)
{
    ArmM4* c = vpCpuCreate<ArmM4>(record);
    std::strcpy(c->cpu_name, "ARM");
    // Only the pointer is kept, so the system block must outlive the CPU state. armm4Reset already
    // reaches through it.
    c->sys = sys;
    return c;
}

// Brings the core to its reset state and loads SP and PC from the first two words of memory. r0 to
// r12 are not cleared.
void armm4Reset(vPlatform* record)
{
    ArmM4* c = armm4State(record);
    c->sleeping = 0;
    c->handler_mode = 0;
    c->tail_chain = 0;
    resetSCB(&c->sys->scb);
    resetNVIC(&c->sys->nvic);
    c->psp = 0;
    c->msp = 0;
    c->r[13] = 0;
    c->xpsr = armT;
    c->fpscr = 0;
    c->primask = 0;
    c->faultmask = 0;
    c->basepri = 0;
    // Cleared before the stack pointer is loaded below, so that the main stack is active and
    // armm4_regwrite stores the value in r[13].
    c->control = 0;
    c->cpacr = 0;
    c->fpccr = 0xC0000000u;
    c->fpcar = 0;
    c->fpdscr = 0;
    uint32_t sp = 0, reset = 0;
    read32(record, 0, &sp);
    read32(record, 4, &reset);
    armm4_regwrite(record, armRegLR, 0xFFFFFFFFu);
    armm4_regwrite(record, armRegMSP, sp);
    // Bit 0 of the reset address marks Thumb state, which xpsr already carries: a vector of 0x101
    // starts at 0x100.
    armm4_regwrite(record, armRegPC, reset & ~1u);
}

void armm4_regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    const ArmM4* c = armm4State(record);
    if (number < 16) {
        *value = c->r[number];
        return;
    }
    if (number >= armRegS0 && number < armRegS0 + 32) {
        *value = c->s[number - armRegS0];
        return;
    }
    switch (number) {
    case armRegXPSR: *value = c->xpsr; break;
    // The active stack pointer is in r[13] and the other in its own field, so both are read
    // through helpers and not from msp or psp directly.
    case armRegMSP: *value = mspOf(c); break;
    case armRegPSP: *value = pspOf(c); break;
    case armRegCONTROL: *value = c->control; break;
    case armRegFAULTMASK: *value = c->faultmask; break;
    case armRegBASEPRI: *value = c->basepri; break;
    case armRegPRIMASK: *value = c->primask; break;
    case armRegFPSCR: *value = c->fpscr; break;
    // For an unknown number the caller's value stays, cut to 32 bits, so it must be initialised
    // before the call.
    default: *value &= 0xFFFFFFFFu; break;
    }
}

// Stores the low 32 bits of the value; unknown register numbers are ignored.
void armm4_regwrite(vPlatform* record, uint32_t number, uint64_t wide)
{
    ArmM4* c = armm4State(record);
    const uint32_t value = static_cast<uint32_t>(wide);
    if (number < 16) {
        c->r[number] = value;
        // The step copies npc to r[15] after an instruction, so without this a PC written while
        // one runs would be lost.
        if (number == 15)
            c->npc = value;
        return;
    }
    if (number >= armRegS0 && number < armRegS0 + 32) {
        c->s[number - armRegS0] = value;
        return;
    }
    switch (number) {
    case armRegXPSR: c->xpsr = value; break;
    case armRegMSP:
        // While the process stack is active, r[13] belongs to PSP and the main pointer waits in
        // msp; the PSP case is the mirror image.
        if (usesPsp(c))
            c->msp = value;
        else
            c->r[13] = value;
        break;
    case armRegPSP:
        if (usesPsp(c))
            c->r[13] = value;
        else
            c->psp = value;
        break;
    case armRegCONTROL:
        // CONTROL decides which stack r[13] belongs to. The pointer is therefore parked under the
        // old value and fetched under the new one; the other order would mix up the two stacks.
        parkSp(c);
        c->control = value & 7;
        fetchSp(c);
        break;
    case armRegFAULTMASK: c->faultmask = value & 1; break;
    case armRegBASEPRI: c->basepri = value & 0xFF; break;
    case armRegPRIMASK: c->primask = value & 1; break;
    // Bits outside the mask are dropped and read back as 0.
    case armRegFPSCR: c->fpscr = value & 0xF7C0009Fu; break;
    default: break;
    }
}
