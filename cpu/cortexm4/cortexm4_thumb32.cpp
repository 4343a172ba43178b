// The 32-bit Thumb-2 instructions: load/store multiple, dual and exclusive,
// table branches, data processing with shifted register, modified and plain
// immediates, branches and the system instructions, single loads and stores,
// register shifts, extends, multiplies and divides. Floating-point
// encodings go on to vfp_instruction.
#include "cortexm4.h"
#include "cortexm4_alu.h"

using namespace armm4;

namespace {

// Decodes one 32-bit Thumb-2 instruction from its two halfwords and carries it out at once on the
// core state and memory. thumb32 picks a group from the upper bits of hw1; the group function
// splits its own fields, does the work and hands back one of the three codes below. The two
// data-processing forms differ in how they make the second operand and its carry, then share
// dataProcessing; single loads and stores share singleAddress. Branches act through npc or
// arm_m4_write_pc. Memory helpers return nonzero on failure, and base write-back waits until the
// accesses have succeeded.
constexpr int32_t kDone = 4;
// Returned for operand combinations the architecture leaves open, such as a write-back base that
// is also a transfer register; kUndefined is for encodings not carried out here. A failed memory
// access gives neither: the handler returns kDone with its remaining updates skipped.
constexpr int32_t kUnpredictable = 0;
constexpr int32_t kUndefined = -1;

// Both ends are included: bits(0xE8D0, 8, 7) is 1. The field must be narrower than 32 bits, since
// 1u << 32 is undefined.
inline uint32_t bits(uint32_t v, int hi, int lo) { return (v >> lo) & ((1u << (hi - lo + 1)) - 1); }

// Register writes that may name the PC branch (with interworking for loads).
inline void writeLoaded(vPlatform* record, ArmM4* c, uint32_t rt, uint32_t value)
{
    if (rt == 15)
        arm_m4_write_pc(record, c, value);
    else
        c->r[rt] = value;
}

// ---- load/store multiple, dual, exclusive, table branch ------------------------------

int32_t loadStoreMultiple(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t rn = hw1 & 15, mode = bits(hw1, 8, 7);
    const bool load = hw1 & 0x10, wback = hw1 & 0x20;
    // Mode 1 is increment after, mode 2 decrement before.
    if (mode == 0 || mode == 3)
        return kUndefined;
    // SP is dropped from both lists and PC from a store list, so a set bit there is neither
    // transferred nor counted.
    const uint32_t list = load ? (hw2 & 0xDFFF) : (hw2 & 0x5FFF);
    const uint32_t count = static_cast<uint32_t>(__builtin_popcount(list));
    // A store needs at least two registers, while a load of a single one is let through.
    if (count < 2 && !load)
        return kUnpredictable;
    const uint32_t base = c->r[rn];
    // The lowest register goes to the lowest address in both modes, so decrement before starts at
    // the bottom of the block and also counts up: three registers below 0x1000 use 0xFF4, 0xFF8
    // and 0xFFC.
    const uint32_t start = mode == 1 ? base : base - 4 * count;
    uint32_t address = start;
    uint32_t pcValue = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (!(list & (1u << i)))
            continue;
        if (load) {
            uint32_t value;
            if (physread32(record, address, &value))
                return kDone;
            if (i == 15)
                pcValue = value;
            else
                c->r[i] = value;
        } else if (physwrite32(record, address, c->r[i])) {
            return kDone;
        }
        address += 4;
    }
    // A load whose list includes the base keeps the loaded value; write-back would overwrite it.
    if (wback && !(load && (list & (1u << rn))))
        c->r[rn] = mode == 1 ? base + 4 * count : start;
    // The PC goes last. Loading it can be an exception return, which unstacks from SP, so a
    // write-back to SP has to be in place first.
    if (load && (list & 0x8000))
        arm_m4_write_pc(record, c, pcValue);
    return kDone;
}

