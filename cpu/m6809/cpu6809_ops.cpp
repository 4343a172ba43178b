// MC6809 instruction set: the opcode map of pages 1, 2 and 3, the flag
// helpers every arithmetic instruction shares, register transfers, the stacks
// and the software interrupts.
//
// The page-1 map is one list of rows (M6809_OPCODE_MAP). The executing
// decoder makes a handler of it per opcode byte, so that the opcode, its
// addressing mode and its helpers' choices are constants in each handler; the
// disassembler runs the same map with the opcode read at run time.
#include "cpu6809_addressing.h"

#include <array>
#include <utility>

namespace m6809 {

namespace {

// ---- flags -------------------------------------------------------------------------

M6809_INLINE void mergeFlags(Cpu6809& c, uint8_t flags, uint8_t mask)
{
    c.cc = static_cast<uint8_t>((c.cc & ~mask) | (flags & mask));
}

// The flags are computed from bit positions rather than tested one by one:
// every instruction sets some, and branch-free arithmetic keeps the step short.

// N and Z of an 8-bit result (bit 7 to N, all clear to Z).
M6809_INLINE unsigned flagsNZ8(unsigned result)
{
    return ((result & 0x80) >> 4) | (static_cast<unsigned>((result & 0xFF) == 0) << 2);
}

// N and Z of a 16-bit result.
M6809_INLINE unsigned flagsNZ16(uint32_t result)
{
    return ((result & 0x8000) >> 12) | (static_cast<unsigned>((result & 0xFFFF) == 0) << 2);
}

// 8-bit arithmetic and logic; only the flags in the mask change.
// '+' a + b + carry-in, '-' a - b (C then the borrow), 'A' and, 'O' or,
// 'L' shift left (b nonzero shifts in a 1), 'R' shift right (b nonzero makes
// bit 7 a 1).
M6809_INLINE uint8_t alu8(Cpu6809& c, char op, uint8_t a, uint8_t b, unsigned carry, uint8_t mask)
{
    static_assert(ccH == 0x20 && ccN == 0x08 && ccZ == 0x04 && ccV == 0x02 && ccC == 0x01, "flag positions");
    unsigned result;
    unsigned flags = 0;
    switch (op) {
    case '+':
    case '-': {
        const unsigned addend = op == '-' ? static_cast<uint8_t>(~b) : b;
        const unsigned carryIn = op == '-' ? 1u : carry;
        result = a + addend + carryIn;
        flags = ((a ^ addend ^ result) & 0x10) << 1;            // H: the carry into bit 4
        flags |= ((~(a ^ addend) & (a ^ result)) & 0x80) >> 6; // V
        flags |= (result >> 8) & 1;                             // C
        if (op == '-')
            flags ^= ccC;
        break;
    }
    case 'A':
        result = a & b;
        break;
    case 'O':
        result = a | b;
        break;
    case 'L':
        result = static_cast<unsigned>(a << 1) | (b ? 1u : 0u);
        flags = (a >> 7) | (((a ^ (a << 1)) & 0x80) >> 6); // C, V
        break;
    default: // 'R'
        result = static_cast<unsigned>(a >> 1) | (b ? 0x80u : 0u);
        flags = a & 1u; // C
        break;
    }
    result &= 0xFF;
    flags |= flagsNZ8(result);
    mergeFlags(c, static_cast<uint8_t>(flags), mask);
    return static_cast<uint8_t>(result);
}

// 16-bit add ('+', a + b + carry-in) or subtract ('-', a + NOT b + 1, C the
// carry out; subtracting callers invert it into a borrow). Sets N, Z, V, C.
M6809_INLINE uint16_t alu16(Cpu6809& c, char op, uint16_t a, uint16_t b, unsigned carry)
{
    const uint32_t addend = op == '-' ? static_cast<uint16_t>(~b) : b;
    const uint32_t carryIn = op == '-' ? 1u : carry;
    const uint32_t result = a + addend + carryIn;
    unsigned flags = flagsNZ16(result);
    flags |= ((~(a ^ addend) & (a ^ result)) & 0x8000) >> 14; // V
    flags |= (result >> 16) & 1;                             // C
    mergeFlags(c, static_cast<uint8_t>(flags), ccN | ccZ | ccV | ccC);
    return static_cast<uint16_t>(result);
}

M6809_INLINE uint16_t sub16(Cpu6809& c, uint16_t a, uint16_t b)
{
    const uint16_t result = alu16(c, '-', a, b, 0);
    c.cc ^= ccC;
    return result;
}

// N and Z from an 8- or 16-bit value, V cleared; only where the mask says.
M6809_INLINE void setccr(Cpu6809& c, uint16_t value, uint8_t mask, bool word)
{
    const unsigned flags = word ? flagsNZ16(value) : flagsNZ8(value);
    mergeFlags(c, static_cast<uint8_t>(flags), mask & (ccN | ccZ | ccV));
}

constexpr uint8_t maskNZV = ccN | ccZ | ccV;
constexpr uint8_t maskNZVC = ccN | ccZ | ccV | ccC;
constexpr uint8_t maskHNZVC = ccH | ccN | ccZ | ccV | ccC;

M6809_INLINE uint16_t regD(const Cpu6809& c) { return static_cast<uint16_t>(c.a << 8 | c.b); }

M6809_INLINE void setD(Cpu6809& c, uint16_t value)
{
    c.a = static_cast<uint8_t>(value >> 8);
    c.b = static_cast<uint8_t>(value);
}

// ---- stacks ------------------------------------------------------------------------

M6809_INLINE void push8(Cpu6809& c, uint16_t& sp, uint8_t value)
{
    --sp;
    writeByte(c, sp, value);
}

// Low byte first, each after its own decrement.
M6809_INLINE void push16(Cpu6809& c, uint16_t& sp, uint16_t value)
{
    push8(c, sp, static_cast<uint8_t>(value));
    push8(c, sp, static_cast<uint8_t>(value >> 8));
}

M6809_INLINE uint8_t pull8(Cpu6809& c, uint16_t& sp)
{
    const uint8_t value = readByte(c, sp);
    ++sp;
    return value;
}

M6809_INLINE uint16_t pull16(Cpu6809& c, uint16_t& sp)
{
    const uint16_t high = pull8(c, sp);
    return static_cast<uint16_t>(high << 8 | pull8(c, sp));
}

// One register of a push or pull list: its name, and when executing the move.
// `other` is the stack pointer that bit 0x40 names (U for S, S for U).
template <bool X> void ppreg(Frame& f, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t bit, bool push, bool& first)
{
    static const char* const names[8] = {"CC", "A", "B", "DP", "X", "Y", nullptr, "PC"};
    Cpu6809& c = f.c;
    if constexpr (!X) {
        if (!first)
            appendChar(',');
        appendText(bit == 0x40 ? otherName : names[__builtin_ctz(bit)]);
    }
    first = false;
    if constexpr (X) {
        switch (bit) {
        case 0x01:
            if (push)
                push8(c, sp, c.cc);
            else
                c.cc = pull8(c, sp);
            break;
        case 0x02:
            if (push)
                push8(c, sp, c.a);
            else
                c.a = pull8(c, sp);
            break;
        case 0x04:
            if (push)
                push8(c, sp, c.b);
            else
                c.b = pull8(c, sp);
            break;
        case 0x08:
            if (push)
                push8(c, sp, c.dp);
            else
                c.dp = pull8(c, sp);
            break;
        case 0x10:
            if (push)
                push16(c, sp, c.x);
            else
                c.x = pull16(c, sp);
            break;
        case 0x20:
            if (push)
                push16(c, sp, c.y);
            else
                c.y = pull16(c, sp);
            break;
        case 0x40:
            if (push)
                push16(c, sp, other);
            else
                other = pull16(c, sp);
            break;
        default:
            if (push) {
                push16(c, sp, static_cast<uint16_t>(c.pc));
            } else {
                c.pc = pull16(c, sp);
                f.pc_loaded = true;
            }
            break;
        }
    }
}

// Pushes from bit 0x80 down to 0x01 (PC, U/S, Y, X, DP, B, A, CC).
template <bool X> void pushregs(Frame& f, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t postbyte)
{
    bool first = true;
    for (unsigned bit = 0x80; bit; bit >>= 1)
        if (postbyte & bit)
            ppreg<X>(f, sp, other, otherName, static_cast<uint8_t>(bit), true, first);
}

// Pulls from bit 0x01 up to 0x80.
template <bool X> void popregs(Frame& f, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t postbyte)
{
    bool first = true;
    for (unsigned bit = 0x01; bit <= 0x80; bit <<= 1)
        if (postbyte & bit)
            ppreg<X>(f, sp, other, otherName, static_cast<uint8_t>(bit), false, first);
}

// The whole register set on S, as PSHS with postbyte 0xFF.
M6809_INLINE void pushAll(Frame& f)
{
    bool first = true;
    for (unsigned bit = 0x80; bit; bit >>= 1)
        ppreg<true>(f, f.c.s, f.c.u, "U", static_cast<uint8_t>(bit), true, first);
}

// ---- register transfers ------------------------------------------------------------

const char* const registerNames[16] = {"D", "X", "Y", "U", "S", "PC", "", "", "A", "B", "CC", "DP", "", "", "", ""};

// A register of EXG and TFR by code, its name appended; 8-bit registers are
// zero-extended, undefined codes read 0, PC reads as the next instruction.
template <bool X> uint16_t greg(Cpu6809& c, unsigned code)
{
    text<X>(registerNames[code]);
    switch (code) {
    case 0: return regD(c);
    case 1: return c.x;
    case 2: return c.y;
    case 3: return c.u;
    case 4: return c.s;
    case 5: return static_cast<uint16_t>(c.pc + 2);
    case 8: return c.a;
    case 9: return c.b;
    case 10: return c.cc;
    case 11: return c.dp;
    default: return 0;
    }
}

void preg(Cpu6809& c, uint16_t value, unsigned code)
{
    switch (code) {
    case 0: setD(c, value); break;
    case 1: c.x = value; break;
    case 2: c.y = value; break;
    case 3: c.u = value; break;
    case 4: c.s = value; break;
    case 5: c.pc = value; break;
    case 8: c.a = static_cast<uint8_t>(value); break;
    case 9: c.b = static_cast<uint8_t>(value); break;
    case 10: c.cc = static_cast<uint8_t>(value); break;
    case 11: c.dp = static_cast<uint8_t>(value); break;
    default: break;
    }
}

template <bool X> M6809_NOINLINE void exg(Frame& f)
{
    Cpu6809& c = f.c;
    text<X>("EXG   ");
    const uint8_t postbyte = fetch(f);
    const unsigned first = postbyte >> 4, second = postbyte & 0x0F;
    const uint16_t firstValue = greg<X>(c, first);
    text<X>(",");
    const uint16_t secondValue = greg<X>(c, second);
    if constexpr (X) {
        if (first == 5 || second == 5) {
            // The program counter takes the other register; that one gets the
            // address after the instruction.
            const unsigned other = first == 5 ? second : first;
            const uint16_t otherValue = first == 5 ? secondValue : firstValue;
            preg(c, static_cast<uint16_t>(c.pc + 2), other);
            c.pc = otherValue;
            f.pc_loaded = true;
        } else {
            preg(c, firstValue, second);
            preg(c, secondValue, first);
        }
    }
}

template <bool X> M6809_NOINLINE void tfr(Frame& f)
{
    Cpu6809& c = f.c;
    text<X>("TFR   ");
    const uint8_t postbyte = fetch(f);
    const unsigned first = postbyte >> 4, second = postbyte & 0x0F;
    const uint16_t value = greg<X>(c, first);
    text<X>(",");
    greg<X>(c, second);
    if constexpr (X) {
        preg(c, value, second);
        if (second == 5)
            f.pc_loaded = true;
    }
}

// ---- software interrupts ---------------------------------------------------------------

template <bool X> M6809_NOINLINE void swi(Frame& f, const char* name, unsigned length, uint16_t vector, bool mask)
{
    Cpu6809& c = f.c;
    text<X>(name);
    if constexpr (X) {
        c.cc |= ccE;
        c.pc += length;
        pushAll(f);
        if (mask)
            c.cc |= ccI | ccF;
        c.pc = readWord(c, vector);
        f.pc_loaded = true;
    }
}

template <bool X> M6809_NOINLINE void cwai(Frame& f)
{
    Cpu6809& c = f.c;
    text<X>("CWAI  ");
    const uint8_t mask = static_cast<uint8_t>(prmode<X>(f, 0x00, true, 0, false));
    if constexpr (X) {
        c.cc = static_cast<uint8_t>((c.cc & mask) | ccE);
        c.pc += 2;
        pushAll(f);
    }
}

// ---- single handlers -----------------------------------------------------------------

template <bool X> M6809_NOINLINE void daa(Cpu6809& c)
{
    text<X>("DAA");
    if constexpr (X) {
        const unsigned low = c.a & 0x0F, high = c.a >> 4;
        unsigned correction = 0;
        if ((c.cc & ccH) || low > 9)
            correction = 0x06;
        if ((c.cc & ccC) || high > 9 || (high == 9 && low > 9))
            correction |= 0x60;
        const uint8_t carryBefore = c.cc & ccC;
        c.a = alu8(c, '+', c.a, static_cast<uint8_t>(correction), 0, ccN | ccZ | ccC);
        c.cc |= carryBefore;
    }
}

template <bool X> M6809_INLINE void mul(Cpu6809& c)
{
    text<X>("MUL");
    if constexpr (X) {
        const uint16_t product = static_cast<uint16_t>(c.a * c.b);
        setD(c, product);
        uint8_t flags = 0;
        if (product == 0)
            flags |= ccZ;
        if (product & 0x80)
            flags |= ccC;
        mergeFlags(c, flags, ccZ | ccC);
    }
}

template <bool X> M6809_NOINLINE void rti(Frame& f)
{
    Cpu6809& c = f.c;
    text<X>("RTI");
    if constexpr (X) {
        c.cc = pull8(c, c.s);
        if (c.cc & ccE) {
            c.a = pull8(c, c.s);
            c.b = pull8(c, c.s);
            c.dp = pull8(c, c.s);
            c.x = pull16(c, c.s);
            c.y = pull16(c, c.s);
            c.u = pull16(c, c.s);
        }
        c.pc = pull16(c, c.s);
        f.pc_loaded = true;
    }
}

// PSHS, PULS, PSHU, PULU (0x34 to 0x37).
template <bool X> M6809_NOINLINE void stackOp(Frame& f, uint8_t opcode)
{
    static const char* const names[4] = {"PSHS  ", "PULS  ", "PSHU  ", "PULU  "};
    Cpu6809& c = f.c;
    text<X>(names[opcode & 3]);
    const uint8_t postbyte = fetch(f);
    const bool userStack = opcode & 2;
    uint16_t& sp = userStack ? c.u : c.s;
    uint16_t& other = userStack ? c.s : c.u;
    const char* otherName = userStack ? "S" : "U";
    if (opcode & 1) {
        popregs<X>(f, sp, other, otherName, postbyte);
    } else {
        if constexpr (X)
            c.pc += 2;
        pushregs<X>(f, sp, other, otherName, postbyte);
    }
}

// ---- branches ----------------------------------------------------------------------------

M6809_INLINE bool branchTaken(uint8_t cc, unsigned condition)
{
    const bool n = cc & ccN, z = cc & ccZ, v = cc & ccV, carry = cc & ccC;
    switch (condition) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !carry && !z;
    case 0x3: return carry || z;
    case 0x4: return !carry;
    case 0x5: return carry;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return n == v && !z;
    default: return n != v || z;
    }
}

const char* const shortBranchNames[16] = {"BRA   ", "BRN   ", "BHI   ", "BLS   ", "BCC   ", "BCS   ", "BNE   ", "BEQ   ",
                                          "BVC   ", "BVS   ", "BPL   ", "BMI   ", "BGE   ", "BLT   ", "BGT   ", "BLE   "};
const char* const longBranchNames[16] = {"LBRA  ", "LBRN  ", "LBHI  ", "LBLS  ", "LBCC  ", "LBCS  ", "LBNE  ", "LBEQ  ",
                                         "LBVC  ", "LBVS  ", "LBPL  ", "LBMI  ", "LBGE  ", "LBLT  ", "LBGT  ", "LBLE  "};

template <bool X> M6809_INLINE void branch(Frame& f, unsigned condition, bool longForm)
{
    text<X>(longForm ? longBranchNames[condition] : shortBranchNames[condition]);
    const uint16_t target = ppcrel<X>(f, longForm);
    if constexpr (X) {
        if (branchTaken(f.c.cc, condition)) {
            f.c.pc = target;
            f.pc_loaded = true;
        }
    }
}

// Return address on S, then the target.
M6809_INLINE void call(Frame& f, uint16_t target)
{
    Cpu6809& c = f.c;
    c.pc = f.fetch_address & 0xFFFF;
    push16(c, c.s, static_cast<uint16_t>(c.pc));
    c.pc = target;
    f.pc_loaded = true;
}

// BSR and LBSR.
template <bool X> M6809_INLINE void lbsr(Frame& f, bool longForm)
{
    text<X>(longForm ? "LBSR  " : "BSR   ");
    const uint16_t target = ppcrel<X>(f, longForm);
    if constexpr (X)
        call(f, target);
}

template <bool X> M6809_INLINE void jsr(Frame& f, uint8_t opcode)
{
    text<X>("JSR   ");
    f.address_only = true;
    const uint16_t target = prmode<X>(f, opcode, true, 0, false);
    if constexpr (X)
        call(f, target);
}

template <bool X> M6809_INLINE void jmp(Frame& f, uint8_t opcode)
{
    text<X>("JMP   ");
    f.address_only = true;
    const uint16_t target = prmode<X>(f, opcode, true, 0, false);
    if constexpr (X) {
        f.c.pc = target;
        f.pc_loaded = true;
    }
}

// LEAX, LEAY, LEAS, LEAU (0x30 to 0x33): indexed only.
template <bool X> M6809_INLINE void lea(Frame& f, uint8_t opcode)
{
    static const char* const names[4] = {"LEAX  ", "LEAY  ", "LEAS  ", "LEAU  "};
    Cpu6809& c = f.c;
    text<X>(names[opcode & 3]);
    f.address_only = true;
    const uint16_t address = prmode<X>(f, 0x20, true, 0, false);
    if constexpr (X) {
        switch (opcode & 3) {
        case 0:
            c.x = address;
            mergeFlags(c, address ? 0 : ccZ, ccZ);
            break;
        case 1:
            c.y = address;
            mergeFlags(c, address ? 0 : ccZ, ccZ);
            break;
        case 2: c.s = address; break;
        default: c.u = address; break;
        }
    }
}

// ---- one-operand instructions on memory, A and B ----------------------------------------

// Low nibble of 0x00-0x0F, 0x40-0x7F; 0 where the opcode is undefined.
const char* const memoryNames[16] = {"NEG   ", nullptr, nullptr, "COM   ", "LSR   ", nullptr, "ROR   ", "ASR   ",
                                     "ASL   ", "ROL   ", "DEC   ", nullptr, "INC   ", "TST   ", "JMP   ", "CLR   "};
const char* const nameA[16] = {"NEGA", nullptr, nullptr, "COMA", "LSRA", nullptr, "RORA", "ASRA",
                               "ASLA", "ROLA  ", "DECA", nullptr, "INCA", "TSTA", nullptr, "CLRA"};
const char* const nameB[16] = {"NEGB", nullptr, nullptr, "COMB", "LSRB", nullptr, "RORB", "ASRB",
                               "ASLB", "ROLB  ", "DECB", nullptr, "INCB", "TSTB", nullptr, "CLRB"};

// The result of one-operand operation n (low opcode nibble) on a value.
M6809_INLINE uint8_t unary(Cpu6809& c, unsigned n, uint8_t m)
{
    switch (n) {
    case 0x0: return alu8(c, '-', 0, m, 0, maskNZVC);
    case 0x3: {
        const uint8_t result = static_cast<uint8_t>(~m);
        setccr(c, result, maskNZV, false);
        c.cc |= ccC;
        return result;
    }
    case 0x4: return alu8(c, 'R', m, 0, 0, ccN | ccZ | ccC);
    case 0x6: return alu8(c, 'R', m, c.cc & ccC, 0, ccN | ccZ | ccC);
    case 0x7: return alu8(c, 'R', m, m & 0x80, 0, ccN | ccZ | ccC);
    case 0x8: return alu8(c, 'L', m, 0, 0, maskNZVC);
    case 0x9: return alu8(c, 'L', m, c.cc & ccC, 0, maskNZVC);
    case 0xA: return alu8(c, '-', m, 1, 0, maskNZV);
    case 0xC: return alu8(c, '+', m, 1, 0, maskNZV);
    case 0xD: setccr(c, m, maskNZV, false); return m;
    default: // 0xF, CLR
        mergeFlags(c, ccZ, maskNZVC);
        return 0;
    }
}

// A one-operand instruction on memory: decoded once, read, changed, written
// back to the same address (CLR writes without reading, TST only reads).
template <bool X> M6809_INLINE void memoryOp(Frame& f, uint8_t opcode)
{
    Cpu6809& c = f.c;
    const unsigned n = opcode & 0x0F;
    if (n == 0xE) {
        jmp<X>(f, opcode < 0x10 ? opcode | 0x10 : opcode);
        return;
    }
    text<X>(memoryNames[n]);
    const uint32_t address = effectiveAddress<X>(f, opcode < 0x10 ? opcode | 0x10 : opcode);
    if constexpr (X) {
        if (n == 0xF) {
            unary(c, n, 0);
            writeByte(c, address, 0);
            return;
        }
        const uint8_t result = unary(c, n, readByte(c, address));
        if (n != 0xD)
            writeByte(c, address, result);
    }
}

template <bool X> M6809_INLINE void registerOp(Cpu6809& c, uint8_t opcode)
{
    const unsigned n = opcode & 0x0F;
    const bool onB = opcode & 0x10;
    text<X>(onB ? nameB[n] : nameA[n]);
    if constexpr (X) {
        uint8_t& reg = onB ? c.b : c.a;
        reg = unary(c, n, reg);
    }
}

// ---- two-operand instructions of the 0x80-0xFF rows ------------------------------------

const char* const groupNamesA[16] = {"SUBA  ", "CMPA  ", "SBCA  ", "SUBD  ", "ANDA  ", "BITA  ", "LDA   ", "STA   ",
                                     "EORA  ", "ADCA  ", "ORA   ", "ADDA  ", "CMPX  ", "JSR   ", "LDX   ", "STX   "};
const char* const groupNamesB[16] = {"SUBB  ", "CMPB  ", "SBCB  ", "ADDD  ", "ANDB  ", "BITB  ", "LDB   ", "STB   ",
                                     "EORB  ", "ADCB  ", "ORB   ", "ADDB  ", "LDD   ", "STD   ", "LDU   ", "STU   "};

// The 8-bit accumulator operations (low nibbles 0-2, 4-6, 8-B).
template <bool X> M6809_INLINE void accumulatorOp(Frame& f, uint8_t opcode)
{
    Cpu6809& c = f.c;
    const unsigned n = opcode & 0x0F;
    const bool onB = opcode & 0x40;
    text<X>(onB ? groupNamesB[n] : groupNamesA[n]);
    const uint8_t m = static_cast<uint8_t>(prmode<X>(f, opcode, true, 0, false));
    if constexpr (X) {
        uint8_t& reg = onB ? c.b : c.a;
        switch (n) {
        case 0x0: reg = alu8(c, '-', reg, m, 0, maskHNZVC); break;
        case 0x1: alu8(c, '-', reg, m, 0, maskNZVC); break;
        case 0x2:
            reg = alu8(c, '+', reg, static_cast<uint8_t>(~m), (c.cc & ccC) ? 0 : 1, maskHNZVC);
            c.cc ^= ccC;
            break;
        case 0x4: reg = alu8(c, 'A', reg, m, 0, maskNZV); break;
        case 0x5: alu8(c, 'A', reg, m, 0, maskNZV); break;
        case 0x6:
            reg = m;
            setccr(c, m, maskNZV, false);
            break;
        case 0x8:
            reg = static_cast<uint8_t>(reg ^ m);
            setccr(c, reg, maskNZV, false);
            break;
        case 0x9: reg = alu8(c, '+', reg, m, c.cc & ccC, maskHNZVC); break;
        case 0xA: reg = alu8(c, 'O', reg, m, 0, maskNZV); break;
        default: reg = alu8(c, '+', reg, m, 0, maskHNZVC); break; // 0xB
        }
    }
}

template <bool X> M6809_INLINE void store8(Frame& f, uint8_t opcode)
{
    const bool onB = opcode & 0x40;
    text<X>(onB ? "STB   " : "STA   ");
    const uint8_t value = onB ? f.c.b : f.c.a;
    prmode<X>(f, opcode, false, value, false);
    if constexpr (X)
        setccr(f.c, value, maskNZV, false);
}

template <bool X> M6809_INLINE void load16(Frame& f, uint8_t opcode, const char* name, uint16_t& reg)
{
    text<X>(name);
    const uint16_t value = prmode<X>(f, opcode, true, 0, true);
    if constexpr (X) {
        reg = value;
        setccr(f.c, value, maskNZV, true);
    }
}

// The value is read only after the operand is decoded: an indexed operand that
// steps the stored register itself (STX ,X++) stores the stepped value.
template <bool X, class Value> M6809_INLINE void store16(Frame& f, uint8_t opcode, const char* name, Value value)
{
    text<X>(name);
    if (addressingMode(opcode) == modeImmediate) {
        prmode<X>(f, opcode, false, 0, true);
    } else {
        const uint32_t address = effectiveAddress<X>(f, opcode);
        if constexpr (X)
            writeWord(f.c, address, value());
    }
    if constexpr (X)
        setccr(f.c, value(), maskNZV, true);
}

// As with the stores, the register is read only after the operand is decoded:
// CMPX ,X+ compares the stepped X with the word at the old X.
template <bool X, class Value> M6809_INLINE void compare16(Frame& f, uint8_t opcode, const char* name, Value value)
{
    text<X>(name);
    const uint16_t m = prmode<X>(f, opcode, true, 0, true);
    if constexpr (X)
        sub16(f.c, value(), m);
}

template <bool X> M6809_INLINE void ldd(Frame& f, uint8_t opcode)
{
    text<X>("LDD   ");
    const uint16_t value = prmode<X>(f, opcode, true, 0, true);
    if constexpr (X) {
        setD(f.c, value);
        setccr(f.c, value, maskNZV, true);
    }
}

template <bool X> M6809_INLINE void addsubD(Frame& f, uint8_t opcode)
{
    Cpu6809& c = f.c;
    const bool add = opcode & 0x40;
    text<X>(add ? "ADDD  " : "SUBD  ");
    const uint16_t m = prmode<X>(f, opcode, true, 0, true);
    if constexpr (X)
        setD(c, add ? alu16(c, '+', regD(c), m, 0) : sub16(c, regD(c), m));
}

template <bool X> M6809_INLINE void immediateCC(Frame& f, bool orForm)
{
    Cpu6809& c = f.c;
    text<X>(orForm ? "ORCC  " : "ANDCC ");
    const uint8_t m = static_cast<uint8_t>(prmode<X>(f, 0x00, true, 0, false));
    if constexpr (X)
        c.cc = orForm ? static_cast<uint8_t>(c.cc | m) : static_cast<uint8_t>(c.cc & m);
}

// ---- pages 2 and 3 -----------------------------------------------------------------------

// Second byte behind 0x10. Undefined bytes do nothing and show nothing.
template <bool X> M6809_NOINLINE void page2(Frame& f)
{
    Cpu6809& c = f.c;
    const uint8_t opcode = fetch(f);
    if (opcode >= 0x21 && opcode <= 0x2F) {
        branch<X>(f, opcode & 0x0F, true);
        return;
    }
    switch (opcode) {
    case 0x3F:
        swi<X>(f, "SWI2", 2, 0xFFF4, false);
        break;
    case 0x83: case 0x93: case 0xA3: case 0xB3:
        compare16<X>(f, opcode, "CMPD  ", [&c] { return regD(c); });
        break;
    case 0x8C: case 0x9C: case 0xAC: case 0xBC:
        compare16<X>(f, opcode, "CMPY  ", [&c] { return c.y; });
        break;
    case 0x8E: case 0x9E: case 0xAE: case 0xBE:
        load16<X>(f, opcode, "LDY   ", c.y);
        break;
    case 0x9F: case 0xAF: case 0xBF:
        store16<X>(f, opcode, "STY   ", [&c] { return c.y; });
        break;
    case 0xCE: case 0xDE: case 0xEE: case 0xFE:
        load16<X>(f, opcode, "LDS   ", c.s);
        break;
    case 0xDF: case 0xEF: case 0xFF:
        store16<X>(f, opcode, "STS   ", [&c] { return c.s; });
        break;
    default:
        break;
    }
}

// Second byte behind 0x11.
template <bool X> M6809_NOINLINE void page3(Frame& f)
{
    Cpu6809& c = f.c;
    const uint8_t opcode = fetch(f);
    switch (opcode) {
    case 0x3F:
        swi<X>(f, "SWI3", 2, 0xFFF2, false);
        break;
    case 0x83: case 0x93: case 0xA3: case 0xB3:
        compare16<X>(f, opcode, "CMPU  ", [&c] { return c.u; });
        break;
    case 0x8C: case 0x9C: case 0xAC: case 0xBC:
        compare16<X>(f, opcode, "CMPS  ", [&c] { return c.s; });
        break;
    default:
        break;
    }
}

} // namespace

