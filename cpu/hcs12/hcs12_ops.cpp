// HCS12 instruction set: the flag helpers every arithmetic instruction
// shares, the handler of each instruction family, and the two opcode tables
// (page 1 and page 2 behind 0x18) through which the decoder dispatches.
#include "hcs12_addressing.h"

#include <array>

namespace hcs12 {

namespace {

// ---- flags ----------------------------------------------------------------------------

HCS12_INLINE void mergeFlags(CpuHcs12& c, uint8_t flags, uint8_t mask)
{
    c.ccr = static_cast<uint8_t>((c.ccr & ~mask) | (flags & mask));
}

constexpr uint8_t maskNZ = ccN | ccZ;
constexpr uint8_t maskNZV = ccN | ccZ | ccV;
constexpr uint8_t maskNZVC = ccN | ccZ | ccV | ccC;
// Only the 8-bit additions use this mask. Subtractions, logic and shifts leave H standing, so DAA
// finds the half carry of the last addition.
constexpr uint8_t maskHNZVC = ccH | ccN | ccZ | ccV | ccC;

enum class Alu { add, sub, andOp, orOp, eorOp, rol, ror };

// 8-bit adder and logic unit; only the flags in the mask change.
// add: a + b + carry; sub: a - b - carry (C the borrow); rol: a shifted left
// with `carry` as bit 0; ror: a shifted right with `carry` as bit 7. Shifts
// set V to N xor C.
HCS12_INLINE uint8_t alu8(CpuHcs12& c, Alu op, uint8_t a, uint8_t b, unsigned carry, uint8_t mask)
{
    unsigned result;
    uint8_t flags = 0;
    switch (op) {
    case Alu::add:
        result = a + b + carry;
        // H is the carry out of bit 3: 0x19 + 0x28 adds the nibbles 9 and 8 to 0x11, whose bit 4
        // is set.
        if (((a & 0x0F) + (b & 0x0F) + carry) & 0x10)
            flags |= ccH;
        // Signed overflow needs operands of equal sign and a result of the other sign: 0x70 + 0x10
        // = 0x80 sets V.
        if (~(a ^ b) & (a ^ result) & 0x80)
            flags |= ccV;
        if (result & 0x100)
            flags |= ccC;
        break;
    case Alu::sub:
        result = a - b - carry;
        // On subtraction V needs operands of different sign and a result whose sign differs from
        // a: 0x80 - 0x01 = 0x7F sets V.
        if ((a ^ b) & (a ^ result) & 0x80)
            flags |= ccV;
        // The unsigned difference wraps when it goes below zero, which leaves bit 8 set as the
        // borrow: 0x10 - 0x20 ends in 0x1F0.
        if (result & 0x100)
            flags |= ccC;
        break;
    case Alu::andOp: result = a & b; break;
    case Alu::orOp: result = a | b; break;
    case Alu::eorOp: result = a ^ b; break;
    case Alu::rol:
        result = static_cast<unsigned>(a << 1) | (carry & 1);
        if (a & 0x80)
            flags |= ccC;
        break;
    default: // ror
        result = static_cast<unsigned>(a >> 1) | ((carry & 1) << 7);
        if (a & 1)
            flags |= ccC;
        break;
    }
    // The cut to a byte must come after C was taken from bit 8 and before Z is decided: 0xFF +
    // 0x01 is 0x100 here, which has to set both C and Z.
    result &= 0xFF;
    if (result & 0x80)
        flags |= ccN;
    if (result == 0)
        flags |= ccZ;
    if (op == Alu::rol || op == Alu::ror) {
        if (((flags & ccN) != 0) != ((flags & ccC) != 0))
            flags |= ccV;
    }
    mergeFlags(c, flags, mask);
    return static_cast<uint8_t>(result);
}

// 16-bit add or subtract (no carry in); sets N, Z, V, C.
HCS12_INLINE uint16_t alu16(CpuHcs12& c, bool subtract, uint16_t a, uint16_t b)
{
    // The 32-bit result keeps bit 16 as carry or borrow: 0x0001 - 0x0002 gives 0xFFFFFFFF, so C
    // and N are set and the returned word is 0xFFFF.
    const uint32_t result = subtract ? static_cast<uint32_t>(a) - b : static_cast<uint32_t>(a) + b;
    uint8_t flags = 0;
    if (result & 0x8000)
        flags |= ccN;
    if ((result & 0xFFFF) == 0)
        flags |= ccZ;
    const uint32_t overflow = subtract ? (a ^ b) & (a ^ result) : ~(a ^ b) & (a ^ result);
    if (overflow & 0x8000)
        flags |= ccV;
    if (result & 0x10000)
        flags |= ccC;
    mergeFlags(c, flags, maskNZVC);
    return static_cast<uint16_t>(result);
}

// N and Z from an 8- or 16-bit value, V cleared.
HCS12_INLINE void setNZ0(CpuHcs12& c, uint16_t value, bool wide)
{
    uint8_t flags = 0;
    if (value & (wide ? 0x8000 : 0x80))
        flags |= ccN;
    if ((wide ? value : (value & 0xFF)) == 0)
        flags |= ccZ;
    mergeFlags(c, flags, maskNZV);
}

HCS12_INLINE void setFlag(CpuHcs12& c, uint8_t flag, bool on)
{
    c.ccr = static_cast<uint8_t>(on ? (c.ccr | flag) : (c.ccr & ~flag));
}

// ---- stack -----------------------------------------------------------------------------

HCS12_INLINE void push8(CpuHcs12& c, uint8_t value)
{
    // SP is lowered before the write, so it points at the last byte pushed. It is 16 bits wide and
    // wraps: a push at SP = 0 writes to 0xFFFF.
    --c.sp;
    writeByte(c, c.sp, value);
}

// Low byte first, each after its own decrement.
HCS12_INLINE void push16(CpuHcs12& c, uint16_t value)
{
    // This order leaves the word big-endian in memory: with SP = 0x2000, pushing 0x1234 puts 0x34
    // at 0x1FFF and 0x12 at 0x1FFE, where SP then points.
    push8(c, static_cast<uint8_t>(value));
    push8(c, static_cast<uint8_t>(value >> 8));
}

HCS12_INLINE uint8_t pull8(CpuHcs12& c)
{
    const uint8_t value = readByte(c, c.sp);
    ++c.sp;
    return value;
}

HCS12_INLINE uint16_t pull16(CpuHcs12& c)
{
    // The high byte is pulled in a statement of its own because C++ does not fix the order in
    // which two calls within one expression run.
    const uint16_t high = pull8(c);
    return static_cast<uint16_t>(high << 8 | pull8(c));
}

HCS12_INLINE void jumpTo(CpuHcs12& c, uint16_t target)
{
    // pc_loaded keeps Instruction from overwriting this target with the address of the next
    // instruction; a handler that set pc alone would lose its jump.
    c.pc = target;
    c.pc_loaded = 1;
}

// A handler receives the opcode just fetched, with fetch_address on the byte after it. It must
// leave fetch_address behind its last operand byte, because Instruction derives both the length
// and the next program counter from it.
template <bool X> using Handler = void (*)(CpuHcs12&, uint8_t);

// ---- loads, stores, arithmetic -------------------------------------------------------------

// Opcodes 0x80-0xFF, low nibbles 0-2, 4-6, 8-B: the 8-bit accumulator
// column; MODE is the column's addressing mode (bits 5-4 of the opcode).
template <bool X, int MODE> void acc8(CpuHcs12& c, uint8_t op)
{
    static const char* const namesA[16] = {"SUBA  ", "CMPA  ", "SBCA  ", "", "ANDA  ", "BITA  ", "LDAA  ", "",
                                           "EORA  ", "ADCA  ", "ORAA  ", "ADDA  ", "", "", "", ""};
    static const char* const namesB[16] = {"SUBB  ", "CMPB  ", "SBCB  ", "", "ANDB  ", "BITB  ", "LDAB  ", "",
                                           "EORB  ", "ADCB  ", "ORAB  ", "ADDB  ", "", "", "", ""};
    const unsigned n = op & 0x0F;
    // Bit 6 of the opcode chooses the accumulator: 0x8B is ADDA, 0xCB is ADDB. The empty names
    // belong to nibbles that makePage1 sends to other handlers.
    text<X>((op & 0x40) ? namesB[n] : namesA[n]);
    // The operand is decoded before the text-only return, so both modes step over the same bytes
    // and report the same length.
    const uint8_t m = static_cast<uint8_t>(prmode<X>(c, true, 0, false, MODE));
    if constexpr (!X)
        return;
    uint8_t& acc = (op & 0x40) ? c.b : c.a;
    switch (n) {
    case 0x0: acc = alu8(c, Alu::sub, acc, m, 0, maskNZVC); break;
    // CMP, like BIT below, drops the result and keeps just the flags.
    case 0x1: alu8(c, Alu::sub, acc, m, 0, maskNZVC); break;
    // ccC is bit 0, so the masked value is already 0 or 1 and can go in as the borrow or carry.
    case 0x2: acc = alu8(c, Alu::sub, acc, m, c.ccr & ccC, maskNZVC); break;
    case 0x4: acc = alu8(c, Alu::andOp, acc, m, 0, maskNZV); break;
    case 0x5: alu8(c, Alu::andOp, acc, m, 0, maskNZV); break;
    case 0x6:
        acc = m;
        setNZ0(c, m, false);
        break;
    case 0x8: acc = alu8(c, Alu::eorOp, acc, m, 0, maskNZV); break;
    case 0x9: acc = alu8(c, Alu::add, acc, m, c.ccr & ccC, maskHNZVC); break;
    case 0xA: acc = alu8(c, Alu::orOp, acc, m, 0, maskNZV); break;
    default: acc = alu8(c, Alu::add, acc, m, 0, maskHNZVC); break;
    }
}

// 16-bit column: 0x83 SUBD, 0xC3 ADDD, 0x8C-0x8F compares, 0xCC-0xCF loads.
template <bool X, int MODE> void acc16(CpuHcs12& c, uint8_t op)
{
    const unsigned n = op & 0x0F;
    const bool bSide = (op & 0x40) != 0;
    const char* name;
    // The low nibble is 3 or 0xC to 0xF here. The 3 has to be taken out first, since n - 0xC would
    // wrap and index far outside the name arrays.
    if (n == 3)
        name = bSide ? "ADDD  " : "SUBD  ";
    else {
        static const char* const cmp[4] = {"CPD   ", "CPY   ", "CPX   ", "CMPS  "};
        static const char* const ld[4] = {"LDD   ", "LDY   ", "LDX   ", "LDS   "};
        name = bSide ? ld[n - 0xC] : cmp[n - 0xC];
    }
    text<X>(name);
    const uint16_t m = prmode<X>(c, true, 0, true, MODE);
    if constexpr (!X)
        return;
    if (n == 3) {
        setD(c, alu16(c, !bSide, regD(c), m));
        return;
    }
    if (!bSide) {
        // The registers are read after the operand was decoded, so an auto increment is already
        // visible: CPX 2,X+ with X = 0x1000 compares 0x1002 with the word at 0x1000.
        const uint16_t regs[4] = {regD(c), c.y, c.x, c.sp};
        alu16(c, true, regs[n - 0xC], m);
        return;
    }
    // The load comes after the index register change and wins over it: LDX 2,X+ ends with the word
    // that was read, not with X + 2.
    switch (n) {
    case 0xC: setD(c, m); break;
    case 0xD: c.y = m; break;
    case 0xE: c.x = m; break;
    default: c.sp = m; break;
    }
    setNZ0(c, m, true);
}

// A store leaves out the cycle its memory write hides in direct mode and in
// the indexed forms that take an extra internal cycle anyway.
HCS12_INLINE void storeCycles(CpuHcs12& c, int mode)
{
    // Must run after prmode, which sets postbyte. In direct mode the opcode, the offset byte and
    // the decoder's extra cycle make 3, and a store reports 2. In the indexed test, bit 5 clear is
    // the 5-bit offset and 0xE0 under the mask 0xE6 is the 9-bit offset; those two forms keep
    // their full count, the others lose one.
    if (mode == modeDirect)
        --c.inst_cycles;
    else if (mode == modeIndexed && (c.postbyte & 0x20) && (c.postbyte & 0xE6) != 0xE0)
        --c.inst_cycles;
}

// Stores: 0x5A-0x5F direct, 0x6A-0x6F indexed, 0x7A-0x7F extended.
template <bool X, int MODE> void store(CpuHcs12& c, uint8_t op)
{
    static const char* const names[6] = {"STAA  ", "STAB  ", "STD   ", "STY   ", "STX   ", "STS   "};
    const unsigned n = (op & 0x0F) - 0xA;
    constexpr int mode = MODE;
    text<X>(names[n]);
    const bool wide = n >= 2;
    uint16_t value = 0;
    // The value is taken before the operand is decoded, so an auto increment of the same register
    // does not reach it: STX 2,X+ with X = 0x1000 stores 0x1000 at 0x1000 and leaves X = 0x1002.
    switch (n) {
    case 0: value = c.a; break;
    case 1: value = c.b; break;
    case 2: value = regD(c); break;
    case 3: value = c.y; break;
    case 4: value = c.x; break;
    default: value = c.sp; break;
    }
    prmode<X>(c, false, value, wide, mode);
    storeCycles(c, mode);
    if constexpr (X)
        setNZ0(c, value, wide);
}

// ---- read-modify-write --------------------------------------------------------------------

// NEG, COM, INC, DEC, LSR, ROL, ROR, ASR, ASL, CLR by the low nibble 0-9.
HCS12_INLINE uint8_t modify(CpuHcs12& c, unsigned n, uint8_t v)
{
    const unsigned carry = c.ccr & ccC;
    switch (n) {
    // Negation as 0 - v gives the flags directly: C is set for any v except 0, and V just for
    // 0x80, which is its own negative.
    case 0: return alu8(c, Alu::sub, 0, v, 0, maskNZVC);
    case 1: {
        const uint8_t r = static_cast<uint8_t>(~v);
        setNZ0(c, r, false);
        // COM sets C whatever the operand was.
        c.ccr |= ccC;
        return r;
    }
    case 2: {
        const uint8_t r = static_cast<uint8_t>(v + 1);
        setNZ0(c, r, false);
        // V marks the step from 0x7F to 0x80. It has to follow setNZ0, which clears V. C is not
        // touched by INC or DEC, so a carry chain survives a loop counter.
        setFlag(c, ccV, r == 0x80);
        return r;
    }
    case 3: {
        const uint8_t r = static_cast<uint8_t>(v - 1);
        setNZ0(c, r, false);
        setFlag(c, ccV, r == 0x7F);
        return r;
    }
    case 4: return alu8(c, Alu::ror, v, 0, 0, maskNZVC);
    case 5: return alu8(c, Alu::rol, v, 0, carry, maskNZVC);
    case 6: return alu8(c, Alu::ror, v, 0, carry, maskNZVC);
    // Feeding bit 7 back in as the carry keeps the sign: 0x81 becomes 0xC0 with C and N set and V
    // clear.
    case 7: return alu8(c, Alu::ror, v, 0, v >> 7, maskNZVC);
    case 8: return alu8(c, Alu::rol, v, 0, 0, maskNZVC);
    default:
        // CLR has a fixed outcome: Z set, and N, V and C cleared through the mask.
        mergeFlags(c, ccZ, maskNZVC);
        return 0;
    }
}

// 0x40-0x48, 0x50-0x58, 0x87, 0xC7: the accumulator forms.
template <bool X> void modifyAcc(CpuHcs12& c, uint8_t op)
{
    static const char* const namesA[10] = {"NEGA", "COMA", "INCA", "DECA", "LSRA", "ROLA", "RORA", "ASRA", "ASLA", "CLRA"};
    static const char* const namesB[10] = {"NEGB", "COMB", "INCB", "DECB", "LSRB", "ROLB", "RORB", "ASRB", "ASLB", "CLRB"};
    // The two CLR opcodes lie outside the 0x40 and 0x50 rows, so their side is in bit 6, while the
    // rows tell A from B by bit 4.
    const bool clr = op == 0x87 || op == 0xC7;
    const unsigned n = clr ? 9 : (op & 0x0F);
    const bool bSide = clr ? (op & 0x40) != 0 : (op & 0x10) != 0;
    text<X>(bSide ? namesB[n] : namesA[n]);
    if constexpr (X) {
        uint8_t& acc = bSide ? c.b : c.a;
        acc = modify(c, n, acc);
    }
}

// 0x60-0x69 indexed, 0x70-0x79 extended.
template <bool X> void modifyMemory(CpuHcs12& c, uint8_t op)
{
    static const char* const names[10] = {"NEG   ", "COM   ", "INC   ", "DEC   ", "LSR   ",
                                          "ROL   ", "ROR   ", "ASR   ", "ASL   ", "CLR   "};
    const unsigned n = op & 0x0F;
    const int mode = (op & 0x10) ? modeExtended : modeIndexed;
    text<X>(names[n]);
    if (n == 9) { // CLR needs no read
        // With a single pass and rmw clear, this write makes the auto increment or decrement
        // itself.
        prmode<X>(c, false, 0, false, mode);
        if (mode == modeIndexed && (c.postbyte & 0x20) && (c.postbyte & 0xE6) != 0xE0)
            --c.inst_cycles;
        if constexpr (X)
            modify(c, 9, 0);
        return;
    }
    // The operand is decoded twice, first to read and then to write. rmw holds back the auto
    // increment on the read pass so that both passes reach the same address: INC 1,X+ with X =
    // 0x1000 reads 0x1000, writes 0x1000 and only then leaves X = 0x1001.
    const uint32_t operandStart = c.fetch_address;
    c.rmw = 1;
    const uint8_t value = static_cast<uint8_t>(prmode<X>(c, true, 0, false, mode));
    c.rmw = 0;
    // The text is complete after one pass; a second one would append the operand again.
    if constexpr (!X)
        return;
    const uint8_t result = modify(c, n, value);
    const uint32_t operandEnd = c.fetch_address;
    // The write pass fetches the operand bytes again and counts them again, so the count is saved
    // here and put back afterwards. The extended form is charged one cycle more.
    const int32_t cycles = c.inst_cycles + (mode == modeExtended ? 1 : 0);
    // Rewinding lets the write pass read the same postbyte and extension bytes.
    c.fetch_address = operandStart;
    prmode<X>(c, false, result, false, mode);
    c.fetch_address = operandEnd;
    c.inst_cycles = cycles;
}

// 0x97, 0xD7 TSTA/TSTB; 0xE7, 0xF7 TST.
template <bool X> void test(CpuHcs12& c, uint8_t op)
{
    // Bit 5 is clear in 0x97 and 0xD7, the accumulator forms, and set in 0xE7 and 0xF7, the memory
    // forms.
    if ((op & 0x20) == 0) {
        const bool bSide = (op & 0x40) != 0;
        text<X>(bSide ? "TSTB" : "TSTA");
        if constexpr (X) {
            setNZ0(c, bSide ? c.b : c.a, false);
            // TST also clears C, which setNZ0 leaves alone.
            c.ccr &= static_cast<uint8_t>(~ccC);
        }
        return;
    }
    text<X>("TST   ");
    const uint8_t value = static_cast<uint8_t>(prmode<X>(c, true, 0, false, (op & 0x10) ? modeExtended : modeIndexed));
    if constexpr (X) {
        setNZ0(c, value, false);
        c.ccr &= static_cast<uint8_t>(~ccC);
    }
}

template <bool X> void lsrd(CpuHcs12& c, uint8_t op)
{
    const bool left = op == 0x59;
    text<X>(left ? "ASLD" : "LSRD");
    if constexpr (X) {
        const uint16_t d = regD(c);
        const uint16_t r = left ? static_cast<uint16_t>(d << 1) : static_cast<uint16_t>(d >> 1);
        setD(c, r);
        // C is the bit shifted out of the old D, and V is N xor C as in the 8-bit shifts: ASLD of
        // 0x4000 gives 0x8000 with N and V set, LSRD of 0x0001 gives 0 with Z, V and C set.
        const bool carry = left ? (d & 0x8000) != 0 : (d & 1) != 0;
        const bool negative = (r & 0x8000) != 0;
        uint8_t flags = 0;
        if (negative)
            flags |= ccN;
        if (r == 0)
            flags |= ccZ;
        if (negative != carry)
            flags |= ccV;
        if (carry)
            flags |= ccC;
        mergeFlags(c, flags, maskNZVC);
    }
}

// ---- bit operations ---------------------------------------------------------------------------

HCS12_INLINE int bitMode(uint8_t op)
{
    // The rows 0x0C to 0x0F, 0x1C to 0x1F and 0x4C to 0x4F share this helper; the last of them
    // falls to the default.
    switch (op & 0xF0) {
    case 0x00: return modeIndexed;
    case 0x10: return modeExtended;
    default: return modeDirect;
    }
}

// BSET, BCLR: 0x0C/0x0D indexed, 0x1C/0x1D extended, 0x4C/0x4D direct.
template <bool X> void bitSetClear(CpuHcs12& c, uint8_t op)
{
    const bool set = (op & 1) == 0;
    text<X>(set ? "BSET  " : "BCLR  ");
    // Only the address is wanted, so the operand is decoded once: an auto increment happens once,
    // and the read and the write below use the same byte. The tail of 1 counts the mask byte, so a
    // PC-relative operand is based on the next instruction.
    c.address_only = 1;
    const uint16_t address = prmode<X>(c, true, 0, false, bitMode(op), 1);
    c.address_only = 0;
    const uint8_t mask = fetch(c);
    textf<X>(",#$%2.2x", mask);
    if constexpr (X) {
        const uint8_t value = static_cast<uint8_t>(memacc(c, true, false, 0, address));
        const uint8_t result = set ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
        memacc(c, false, false, result, address);
        setNZ0(c, result, false);
    }
}

// BRSET, BRCLR: 0x0E/0x0F indexed, 0x1E/0x1F extended, 0x4E/0x4F direct.
template <bool X> void bitBranch(CpuHcs12& c, uint8_t op)
{
    const bool set = (op & 1) == 0;
    text<X>(set ? "BRSET " : "BRCLR ");
    c.address_only = 1;
    // Two bytes follow this operand, the mask and the branch offset, hence the tail of 2.
    const uint16_t address = prmode<X>(c, true, 0, false, bitMode(op), 2);
    c.address_only = 0;
    const uint8_t mask = fetch(c);
    textf<X>(",#$%2.2x,", mask);
    const uint16_t target = ppcrel<X>(c, false);
    // Takes back the extra cycle that ppcrel adds for a short offset.
    --c.inst_cycles;
    if constexpr (X) {
        const uint8_t value = static_cast<uint8_t>(memacc(c, true, false, 0, address));
        // BRSET wants the masked bits all set, BRCLR all clear, so a mixed result takes neither
        // branch: value 0x80 with mask 0x81 falls through in both. A mask of 0 satisfies both
        // tests.
        const bool taken = set ? (value & mask) == mask : (value & mask) == 0;
        if (taken)
            jumpTo(c, target);
    }
}

// ---- branches ------------------------------------------------------------------------------------

HCS12_INLINE bool condition(const CpuHcs12& c, unsigned code)
{
    const bool n = (c.ccr & ccN) != 0, z = (c.ccr & ccZ) != 0, v = (c.ccr & ccV) != 0, cf = (c.ccr & ccC) != 0;
    // Codes come in pairs, the odd one being the opposite of the even one before it. The signed
    // conditions compare N with V, which stays right after an overflow: CMPA with A = 0x7F and
    // operand 0xFF gives 0x80 with N and V set and Z clear, so code 0xE holds, as 127 > -1.
    switch (code & 0x0F) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !(cf || z);
    case 0x3: return cf || z;
    case 0x4: return !cf;
    case 0x5: return cf;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return !z && n == v;
    default: return z || n != v;
    }
}

const char* const branchNames[16] = {"BRA   ", "BRN   ", "BHI   ", "BLS   ", "BCC   ", "BCS   ", "BNE   ", "BEQ   ",
                                     "BVC   ", "BVS   ", "BPL   ", "BMI   ", "BGE   ", "BLT   ", "BGT   ", "BLE   "};
const char* const longBranchNames[16] = {"LBRA  ", "LBRN  ", "LBHI  ", "LBLS  ", "LBCC  ", "LBCS  ", "LBNE  ", "LBEQ  ",
                                         "LBVC  ", "LBVS  ", "LBPL  ", "LBMI  ", "LBGE  ", "LBLT  ", "LBGT  ", "LBLE  "};

template <bool X> void shortBranch(CpuHcs12& c, uint8_t op)
{
    text<X>(branchNames[op & 0x0F]);
    // The target is worked out whether or not the branch is taken, because the text needs it and
    // the offset byte has to be stepped over.
    const uint16_t target = ppcrel<X>(c, false);
    if constexpr (X) {
        // condition uses the low nibble of the opcode, so the full opcode can be passed. The count
        // stands at 3 here: opcode, offset byte and the extra cycle from ppcrel. A taken branch
        // keeps it.
        if (condition(c, op)) {
            jumpTo(c, target);
        } else if (!((op & 0x0F) == 0xE && (c.ccr & ccZ))) {
            c.inst_cycles -= 2;
        }
    }
}

template <bool X> void longBranch(CpuHcs12& c, uint8_t op)
{
    text<X>(longBranchNames[op & 0x0F]);
    const uint16_t target = ppcrel<X>(c, true);
    if constexpr (X) {
        // The count is 4 at this point, two opcode bytes and two offset bytes; a branch not taken
        // costs 3.
        if (condition(c, op))
            jumpTo(c, target);
        else
            --c.inst_cycles;
    }
}

template <bool X> void bsr(CpuHcs12& c, uint8_t)
{
    text<X>("BSR   ");
    const uint16_t target = ppcrel<X>(c, false);
    ++c.inst_cycles;
    if constexpr (X) {
        // fetch_address is already behind the offset byte, so it is the return address: a BSR at
        // 0x4000 pushes 0x4002.
        push16(c, static_cast<uint16_t>(c.fetch_address));
        jumpTo(c, target);
    }
}

// JMP 0x05 indexed, 0x06 extended; JSR 0x15 indexed, 0x16 extended, 0x17 direct.
template <bool X> void jump(CpuHcs12& c, uint8_t op)
{
    const bool subroutine = (op & 0x10) != 0;
    text<X>(subroutine ? "JSR   " : "JMP   ");
    const int mode = (op & 0x0F) == 5 ? modeIndexed : (op & 0x0F) == 6 ? modeExtended : modeDirect;
    // The effective address itself is the jump target, not the word stored there. For the indirect
    // indexed forms the decoder has already read the pointer and returns that.
    c.address_only = 1;
    const uint16_t target = prmode<X>(c, true, 0, false, mode);
    c.address_only = 0;
    if (subroutine)
        ++c.inst_cycles;
    if constexpr (X) {
        // The return address is pushed after the target was decoded, so a target relative to SP
        // uses the stack pointer from before the push.
        if (subroutine)
            push16(c, static_cast<uint16_t>(c.fetch_address));
        jumpTo(c, target);
    }
}

// ---- loop primitives (0x04) ------------------------------------------------------------------------

template <bool X> void loop(CpuHcs12& c, uint8_t)
{
    static const char* const names[8] = {"DBEQ  ", "DBNE  ", "TBEQ  ", "TBNE  ", "IBEQ  ", "IBNE  ", "????  ", "????  "};
    static const char* const regs[8] = {"A,", "B,", "???  ", "???  ", "D,", "X,", "Y,", "SP,"};
    // The postbyte holds the kind in bits 7 to 5, the sign of the offset in bit 4 and the register
    // in bits 2 to 0. The bytes 04 30 FD at 0x4000 are DBNE on A with the offset 0xFD - 256 = -3,
    // counted from 0x4003, so the loop goes back to 0x4000.
    const uint8_t lb = fetch(c);
    const unsigned kind = lb >> 5;
    const unsigned code = lb & 7;
    text<X>(names[kind]);
    text<X>(regs[code]);
    const int offset = static_cast<int>(fetch(c)) - ((lb & 0x10) ? 256 : 0);
    const uint16_t target = static_cast<uint16_t>(c.fetch_address + offset);
    textf<X>("$%4.4X", target);
    c.inst_cycles += 3;
    if constexpr (X) {
        c.inst_cycles += 3;
        uint16_t value = 0;
        switch (code) {
        case 0: value = c.a; break;
        case 1: value = c.b; break;
        case 4: value = regD(c); break;
        case 5: value = c.x; break;
        case 6: value = c.y; break;
        case 7: value = c.sp; break;
        default: break;
        }
        const unsigned op = kind >= 6 ? 0 : kind;
        const bool byteReg = code < 2;
        // Kinds 0 and 1 count down, 4 and 5 count up; 2 and 3 skip this block and only test the
        // register.
        if (op < 2 || op >= 4) {
            value = static_cast<uint16_t>(op < 2 ? value - 1 : value + 1);
            // An 8-bit register wraps within its byte before the test: A = 0xFF counted up is
            // 0x100, which must become 0 for IBEQ to branch, and A = 0 counted down is 0xFF.
            if (byteReg)
                value &= 0xFF;
            switch (code) {
            case 0: c.a = static_cast<uint8_t>(value); break;
            case 1: c.b = static_cast<uint8_t>(value); break;
            case 4: setD(c, value); break;
            case 5: c.x = value; break;
            case 6: c.y = value; break;
            case 7: c.sp = value; break;
            default: break;
            }
        }
        // Even kinds branch on zero, odd kinds on a value other than zero. The condition codes are
        // not changed by any of them.
        const bool wantZero = (op & 1) == 0;
        if ((value == 0) == wantZero)
            jumpTo(c, target);
    }
}

// ---- stack, subroutines and interrupts ----------------------------------------------------------------

template <bool X> void pushPull(CpuHcs12& c, uint8_t op)
{
    static const char* const names[12] = {"PULX", "PULY", "PULA", "PULB", "PSHX", "PSHY",
                                          "PSHA", "PSHB", "PULC", "PSHC", "PULD", "PSHD"};
    // The name array and the switch below both follow the opcode order from 0x30, so a change to
    // one has to be made in the other.
    const unsigned n = op - 0x30;
    text<X>(names[n]);
    ++c.inst_cycles;
    if constexpr (!X)
        return;
    switch (n) {
    case 0x0: c.x = pull16(c); break;
    case 0x1: c.y = pull16(c); break;
    case 0x2: c.a = pull8(c); break;
    case 0x3: c.b = pull8(c); break;
    case 0x4: push16(c, c.x); break;
    case 0x5: push16(c, c.y); break;
    case 0x6: push8(c, c.a); break;
    case 0x7: push8(c, c.b); break;
    case 0x8: c.ccr = pull8(c); break;
    case 0x9: push8(c, c.ccr); break;
    case 0xA: setD(c, pull16(c)); break;
    default: push16(c, regD(c)); break;
    }
}

template <bool X> void rts(CpuHcs12& c, uint8_t)
{
    text<X>("RTS");
    c.inst_cycles += 4;
    if constexpr (X)
        jumpTo(c, pull16(c));
}

template <bool X> void rtc(CpuHcs12& c, uint8_t)
{
    text<X>("RTC");
    c.inst_cycles += 5;
    if constexpr (X) {
        // CALL pushes this byte last, so it lies on top of the stack. Left there, it would become
        // the high byte of the program counter.
        pull8(c); // the page byte: no paging here
        jumpTo(c, pull16(c));
    }
}

template <bool X> void rti(CpuHcs12& c, uint8_t)
{
    text<X>("RTI");
    c.inst_cycles += 7;
    if constexpr (X) {
        // The pulled CCR can clear X but not set it.
        c.ccr = static_cast<uint8_t>(pull8(c) & (c.ccr | ~ccX));
        // From here the pulls mirror hcs12_push_all in reverse: CCR came off first, then B, A, X,
        // Y and the return address. The two orders must change together.
        c.b = pull8(c);
        c.a = pull8(c);
        c.x = pull16(c);
        c.y = pull16(c);
        jumpTo(c, pull16(c));
    }
}

// SWI (0x3F), and TRAP through the page-2 table.
template <bool X> void swi(CpuHcs12& c, uint8_t)
{
    text<X>("SWI");
    c.inst_cycles += 8;
    if constexpr (X) {
        hcs12_push_all(c, static_cast<uint16_t>(c.fetch_address));
        c.ccr |= ccI;
        // The new program counter is the word stored at the vector 0xFFF6.
        jumpTo(c, static_cast<uint16_t>(memacc(c, true, true, 0, 0xFFF6)));
    }
}

template <bool X> void trap(CpuHcs12& c, uint8_t op)
{
    textf<X>("TRAP  $%2.2X", op);
    c.inst_cycles += 8;
    if constexpr (X) {
        // Both opcode bytes, 0x18 and the one passed in, have been fetched, so the stacked return
        // address is that of the instruction after the trap.
        hcs12_push_all(c, static_cast<uint16_t>(c.fetch_address));
        c.ccr |= ccI;
        jumpTo(c, static_cast<uint16_t>(memacc(c, true, true, 0, 0xFFF8)));
    }
}

template <bool X> void wai(CpuHcs12& c, uint8_t)
{
    text<X>("WAI");
    c.inst_cycles += 7;
    if constexpr (X) {
        // No jump is made, so Instruction moves the program counter on as usual, with SP now nine
        // bytes lower.
        hcs12_push_all(c, static_cast<uint16_t>(c.fetch_address));
        c.irq_stacked = 1;
    }
}

template <bool X> void stop(CpuHcs12& c, uint8_t)
{
    text<X>("STOP");
    // S is tested in both modes, after the text was appended, so the disassembly shows STOP either
    // way.
    if (c.ccr & ccS)
        return;
    c.inst_cycles += 7;
    if constexpr (X) {
        hcs12_push_all(c, static_cast<uint16_t>(c.fetch_address));
        c.irq_stacked = 1;
    }
}

// CALL 0x4A extended, 0x4B indexed.
template <bool X> void call(CpuHcs12& c, uint8_t op)
{
    text<X>("CALL  ");
    c.address_only = 1;
    uint16_t target;
    uint8_t page = 0x30;
    if (op == 0x4A) {
        target = prmode<X>(c, true, 0, false, modeExtended);
        page = fetch(c);
    } else {
        // The postbyte is looked at without being fetched, because the tail for the operand
        // decoder depends on it: the direct forms are followed by a page byte, the indirect ones
        // are not.
        const uint8_t xb = readByte(c, c.fetch_address);
        // The mask picks the two indirect forms, 111rr011 with a 16-bit offset and 111rr111 with D
        // as the offset.
        const bool indirect = (xb & 0xE3) == 0xE3;
        target = prmode<X>(c, true, 0, false, modeIndexed, indirect ? 0 : 1);
        if (!indirect)
            page = fetch(c);
    }
    c.address_only = 0;
    textf<X>(",$%2.2X", page);
    c.inst_cycles += 3;
    if constexpr (X) {
        // The return address goes first and the page byte on top of it, the order in which RTC
        // pulls them.
        push16(c, static_cast<uint16_t>(c.fetch_address));
        push8(c, 0x30); // the only page: the board's flash windows are fixed
        jumpTo(c, target);
    }
}

// LEAY 0x19, LEAX 0x1A, LEAS 0x1B.
template <bool X> void lea(CpuHcs12& c, uint8_t op)
{
    static const char* const names[3] = {"LEAY  ", "LEAX  ", "LEAS  "};
    text<X>(names[op - 0x19]);
    c.address_only = 1;
    // With address_only set, nothing is read at the effective address; the address becomes the
    // result.
    const uint16_t address = prmode<X>(c, true, 0, false, modeIndexed);
    c.address_only = 0;
    // A fixed count replaces whatever the operand decoder added up for the indexed form.
    c.inst_cycles = 2;
    if constexpr (X) {
        // The assignment comes after the decoder's auto increment and overrides it when both name
        // the same register: LEAX 1,X+ yields the old X and so leaves it unchanged, while LEAX
        // 1,+X raises it by one.
        switch (op) {
        case 0x19: c.y = address; break;
        case 0x1A: c.x = address; break;
        default: c.sp = address; break;
        }
    }
}

// ANDCC 0x10, ORCC 0x14.
template <bool X> void ccrImmediate(CpuHcs12& c, uint8_t op)
{
    text<X>(op == 0x10 ? "ANDCC " : "ORCC  ");
    const uint8_t value = static_cast<uint8_t>(prmode<X>(c, true, 0, false, modeImmediate));
    --c.inst_cycles;
    if constexpr (X)
        c.ccr = op == 0x10 ? static_cast<uint8_t>(c.ccr & value) : static_cast<uint8_t>(c.ccr | value);
}

// ---- inherent arithmetic ---------------------------------------------------------------------------------

template <bool X> void indexStep(CpuHcs12& c, uint8_t op)
{
    const char* name = op == 0x02 ? "INY" : op == 0x03 ? "DEY" : op == 0x08 ? "INX" : "DEX";
    text<X>(name);
    if constexpr (X) {
        uint16_t& reg = (op == 0x02 || op == 0x03) ? c.y : c.x;
        reg = static_cast<uint16_t>((op == 0x02 || op == 0x08) ? reg + 1 : reg - 1);
        // Z is the one flag these change. The 16-bit cast before it makes the wrap count as zero:
        // INX at 0xFFFF gives 0 and sets Z.
        setFlag(c, ccZ, reg == 0);
    }
}

template <bool X> void mul(CpuHcs12& c, uint8_t)
{
    text<X>("MUL   ");
    c.inst_cycles += 2;
    if constexpr (X) {
        // The largest product, 255 * 255 = 65025, still fits in 16 bits.
        const uint16_t r = static_cast<uint16_t>(c.a * c.b);
        setD(c, r);
        // C takes bit 7 of the product, so ADCA #0 afterwards rounds the high byte: 0x10 * 0x18 =
        // 0x0180 leaves A = 1 with C set, and the rounded value is 2.
        setFlag(c, ccC, (r & 0x80) != 0);
    }
}

HCS12_INLINE void productFlags(CpuHcs12& c, uint32_t product)
{
    // Shared by the unsigned and signed 16-bit multiplications. C is bit 15 of the product, for
    // rounding the high word; V keeps its value.
    setFlag(c, ccN, (product & 0x80000000u) != 0);
    setFlag(c, ccZ, product == 0);
    setFlag(c, ccC, (product & 0x8000u) != 0);
}

template <bool X> void emul(CpuHcs12& c, uint8_t)
{
    text<X>("EMUL");
    c.inst_cycles += 2;
    if constexpr (X) {
        // The product is finished before Y is overwritten, since Y is both a factor and the high
        // half of the result: 0x0100 * 0x0100 gives Y = 0x0001 and D = 0x0000.
        const uint32_t product = static_cast<uint32_t>(regD(c)) * c.y;
        c.y = static_cast<uint16_t>(product >> 16);
        setD(c, static_cast<uint16_t>(product));
        productFlags(c, product);
    }
}

template <bool X> void emuls(CpuHcs12& c, uint8_t)
{
    text<X>("EMULS");
    c.inst_cycles += 2;
    if constexpr (X) {
        // Both factors are sign-extended from 16 bits; the largest product, 0x8000 times itself,
        // is 2^30 and fits in 32 signed bits.
        const int32_t product = static_cast<int32_t>(static_cast<int16_t>(regD(c))) * static_cast<int16_t>(c.y);
        const uint32_t bits = static_cast<uint32_t>(product);
        c.y = static_cast<uint16_t>(bits >> 16);
        setD(c, static_cast<uint16_t>(bits));
        productFlags(c, bits);
    }
}

template <bool X> void ediv(CpuHcs12& c, uint8_t)
{
    text<X>("EDIV");
    c.inst_cycles += 10;
    if constexpr (X) {
        if (c.x == 0) {
            mergeFlags(c, ccC, ccZ | ccV | ccC);
            return;
        }
        // Y is the high half of the dividend and D the low half, and the results go back into the
        // same pair: 0x00010005 divided by X = 0x0010 gives Y = 0x1000 and the remainder D =
        // 0x0005.
        const uint32_t dividend = static_cast<uint32_t>(c.y) << 16 | regD(c);
        const uint32_t quotient = dividend / c.x;
        c.y = static_cast<uint16_t>(quotient);
        setD(c, static_cast<uint16_t>(dividend % c.x));
        mergeFlags(c, quotient == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

template <bool X> void edivs(CpuHcs12& c, uint8_t)
{
    text<X>("EDIVS");
    c.inst_cycles += 9;
    if constexpr (X) {
        if (c.x == 0) {
            mergeFlags(c, ccC, ccZ | ccV | ccC);
            return;
        }
        // The halves are joined unsigned, taken as a signed 32-bit number and then widened to 64
        // bits. The width matters for -2^31 divided by -1, whose quotient 2^31 does not fit in an
        // int32_t.
        const int64_t dividend = static_cast<int32_t>(static_cast<uint32_t>(c.y) << 16 | regD(c));
        const int64_t divisor = static_cast<int16_t>(c.x);
        const int64_t quotient = dividend / divisor;
        // C++ division truncates toward zero, so the remainder takes the sign of the dividend: -7
        // by 2 gives Y = 0xFFFD (-3) and D = 0xFFFF (-1).
        const int64_t remainder = dividend % divisor;
        c.y = static_cast<uint16_t>(quotient);
        setD(c, static_cast<uint16_t>(remainder));
        mergeFlags(c, static_cast<uint32_t>(quotient) == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

template <bool X> void idiv(CpuHcs12& c, uint8_t)
{
    text<X>("IDIV");
    c.inst_cycles += 10;
    if constexpr (X) {
        if (c.x == 0) {
            c.x = 0xFFFF;
            setD(c, 0);
            mergeFlags(c, ccC, ccZ | ccV | ccC);
            return;
        }
        const uint16_t d = regD(c);
        const uint16_t quotient = static_cast<uint16_t>(d / c.x);
        // D was copied and the quotient computed first because this line overwrites D; X must
        // still hold the divisor here and gets the quotient only on the next line.
        setD(c, static_cast<uint16_t>(d % c.x));
        c.x = quotient;
        mergeFlags(c, quotient == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

template <bool X> void idivs(CpuHcs12& c, uint8_t)
{
    text<X>("IDIVS");
    c.inst_cycles += 10;
    if constexpr (X) {
        if (c.x == 0) {
            mergeFlags(c, ccC, ccZ | ccV | ccC);
            return;
        }
        const int32_t d = static_cast<int16_t>(regD(c));
        const int32_t divisor = static_cast<int16_t>(c.x);
        // The operands are 16-bit values in 32-bit variables, so -32768 by -1 is computed as 32768
        // without overflow and stored as X = 0x8000.
        const int32_t quotient = d / divisor;
        setD(c, static_cast<uint16_t>(d % divisor));
        c.x = static_cast<uint16_t>(quotient);
        mergeFlags(c, (quotient & 0xFFFF) == 0 ? ccZ : 0, ccZ | ccV | ccC);
    }
}

template <bool X> void fdiv(CpuHcs12& c, uint8_t)
{
    text<X>("FDIV");
    c.inst_cycles += 10;
    if constexpr (X) {
        const uint16_t d = regD(c);
        // With D below X the quotient of D * 65536 by X is less than 65536, so it fits in X: D = 1
        // and X = 2 give X = 0x8000, the fraction one half, with remainder 0.
        if (c.x > d) {
            const uint32_t dividend = static_cast<uint32_t>(d) << 16;
            const uint16_t quotient = static_cast<uint16_t>(dividend / c.x);
            setD(c, static_cast<uint16_t>(dividend % c.x));
            c.x = quotient;
            mergeFlags(c, quotient == 0 ? ccZ : 0, ccZ | ccV | ccC);
            return;
        }
        // Has to be noted before X is overwritten. D not below X sets V, and a zero divisor sets C
        // as well.
        const bool byZero = c.x == 0;
        c.x = 0xFFFF;
        setD(c, 0);
        mergeFlags(c, static_cast<uint8_t>(ccV | (byZero ? ccC : 0)), ccZ | ccV | ccC);
    }
}

template <bool X> void daa(CpuHcs12& c, uint8_t)
{
    text<X>("DAA");
    ++c.inst_cycles;
    if constexpr (X) {
        const unsigned high = c.a >> 4, low = c.a & 0x0F;
        const bool carry = (c.ccr & ccC) != 0, half = (c.ccr & ccH) != 0;
        unsigned correction = 0;
        bool carryOut = carry;
        // A low digit above 9, or a carry out of it, needs 6 more: 0x19 + 0x28 leaves A = 0x41
        // with H set, and the correction makes it 0x47.
        if (half || low > 9)
            correction |= 0x06;
        // The last test covers a high digit of 9 that the low correction pushes over: A = 0x9A
        // gets 0x66 added, which gives 0x00 with C set.
        if (carry || high > 9 || (high > 8 && low > 9)) {
            correction |= 0x60;
            carryOut = true;
        }
        c.a = static_cast<uint8_t>(c.a + correction);
        uint8_t flags = 0;
        if (c.a & 0x80)
            flags |= ccN;
        if (c.a == 0)
            flags |= ccZ;
        if (carryOut)
            flags |= ccC;
        mergeFlags(c, flags, ccN | ccZ | ccC);
    }
}

// ABA, SBA, CBA, TAB, TBA (page 2).
template <bool X> void accPair(CpuHcs12& c, uint8_t op)
{
    switch (op) {
    case 0x06:
        text<X>("ABA");
        if constexpr (X)
            c.a = alu8(c, Alu::add, c.a, c.b, 0, maskHNZVC);
        break;
    case 0x16:
        text<X>("SBA");
        if constexpr (X)
            c.a = alu8(c, Alu::sub, c.a, c.b, 0, maskNZVC);
        break;
    case 0x17:
        text<X>("CBA");
        // CBA keeps the flags of A - B and drops the difference.
        if constexpr (X)
            alu8(c, Alu::sub, c.a, c.b, 0, maskNZVC);
        break;
    case 0x0E:
        text<X>("TAB");
        if constexpr (X) {
            c.b = c.a;
            setNZ0(c, c.b, false);
        }
        break;
    default:
        text<X>("TBA");
        if constexpr (X) {
            c.a = c.b;
            setNZ0(c, c.a, false);
        }
        break;
    }
}

// ---- min and max (page 2, 0x18-0x1F) ----------------------------------------------------------------------

template <bool X> void minMax(CpuHcs12& c, uint8_t op)
{
    static const char* const names[8] = {"MAXA  ", "MINA  ", "EMAXD ", "EMIND ", "MAXM  ", "MINM  ", "EMAXM ", "EMINM "};
    // The three low bits of the opcode are independent choices: bit 0 minimum instead of maximum,
    // bit 1 D instead of A, bit 2 result to memory instead of the register.
    const unsigned n = op - 0x18;
    const bool wide = (n & 2) != 0;
    const bool toMemory = (n & 4) != 0;
    const bool takeMax = (n & 1) == 0;
    text<X>(names[n]);
    const uint32_t operandStart = c.fetch_address;
    // For a memory result this is the first of two passes, as in modifyMemory, and the index
    // register must not move yet. For a register result it is the only pass and does move it.
    c.rmw = toMemory ? 1 : 0;
    const uint16_t m = prmode<X>(c, true, 0, wide, modeIndexed);
    c.rmw = 0;
    ++c.inst_cycles;
    if constexpr (!X)
        return;
    const uint16_t reg = wide ? regD(c) : c.a;
    // The flags come from register minus operand, whichever of the two is chosen. The choice is
    // unsigned: EMINM with D = 5 and 9 in memory sets C from the borrow and stores 5.
    if (wide)
        alu16(c, true, reg, m);
    else
        alu8(c, Alu::sub, static_cast<uint8_t>(reg), static_cast<uint8_t>(m), 0, maskNZVC);
    const uint16_t chosen = takeMax ? (reg > m ? reg : m) : (reg < m ? reg : m);
    if (!toMemory) {
        if (wide)
            setD(c, chosen);
        else
            c.a = static_cast<uint8_t>(chosen);
        return;
    }
    const uint32_t operandEnd = c.fetch_address;
    const int32_t cycles = c.inst_cycles;
    // The operand is decoded again to store the result, now with the auto increment applied.
    // Memory is written even when its own value was the one chosen. Position and cycle count are
    // restored afterwards.
    c.fetch_address = operandStart;
    prmode<X>(c, false, chosen, wide, modeIndexed);
    c.fetch_address = operandEnd;
    c.inst_cycles = cycles;
}

// ---- transfers (0xB7) --------------------------------------------------------------------------------------

HCS12_INLINE uint16_t transferRead(const CpuHcs12& c, unsigned code)
{
    // Codes 0 to 2 are the 8-bit registers and 4 to 7 the 16-bit ones. transfer turns code 3 away
    // before it gets here, so the default stands for 7 alone.
    switch (code) {
    case 0: return c.a;
    case 1: return c.b;
    case 2: return c.ccr;
    case 4: return regD(c);
    case 5: return c.x;
    case 6: return c.y;
    default: return c.sp;
    }
}

HCS12_INLINE void transferWrite(CpuHcs12& c, unsigned code, uint16_t value)
{
    switch (code) {
    case 0: c.a = static_cast<uint8_t>(value); break;
    case 1: c.b = static_cast<uint8_t>(value); break;
    case 2: c.ccr = static_cast<uint8_t>(value); break;
    case 4: setD(c, value); break;
    case 5: c.x = value; break;
    case 6: c.y = value; break;
    default: c.sp = value; break;
    }
}

template <bool X> void transfer(CpuHcs12& c, uint8_t)
{
    static const char* const names[8] = {"A", "B", "CCR", "", "D", "X", "Y", "SP"};
    const uint8_t eb = fetch(c);
    const unsigned source = (eb >> 4) & 7;
    const unsigned dest = eb & 0x0F;
    // Nothing has been added to the text yet, so Instruction can print the opcode as a constant.
    // Stepping back over the postbyte puts the length at one byte, and the illegal mark makes
    // Instruction return before it stores a new program counter.
    if (source == 3 || (dest >= 8 && dest != 11)) {
        --c.fetch_address;
        c.illegal = 1;
        c.inst_cycles -= 2;
        return;
    }
    // Opcode and postbyte were counted as two cycles; a transfer takes one.
    --c.inst_cycles;
    if (dest == 3 || dest == 11)
        return;
    const bool exchange = (eb & 0x80) != 0;
    const bool sourceWide = source >= 4, destWide = dest >= 4;
    if (!exchange && !sourceWide && destWide)
        text<X>("SEX   ");
    else
        text<X>(exchange ? "EXG   " : "TFR   ");
    textf<X>("%s,%s", names[source], names[dest]);
    if constexpr (!X)
        return;
    // Both registers are read before either is written, otherwise an exchange would lose one of
    // the values.
    const uint16_t first = transferRead(c, source), second = transferRead(c, dest);
    if (!exchange) {
        uint16_t value = first;
        // An 8-bit source is sign-extended into a 16-bit destination: A = 0x80 arrives in X as
        // 0xFF80. In the other direction transferWrite keeps the low byte.
        if (!sourceWide && destWide)
            value = static_cast<uint16_t>(static_cast<int8_t>(first));
        transferWrite(c, dest, value);
        return;
    }
    if (sourceWide == destWide) {
        transferWrite(c, source, second);
        transferWrite(c, dest, first);
    } else if (!sourceWide) { // 8-bit first, 16-bit second
        // The wide register receives the byte with a zero high half, the narrow one the low byte
        // of the wide: EXG A,X with A = 0x12 and X = 0x3456 gives X = 0x0012 and A = 0x56. The
        // order counts when the two overlap: EXG A,D on D = 0x1234 writes 0x0012 and then A =
        // 0x34, so D ends as 0x3412.
        transferWrite(c, dest, static_cast<uint16_t>(first & 0xFF));
        transferWrite(c, source, static_cast<uint16_t>(second & 0xFF));
    } else { // 16-bit first, 8-bit second
        // With the wide register named first, its high half is filled with ones: EXG X,A with X =
        // 0x3456 and A = 0x12 gives X = 0xFF12 and A = 0x56.
        transferWrite(c, source, static_cast<uint16_t>(0xFF00 | (second & 0xFF)));
        transferWrite(c, dest, static_cast<uint16_t>(first & 0xFF));
    }
}

// ---- moves (page 2, 0x00-0x05 MOVW, 0x08-0x0D MOVB) -----------------------------------------------------------

// Where a PC-relative indexed operand of a move counts from, as bytes after
// that operand's own bytes: the CPU12 takes the PC of its instruction queue,
// which for moves is not the next instruction (the manual's table of move
// offsets: +1/+2 for an indexed destination after an immediate or extended
// source, -2 for an indexed source before an extended destination, -1 and +1
// for the two operands of indexed to indexed).
template <bool X> void move(CpuHcs12& c, uint8_t op)
{
    const bool wide = op < 0x08;
    const unsigned form = op & 0x07; // 0 imm-idx, 1 ext-idx, 2 idx-idx, 3 imm-ext, 4 ext-ext, 5 idx-ext
    text<X>(wide ? "MOVW  " : "MOVB  ");
    // The form codes 0 to 2 have an indexed destination and 3 to 5 an extended one; within each
    // group the source is immediate, extended or indexed, except that 2 and 5 are the indexed
    // sources in both.
    const int sourceMode = (form == 0 || form == 3) ? modeImmediate : (form == 1 || form == 4) ? modeExtended : modeIndexed;
    const int destMode = (form <= 2) ? modeIndexed : modeExtended;
    uint16_t value;
    if (form == 0 || form == 1) {
        // The destination postbyte comes first in the stream.
        const uint32_t postbyteAt = c.fetch_address;
        // Steps over the postbyte to reach the source bytes. The source has to be decoded first
        // because its value is what gets stored and its text comes before the comma.
        fetch(c);
        value = prmode<X>(c, true, 0, wide, sourceMode);
        const uint32_t end = c.fetch_address;
        text<X>(",");
        c.fetch_address = postbyteAt;
        --c.inst_cycles; // the postbyte is counted once
        prmode<X>(c, false, value, wide, destMode, 0);
        // The destination was decoded from the earlier postbyte, so the position is moved forward
        // again behind the source bytes, where the next instruction starts.
        c.fetch_address = end;
    } else {
        const int sourceTail = form == 5 ? 4 : form == 2 ? 2 : 0;
        // The source is read, and its auto increment made, before the destination is decoded: a
        // byte move 1,X+ to 1,X+ with X = 0x1000 reads 0x1000, writes 0x1001 and leaves X =
        // 0x1002.
        value = prmode<X>(c, true, 0, wide, sourceMode, sourceTail);
        text<X>(",");
        prmode<X>(c, false, value, wide, destMode, form == 2 ? -1 : 0);
    }
    if ((!wide && form == 0) || (wide && form == 2))
        ++c.inst_cycles;
    else if (wide && form == 0)
        --c.inst_cycles;
}

// ---- not implemented and no-effect instructions ------------------------------------------------------------------

template <bool X> void inherentText(CpuHcs12& c, uint8_t op, const char* name, int cycles)
{
    (void)op;
    text<X>(name);
    // The cycles given are added to those already counted for the fetched opcode bytes, so NOP
    // with 0 still costs one.
    c.inst_cycles += cycles;
}

template <bool X> void bgnd(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "BGND", 4); }
template <bool X> void mem(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "MEM", 4); }
template <bool X> void nop(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "NOP", 0); }
template <bool X> void wavr(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "WAVR ui", 0); }
template <bool X> void rev(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "REV ui", 0); }
template <bool X> void revw(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "REVW ui", 0); }
template <bool X> void wav(CpuHcs12& c, uint8_t op) { inherentText<X>(c, op, "WAV ui", 0); }

template <bool X> void emacs(CpuHcs12& c, uint8_t)
{
    text<X>("EMACS (ui)");
    // Steps over the 16-bit operand address so that the length comes out as four bytes; the
    // address is neither used nor shown.
    fetchWord(c);
}

template <bool X> void table(CpuHcs12& c, uint8_t op)
{
    text<X>(op == 0x3D ? "TBL (ui)" : "ETBL (ui)");
    // The operand is decoded for its text and length, and the value read is dropped.
    prmode<X>(c, true, 0, op == 0x3F, modeIndexed);
}

// ---- opcode tables ------------------------------------------------------------------------------------------------

template <bool X> void page2(CpuHcs12& c, uint8_t);

// Instruction calls through this table without a null test, so all 256 entries must be filled. The
// loop over the upper half skips low nibble 7, and the eight single assignments after it supply
// those opcodes.
template <bool X> constexpr std::array<Handler<X>, 256> makePage1()
{
    std::array<Handler<X>, 256> t{};
    for (unsigned op = 0x80; op <= 0xFF; ++op) {
        const unsigned n = op & 0x0F;
        const bool wide = n == 3 || n >= 0xC;
        if (n == 7)
            continue;
        // Bits 5 and 4 give the addressing mode for the whole upper half, which lets the mode be a
        // template argument rather than a test at run time.
        switch ((op >> 4) & 3) {
        case 0: t[op] = wide ? acc16<X, modeImmediate> : acc8<X, modeImmediate>; break;
        case 1: t[op] = wide ? acc16<X, modeDirect> : acc8<X, modeDirect>; break;
        case 2: t[op] = wide ? acc16<X, modeIndexed> : acc8<X, modeIndexed>; break;
        default: t[op] = wide ? acc16<X, modeExtended> : acc8<X, modeExtended>; break;
        }
    }
    t[0x87] = t[0xC7] = modifyAcc<X>;
    t[0x97] = t[0xD7] = t[0xE7] = t[0xF7] = test<X>;
    t[0xA7] = nop<X>;
    t[0xB7] = transfer<X>;
    for (unsigned n = 0; n <= 8; ++n)
        t[0x40 + n] = t[0x50 + n] = modifyAcc<X>;
    t[0x49] = t[0x59] = lsrd<X>;
    for (unsigned n = 0; n <= 9; ++n)
        t[0x60 + n] = t[0x70 + n] = modifyMemory<X>;
    for (unsigned n = 0xA; n <= 0xF; ++n) {
        t[0x50 + n] = store<X, modeDirect>;
        t[0x60 + n] = store<X, modeIndexed>;
        t[0x70 + n] = store<X, modeExtended>;
    }
    for (unsigned n = 0; n < 16; ++n)
        t[0x20 + n] = shortBranch<X>;
    for (unsigned n = 0; n < 12; ++n)
        t[0x30 + n] = pushPull<X>;
    t[0x00] = bgnd<X>;
    t[0x01] = mem<X>;
    t[0x02] = t[0x03] = t[0x08] = t[0x09] = indexStep<X>;
    t[0x04] = loop<X>;
    t[0x05] = t[0x06] = t[0x15] = t[0x16] = t[0x17] = jump<X>;
    t[0x07] = bsr<X>;
    t[0x0A] = rtc<X>;
    t[0x0B] = rti<X>;
    t[0x0C] = t[0x0D] = t[0x1C] = t[0x1D] = t[0x4C] = t[0x4D] = bitSetClear<X>;
    t[0x0E] = t[0x0F] = t[0x1E] = t[0x1F] = t[0x4E] = t[0x4F] = bitBranch<X>;
    t[0x10] = t[0x14] = ccrImmediate<X>;
    t[0x11] = ediv<X>;
    t[0x12] = mul<X>;
    t[0x13] = emul<X>;
    t[0x18] = page2<X>;
    t[0x19] = t[0x1A] = t[0x1B] = lea<X>;
    t[0x3C] = wavr<X>;
    t[0x3D] = rts<X>;
    t[0x3E] = wai<X>;
    t[0x3F] = swi<X>;
    t[0x4A] = t[0x4B] = call<X>;
    return t;
}

template <bool X> constexpr std::array<Handler<X>, 256> makePage2()
{
    std::array<Handler<X>, 256> t{};
    // Filling the table with trap first means that whatever the assignments below do not claim is
    // a TRAP, and no entry stays null.
    for (auto& h : t)
        h = trap<X>;
    for (unsigned op = 0x00; op <= 0x05; ++op)
        t[op] = t[op + 8] = move<X>;
    t[0x06] = t[0x0E] = t[0x0F] = t[0x16] = t[0x17] = accPair<X>;
    t[0x07] = daa<X>;
    t[0x10] = idiv<X>;
    t[0x11] = fdiv<X>;
    t[0x12] = emacs<X>;
    t[0x13] = emuls<X>;
    t[0x14] = edivs<X>;
    t[0x15] = idivs<X>;
    for (unsigned op = 0x18; op <= 0x1F; ++op)
        t[op] = minMax<X>;
    for (unsigned op = 0x20; op <= 0x2F; ++op)
        t[op] = longBranch<X>;
    t[0x3A] = rev<X>;
    t[0x3B] = revw<X>;
    t[0x3C] = wav<X>;
    t[0x3D] = t[0x3F] = table<X>;
    t[0x3E] = stop<X>;
    return t;
}

template <bool X> constexpr std::array<Handler<X>, 256> page1Table = makePage1<X>();
template <bool X> constexpr std::array<Handler<X>, 256> page2Table = makePage2<X>();

template <bool X> void page2(CpuHcs12& c, uint8_t)
{
    // This second fetch moves fetch_address behind both opcode bytes, and the handler sees the
    // second byte as its opcode, which is why page-1 and page-2 handlers share one signature.
    const uint8_t op = fetch(c);
    page2Table<X>[op](c, op);
}

} // namespace

template <bool X> int32_t Instruction(CpuHcs12& c, uint32_t address)
{
    // The decoder's working fields are cleared on entry, so nothing left by the previous
    // instruction, such as a jump mark, affects this one. Decoding for text resets and changes
    // these fields too.
    c.inst_cycles = 0;
    c.pc_loaded = 0;
    c.illegal = 0;
    c.rmw = 0;
    c.address_only = 0;
    c.fetch_address = address;
    const uint8_t opcode = fetch(c);
    page1Table<X>[opcode](c, opcode);
    // Returning here skips the update of the program counter, so it stays on the opcode.
    if (c.illegal) {
        textf<X>("FCB   $%2.2X", opcode);
        return 1;
    }
    if constexpr (X) {
        // A jump has already set pc. Otherwise it becomes the address behind the last fetched
        // byte, cut to 16 bits: a one-byte instruction at 0xFFFF continues at 0x0000.
        if (!c.pc_loaded)
            c.pc = c.fetch_address & 0xFFFF;
    }
    // The length is the number of instruction bytes, also after a jump, since jumpTo does not move
    // fetch_address.
    return static_cast<int32_t>(c.fetch_address - address);
}

// The two instantiations live here, next to the handlers and tables of the unnamed namespace; the
// header declares them extern for the other users.
template int32_t Instruction<true>(CpuHcs12&, uint32_t);
template int32_t Instruction<false>(CpuHcs12&, uint32_t);

} // namespace hcs12

void hcs12_push_all(CpuHcs12& c, uint16_t returnAddress)
{
    using namespace hcs12;
    // The frame is nine bytes and ends with SP on the CCR: B is at SP + 1, A at SP + 2, X at SP +
    // 3, Y at SP + 5 and the return address at SP + 7. RTI relies on this layout.
    push16(c, returnAddress);
    push16(c, c.y);
    push16(c, c.x);
    push8(c, c.a);
    push8(c, c.b);
    push8(c, c.ccr);
}