int32_t loadStoreDualExclusive(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t rn = hw1 & 15, rt = bits(hw2, 15, 12), rt2 = bits(hw2, 11, 8);
    const uint32_t high = hw1 & 0xFFF0;
    uint32_t value;
    // No exclusive monitor is consulted: a store exclusive whose write succeeds reports 0, meaning
    // success, and one whose write fails leaves the status register untouched.
    if (high == 0xE840) { // STREX
        if (physwrite32(record, c->r[rn] + (hw2 & 0xFF) * 4, c->r[rt]) == 0)
            c->r[rt2] = 0;
        return kDone;
    }
    if (high == 0xE850) { // LDREX
        if (physread32(record, c->r[rn] + (hw2 & 0xFF) * 4, &value) == 0)
            c->r[rt] = value;
        return kDone;
    }
    if (high == 0xE8C0) { // STREXB, STREXH
        const uint32_t op = bits(hw2, 7, 4), rd = hw2 & 15;
        if (op == 4) {
            if (physwrite8(record, c->r[rn], c->r[rt]) == 0)
                c->r[rd] = 0;
            return kDone;
        }
        if (op == 5) {
            if (physwrite16(record, c->r[rn], c->r[rt]) == 0)
                c->r[rd] = 0;
            return kDone;
        }
        return kUndefined;
    }
    if (high == 0xE8D0) {
        const uint32_t op = bits(hw2, 7, 4);
        if (op == 0 || op == 1) { // TBB, TBH
            const uint32_t rm = hw2 & 15;
            if (rn == 13 || rm >= 13)
                return kUnpredictable;
            uint32_t entry;
            const int32_t failed = op ? physread16(record, c->r[rn] + 2 * c->r[rm], &entry)
                                      : physread8(record, c->r[rn] + c->r[rm], &entry);
            // Entries count halfwords from the end of this 4-byte instruction and only reach
            // forward: entry 3 continues at pc + 10.
            if (failed == 0)
                c->npc = c->pc + 4 + 2 * entry;
            return kDone;
        }
        if (op == 4 || op == 5) { // LDREXB, LDREXH
            const int32_t failed =
                op == 4 ? physread8(record, c->r[rn], &value) : physread16(record, c->r[rn], &value);
            if (failed == 0)
                c->r[rt] = value;
            return kDone;
        }
        return kUndefined;
    }
    // LDRD, STRD.
    const bool p = hw1 & 0x100, u = hw1 & 0x80, w = hw1 & 0x20, load = hw1 & 0x10;
    if (!p && !w)
        return kUndefined;
    if (w && (rt == rn || rt2 == rn))
        return kUnpredictable;
    uint32_t base = c->r[rn];
    if (rn == 15) {
        if (rt >= 13 || rt2 >= 13 || w)
            return kUnpredictable;
        // The literal form counts from the PC rounded down to a multiple of 4, as the instruction
        // itself may start on a halfword boundary.
        base = c->r[15] & ~3u;
    }
    const uint32_t offset = (hw2 & 0xFF) * 4;
    const uint32_t offsetAddress = u ? base + offset : base - offset;
    const uint32_t address = p ? offsetAddress : base;
    if (load) {
        // Both words are read before either register changes, so a failure on the second leaves
        // the pair and the base as they were.
        uint32_t first, second;
        if (physread32(record, address, &first))
            return kDone;
        if (physread32(record, address + 4, &second))
            return kDone;
        c->r[rt] = first;
        c->r[rt2] = second;
    } else {
        if (physwrite32(record, address, c->r[rt]))
            return kDone;
        if (physwrite32(record, address + 4, c->r[rt2]))
            return kDone;
    }
    if (w)
        c->r[rn] = offsetAddress;
    return kDone;
}

// ---- data processing ------------------------------------------------------------

