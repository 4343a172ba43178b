// MC6809 instruction set: the opcode map of pages 1, 2 and 3, the flag
// helpers every arithmetic instruction shares, register transfers, the stacks
// and the software interrupts.
//
// The page-1 map is one flat switch so that each opcode's addressing mode is a
// constant where the handler is inlined; the rare indexed decoding stays out
// of line.
#include "cpu6809_addressing.h"

namespace m6809 {

namespace {

// ---- flags -------------------------------------------------------------------------

M6809_INLINE void mergeFlags(Cpu6809& c, uint8_t flags, uint8_t mask)
{
    c.cc = static_cast<uint8_t>((c.cc & ~mask) | (flags & mask));
}

// 8-bit arithmetic and logic; only the flags in the mask change.
// '+' a + b + carry-in, '-' a - b (C then the borrow), 'A' and, 'O' or,
// 'L' shift left (b nonzero shifts in a 1), 'R' shift right (b nonzero makes
// bit 7 a 1).
M6809_INLINE uint8_t alu8(Cpu6809& c, char op, uint8_t a, uint8_t b, unsigned carry, uint8_t mask)
{
    unsigned result;
    uint8_t flags = 0;
    switch (op) {
    case '+':
    case '-': {
        const unsigned addend = op == '-' ? static_cast<uint8_t>(~b) : b;
        const unsigned carryIn = op == '-' ? 1u : carry;
        result = a + addend + carryIn;
        if (((a & 0x0F) + (addend & 0x0F) + carryIn) & 0x10)
            flags |= ccH;
        if (~(a ^ addend) & (a ^ result) & 0x80)
            flags |= ccV;
        if (result & 0x100)
            flags |= ccC;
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
        if (a & 0x80)
            flags |= ccC;
        if ((a ^ (a << 1)) & 0x80)
            flags |= ccV;
        break;
    default: // 'R'
        result = static_cast<unsigned>(a >> 1) | (b ? 0x80u : 0u);
        if (a & 1)
            flags |= ccC;
        break;
    }
    result &= 0xFF;
    if (result & 0x80)
        flags |= ccN;
    if (result == 0)
        flags |= ccZ;
    mergeFlags(c, flags, mask);
    return static_cast<uint8_t>(result);
}

// 16-bit add ('+', a + b + carry-in) or subtract ('-', a + NOT b + 1, C the
// carry out; subtracting callers invert it into a borrow). Sets N, Z, V, C.
M6809_INLINE uint16_t alu16(Cpu6809& c, char op, uint16_t a, uint16_t b, unsigned carry)
{
    const uint32_t addend = op == '-' ? static_cast<uint16_t>(~b) : b;
    const uint32_t carryIn = op == '-' ? 1u : carry;
    const uint32_t result = a + addend + carryIn;
    uint8_t flags = 0;
    if (result & 0x8000)
        flags |= ccN;
    if ((result & 0xFFFF) == 0)
        flags |= ccZ;
    if (~(a ^ addend) & (a ^ result) & 0x8000)
        flags |= ccV;
    if (result & 0x10000)
        flags |= ccC;
    mergeFlags(c, flags, ccN | ccZ | ccV | ccC);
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
    uint8_t flags = 0;
    if (value & (word ? 0x8000 : 0x80))
        flags |= ccN;
    if ((word ? value : (value & 0xFF)) == 0)
        flags |= ccZ;
    mergeFlags(c, flags, mask & (ccN | ccZ | ccV));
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
template <bool X> void ppreg(Cpu6809& c, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t bit, bool push, bool& first)
{
    static const char* const names[8] = {"CC", "A", "B", "DP", "X", "Y", nullptr, "PC"};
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
                c.pc_loaded = 1;
            }
            break;
        }
    }
}

// Pushes from bit 0x80 down to 0x01 (PC, U/S, Y, X, DP, B, A, CC).
template <bool X> void pushregs(Cpu6809& c, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t postbyte)
{
    bool first = true;
    for (unsigned bit = 0x80; bit; bit >>= 1)
        if (postbyte & bit)
            ppreg<X>(c, sp, other, otherName, static_cast<uint8_t>(bit), true, first);
}

// Pulls from bit 0x01 up to 0x80.
template <bool X> void popregs(Cpu6809& c, uint16_t& sp, uint16_t& other, const char* otherName, uint8_t postbyte)
{
    bool first = true;
    for (unsigned bit = 0x01; bit <= 0x80; bit <<= 1)
        if (postbyte & bit)
            ppreg<X>(c, sp, other, otherName, static_cast<uint8_t>(bit), false, first);
}

// The whole register set on S, as PSHS with postbyte 0xFF.
M6809_INLINE void pushAll(Cpu6809& c)
{
    bool first = true;
    for (unsigned bit = 0x80; bit; bit >>= 1)
        ppreg<true>(c, c.s, c.u, "U", static_cast<uint8_t>(bit), true, first);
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

template <bool X> M6809_NOINLINE void exg(Cpu6809& c)
{
    text<X>("EXG   ");
    const uint8_t postbyte = fetch(c);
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
            c.pc_loaded = 1;
        } else {
            preg(c, firstValue, second);
            preg(c, secondValue, first);
        }
    }
}

