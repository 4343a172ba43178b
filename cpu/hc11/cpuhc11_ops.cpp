// BraeHC11 instruction set: the opcode map of page 1 and of the prebyte pages
// 0x18, 0x1A and 0xCD, the flag helpers every instruction shares, the stack
// and the divisions.
#include "cpuhc11_decode.h"

#include <array>
#include <utility>

namespace hc11 {

namespace {

// ---- flags -------------------------------------------------------------------

HC11_INLINE void mergeFlags(CpuHC11& c, uint8_t flags, uint8_t mask)
{
    c.CC = static_cast<uint8_t>((c.CC & ~mask) | (flags & mask));
}

// Leaves C out. Loads, stores, logic, INC and DEC use this mask, so a multi-byte ADC or SBC loop
// can run them between two bytes without losing its carry.
constexpr uint8_t maskNZV = ccN | ccZ | ccV;
constexpr uint8_t maskNZVC = ccN | ccZ | ccV | ccC;

// Yields the N and Z bits with V and C at 0. Merged under a mask that includes V or C, the result
// therefore clears those flags unless the caller adds them.
HC11_INLINE uint8_t nz8(uint8_t value)
{
    return static_cast<uint8_t>(((value & 0x80) ? ccN : 0) | (value == 0 ? ccZ : 0));
}

// Tests the whole word, so 0x0100 is not zero although its low byte is. N comes from bit 15.
HC11_INLINE uint8_t nz16(uint16_t value)
{
    return static_cast<uint8_t>(((value & 0x8000) ? ccN : 0) | (value == 0 ? ccZ : 0));
}

// a + b + carry with H, N, Z, V, C.
HC11_INLINE uint8_t add8(CpuHC11& c, uint8_t a, uint8_t b, unsigned carry)
{
    // The sum is kept wider than a byte so that bit 8 still shows the carry out. 0x7F + 0x01 gives
    // 0x80 with H, N and V set and C clear; 0xFF + 0x01 gives 0x100, stored as 0x00 with H, Z and
    // C set.
    const unsigned result = a + b + carry;
    uint8_t flags = nz8(static_cast<uint8_t>(result));
    // H is the carry from bit 3 into bit 4. It is recomputed from the low nibbles, carry in
    // included, because daa depends on it after an addition.
    if (((a & 0x0F) + (b & 0x0F) + carry) & 0x10)
        flags |= ccH;
    // Signed overflow: both operands have the same sign and the result has the other one.
    if (~(a ^ b) & (a ^ result) & 0x80)
        flags |= ccV;
    if (result & 0x100)
        flags |= ccC;
    mergeFlags(c, flags, ccH | maskNZVC);
    return static_cast<uint8_t>(result);
}

// a - b - borrow with N, Z, V, C (C the borrow); H stays.
HC11_INLINE uint8_t sub8(CpuHC11& c, uint8_t a, uint8_t b, unsigned borrow)
{
    // The subtraction wraps in unsigned arithmetic, so a borrow shows up as a set bit 8. 0x10 -
    // 0x20 gives 0xFFFFFFF0: the byte is 0xF0, N and C are set.
    const unsigned result = a - b - borrow;
    uint8_t flags = nz8(static_cast<uint8_t>(result));
    // A subtraction overflows when the operands differ in sign and the result's sign differs from
    // a. 0x80 - 0x01 = 0x7F sets V.
    if ((a ^ b) & (a ^ result) & 0x80)
        flags |= ccV;
    if (result & 0x100)
        flags |= ccC;
    mergeFlags(c, flags, maskNZVC);
    return static_cast<uint8_t>(result);
}

// Follows add8 with the sign at bit 15 and the carry at bit 16, but takes no carry in and leaves H
// as it was.
HC11_INLINE uint16_t add16(CpuHC11& c, uint16_t a, uint16_t b)
{
    const uint32_t result = static_cast<uint32_t>(a) + b;
    uint8_t flags = nz16(static_cast<uint16_t>(result));
    if (~(a ^ b) & (a ^ result) & 0x8000)
        flags |= ccV;
    if (result & 0x10000)
        flags |= ccC;
    mergeFlags(c, flags, maskNZVC);
    return static_cast<uint16_t>(result);
}

// Serves SUBD, which keeps the result, and CPD, CPX and CPY, which drop it and want the flags. A
// borrow wraps the 32-bit difference and so sets bit 16.
HC11_INLINE uint16_t sub16(CpuHC11& c, uint16_t a, uint16_t b)
{
    const uint32_t result = static_cast<uint32_t>(a) - b;
    uint8_t flags = nz16(static_cast<uint16_t>(result));
    if ((a ^ b) & (a ^ result) & 0x8000)
        flags |= ccV;
    if (result & 0x10000)
        flags |= ccC;
    mergeFlags(c, flags, maskNZVC);
    return static_cast<uint16_t>(result);
}

// N and Z from the value, V cleared (loads, stores, logic, transfers).
HC11_INLINE void logic8(CpuHC11& c, uint8_t value) { mergeFlags(c, nz8(value), maskNZV); }
// Word form used by the 16-bit loads and stores; N and Z describe the full 16 bits and C is left
// alone.
HC11_INLINE void logic16(CpuHC11& c, uint16_t value) { mergeFlags(c, nz16(value), maskNZV); }

// Shifts and rotates: N, Z from the result, C the bit shifted out, V = N ^ C.
HC11_INLINE void shiftFlags(CpuHC11& c, uint8_t flags, bool carry)
{
    if (carry)
        flags |= ccC;
    // V is set when N and C differ. ASL of 0x40 gives 0x80 with N = 1 and C = 0, so V is set; ASL
    // of 0xC0 gives 0x80 with N = 1 and C = 1, so V is clear.
    if (((flags & ccN) != 0) != carry)
        flags |= ccV;
    mergeFlags(c, flags, maskNZVC);
}

// The read-modify-write operations of the 0x40-0x7F rows by low nibble.
HC11_INLINE uint8_t modify(CpuHC11& c, unsigned nibble, uint8_t v)
{
    uint8_t r;
    switch (nibble) {
    // Negation is 0 - v, so C is set for any non-zero v, and V for 0x80, which stays 0x80.
    case 0x0: return sub8(c, 0, v, 0); // NEG
    case 0x3: // COM
        r = static_cast<uint8_t>(~v);
        mergeFlags(c, static_cast<uint8_t>(nz8(r) | ccC), maskNZVC);
        return r;
    case 0x4: // LSR
        r = static_cast<uint8_t>(v >> 1);
        shiftFlags(c, nz8(r), v & 1);
        return r;
    case 0x6: // ROR
        // The old carry must enter the result before shiftFlags replaces it with the bit shifted
        // out. With C set, 0x02 becomes 0x81 and C becomes 0.
        r = static_cast<uint8_t>(v >> 1 | ((c.CC & ccC) ? 0x80 : 0));
        shiftFlags(c, nz8(r), v & 1);
        return r;
    case 0x7: // ASR
        // Bit 7 is copied back in, which keeps the sign: 0x82 becomes 0xC1.
        r = static_cast<uint8_t>(v >> 1 | (v & 0x80));
        shiftFlags(c, nz8(r), v & 1);
        return r;
    case 0x8: // ASL
        r = static_cast<uint8_t>(v << 1);
        shiftFlags(c, nz8(r), (v & 0x80) != 0);
        return r;
    case 0x9: // ROL
        // ccC is bit 0, so the masked carry lands in the vacated low bit without a shift. As in
        // ROR, it has to be read before the flags are updated.
        r = static_cast<uint8_t>(v << 1 | (c.CC & ccC));
        shiftFlags(c, nz8(r), (v & 0x80) != 0);
        return r;
    case 0xA: // DEC
        r = static_cast<uint8_t>(v - 1);
        // 0x80 is the one value whose decrement crosses the signed range (-128 to 127). C is
        // outside the mask and stays, unlike in a subtraction of 1.
        mergeFlags(c, static_cast<uint8_t>(nz8(r) | (v == 0x80 ? ccV : 0)), maskNZV);
        return r;
    case 0xC: // INC
        r = static_cast<uint8_t>(v + 1);
        mergeFlags(c, static_cast<uint8_t>(nz8(r) | (v == 0x7F ? ccV : 0)), maskNZV);
        return r;
    case 0xD: // TST
        // Clears V and C as well, and returns v unchanged so that a caller may store the result
        // back.
        mergeFlags(c, nz8(v), maskNZVC);
        return v;
    default: // 0xF CLR
        mergeFlags(c, ccZ, maskNZVC);
        return 0;
    }
}

// Mnemonics of the 0x40-0x7F rows; empty where the row has no instruction.
const char* const modifyNames[16] = {"NEG", "", "", "COM", "LSR", "", "ROR", "ASR", "ASL", "ROL", "DEC", "", "INC", "TST", "JMP", "CLR"};
// Same order as modifyNames, padded to the operand column for the memory forms. The accumulator
// forms use the short names because an A or B follows directly. The two tables must be kept in
// step.
const char* const modifyPadded[16] = {"NEG   ", "", "", "COM   ", "LSR   ", "", "ROR   ", "ASR   ",
                                      "ASL   ", "ROL   ", "DEC   ", "", "INC   ", "TST   ", "JMP   ", "CLR   "};

// An empty name marks a hole in the row, so the mnemonic table also decides which nibbles are
// instructions. JMP counts as defined here; page1 rejects it separately for 0x4E and 0x5E, where
// no memory operand exists.
HC11_INLINE bool modifyDefined(unsigned nibble) { return modifyNames[nibble][0] != 0; }

HC11_INLINE uint16_t regD(const CpuHC11& c) { return static_cast<uint16_t>(c.A << 8 | c.B); }

HC11_INLINE void setD(CpuHC11& c, uint16_t value)
{
    c.A = static_cast<uint8_t>(value >> 8);
    c.B = static_cast<uint8_t>(value);
}

// ---- stack ---------------------------------------------------------------------

// A push stores at SP and then decrements it; a pull increments and reads.
HC11_INLINE void push8(CpuHC11& c, uint8_t value)
{
    // SP points at the next free byte, one below the last pushed. It is a 16-bit field, so a push
    // at 0x0000 leaves it at 0xFFFF.
    writeByte(c, c.SP, value);
    --c.SP;
}

HC11_INLINE void push16(CpuHC11& c, uint16_t value)
{
    // The low byte goes first and so ends at the higher address, which leaves the word high byte
    // first in memory, as readWord expects. Pushing 0x1234 with SP = 0x3FFF stores 0x34 at 0x3FFF
    // and 0x12 at 0x3FFE, and SP becomes 0x3FFD.
    push8(c, static_cast<uint8_t>(value));
    push8(c, static_cast<uint8_t>(value >> 8));
}

HC11_INLINE uint8_t pop8(CpuHC11& c)
{
    ++c.SP;
    return readByte(c, c.SP);
}

HC11_INLINE uint16_t pop16(CpuHC11& c)
{
    // The high byte is pulled in a statement of its own because both pulls move SP and the
    // operands of | have no fixed evaluation order.
    const uint16_t high = pop8(c);
    return static_cast<uint16_t>(high << 8 | pop8(c));
}

// SWI and WAI: the next instruction's address, Y, X, A, B, CC.
HC11_INLINE void stackAll(CpuHC11& c)
{
    // fetch_address is already past the instruction's bytes, so it is the return address. Nine
    // bytes are stacked in all, and RTI pulls them in the reverse order; a change here has to be
    // matched there.
    push16(c, static_cast<uint16_t>(c.fetch_address));
    push16(c, c.Y);
    push16(c, c.X);
    push8(c, c.A);
    push8(c, c.B);
    push8(c, c.CC);
}

HC11_INLINE void jumpTo(CpuHC11& c, uint32_t target)
{
    // Effective addresses may exceed 16 bits, so the cut happens here: JMP 32,X with X = 0xFFF0
    // gives 0x10010 and continues at 0x0010.
    c.PC = target & 0xFFFF;
    // Keeps decodeOne from replacing the new PC with the address of the following instruction.
    c.pc_loaded = 1;
}

// ---- instruction groups ------------------------------------------------------------

// A page-1 opcode without an instruction: nothing happens, not even the
// program counter moves, and it costs no cycles.
template <bool X> HC11_NOINLINE void undefinedOpcode(CpuHC11& c, uint8_t opcode)
{
    textf<X>("FCB   $%2.2X", opcode);
    // Takes back the cycle that fetch counted for the opcode byte.
    c.inst_cycles = 0;
    // PC still holds this instruction's address. Marking it as loaded without writing it makes
    // decodeOne skip its update, so execution stays here.
    if constexpr (X)
        c.pc_loaded = 1;
}

template <bool X> HC11_INLINE void branch(CpuHC11& c, uint8_t opcode)
{
    static const char* const names[16] = {"BRA   ", "BRN   ", "BHI   ", "BLS   ", "BCC   ", "BCS   ", "BNE   ", "BEQ   ",
                                          "BVC   ", "BVS   ", "BPL   ", "BMI   ", "BGE   ", "BLT   ", "BGT   ", "BLE   "};
    text<X>(names[opcode & 0x0F]);
    // The offset is fetched before the condition is known, because an untaken branch must still
    // step over its second byte.
    const uint16_t target = ppcrel<X>(c);
    if constexpr (X) {
        const uint8_t cc = c.CC;
        const bool n = cc & ccN, z = cc & ccZ, v = cc & ccV, carry = cc & ccC;
        bool taken;
        // Opcodes come in pairs of opposite conditions: the case evaluates the even one and bit 0
        // inverts it below. For 0x2D (BLT) with N = 1 and V = 0, n == v is false, the inversion
        // makes it true, and the branch is taken.
        switch (opcode & 0x0E) {
        case 0x0: taken = true; break;            // BRA / BRN
        case 0x2: taken = !(carry || z); break;   // BHI / BLS
        case 0x4: taken = !carry; break;          // BCC / BCS
        case 0x6: taken = !z; break;              // BNE / BEQ
        case 0x8: taken = !v; break;              // BVC / BVS
        case 0xA: taken = !n; break;              // BPL / BMI
        case 0xC: taken = n == v; break;          // BGE / BLT
        default: taken = !z && n == v; break;     // BGT / BLE
        }
        if (opcode & 1)
            taken = !taken;
        if (taken)
            jumpTo(c, target);
    }
}

// BSET, BCLR (no target) and BRSET, BRCLR (with target); direct, or indexed
// by X or Y.
template <bool X> HC11_INLINE void bitOp(CpuHC11& c, const char* name, unsigned mode, bool iy, bool set, bool withTarget)
{
    text<X>(name);
    c.address_only = 1;
    const uint32_t address = effectiveAddress<X>(c, mode, iy);
    c.address_only = 0;
    // The bytes arrive as address or offset, mask, then branch offset. The fetch order must match,
    // and the branch offset must come last because ppcrel counts from the byte behind it.
    const uint8_t mask = fetch(c);
    textf<X>(",#$%2.2x", mask);
    uint16_t target = 0;
    if (withTarget) {
        text<X>(",");
        target = ppcrel<X>(c);
    }
    if constexpr (X) {
        const uint8_t value = readByte(c, address);
        if (withTarget) {
            // BRSET asks for all mask bits to be 1, BRCLR for all to be 0. The value 0xF0 with
            // mask 0x30 takes BRSET; with mask 0x18 it takes neither, as one bit is set and one
            // clear. A mask of 0 takes the branch in both.
            const bool taken = set ? (static_cast<uint8_t>(~value) & mask) == 0 : (value & mask) == 0;
            if (taken)
                jumpTo(c, target);
        } else {
            const uint8_t result = static_cast<uint8_t>(set ? (value | mask) : (value & ~mask));
            logic8(c, result);
            writeByte(c, address, result);
        }
    }
}

// NEG ... CLR and JMP on memory (0x60-0x7F, indexed by Y in page 0x18).
template <bool X> HC11_INLINE void modifyMemory(CpuHC11& c, uint8_t opcode, bool iy)
{
    const unsigned nibble = opcode & 0x0F;
    // Bit 4 separates the 0x60 row (indexed) from the 0x70 row (extended). The iy flag matters for
    // the indexed row alone.
    const unsigned mode = (opcode & 0x10) ? modeExtended : modeIndexed;
    text<X>(modifyPadded[nibble]);
    if (nibble == 0xE) { // JMP
        c.address_only = 1;
        const uint32_t address = effectiveAddress<X>(c, mode, iy);
        c.address_only = 0;
        if constexpr (X)
            jumpTo(c, address);
        return;
    }
    // The operand's cost is the difference to this mark. For INC n,X the opcode makes 1 and the
    // operand 1 + 2 = 3, so the count goes from 4 to 7. The length is unaffected, since it is
    // taken from fetch_address. CLR and TST return before the doubling.
    const int32_t before = c.inst_cycles;
    const uint32_t address = effectiveAddress<X>(c, mode, iy);
    if (nibble == 0xF) { // CLR writes without reading
        if constexpr (X)
            writeByte(c, address, modify(c, nibble, 0));
        return;
    }
    if (nibble == 0xD) { // TST only reads
        if constexpr (X)
            modify(c, nibble, readByte(c, address));
        return;
    }
    // The operand is decoded once to read and once more to write.
    c.inst_cycles += c.inst_cycles - before;
    // Read, modify and write are nested so that they run in that order at the same address; the
    // flags come from modify.
    if constexpr (X)
        writeByte(c, address, modify(c, nibble, readByte(c, address)));
}

template <bool X> HC11_INLINE void modifyAccumulator(CpuHC11& c, uint8_t opcode)
{
    const unsigned nibble = opcode & 0x0F;
    const bool onB = opcode & 0x10;
    text<X>(modifyNames[nibble]);
    text<X>(onB ? "B" : "A");
    if constexpr (X) {
        uint8_t& acc = onB ? c.B : c.A;
        // TST also passes through this assignment, which is harmless because modify returns its
        // operand unchanged.
        acc = modify(c, nibble, acc);
    }
}

// The 0x80-0xFF rows: accumulator, 16-bit and call instructions in four
// addressing modes. The page decides the index register (Y in 0x18 and 0xCD)
// and the 16-bit register of CPX/LDX/STX (Y in 0x18 and 0x1A), and whether
// the A-side 16-bit row is SUBD or CPD (0x1A and 0xCD). The caller keeps out
// the immediate forms that are something else (BSR, XGDX, STOP, prebytes).
template <bool X, int Page> HC11_INLINE void accumulatorRow(CpuHC11& c, uint8_t opcode)
{
    // The index register and the register operated on are chosen independently. Opcode 0xEE shows
    // it: LDX n,X on page 1, LDY n,Y behind 0x18, LDY n,X behind 0x1A and LDX n,Y behind 0xCD.
    constexpr bool iy = Page == 0x18 || Page == 0xCD;
    constexpr bool useY = Page == 0x18 || Page == 0x1A;
    constexpr bool compareD = Page == 0x1A || Page == 0xCD;
    // Bits 5-4 give the mode, bit 6 the accumulator and the low nibble the operation. 0xE6 is mode
    // 2, B and 6: LDAB indexed.
    const unsigned mode = (opcode >> 4) & 3;
    const bool onB = opcode & 0x40;
    uint8_t& acc = onB ? c.B : c.A;
    uint16_t& ixy = useY ? c.Y : c.X;
    switch (opcode & 0x0F) {
    case 0x0: {
        text<X>(onB ? "SUBB  " : "SUBA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X)
            acc = sub8(c, acc, m, 0);
        break;
    }
    case 0x1: {
        text<X>(onB ? "CMPB  " : "CMPA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X)
            sub8(c, acc, m, 0);
        break;
    }
    case 0x2: {
        text<X>(onB ? "SBCB  " : "SBCA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        // The carry is passed by value, so sub8 sees the old C before it stores the new one. ADC
        // below relies on the same.
        if constexpr (X)
            acc = sub8(c, acc, m, c.CC & ccC);
        break;
    }
    case 0x3: {
        text<X>(onB ? "ADDD  " : compareD ? "CPD   " : "SUBD  ");
        const uint16_t m = operand16<X>(c, mode, iy);
        if constexpr (X) {
            if (onB)
                setD(c, add16(c, regD(c), m));
            else if (compareD)
                sub16(c, regD(c), m);
            else
                setD(c, sub16(c, regD(c), m));
        }
        break;
    }
    case 0x4: {
        text<X>(onB ? "ANDB  " : "ANDA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X) {
            acc &= m;
            logic8(c, acc);
        }
        break;
    }
    case 0x5: {
        text<X>(onB ? "BITB  " : "BITA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X)
            logic8(c, static_cast<uint8_t>(acc & m));
        break;
    }
    case 0x6: {
        text<X>(onB ? "LDAB  " : "LDAA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X) {
            acc = m;
            logic8(c, m);
        }
        break;
    }
    case 0x7: {
        text<X>(onB ? "STAB  " : "STAA  ");
        // Stores take the address alone, and effectiveAddress treats an immediate mode as
        // extended. An immediate store opcode reaching this point would therefore swallow two
        // bytes as an address, which is why page1 handles 0x87, 0xC7, 0x8F and 0xCF itself.
        const uint32_t address = effectiveAddress<X>(c, mode, iy);
        if constexpr (X) {
            writeByte(c, address, acc);
            logic8(c, acc);
        }
        break;
    }
    case 0x8: {
        text<X>(onB ? "EORB  " : "EORA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X) {
            acc ^= m;
            logic8(c, acc);
        }
        break;
    }
    case 0x9: {
        text<X>(onB ? "ADCB  " : "ADCA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X)
            acc = add8(c, acc, m, c.CC & ccC);
        break;
    }
    case 0xA: {
        text<X>(onB ? "ORAB  " : "ORAA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X) {
            acc |= m;
            logic8(c, acc);
        }
        break;
    }
    case 0xB: {
        text<X>(onB ? "ADDB  " : "ADDA  ");
        const uint8_t m = operand8<X>(c, mode, iy);
        if constexpr (X)
            acc = add8(c, acc, m, 0);
        break;
    }
    case 0xC: {
        if (onB) {
            text<X>("LDD   ");
            const uint16_t m = operand16<X>(c, mode, iy);
            if constexpr (X) {
                setD(c, m);
                logic16(c, m);
            }
        } else {
            text<X>(useY ? "CPY   " : "CPX   ");
            const uint16_t m = operand16<X>(c, mode, iy);
            if constexpr (X)
                sub16(c, ixy, m);
        }
        break;
    }
    case 0xD: {
        if (onB) {
            text<X>("STD   ");
            const uint32_t address = effectiveAddress<X>(c, mode, iy);
            if constexpr (X) {
                writeWord(c, address, regD(c));
                logic16(c, regD(c));
            }
        } else {
            text<X>("JSR   ");
            c.address_only = 1;
            const uint32_t address = effectiveAddress<X>(c, mode, iy);
            c.address_only = 0;
            if constexpr (X) {
                // The operand has been consumed by now, so fetch_address is the return address: an
                // extended JSR at 0x2000 pushes 0x2003. Pushing before decoding would save an
                // address inside the instruction.
                push16(c, static_cast<uint16_t>(c.fetch_address));
                jumpTo(c, address);
            }
        }
        break;
    }
    case 0xE: {
        text<X>(onB ? (useY ? "LDY   " : "LDX   ") : "LDS   ");
        const uint16_t m = operand16<X>(c, mode, iy);
        if constexpr (X) {
            if (onB)
                ixy = m;
            else
                c.SP = m;
            logic16(c, m);
        }
        break;
    }
    default: { // 0xF
        text<X>(onB ? (useY ? "STY   " : "STX   ") : "STS   ");
        const uint32_t address = effectiveAddress<X>(c, mode, iy);
        if constexpr (X) {
            // The register is copied once so that memory and flags are based on the same value.
            const uint16_t value = onB ? ixy : c.SP;
            writeWord(c, address, value);
            logic16(c, value);
        }
        break;
    }
    }
}

// ---- inherent instructions -----------------------------------------------------------

template <bool X> HC11_INLINE void daa(CpuHC11& c)
{
    text<X>("DAA");
    if constexpr (X) {
        const uint8_t a = c.A;
        const unsigned low = a & 0x0F, high = a >> 4;
        uint8_t correction = 0;
        bool carry = c.CC & ccC;
        // A low digit above 9, or a carry out of it (H), needs 6 added. After 0x19 + 0x28 = 0x41
        // with H set, the correction gives 0x47.
        if ((c.CC & ccH) || low > 9)
            correction |= 0x06;
        // The high digit 9 also needs correcting when the low one is about to carry into it. 0x99
        // + 0x01 = 0x9A gets 0x66 added and becomes 0x00 with C set. A carry already present stays
        // set, so multi-byte decimal additions can chain.
        if (carry || high > 9 || (high > 8 && low > 9)) {
            correction |= 0x60;
            carry = true;
        }
        c.A = static_cast<uint8_t>(a + correction);
        mergeFlags(c, static_cast<uint8_t>(nz8(c.A) | (carry ? ccC : 0)), ccN | ccZ | ccC);
    }
}

template <bool X> HC11_INLINE void idiv(CpuHC11& c)
{
    text<X>("IDIV");
    if constexpr (X) {
        if (c.X == 0) {
            c.X = 0xFFFF;
            setD(c, 0);
            mergeFlags(c, ccC, ccZ | ccV | ccC);
            return;
        }
        // D and X are both inputs and outputs: the dividend is copied, and the remainder is
        // computed before X receives the quotient. D = 100 and X = 7 give X = 14 and D = 2.
        const uint16_t d = regD(c);
        const uint16_t quotient = static_cast<uint16_t>(d / c.X);
        setD(c, static_cast<uint16_t>(d % c.X));
        c.X = quotient;
        // Z describes the quotient, not the remainder: D = 5 and X = 7 give X = 0, D = 5 and Z
        // set. N is outside the mask and stays.
        mergeFlags(c, quotient == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

template <bool X> HC11_INLINE void fdiv(CpuHC11& c)
{
    text<X>("FDIV");
    c.inst_cycles += 10;
    if constexpr (X) {
        const uint16_t d = regD(c);
        const uint16_t divisor = c.X;
        // A quotient of D * 65536 / X fits in 16 bits exactly when X is above D, so everything
        // else is sorted out before the division. This also keeps a zero divisor away from it.
        if (divisor == 0 || divisor <= d) {
            uint8_t flags = ccV;
            if (divisor == 0)
                flags |= ccC;
            c.X = 0xFFFF;
            setD(c, 0);
            mergeFlags(c, flags, ccZ | ccV | ccC);
            return;
        }
        // The quotient is a binary fraction of 65536: D = 1 and X = 2 give 0x10000 / 2 = 0x8000,
        // one half, with remainder 0.
        const uint32_t dividend = static_cast<uint32_t>(d) << 16;
        const uint16_t quotient = static_cast<uint16_t>(dividend / divisor);
        setD(c, static_cast<uint16_t>(dividend % divisor));
        c.X = quotient;
        mergeFlags(c, quotient == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

// ---- pages -------------------------------------------------------------------------

template <bool X> HC11_INLINE void page1(CpuHC11& c, uint8_t opcode)
{
    // Takes the regular upper half first; the opcodes listed below are those whose immediate-mode
    // slot holds something else or nothing. The prebyte 0xCD has its own handler and must not come
    // here, since accumulatorRow would read it as a store.
    if (opcode >= 0x80) {
        switch (opcode) {
        case 0x87:
        case 0xC7:
            undefinedOpcode<X>(c, opcode);
            return;
        case 0x8D: {
            text<X>("BSR   ");
            const uint16_t target = ppcrel<X>(c);
            if constexpr (X) {
                // The offset has been fetched, so a BSR at 0x2000 pushes 0x2002.
                push16(c, static_cast<uint16_t>(c.fetch_address));
                jumpTo(c, target);
            }
            return;
        }
        case 0x8F:
            text<X>("XGDX");
            if constexpr (X) {
                const uint16_t d = regD(c);
                setD(c, c.X);
                c.X = d;
            }
            return;
        case 0xCF:
            text<X>("STOP");
            return;
        default:
            accumulatorRow<X, 1>(c, opcode);
            return;
        }
    }
    if (opcode >= 0x40) {
        const unsigned nibble = opcode & 0x0F;
        // JMP needs a memory operand, so its nibble is undefined in the accumulator rows 0x40 and
        // 0x50.
        if (!modifyDefined(nibble) || (nibble == 0xE && opcode < 0x60)) {
            undefinedOpcode<X>(c, opcode);
            return;
        }
        if (opcode < 0x60)
            modifyAccumulator<X>(c, opcode);
        else
            modifyMemory<X>(c, opcode, false);
        return;
    }
    if (opcode >= 0x20 && opcode < 0x30) {
        branch<X>(c, opcode);
        return;
    }
    switch (opcode) {
    case 0x00: text<X>("TEST (Illegal Opcode)"); break;
    case 0x01: text<X>("NOP"); break;
    case 0x02: idiv<X>(c); break;
    case 0x03: fdiv<X>(c); break;
    case 0x04:
        text<X>("LSRD");
        if constexpr (X) {
            const uint16_t d = regD(c);
            const uint16_t r = static_cast<uint16_t>(d >> 1);
            setD(c, r);
            // The shifted word has bit 15 clear, so N is 0 and V ends up equal to C.
            shiftFlags(c, nz16(r), d & 1);
        }
        break;
    case 0x05:
        text<X>("ASLD");
        if constexpr (X) {
            const uint16_t d = regD(c);
            const uint16_t r = static_cast<uint16_t>(d << 1);
            setD(c, r);
            shiftFlags(c, nz16(r), (d & 0x8000) != 0);
        }
        break;
    case 0x06:
        text<X>("TAP");
        if constexpr (X)
            c.CC = c.A;
        break;
    case 0x07:
        text<X>("TPA");
        if constexpr (X)
            c.A = c.CC;
        break;
    case 0x08:
        text<X>("INX");
        if constexpr (X) {
            ++c.X;
            // INX and DEX touch Z alone, so a counting loop can test for zero while N, V and C
            // from earlier work survive.
            mergeFlags(c, c.X == 0 ? ccZ : 0, ccZ);
        }
        break;
    case 0x09:
        text<X>("DEX");
        if constexpr (X) {
            --c.X;
            mergeFlags(c, c.X == 0 ? ccZ : 0, ccZ);
        }
        break;
    case 0x0A:
        text<X>("CLV");
        if constexpr (X)
            c.CC &= static_cast<uint8_t>(~ccV);
        break;
    case 0x0B:
        text<X>("SEV");
        if constexpr (X)
            c.CC |= ccV;
        break;
    case 0x0C:
        text<X>("CLC");
        if constexpr (X)
            c.CC &= static_cast<uint8_t>(~ccC);
        break;
    case 0x0D:
        text<X>("SEC");
        if constexpr (X)
            c.CC |= ccC;
        break;
    case 0x0E:
        text<X>("CLI");
        if constexpr (X)
            c.CC &= static_cast<uint8_t>(~ccI);
        break;
    case 0x0F:
        text<X>("SEI");
        if constexpr (X)
            c.CC |= ccI;
        break;
    case 0x10:
        text<X>("SBA");
        if constexpr (X)
            c.A = sub8(c, c.A, c.B, 0);
        break;
    case 0x11:
        text<X>("CBA");
        if constexpr (X)
            sub8(c, c.A, c.B, 0);
        break;
    case 0x12: bitOp<X>(c, "BRSET ", modeDirect, false, true, true); break;
    case 0x13: bitOp<X>(c, "BRCLR ", modeDirect, false, false, true); break;
    case 0x14: bitOp<X>(c, "BSET  ", modeDirect, false, true, false); break;
    case 0x15: bitOp<X>(c, "BCLR  ", modeDirect, false, false, false); break;
    case 0x16:
        text<X>("TAB");
        if constexpr (X) {
            c.B = c.A;
            logic8(c, c.B);
        }
        break;
    case 0x17:
        text<X>("TBA");
        if constexpr (X) {
            c.A = c.B;
            logic8(c, c.A);
        }
        break;
    case 0x19: daa<X>(c); break;
    case 0x1B:
        text<X>("ABA");
        if constexpr (X)
            c.A = add8(c, c.A, c.B, 0);
        break;
    case 0x1C: bitOp<X>(c, "BSET  ", modeIndexed, false, true, false); break;
    case 0x1D: bitOp<X>(c, "BCLR  ", modeIndexed, false, false, false); break;
    case 0x1E: bitOp<X>(c, "BRSET ", modeIndexed, false, true, true); break;
    case 0x1F: bitOp<X>(c, "BRCLR ", modeIndexed, false, false, true); break;
    case 0x30:
        text<X>("TSX");
        // SP points below the last pushed byte, so the 1 added makes X address that byte. TXS
        // subtracts it again, and a TSX and TXS pair leaves SP as it was. Neither changes a flag.
        if constexpr (X)
            c.X = static_cast<uint16_t>(c.SP + 1);
        break;
    case 0x31:
        text<X>("INS");
        if constexpr (X)
            ++c.SP;
        break;
    case 0x32:
        text<X>("PULA");
        if constexpr (X)
            c.A = pop8(c);
        break;
    case 0x33:
        text<X>("PULB");
        if constexpr (X)
            c.B = pop8(c);
        break;
    case 0x34:
        text<X>("DES");
        if constexpr (X)
            --c.SP;
        break;
    case 0x35:
        text<X>("TXS");
        if constexpr (X)
            c.SP = static_cast<uint16_t>(c.X - 1);
        break;
    case 0x36:
        text<X>("PSHA");
        if constexpr (X)
            push8(c, c.A);
        break;
    case 0x37:
        text<X>("PSHB");
        if constexpr (X)
            push8(c, c.B);
        break;
    case 0x38:
        text<X>("PULX");
        if constexpr (X)
            c.X = pop16(c);
        break;
    case 0x39:
        text<X>("RTS");
        if constexpr (X)
            jumpTo(c, pop16(c));
        break;
    case 0x3A:
        text<X>("ABX");
        // B is added as an unsigned number, so 0xFF adds 255, and no flag changes. The sum wraps
        // at 16 bits.
        if constexpr (X)
            c.X = static_cast<uint16_t>(c.X + c.B);
        break;
    case 0x3B:
        text<X>("RTI");
        if constexpr (X) {
            // The pulled CC can clear X but not set it.
            c.CC = static_cast<uint8_t>(pop8(c) & (c.CC | ~ccX));
            // The rest is the mirror of stackAll: B, A, X, Y and finally the return address.
            // Another order would load registers from each other's bytes.
            c.B = pop8(c);
            c.A = pop8(c);
            c.X = pop16(c);
            c.Y = pop16(c);
            jumpTo(c, pop16(c));
        }
        break;
    case 0x3C:
        text<X>("PSHX");
        if constexpr (X)
            push16(c, c.X);
        break;
    case 0x3D:
        text<X>("MUL");
        if constexpr (X) {
            // Both factors are read before setD overwrites them with the product. Afterwards c.B
            // is the low byte, and its bit 7 goes to C so that ADCA #0 rounds the high byte: 0x10
            // * 0x0C = 0x00C0 sets C.
            setD(c, static_cast<uint16_t>(c.A * c.B));
            mergeFlags(c, (c.B & 0x80) ? ccC : 0, ccC);
        }
        break;
    case 0x3E:
        text<X>("WAI");
        if constexpr (X)
            stackAll(c);
        break;
    case 0x3F:
        text<X>("SWI");
        if constexpr (X) {
            stackAll(c);
            c.CC |= ccI;
            jumpTo(c, readWord(c, 0xFFF6));
        }
        break;
    default: // 0x18, 0x1A never get here
        undefinedOpcode<X>(c, opcode);
        break;
    }
}

template <bool X> HC11_NOINLINE void page18(CpuHC11& c)
{
    // The second opcode byte goes through fetch, so the prebyte costs one extra cycle and one byte
    // of length without further bookkeeping.
    const uint8_t opcode = fetch(c);
    switch (opcode) {
    case 0x08:
        text<X>("INY");
        if constexpr (X) {
            ++c.Y;
            mergeFlags(c, c.Y == 0 ? ccZ : 0, ccZ);
        }
        return;
    case 0x09:
        text<X>("DEY");
        if constexpr (X) {
            --c.Y;
            mergeFlags(c, c.Y == 0 ? ccZ : 0, ccZ);
        }
        return;
    case 0x1C: bitOp<X>(c, "BSET  ", modeIndexed, true, true, false); return;
    case 0x1D: bitOp<X>(c, "BCLR  ", modeIndexed, true, false, false); return;
    case 0x1E: bitOp<X>(c, "BRSET ", modeIndexed, true, true, true); return;
    case 0x1F: bitOp<X>(c, "BRCLR ", modeIndexed, true, false, true); return;
    case 0x30:
        text<X>("TSY");
        if constexpr (X)
            c.Y = static_cast<uint16_t>(c.SP + 1);
        return;
    case 0x35:
        text<X>("TYS");
        if constexpr (X)
            c.SP = static_cast<uint16_t>(c.Y - 1);
        return;
    case 0x38:
        text<X>("PULY");
        if constexpr (X)
            c.Y = pop16(c);
        return;
    case 0x3A:
        text<X>("ABY");
        if constexpr (X)
            c.Y = static_cast<uint16_t>(c.Y + c.B);
        return;
    case 0x3C:
        text<X>("PSHY");
        if constexpr (X)
            push16(c, c.Y);
        return;
    case 0x8F:
        text<X>("XGDY");
        if constexpr (X) {
            const uint16_t d = regD(c);
            setD(c, c.Y);
            c.Y = d;
        }
        return;
    // Outside the 0xA0 and 0xE0 rows these are the upper-half opcodes this page accepts, besides
    // 0x8F. They have no index register, and the page number merely swaps X for Y as the register
    // operated on.
    case 0x8C: case 0x9C: case 0xBC: // CPY
    case 0xCE: case 0xDE: case 0xFE: // LDY
    case 0xDF: case 0xFF:            // STY
        accumulatorRow<X, 0x18>(c, opcode);
        return;
    default:
        break;
    }
    // The 0x60, 0xA0 and 0xE0 rows are the indexed ones, and here they index by Y. In the last two
    // all sixteen low nibbles are instructions, so they need no check for holes. 0xAC and 0xEE
    // also exchange X for Y as the operand: CPY n,Y and LDY n,Y.
    if ((opcode & 0xF0) == 0x60 && modifyDefined(opcode & 0x0F))
        modifyMemory<X>(c, opcode, true);
    else if ((opcode & 0xF0) == 0xA0 || (opcode & 0xF0) == 0xE0)
        accumulatorRow<X, 0x18>(c, opcode);
    // Anything else is a 2-byte instruction that does nothing.
}

template <bool X> HC11_NOINLINE void page1A(CpuHC11& c)
{
    const uint8_t opcode = fetch(c);
    switch (opcode) {
    // An explicit list is needed because accumulatorRow would decode other bytes too, for example
    // 0xA6 as LDAA. A byte outside it leaves pc_loaded at 0, so decodeOne moves PC on by 2.
    case 0x83: case 0x93: case 0xA3: case 0xB3: // CPD
    case 0xAC:                                  // CPY ,X
    case 0xEE: case 0xEF:                       // LDY, STY ,X
        accumulatorRow<X, 0x1A>(c, opcode);
        break;
    default:
        break;
    }
}

template <bool X> HC11_NOINLINE void pageCD(CpuHC11& c)
{
    const uint8_t opcode = fetch(c);
    switch (opcode) {
    // This page pairs the registers the other way round from 0x1A: it indexes by Y but compares,
    // loads and stores X. CPD is the one instruction both pages share.
    case 0xA3:            // CPD ,Y
    case 0xAC:            // CPX ,Y
    case 0xEE: case 0xEF: // LDX, STX ,Y
        accumulatorRow<X, 0xCD>(c, opcode);
        break;
    default:
        break;
    }
}

// ---- the opcode map ---------------------------------------------------------------

// One handler per first byte, each compiled with its opcode as a constant so
// that the addressing mode and the operation fold away; the prebytes lead to
// their pages.
template <bool X, unsigned Op> HC11_NOINLINE void opcodeHandler(CpuHC11& c)
{
    // The prebytes have to be diverted here, since page1 has no case that continues with a second
    // opcode byte.
    if constexpr (Op == 0x18)
        page18<X>(c);
    else if constexpr (Op == 0x1A)
        page1A<X>(c);
    else if constexpr (Op == 0xCD)
        pageCD<X>(c);
    else
        page1<X>(c, static_cast<uint8_t>(Op));
}

using Handler = void (*)(CpuHC11&);

template <bool X, size_t... Ops> constexpr std::array<Handler, 256> makeOpcodeMap(std::index_sequence<Ops...>)
{
    // The sequence runs 0 to 255 in order, so entry n is the handler compiled for opcode n and the
    // fetched byte can index the array without a range check.
    return {{&opcodeHandler<X, Ops>...}};
}

// There is one table for executing and one for text. Both are constants built at compile time, so
// no start-up code has to run before the first decode.
template <bool X> constexpr std::array<Handler, 256> opcodeMap = makeOpcodeMap<X>(std::make_index_sequence<256>{});

} // namespace

template <bool X> HC11_INLINE int32_t decodeOne(CpuHC11& c, uint32_t address)
{
    // The per-instruction state must be reset before the first fetch, which already counts a cycle
    // and advances fetch_address. The text index is not reset here; a caller that wants text sets
    // it to 0 first.
    c.inst_cycles = 0;
    c.pc_loaded = 0;
    c.address_only = 0;
    c.fetch_address = address;
    doprint = X ? 0 : 1;
    opcodeMap<X>[fetch(c)](c);
    if constexpr (X) {
        // Without a jump, execution continues behind the last byte fetched. The cut to 16 bits is
        // made here and not in fetch_address: a 2-byte instruction at 0xFFFF reads its second byte
        // at 0x10000, reports length 2 and goes on at 0x0001.
        if (!c.pc_loaded)
            c.PC = c.fetch_address & 0xFFFF;
    }
    // Counts the bytes consumed, not the distance travelled: a taken branch still returns 2.
    return static_cast<int32_t>(c.fetch_address - address);
}

template <bool X> int32_t Instruction(CpuHC11& c, uint32_t address) { return decodeOne<X>(c, address); }

// The template's body is visible in this source alone and the header declares both forms extern,
// so these two lines supply the code that cpuHC11_Decode links against.
template int32_t Instruction<true>(CpuHC11&, uint32_t);
template int32_t Instruction<false>(CpuHC11&, uint32_t);

} // namespace hc11

// The execute slot lives beside the decoder so that the decoder inlines into it.
int32_t cpuHC11_Instruction(vPlatform* record)
{
    CpuHC11& c = *cpuHC11State(record);
    const int32_t length = hc11::decodeOne<true>(c, c.PC);
    // Holds the cost of this one instruction; it is replaced on the next call, not added up.
    record->cycles = static_cast<uint64_t>(c.inst_cycles);
    // c.PC is already the next instruction's address. The flag is set here and not cleared, so
    // resetting it is left to the caller.
    if (record->goto_break && record->goto_address == c.PC)
        record->break_hit = 1;
    return length;
}