// One data-processing operation by its 4-bit op, for both the shifted
// register and the modified immediate forms. b is the second operand,
// carryOut the shifter's (or the immediate's) carry.
int32_t dataProcessing(ArmM4* c, uint32_t hw1, uint32_t hw2, uint32_t b, uint32_t carryOut)
{
    const uint32_t op = bits(hw1, 8, 5), rn = hw1 & 15, rd = bits(hw2, 11, 8);
    const bool s = hw1 & 0x10;
    const uint32_t a = c->r[rn];
    // Only the logical operations use the shifter's carry; the arithmetic ones leave their flags
    // to aluop.
    const uint32_t cflag = carryOut ? armC : 0;
    auto logical = [&](uint32_t result, bool write) {
        if (write)
            c->r[rd] = result;
        // The fNZC mask keeps V out of the update, as logical operations must not change it.
        if (s)
            setFlags(c, nzOf(result) | cflag, fNZC);
        return kDone;
    };
    switch (op) {
    // Rd = 15 turns AND into TST, and EOR below into TEQ: the result is not stored and only the
    // flags can change.
    case 0: return logical(a & b, rd != 15);
    case 1: return logical(a & ~b, true);
    // Rn = 15 means there is no first operand, which makes ORR a MOV and ORN an MVN.
    case 2: return logical(rn == 15 ? b : a | b, true);
    case 3: return logical(rn == 15 ? ~b : a | ~b, true);
    case 4: return logical(a ^ b, rd != 15);
    case 8:
        // ADD with Rd = 15 and the S bit is CMN, so the sum is dropped and only its flags count.
        // Case 13 treats SUB as CMP in the same way.
        if (rd == 15 && s) {
            aluop(c, opCMN, a, b, fNZCV, 1);
            return kDone;
        }
        c->r[rd] = aluop(c, opADD, a, b, fNZCV, s);
        return kDone;
    case 10: c->r[rd] = aluop(c, opADC, a, b, fNZCV, s); return kDone;
    case 11: c->r[rd] = aluop(c, opSBC, a, b, fNZCV, s); return kDone;
    case 13:
        if (rd == 15 && s) {
            aluop(c, opCMP, a, b, fNZCV, 1);
            return kDone;
        }
        c->r[rd] = aluop(c, opSUB, a, b, fNZCV, s);
        return kDone;
    case 14: c->r[rd] = aluop(c, opRSB, a, b, fNZCV, s); return kDone;
    default: return kUndefined;
    }
}

int32_t shiftedRegister(vPlatform*, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    if (bits(hw1, 8, 5) == 6) // PKHBT, PKHTB
        return kUndefined;
    uint32_t type, amount, co;
    // The shift amount is split over two fields: 1 in bits 14-12 and 2 in bits 7-6 give 6. The
    // current carry is passed to shiftC because RRX shifts it in and an unshifted operand hands it
    // on unchanged.
    decodeImmShift(bits(hw2, 5, 4), bits(hw2, 14, 12) << 2 | bits(hw2, 7, 6), &type, &amount);
    const uint32_t b = shiftC(c->r[hw2 & 15], type, amount, carry(c), &co);
    return dataProcessing(c, hw1, hw2, b, co);
}

int32_t modifiedImmediate(vPlatform*, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    uint32_t co;
    // A constant that is not rotated leaves C as it was, so the expansion needs the current carry.
    const uint32_t imm = thumbExpandImmC(imm12Of(hw1, hw2), carry(c), &co);
    return dataProcessing(c, hw1, hw2, imm, co);
}