template <bool X> M6809_NOINLINE void tfr(Cpu6809& c)
{
    text<X>("TFR   ");
    const uint8_t postbyte = fetch(c);
    const unsigned first = postbyte >> 4, second = postbyte & 0x0F;
    const uint16_t value = greg<X>(c, first);
    text<X>(",");
    greg<X>(c, second);
    if constexpr (X) {
        preg(c, value, second);
        if (second == 5)
            c.pc_loaded = 1;
    }
}

// ---- software interrupts ---------------------------------------------------------------

template <bool X> M6809_NOINLINE void swi(Cpu6809& c, const char* name, unsigned length, uint16_t vector, bool mask)
{
    text<X>(name);
    if constexpr (X) {
        c.cc |= ccE;
        c.pc += length;
        pushAll(c);
        if (mask)
            c.cc |= ccI | ccF;
        c.pc = readWord(c, vector);
        c.pc_loaded = 1;
    }
}

template <bool X> M6809_NOINLINE void cwai(Cpu6809& c)
{
    text<X>("CWAI  ");
    const uint8_t mask = static_cast<uint8_t>(prmode<X>(c, 0x00, true, 0, false));
    if constexpr (X) {
        c.cc = static_cast<uint8_t>((c.cc & mask) | ccE);
        c.pc += 2;
        pushAll(c);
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

template <bool X> M6809_NOINLINE void rti(Cpu6809& c)
{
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
        c.pc_loaded = 1;
    }
}

// PSHS, PULS, PSHU, PULU (0x34 to 0x37).
template <bool X> M6809_NOINLINE void stackOp(Cpu6809& c, uint8_t opcode)
{
    static const char* const names[4] = {"PSHS  ", "PULS  ", "PSHU  ", "PULU  "};
    text<X>(names[opcode & 3]);
    const uint8_t postbyte = fetch(c);
    const bool userStack = opcode & 2;
    uint16_t& sp = userStack ? c.u : c.s;
    uint16_t& other = userStack ? c.s : c.u;
    const char* otherName = userStack ? "S" : "U";
    if (opcode & 1) {
        popregs<X>(c, sp, other, otherName, postbyte);
    } else {
        if constexpr (X)
            c.pc += 2;
        pushregs<X>(c, sp, other, otherName, postbyte);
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

template <bool X> M6809_INLINE void branch(Cpu6809& c, unsigned condition, bool longForm)
{
    text<X>(longForm ? longBranchNames[condition] : shortBranchNames[condition]);
    const uint16_t target = ppcrel<X>(c, longForm);
    if constexpr (X) {
        if (branchTaken(c.cc, condition)) {
            c.pc = target;
            c.pc_loaded = 1;
        }
    }
}

// Return address on S, then the target.
M6809_INLINE void call(Cpu6809& c, uint16_t target)
{
    c.pc = c.fetch_address & 0xFFFF;
    push16(c, c.s, static_cast<uint16_t>(c.pc));
    c.pc = target;
    c.pc_loaded = 1;
}

// BSR and LBSR.
template <bool X> M6809_INLINE void lbsr(Cpu6809& c, bool longForm)
{
    text<X>(longForm ? "LBSR  " : "BSR   ");
    const uint16_t target = ppcrel<X>(c, longForm);
    if constexpr (X)
        call(c, target);
}

template <bool X> M6809_INLINE void jsr(Cpu6809& c, uint8_t opcode)
{
    text<X>("JSR   ");
    c.address_only = 1;
    const uint16_t target = prmode<X>(c, opcode, true, 0, false);
    if constexpr (X)
        call(c, target);
}

template <bool X> M6809_INLINE void jmp(Cpu6809& c, uint8_t opcode)
{
    text<X>("JMP   ");
    c.address_only = 1;
    const uint16_t target = prmode<X>(c, opcode, true, 0, false);
    if constexpr (X) {
        c.pc = target;
        c.pc_loaded = 1;
    }
}

// LEAX, LEAY, LEAS, LEAU (0x30 to 0x33): indexed only.
template <bool X> M6809_INLINE void lea(Cpu6809& c, uint8_t opcode)
{
    static const char* const names[4] = {"LEAX  ", "LEAY  ", "LEAS  ", "LEAU  "};
    text<X>(names[opcode & 3]);
    c.address_only = 1;
    const uint16_t address = prmode<X>(c, 0x20, true, 0, false);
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
template <bool X> M6809_INLINE void memoryOp(Cpu6809& c, uint8_t opcode)
{
    const unsigned n = opcode & 0x0F;
    if (n == 0xE) {
        jmp<X>(c, opcode < 0x10 ? opcode | 0x10 : opcode);
        return;
    }
    text<X>(memoryNames[n]);
    const uint32_t address = effectiveAddress<X>(c, opcode < 0x10 ? opcode | 0x10 : opcode);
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
template <bool X> M6809_INLINE void accumulatorOp(Cpu6809& c, uint8_t opcode)
{
    const unsigned n = opcode & 0x0F;
    const bool onB = opcode & 0x40;
    text<X>(onB ? groupNamesB[n] : groupNamesA[n]);
    const uint8_t m = static_cast<uint8_t>(prmode<X>(c, opcode, true, 0, false));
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

template <bool X> M6809_INLINE void store8(Cpu6809& c, uint8_t opcode)
{
    const bool onB = opcode & 0x40;
    text<X>(onB ? "STB   " : "STA   ");
    const uint8_t value = onB ? c.b : c.a;
    prmode<X>(c, opcode, false, value, false);
    if constexpr (X)
        setccr(c, value, maskNZV, false);
}

template <bool X> M6809_INLINE void load16(Cpu6809& c, uint8_t opcode, const char* name, uint16_t& reg)
{
    text<X>(name);
    const uint16_t value = prmode<X>(c, opcode, true, 0, true);
    if constexpr (X) {
        reg = value;
        setccr(c, value, maskNZV, true);
    }
}

// The value is read only after the operand is decoded: an indexed operand that
// steps the stored register itself (STX ,X++) stores the stepped value.
template <bool X, class Value> M6809_INLINE void store16(Cpu6809& c, uint8_t opcode, const char* name, Value value)
{
    text<X>(name);
    if (addressingMode(opcode) == modeImmediate) {
        prmode<X>(c, opcode, false, 0, true);
    } else {
        const uint32_t address = effectiveAddress<X>(c, opcode);
        if constexpr (X)
            writeWord(c, address, value());
    }
    if constexpr (X)
        setccr(c, value(), maskNZV, true);
}

template <bool X> M6809_INLINE void compare16(Cpu6809& c, uint8_t opcode, const char* name, uint16_t value)
{
    text<X>(name);
    const uint16_t m = prmode<X>(c, opcode, true, 0, true);
    if constexpr (X)
        sub16(c, value, m);
}

template <bool X> M6809_INLINE void ldd(Cpu6809& c, uint8_t opcode)
{
    text<X>("LDD   ");
    const uint16_t value = prmode<X>(c, opcode, true, 0, true);
    if constexpr (X) {
        setD(c, value);
        setccr(c, value, maskNZV, true);
    }
}

template <bool X> M6809_INLINE void addsubD(Cpu6809& c, uint8_t opcode)
{
    const bool add = opcode & 0x40;
    text<X>(add ? "ADDD  " : "SUBD  ");
    const uint16_t m = prmode<X>(c, opcode, true, 0, true);
    if constexpr (X)
        setD(c, add ? alu16(c, '+', regD(c), m, 0) : sub16(c, regD(c), m));
}

template <bool X> M6809_INLINE void immediateCC(Cpu6809& c, bool orForm)
{
    text<X>(orForm ? "ORCC  " : "ANDCC ");
    const uint8_t m = static_cast<uint8_t>(prmode<X>(c, 0x00, true, 0, false));
    if constexpr (X)
        c.cc = orForm ? static_cast<uint8_t>(c.cc | m) : static_cast<uint8_t>(c.cc & m);
}

// ---- pages 2 and 3 -----------------------------------------------------------------------

// Second byte behind 0x10. Undefined bytes do nothing and show nothing.
template <bool X> M6809_NOINLINE void page2(Cpu6809& c)
{
    const uint8_t opcode = fetch(c);
    if (opcode >= 0x21 && opcode <= 0x2F) {
        branch<X>(c, opcode & 0x0F, true);
        return;
    }
    switch (opcode) {
    case 0x3F:
        swi<X>(c, "SWI2", 2, 0xFFF4, false);
        break;
    case 0x83: case 0x93: case 0xA3: case 0xB3:
        compare16<X>(c, opcode, "CMPD  ", regD(c));
        break;
    case 0x8C: case 0x9C: case 0xAC: case 0xBC:
        compare16<X>(c, opcode, "CMPY  ", c.y);
        break;
    case 0x8E: case 0x9E: case 0xAE: case 0xBE:
        load16<X>(c, opcode, "LDY   ", c.y);
        break;
    case 0x9F: case 0xAF: case 0xBF:
        store16<X>(c, opcode, "STY   ", [&c] { return c.y; });
        break;
    case 0xCE: case 0xDE: case 0xEE: case 0xFE:
        load16<X>(c, opcode, "LDS   ", c.s);
        break;
    case 0xDF: case 0xEF: case 0xFF:
        store16<X>(c, opcode, "STS   ", [&c] { return c.s; });
        break;
    default:
        break;
    }
}

// Second byte behind 0x11.
template <bool X> M6809_NOINLINE void page3(Cpu6809& c)
{
    const uint8_t opcode = fetch(c);
    switch (opcode) {
    case 0x3F:
        swi<X>(c, "SWI3", 2, 0xFFF2, false);
        break;
    case 0x83: case 0x93: case 0xA3: case 0xB3:
        compare16<X>(c, opcode, "CMPU  ", c.u);
        break;
    case 0x8C: case 0x9C: case 0xAC: case 0xBC:
        compare16<X>(c, opcode, "CMPS  ", c.s);
        break;
    default:
        break;
    }
}

} // namespace

// ---- the decoder ------------------------------------------------------------------------

// Four opcodes of one row group: immediate, direct, indexed, extended.
#define M6809_ROW4(op, call)                                                                                          \
    case (op): call(op); break;                                                                                       \
    case (op) + 0x10: call((op) + 0x10); break;                                                                       \
    case (op) + 0x20: call((op) + 0x20); break;                                                                       \
    case (op) + 0x30: call((op) + 0x30); break;
// Direct, indexed and extended only.
#define M6809_ROW3(op, call)                                                                                          \
    case (op) + 0x10: call((op) + 0x10); break;                                                                       \
    case (op) + 0x20: call((op) + 0x20); break;                                                                       \
    case (op) + 0x30: call((op) + 0x30); break;
// The three one-operand rows: direct (0x0n), indexed (0x6n), extended (0x7n).
#define M6809_MEMORY3(n, call)                                                                                        \
    case (n): call(n); break;                                                                                         \
    case 0x60 + (n): call(0x60 + (n)); break;                                                                         \
    case 0x70 + (n): call(0x70 + (n)); break;
// The A and B inherent rows.
#define M6809_INHERENT2(n, call)                                                                                      \
    case 0x40 + (n): call(0x40 + (n)); break;                                                                         \
    case 0x50 + (n): call(0x50 + (n)); break;

template <bool X> int32_t Instruction(Cpu6809& c, uint32_t address)
{
    c.pc_loaded = 0;
    c.address_only = 0;
    c.fetch_address = address;
    const uint8_t opcode = fetch(c);

#define MEM(op) memoryOp<X>(c, op)
#define REG(op) registerOp<X>(c, op)
#define ACC(op) accumulatorOp<X>(c, op)
#define STA(op) store8<X>(c, op)

    switch (opcode) {
        M6809_MEMORY3(0x0, MEM)
        M6809_MEMORY3(0x3, MEM)
        M6809_MEMORY3(0x4, MEM)
        M6809_MEMORY3(0x6, MEM)
        M6809_MEMORY3(0x7, MEM)
        M6809_MEMORY3(0x8, MEM)
        M6809_MEMORY3(0x9, MEM)
        M6809_MEMORY3(0xA, MEM)
        M6809_MEMORY3(0xC, MEM)
        M6809_MEMORY3(0xD, MEM)
        M6809_MEMORY3(0xE, MEM)
        M6809_MEMORY3(0xF, MEM)

        M6809_INHERENT2(0x0, REG)
        M6809_INHERENT2(0x3, REG)
        M6809_INHERENT2(0x4, REG)
        M6809_INHERENT2(0x6, REG)
        M6809_INHERENT2(0x7, REG)
        M6809_INHERENT2(0x8, REG)
        M6809_INHERENT2(0x9, REG)
        M6809_INHERENT2(0xA, REG)
        M6809_INHERENT2(0xC, REG)
        M6809_INHERENT2(0xD, REG)
        M6809_INHERENT2(0xF, REG)

    case 0x10: page2<X>(c); break;
    case 0x11: page3<X>(c); break;
    case 0x12: text<X>("NOP"); break;
    case 0x13: text<X>("SYNC"); break; // no interrupt can arrive
    case 0x16: branch<X>(c, 0, true); break;
    case 0x17: lbsr<X>(c, true); break;
    case 0x19: daa<X>(c); break;
    case 0x1A: immediateCC<X>(c, true); break;
    case 0x1C: immediateCC<X>(c, false); break;
    case 0x1D:
        text<X>("SEX");
        if constexpr (X) {
            c.a = (c.b & 0x80) ? 0xFF : 0x00;
            setccr(c, c.b, ccN | ccZ, false);
        }
        break;
    case 0x1E: exg<X>(c); break;
    case 0x1F: tfr<X>(c); break;

    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x27:
    case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F:
        branch<X>(c, opcode & 0x0F, false);
        break;

    case 0x30: case 0x31: case 0x32: case 0x33: lea<X>(c, opcode); break;
    case 0x34: case 0x35: case 0x36: case 0x37: stackOp<X>(c, opcode); break;
    case 0x39:
        text<X>("RTS");
        if constexpr (X) {
            c.pc = pull16(c, c.s);
            c.pc_loaded = 1;
        }
        break;
    case 0x3A:
        text<X>("ABX");
        if constexpr (X)
            c.x = static_cast<uint16_t>(c.x + c.b);
        break;
    case 0x3B: rti<X>(c); break;
    case 0x3C: cwai<X>(c); break;
    case 0x3D: mul<X>(c); break;
    case 0x3F: swi<X>(c, "SWI", 1, 0xFFFA, true); break;

        M6809_ROW4(0x80, ACC)
        M6809_ROW4(0x81, ACC)
        M6809_ROW4(0x82, ACC)
        M6809_ROW4(0x84, ACC)
        M6809_ROW4(0x85, ACC)
        M6809_ROW4(0x86, ACC)
        M6809_ROW4(0x88, ACC)
        M6809_ROW4(0x89, ACC)
        M6809_ROW4(0x8A, ACC)
        M6809_ROW4(0x8B, ACC)
        M6809_ROW4(0xC0, ACC)
        M6809_ROW4(0xC1, ACC)
        M6809_ROW4(0xC2, ACC)
        M6809_ROW4(0xC4, ACC)
        M6809_ROW4(0xC5, ACC)
        M6809_ROW4(0xC6, ACC)
        M6809_ROW4(0xC8, ACC)
        M6809_ROW4(0xC9, ACC)
        M6809_ROW4(0xCA, ACC)
        M6809_ROW4(0xCB, ACC)
        M6809_ROW3(0x87, STA)
        M6809_ROW3(0xC7, STA)

#define SUBD(op) addsubD<X>(c, op)
#define CMPX(op) compare16<X>(c, op, "CMPX  ", c.x)
#define LDX(op) load16<X>(c, op, "LDX   ", c.x)
#define STX(op) store16<X>(c, op, "STX   ", [&c] { return c.x; })
#define JSR(op) jsr<X>(c, op)
#define LDD(op) ldd<X>(c, op)
#define STD(op) store16<X>(c, op, "STD   ", [&c] { return regD(c); })
#define LDU(op) load16<X>(c, op, "LDU   ", c.u)
#define STU(op) store16<X>(c, op, "STU   ", [&c] { return c.u; })
        M6809_ROW4(0x83, SUBD)
        M6809_ROW4(0xC3, SUBD)
        M6809_ROW4(0x8C, CMPX)
        M6809_ROW4(0x8E, LDX)
        M6809_ROW3(0x8F, STX)
        M6809_ROW3(0x8D, JSR)
        M6809_ROW4(0xCC, LDD)
        M6809_ROW3(0xCD, STD)
        M6809_ROW4(0xCE, LDU)
        M6809_ROW3(0xCF, STU)
    case 0x8D: lbsr<X>(c, false); break;
#undef SUBD
#undef CMPX
#undef LDX
#undef STX
#undef JSR
#undef LDD
#undef STD
#undef LDU
#undef STU

    default:
        // An undefined opcode: shown as a byte, executed as nothing, and the
        // program counter stays on it.
        textf<X>("FCB   $%2.2X", opcode);
        return 1;
    }
#undef MEM
#undef REG
#undef ACC
#undef STA

    if constexpr (X) {
        if (!c.pc_loaded)
            c.pc = c.fetch_address & 0xFFFF;
    }
    return static_cast<int32_t>(c.fetch_address - address);
}

template int32_t Instruction<true>(Cpu6809&, uint32_t);
template int32_t Instruction<false>(Cpu6809&, uint32_t);

} // namespace m6809