// ---- the opcode map ------------------------------------------------------------------------

namespace {

// Instructions of one opcode each that have no helper above.
template <bool X> M6809_INLINE void sex(Cpu6809& c)
{
    text<X>("SEX");
    if constexpr (X) {
        c.a = (c.b & 0x80) ? 0xFF : 0x00;
        setccr(c, c.b, ccN | ccZ, false);
    }
}

template <bool X> M6809_INLINE void rts(Frame& f)
{
    text<X>("RTS");
    if constexpr (X) {
        f.c.pc = pull16(f.c, f.c.s);
        f.pc_loaded = true;
    }
}

template <bool X> M6809_INLINE void abx(Cpu6809& c)
{
    text<X>("ABX");
    if constexpr (X)
        c.x = static_cast<uint16_t>(c.x + c.b);
}

} // namespace

// The page-1 map: E(opcode, action) for every defined opcode byte. An action
// is a macro of the opcode that runs (or shows) the instruction with the
// execute flag X, the frame f and the registers c in scope.
//
// Four opcodes of one row group: immediate, direct, indexed, extended.
#define M6809_ROW4(E, op, A) E(op, A) E((op) + 0x10, A) E((op) + 0x20, A) E((op) + 0x30, A)
// Direct, indexed and extended only.
#define M6809_ROW3(E, op, A) E((op) + 0x10, A) E((op) + 0x20, A) E((op) + 0x30, A)
// The three one-operand rows: direct (0x0n), indexed (0x6n), extended (0x7n).
#define M6809_MEMORY3(E, n, A) E(n, A) E(0x60 + (n), A) E(0x70 + (n), A)
// The A and B inherent rows.
#define M6809_INHERENT2(E, n, A) E(0x40 + (n), A) E(0x50 + (n), A)
// Sixteen consecutive opcodes.
#define M6809_ROW16(E, op, A)                                                                                         \
    E((op) + 0x0, A) E((op) + 0x1, A) E((op) + 0x2, A) E((op) + 0x3, A) E((op) + 0x4, A) E((op) + 0x5, A)             \
    E((op) + 0x6, A) E((op) + 0x7, A) E((op) + 0x8, A) E((op) + 0x9, A) E((op) + 0xA, A) E((op) + 0xB, A)             \
    E((op) + 0xC, A) E((op) + 0xD, A) E((op) + 0xE, A) E((op) + 0xF, A)