int32_t plainImmediate(vPlatform*, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t op = bits(hw1, 8, 4), rn = hw1 & 15, rd = bits(hw2, 11, 8);
    const uint32_t lsb = bits(hw2, 14, 12) << 2 | bits(hw2, 7, 6);
    const uint32_t field = hw2 & 31;
    const uint32_t a = c->r[rn];
    switch (op) {
    // With Rn = 15 this and case 10 are ADR, counted from the word-aligned PC. No case in this
    // switch changes N, Z, C or V.
    case 0: c->r[rd] = (rn == 15 ? (c->r[15] & ~3u) : a) + imm12Of(hw1, hw2); return kDone;
    case 4: c->r[rd] = imm16Of(hw1, hw2); return kDone;
    case 10: c->r[rd] = (rn == 15 ? (c->r[15] & ~3u) : a) - imm12Of(hw1, hw2); return kDone;
    // MOVT keeps the lower half. MOVW, case 4, clears the upper half, so the pair must run in the
    // order MOVW, MOVT to build a 32-bit constant.
    case 12: c->r[rd] = (c->r[rd] & 0xFFFF) | imm16Of(hw1, hw2) << 16; return kDone;
    case 16:
    case 18:
    case 24:
    case 26: {
        const bool sh = hw1 & 0x20;
        if (op == 18 || op == 26) {
            if (lsb == 0) // SSAT16, USAT16
                return kUndefined;
        }
        uint32_t type = sh ? opASR : opLSL, co;
        const uint32_t shifted = shiftC(a, type, lsb, 0, &co);
        bool saturated;
        // SSAT encodes its width minus one, USAT the width itself: field 7 clamps to -128..127 for
        // SSAT, field 8 to 0..255 for USAT.
        const uint32_t result = (op & 8) ? unsignedSat(static_cast<int32_t>(shifted), field, &saturated)
                                         : static_cast<uint32_t>(signedSat(static_cast<int32_t>(shifted), field + 1, &saturated));
        c->r[rd] = result;
        // Q is sticky: a result that fits does not clear it, only a write to the flags through MSR
        // does.
        if (saturated)
            c->xpsr |= armQ;
        return kDone;
    }
    case 20:
    case 28: {
        const uint32_t width = field + 1;
        if (lsb + width > 32)
            return kUnpredictable;
        // Width 32 is handled apart because a shift by 32 is undefined. With lsb 4 and width 8,
        // 0xABC gives 0xAB; SBFX then finds bit 7 set and extends it to 0xFFFFFFAB.
        uint32_t value = width == 32 ? a : (a >> lsb) & ((1u << width) - 1);
        if (op == 20 && width < 32 && (value >> (width - 1)) & 1)
            value |= ~((1u << width) - 1);
        c->r[rd] = value;
        return kDone;
    }
    case 22: {
        const uint32_t msb = field;
        if (msb < lsb)
            return kUnpredictable;
        const uint32_t width = msb - lsb + 1;
        // For lsb 8 and msb 15 the mask is 0xFF00: those bits come from the low byte of Rn and the
        // others stay. Rn = 15 is BFC, which inserts zeros.
        const uint32_t mask = (width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1)) << lsb;
        const uint32_t insert = rn == 15 ? 0 : (a << lsb) & mask;
        c->r[rd] = (c->r[rd] & ~mask) | insert;
        return kDone;
    }
    default: return kUndefined;
    }
}

// ---- special registers ------------------------------------------------------------

int32_t moveToSpecial(ArmM4* c, uint32_t rn, uint32_t mask, uint32_t sysm)
{
    const uint32_t v = c->r[rn];
    if (sysm <= 3) {
        if (mask == 0)
            return kUnpredictable;
        // Bit 1 of mask selects N, Z, C, V and Q, bit 0 the GE bits. The exception number and
        // execution state in xpsr cannot be changed this way.
        if (mask & 2)
            c->xpsr = (c->xpsr & ~0xF8000000u) | (v & 0xF8000000u);
        if (mask & 1)
            c->xpsr = (c->xpsr & ~0x000F0000u) | (v & 0x000F0000u);
        return kDone;
    }
    if (sysm <= 7 || sysm > 20)
        return kUnpredictable;
    // An unprivileged write to the registers below is dropped without a fault.
    if (!privileged(c) || (sysm >= 10 && sysm <= 15))
        return kDone;
    switch (sysm) {
    case 8:
        // The stack pointer in use is held in r[13] and the other one in its own field, so the
        // write must go to whichever place is current.
        if (usesPsp(c))
            c->msp = v;
        else
            c->r[13] = v;
        break;
    case 9:
        if (usesPsp(c))
            c->r[13] = v;
        else
            c->psp = v;
        break;
    case 16: c->primask = v & 1; break;
    case 17: c->basepri = v & 0xFF; break;
    case 18:
        // BASEPRI_MAX may only tighten the mask: with 0x40 in place, 0x20 is taken while 0x60 and
        // 0 are ignored. A basepri of 0 masks nothing, so any nonzero value replaces it.
        if ((v & 0xFF) && (c->basepri == 0 || (v & 0xFF) < c->basepri))
            c->basepri = v & 0xFF;
        break;
    case 19: c->faultmask = v & 1; break;
    case 20:
        // The write may switch stacks, so parkSp has to run under the old control value and
        // fetchSp under the new one; otherwise the two stack pointers would be mixed up.
        parkSp(c);
        c->control = (c->control & ~5u) | (v & 5);
        // The stack selection bit changes in thread mode only; a handler's write to it is ignored.
        if (!c->handler_mode)
            c->control = (c->control & ~2u) | (v & 2);
        fetchSp(c);
        break;
    default: break;
    }
    return kDone;
}

int32_t moveFromSpecial(ArmM4* c, uint32_t rd, uint32_t sysm)
{
    if (rd == 13 || rd == 15)
        return kUnpredictable;
    const bool priv = privileged(c);
    uint32_t v = 0;
    if (sysm <= 7) {
        // The low bits of sysm are selectors: bit 0 adds the exception number, bit 2 clear adds
        // the flags and GE bits. So 3 gives both and 5 the exception number alone. Execution state
        // reads as 0.
        if (sysm & 1)
            v |= c->xpsr & armIpsrMask;
        if (sysm < 4)
            v |= c->xpsr & 0xF80F0000u;
    } else if (sysm == 8 || sysm == 9) {
        // Unprivileged code reads the stack pointers and the mask registers as 0, while CONTROL
        // stays readable.
        v = priv ? (sysm == 8 ? mspOf(c) : pspOf(c)) : 0;
    } else if (sysm >= 10 && sysm <= 15) {
        return kUnpredictable;
    } else if (sysm == 16) {
        v = priv ? c->primask : 0;
    } else if (sysm == 17 || sysm == 18) {
        v = priv ? c->basepri : 0;
    } else if (sysm == 19) {
        v = priv ? c->faultmask : 0;
    } else if (sysm == 20) {
        v = c->control & 7;
    } else {
        return kUnpredictable;
    }
    c->r[rd] = v;
    return kDone;
}

// ---- branches and miscellaneous control ------------------------------------------------

int32_t branchesMisc(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t op2 = (hw2 >> 12) & 5;
    if (op2 == 1 || op2 == 5) { // B.W, BL
        // A branch may stand in an IT block only as its last instruction, as leaving earlier would
        // abandon the conditions of the rest.
        if (InITBlock(c) && !LastInITBlock(c))
            return kUnpredictable;
        const uint32_t imm = bits(hw1, 10, 10) << 21 | (hw1 & 0x3FF) << 11 | (hw2 & 0x7FF);
        const int32_t offset = static_cast<int32_t>(imm << 10) >> 9; // sign-extend 22 bits, times 2
        // Bit 0 marks Thumb state, which a later BX to this return address requires. The branch
        // target below carries it for the same reason.
        if (op2 == 5)
            c->r[14] = (c->pc + 4) | 1;
        arm_m4_write_pc(record, c, ((c->pc + 4) + static_cast<uint32_t>(offset)) | 1);
        return kDone;
    }
    if (op2 != 0)
        return kUndefined;
    // Condition values 14 and 15 do not exist for this branch; their space holds the system
    // instructions further down.
    if (bits(hw1, 9, 7) != 7) { // B<cond>.W
        if (InITBlock(c))
            return kUnpredictable;
        if (evalcond(c->xpsr, bits(hw1, 9, 6))) {
            const uint32_t imm = bits(hw1, 10, 10) << 17 | (hw1 & 0x3F) << 11 | (hw2 & 0x7FF);
            const int32_t offset = static_cast<int32_t>(imm << 14) >> 13;
            c->npc = c->pc + 4 + static_cast<uint32_t>(offset);
        }
        return kDone;
    }
    switch (hw1 & 0xFFF0) {
    case 0xF380: return moveToSpecial(c, hw1 & 15, bits(hw2, 11, 10), hw2 & 0xFF);
    case 0xF3E0: return moveFromSpecial(c, bits(hw2, 11, 8), hw2 & 0xFF);
    case 0xF3B0: {
        const uint32_t opt = bits(hw2, 7, 4);
        // CLREX, DSB, DMB and ISB are accepted without effect: STREX checks no monitor, and the
        // handlers make their accesses directly as they run.
        return (opt == 2 || opt == 4 || opt == 5 || opt == 6) ? kDone : kUndefined;
    }
    case 0xF3A0:
        if (bits(hw2, 10, 8))
            return kUndefined; // CPS.W
        // WFI is the one hint that does something; the rest of the hints pass as no-ops.
        if ((hw2 & 0xFF) == 3)
            c->sleeping = 1;
        return kDone;
    default: return kUndefined;
    }
}