#define M6809_MEM(op) memoryOp<X>(f, op)
#define M6809_REG(op) registerOp<X>(c, op)
#define M6809_ACC(op) accumulatorOp<X>(f, op)
#define M6809_STA(op) store8<X>(f, op)
#define M6809_PAGE2(op) page2<X>(f)
#define M6809_PAGE3(op) page3<X>(f)
#define M6809_NOP(op) text<X>("NOP")
#define M6809_SYNC(op) text<X>("SYNC") // no interrupt can arrive
#define M6809_LBRA(op) branch<X>(f, 0, true)
#define M6809_LBSR(op) lbsr<X>(f, true)
#define M6809_DAA(op) daa<X>(c)
#define M6809_ORCC(op) immediateCC<X>(f, true)
#define M6809_ANDCC(op) immediateCC<X>(f, false)
#define M6809_SEX(op) sex<X>(c)
#define M6809_EXG(op) exg<X>(f)
#define M6809_TFR(op) tfr<X>(f)
#define M6809_BRANCH(op) branch<X>(f, (op) & 0x0F, false)
#define M6809_LEA(op) lea<X>(f, op)
#define M6809_STACK(op) stackOp<X>(f, op)
#define M6809_RTS(op) rts<X>(f)
#define M6809_ABX(op) abx<X>(c)
#define M6809_RTI(op) rti<X>(f)
#define M6809_CWAI(op) cwai<X>(f)
#define M6809_MUL(op) mul<X>(c)
#define M6809_SWI(op) swi<X>(f, "SWI", 1, 0xFFFA, true)
#define M6809_ADDSUBD(op) addsubD<X>(f, op)
#define M6809_CMPX(op) compare16<X>(f, op, "CMPX  ", [&c] { return c.x; })
#define M6809_LDX(op) load16<X>(f, op, "LDX   ", c.x)
#define M6809_STX(op) store16<X>(f, op, "STX   ", [&c] { return c.x; })
#define M6809_JSR(op) jsr<X>(f, op)
#define M6809_BSR(op) lbsr<X>(f, false)
#define M6809_LDD(op) ldd<X>(f, op)
#define M6809_STD(op) store16<X>(f, op, "STD   ", [&c] { return regD(c); })
#define M6809_LDU(op) load16<X>(f, op, "LDU   ", c.u)
#define M6809_STU(op) store16<X>(f, op, "STU   ", [&c] { return c.u; })