// ---- single loads and stores ---------------------------------------------------------

// The address of a single load or store and its write-back: returns false for
// an encoding that is not one.
bool singleAddress(ArmM4* c, uint32_t hw1, uint32_t hw2, uint32_t* address, bool* wback, uint32_t* written)
{
    // written is stored only on the path that can set wback, so callers give it a starting value
    // and use it only when wback is true.
    const uint32_t rn = hw1 & 15;
    *wback = false;
    if (rn == 15) {
        const uint32_t base = c->r[15] & ~3u;
        *address = (hw1 & 0x80) ? base + (hw2 & 0xFFF) : base - (hw2 & 0xFFF);
        return true;
    }
    const uint32_t base = c->r[rn];
    if (hw1 & 0x80) {
        *address = base + (hw2 & 0xFFF);
        return true;
    }
    if (hw2 & 0x800) {
        const uint32_t puw = bits(hw2, 10, 8);
        const uint32_t imm8 = hw2 & 0xFF;
        if (puw == 6) { // unprivileged form: a plain access
            *address = base + imm8;
            return true;
        }
        if (!(puw & 4) && !(puw & 1))
            return false;
        // The written-back value is the offset address whether or not the access used it.
        // Post-indexed by -4 from 0x1000, the access is at 0x1000 and the base becomes 0xFFC.
        const uint32_t offsetAddress = (puw & 2) ? base + imm8 : base - imm8;
        *address = (puw & 4) ? offsetAddress : base;
        *wback = puw & 1;
        *written = offsetAddress;
        return true;
    }
    // What remains is the register offset, shifted left by 0 to 3: an index of 5 with shift 2 adds
    // 20.
    if (bits(hw2, 11, 6) != 0)
        return false;
    *address = base + (c->r[hw2 & 15] << bits(hw2, 5, 4));
    return true;
}

int32_t storeSingle(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t size = bits(hw1, 6, 5), rn = hw1 & 15, rt = bits(hw2, 15, 12);
    if (size == 3 || rn == 15)
        return kUndefined;
    uint32_t address, written = 0;
    bool wback;
    if (!singleAddress(c, hw1, hw2, &address, &wback, &written))
        return kUndefined;
    const uint32_t value = c->r[rt];
    const int32_t failed = size == 0   ? physwrite8(record, address, value)
                           : size == 1 ? physwrite16(record, address, value)
                                       : physwrite32(record, address, value);
    // The base moves only after a successful store, so the instruction can be run again from the
    // same state.
    if (failed == 0 && wback)
        c->r[rn] = written;
    return kDone;
}

int32_t loadSingle(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t size = bits(hw1, 6, 5), rn = hw1 & 15, rt = bits(hw2, 15, 12);
    const bool sign = hw1 & 0x100;
    if (size == 3 || (size == 2 && sign))
        return kUndefined;
    uint32_t address, written = 0;
    bool wback;
    if (!singleAddress(c, hw1, hw2, &address, &wback, &written))
        return kUndefined;
    // Tested before the access, because a hint must neither read memory nor move the base.
    if (rt == 15 && size != 2) // preload hints
        return kDone;
    if (rt == 15 && InITBlock(c) && !LastInITBlock(c))
        return kUnpredictable;
    uint32_t value;
    int32_t failed;
    if (size == 0) {
        failed = physread8(record, address, &value);
        if (sign)
            value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value)));
    } else if (size == 1) {
        failed = physread16(record, address, &value);
        if (sign)
            value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
    } else {
        failed = physread32(record, address, &value);
    }
    if (failed)
        return kDone;
    // The base is updated before the loaded value is written, since a load of the PC from the
    // stack can be an exception return that needs the new SP.
    if (wback)
        c->r[rn] = written;
    writeLoaded(record, c, rt, value);
    return kDone;
}

// ---- register shifts, extends, misc, multiply and divide ------------------------------

int32_t dataRegister(vPlatform*, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t rn = hw1 & 15, rd = bits(hw2, 11, 8), rm = hw2 & 15;
    if (bits(hw2, 15, 12) != 15)
        return kUndefined;
    if (!(hw1 & 0x80)) {
        if (bits(hw2, 7, 4) == 0) { // LSL, LSR, ASR, ROR (register)
            static constexpr uint8_t types[4] = {opLSL, opLSR, opASR, opROR};
            c->r[rd] = aluop(c, types[bits(hw1, 6, 5)], c->r[rn], c->r[rm], fNZC, hw1 & 0x10);
            return kDone;
        }
        if (!(hw2 & 0x80))
            return kUndefined;
        const uint32_t kind = bits(hw1, 6, 4);
        if (kind > 5)
            return kUndefined;
        // Rn = 15 is the plain extend with nothing to add; bits 5-4 give the rotation in bytes.
        c->r[rd] = doExtend(c->r[rm], kind, bits(hw2, 5, 4), rn == 15 ? 0 : c->r[rn]);
        return kDone;
    }
    if (bits(hw2, 7, 6) != 2)
        return kUndefined;
    const uint32_t op1 = bits(hw1, 5, 4), op2 = bits(hw2, 5, 4);
    if (op1 == 1) {
        c->r[rd] = doRev(c->r[rm], op2);
        return kDone;
    }
    if (op1 == 3 && op2 == 0) {
        const uint32_t v = c->r[rm];
        // __builtin_clz is undefined for 0, where CLZ has to give 32.
        c->r[rd] = v ? static_cast<uint32_t>(__builtin_clz(v)) : 32;
        return kDone;
    }
    return kUndefined;
}

int32_t multiply(vPlatform*, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t rn = hw1 & 15, ra = bits(hw2, 15, 12), rd = bits(hw2, 11, 8), rm = hw2 & 15;
    if (bits(hw1, 6, 4) != 0 || bits(hw2, 7, 6) != 0)
        return kUndefined;
    // The low 32 bits of a product are the same for signed and unsigned operands, so one wrapping
    // multiplication serves both.
    const uint32_t product = c->r[rn] * c->r[rm];
    switch (bits(hw2, 5, 4)) {
    // Ra = 15 means no accumulator, which is MUL rather than MLA.
    case 0: c->r[rd] = ra == 15 ? product : product + c->r[ra]; return kDone;
    case 1: c->r[rd] = c->r[ra] - product; return kDone;
    default: return kUndefined;
    }
}