#define M6809_OPCODE_MAP(E)                                                                                           \
    M6809_MEMORY3(E, 0x0, M6809_MEM) M6809_MEMORY3(E, 0x3, M6809_MEM) M6809_MEMORY3(E, 0x4, M6809_MEM)               \
    M6809_MEMORY3(E, 0x6, M6809_MEM) M6809_MEMORY3(E, 0x7, M6809_MEM) M6809_MEMORY3(E, 0x8, M6809_MEM)               \
    M6809_MEMORY3(E, 0x9, M6809_MEM) M6809_MEMORY3(E, 0xA, M6809_MEM) M6809_MEMORY3(E, 0xC, M6809_MEM)               \
    M6809_MEMORY3(E, 0xD, M6809_MEM) M6809_MEMORY3(E, 0xE, M6809_MEM) M6809_MEMORY3(E, 0xF, M6809_MEM)               \
    M6809_INHERENT2(E, 0x0, M6809_REG) M6809_INHERENT2(E, 0x3, M6809_REG) M6809_INHERENT2(E, 0x4, M6809_REG)         \
    M6809_INHERENT2(E, 0x6, M6809_REG) M6809_INHERENT2(E, 0x7, M6809_REG) M6809_INHERENT2(E, 0x8, M6809_REG)         \
    M6809_INHERENT2(E, 0x9, M6809_REG) M6809_INHERENT2(E, 0xA, M6809_REG) M6809_INHERENT2(E, 0xC, M6809_REG)         \
    M6809_INHERENT2(E, 0xD, M6809_REG) M6809_INHERENT2(E, 0xF, M6809_REG)                                             \
    E(0x10, M6809_PAGE2) E(0x11, M6809_PAGE3) E(0x12, M6809_NOP) E(0x13, M6809_SYNC) E(0x16, M6809_LBRA)              \
    E(0x17, M6809_LBSR) E(0x19, M6809_DAA) E(0x1A, M6809_ORCC) E(0x1C, M6809_ANDCC) E(0x1D, M6809_SEX)                \
    E(0x1E, M6809_EXG) E(0x1F, M6809_TFR)                                                                             \
    M6809_ROW16(E, 0x20, M6809_BRANCH)                                                                                \
    E(0x30, M6809_LEA) E(0x31, M6809_LEA) E(0x32, M6809_LEA) E(0x33, M6809_LEA)                                      \
    E(0x34, M6809_STACK) E(0x35, M6809_STACK) E(0x36, M6809_STACK) E(0x37, M6809_STACK)                              \
    E(0x39, M6809_RTS) E(0x3A, M6809_ABX) E(0x3B, M6809_RTI) E(0x3C, M6809_CWAI) E(0x3D, M6809_MUL)                  \
    E(0x3F, M6809_SWI)                                                                                                \
    M6809_ROW4(E, 0x80, M6809_ACC) M6809_ROW4(E, 0x81, M6809_ACC) M6809_ROW4(E, 0x82, M6809_ACC)                      \
    M6809_ROW4(E, 0x84, M6809_ACC) M6809_ROW4(E, 0x85, M6809_ACC) M6809_ROW4(E, 0x86, M6809_ACC)                      \
    M6809_ROW4(E, 0x88, M6809_ACC) M6809_ROW4(E, 0x89, M6809_ACC) M6809_ROW4(E, 0x8A, M6809_ACC)                      \
    M6809_ROW4(E, 0x8B, M6809_ACC) M6809_ROW4(E, 0xC0, M6809_ACC) M6809_ROW4(E, 0xC1, M6809_ACC)                      \
    M6809_ROW4(E, 0xC2, M6809_ACC) M6809_ROW4(E, 0xC4, M6809_ACC) M6809_ROW4(E, 0xC5, M6809_ACC)                      \
    M6809_ROW4(E, 0xC6, M6809_ACC) M6809_ROW4(E, 0xC8, M6809_ACC) M6809_ROW4(E, 0xC9, M6809_ACC)                      \
    M6809_ROW4(E, 0xCA, M6809_ACC) M6809_ROW4(E, 0xCB, M6809_ACC) M6809_ROW3(E, 0x87, M6809_STA)                      \
    M6809_ROW3(E, 0xC7, M6809_STA)                                                                                    \
    M6809_ROW4(E, 0x83, M6809_ADDSUBD) M6809_ROW4(E, 0xC3, M6809_ADDSUBD) M6809_ROW4(E, 0x8C, M6809_CMPX)            \
    M6809_ROW4(E, 0x8E, M6809_LDX) M6809_ROW3(E, 0x8F, M6809_STX) M6809_ROW3(E, 0x8D, M6809_JSR)                      \
    E(0x8D, M6809_BSR) M6809_ROW4(E, 0xCC, M6809_LDD) M6809_ROW3(E, 0xCD, M6809_STD) M6809_ROW4(E, 0xCE, M6809_LDU)  \
    M6809_ROW3(E, 0xCF, M6809_STU)