int32_t longMultiplyDivide(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    const uint32_t op = bits(hw1, 6, 4), op2 = bits(hw2, 7, 4);
    const uint32_t rn = hw1 & 15, rdLo = bits(hw2, 15, 12), rdHi = bits(hw2, 11, 8), rm = hw2 & 15;
    const uint32_t a = c->r[rn], b = c->r[rm];
    auto store = [&](uint64_t v) {
        c->r[rdLo] = static_cast<uint32_t>(v);
        c->r[rdHi] = static_cast<uint32_t>(v >> 32);
        return kDone;
    };
    // Read before store changes either half, as the accumulating forms use rdHi:rdLo as both input
    // and output.
    const uint64_t acc = static_cast<uint64_t>(c->r[rdHi]) << 32 | c->r[rdLo];
    // Operands are widened before multiplying to keep all 64 bits. 0xFFFFFFFF times 2 is -2 here,
    // with high word 0xFFFFFFFF; the unsigned product has high word 1.
    const int64_t sproduct = static_cast<int64_t>(static_cast<int32_t>(a)) * static_cast<int32_t>(b);
    const uint64_t uproduct = static_cast<uint64_t>(a) * b;
    if ((op == 1 || op == 3) && op2 == 15) { // SDIV, UDIV
        const uint32_t rd = rdHi;
        if (b == 0) {
            // With the trap enabled, npc is set back to this instruction before the usage fault is
            // raised and rd stays unchanged. With it disabled, the quotient is 0.
            if (c->sys->scb.ccr & ccrDiv0Trp) {
                c->npc = c->pc;
                usage_fault_arm_m4(record, armDIVBYZERO);
                c->faulted = 1;
                return kDone;
            }
            c->r[rd] = 0;
        } else if (op == 3) {
            // The signed quotient 2^31 does not fit in 32 bits and the host division would be
            // undefined, so the wrapped result is given directly.
            c->r[rd] = a / b;
        } else if (a == 0x80000000u && b == 0xFFFFFFFFu) {
            c->r[rd] = 0x80000000u;
        } else {
            // C++ division truncates towards zero as SDIV does: -7 / 2 is -3.
            c->r[rd] = static_cast<uint32_t>(static_cast<int32_t>(a) / static_cast<int32_t>(b));
        }
        return kDone;
    }
    if (op2 == 0) {
        switch (op) {
        case 0: return store(static_cast<uint64_t>(sproduct));
        case 2: return store(uproduct);
        case 4: return store(acc + static_cast<uint64_t>(sproduct));
        case 6: return store(acc + uproduct);
        default: return kUndefined;
        }
    }
    // The sum cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
    if (op == 6 && op2 == 6) // UMAAL
        return store(uproduct + c->r[rdHi] + c->r[rdLo]);
    return kUndefined;
}

} // namespace

int32_t thumb32(vPlatform* record, ArmM4* c, uint32_t hw1, uint32_t hw2)
{
    // The value 0 here belongs to 16-bit instructions, so it ends in kUndefined.
    switch (bits(hw1, 12, 11)) {
    case 1:
        switch (bits(hw1, 10, 9)) {
        case 0:
            if (hw1 & 0x40)
                return loadStoreDualExclusive(record, c, hw1, hw2);
            return loadStoreMultiple(record, c, hw1, hw2);
        case 1: return shiftedRegister(record, c, hw1, hw2);
        default: return vfp_instruction(record, c, hw1, hw2);
        }
    case 2:
        // Bit 15 of hw2 must be tested first, since bit 9 of hw1 tells plain from modified
        // immediates only when it is clear.
        if (hw2 & 0x8000)
            return branchesMisc(record, c, hw1, hw2);
        if (hw1 & 0x200)
            return plainImmediate(record, c, hw1, hw2);
        return modifiedImmediate(record, c, hw1, hw2);
    case 3:
        if (hw1 & 0x400)
            return vfp_instruction(record, c, hw1, hw2);
        if ((hw1 & 0xFE00) == 0xF800) {
            // Bit 8 asks for sign extension, which has no meaning for a store.
            if (!(hw1 & 0x10))
                return (hw1 & 0x100) ? kUndefined : storeSingle(record, c, hw1, hw2);
            return loadSingle(record, c, hw1, hw2);
        }
        if ((hw1 & 0xFF00) == 0xFA00)
            return dataRegister(record, c, hw1, hw2);
        if ((hw1 & 0xFF80) == 0xFB00)
            return multiply(record, c, hw1, hw2);
        if ((hw1 & 0xFF80) == 0xFB80)
            return longMultiplyDivide(record, c, hw1, hw2);
        return kUndefined;
    default: return kUndefined;
    }
}