namespace {

// The end of one decode: the record takes the frame's stream address and
// flags; a defined instruction that did not load the program counter leaves
// it on the next one. Returns the instruction's length.
template <bool X> M6809_INLINE int32_t finish(const Frame& f, uint32_t address, bool defined)
{
    Cpu6809& c = f.c;
    c.fetch_address = f.fetch_address;
    c.pc_loaded = f.pc_loaded;
    c.address_only = f.address_only;
    if (!defined)
        return 1;
    if constexpr (X) {
        if (!f.pc_loaded)
            c.pc = f.fetch_address & 0xFFFF;
    }
    return static_cast<int32_t>(f.fetch_address - address);
}

// The executing handler of one opcode byte, for an instruction whose bytes
// all lie in one cached page (stream is never null here). An undefined opcode
// does nothing and leaves the program counter on itself.
template <unsigned Opcode> int32_t executeOpcode(Cpu6809& c, uint32_t address, const uint8_t* stream)
{
    Frame f{c, address + 1, stream, false, false};
    return finish<true>(f, address, false);
}

#if defined(__GNUC__)
#define M6809_NONNULL(p)                                                                                              \
    if (!(p))                                                                                                         \
    __builtin_unreachable()
#else
#define M6809_NONNULL(p)
#endif

#define M6809_HANDLER(op, A)                                                                                          \
    template <> int32_t executeOpcode<op>(Cpu6809 & c, uint32_t address, const uint8_t* stream)                       \
    {                                                                                                                 \
        constexpr bool X = true;                                                                                      \
        M6809_NONNULL(stream);                                                                                        \
        Frame f{c, address + 1, stream + 1, false, false};                                                            \
        A(op);                                                                                                        \
        return finish<X>(f, address, true);                                                                           \
    }
M6809_OPCODE_MAP(M6809_HANDLER)
#undef M6809_HANDLER

template <size_t... Opcodes> constexpr std::array<Handler, sizeof...(Opcodes)> handlerTable(std::index_sequence<Opcodes...>)
{
    return {{&executeOpcode<Opcodes>...}};
}

// The opcode map with the opcode read at run time and every byte read
// through read8: the disassembler, and the rare instruction that is not in
// one cached page (at a page's end, in I/O space, in unmapped space).
template <bool X> int32_t decodeAt(Cpu6809& c, uint32_t address)
{
    Frame f{c, address, nullptr, false, false};
    const uint8_t opcode = fetch(f);
    switch (opcode) {
#define M6809_CASE(op, A)                                                                                             \
    case (op): A(op); break;
        M6809_OPCODE_MAP(M6809_CASE)
#undef M6809_CASE
    default:
        // An undefined opcode: shown as a byte, executed as nothing.
        textf<X>("FCB   $%2.2X", opcode);
        return finish<X>(f, address, false);
    }
    return finish<X>(f, address, true);
}

} // namespace

const std::array<Handler, 256> handlers = handlerTable(std::make_index_sequence<256>{});

int32_t executeUncached(Cpu6809& c, uint32_t address) { return decodeAt<true>(c, address); }

int32_t Disassemble(Cpu6809& c, uint32_t address) { return decodeAt<false>(c, address); }

} // namespace m6809
