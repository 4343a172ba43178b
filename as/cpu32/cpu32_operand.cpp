// CPU32 operands: addressing-mode classes, effective-address fields,
// extension words and MOVEM register lists.
#include "cpu32.h"

namespace cpu32 {

// Shared by all coders: Parse1 fills opnd1 and Parse2 fills opnd1 and opnd2, and the values last
// until the next parse into the same operand.
Cpu32Operand opnd1, opnd2, opnd3;

namespace {

bool wordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A full reset is needed because the parser sets only the fields its form uses; an extension word
// or scale from an earlier line would otherwise survive.
void clearOperand(Cpu32Operand* op) { *op = Cpu32Operand(); }

void setClass(Cpu32Operand* op, uint32_t mode, uint16_t ea)
{
    op->mode = mode;
    op->ea = ea;
}

// The operand's expression value as the emitters read it.
void takeValue(Cpu32Operand* op) { op->target = op->value; }

int sizeClass(int64_t q)
{
    // The result is the number of bytes needed, 0 for zero. 127 gives 1 and 128 gives 2, while
    // -32768 and 32767 already count as long.
    if (q == 0)
        return 0;
    if (q >= -128 && q <= 127)
        return 1;
    if (q >= -32767 && q <= 32766)
        return 2;
    return 4;
}

// Size class of a displacement: forward references are long. A PC base is
// measured from the instruction, so that a word displacement always reaches.
int displacementSize(const Cpu32Operand* op, bool pcBase)
{
    if (op->forward_count)
        return 4;
    // During parsing LC is still the address of the instruction, so LC + 2 is just past the
    // opcode. With LC at $1000, a target of $1082 is 128 away and needs a word. ZPC counts as
    // zero, so there the value itself is the displacement.
    if (pcBase && !op->zpc)
        return sizeClass(static_cast<int64_t>(op->value) - (static_cast<int64_t>(LC) + 2));
    return opndsiz(op, op->value, 0);
}

// Index register with optional size and scale, then ")".
int indexTail(Cpu32Operand* op)
{
    // Returns 0 on success and 1 on a syntax error. An index without a suffix keeps the default
    // xsize, and indexBits treats any size but 4 as word.
    if (*Col_Ptr == '.') {
        char s = Col_Ptr[1];
        if (s == 'W' || s == 'w')
            op->xsize = 2;
        else if (s == 'L' || s == 'l')
            op->xsize = 4;
        else
            return 1;
        Col_Ptr += 2;
        if (*Col_Ptr == '*') {
            ++Col_Ptr;
            const char* start = Col_Ptr;
            int t = gettoken(1);
            if (t != T_NUMBER || start == Col_Ptr)
                return 1;
            switch (yyval) {
            case 1: case 2: case 4: case 8: op->scale = static_cast<uint16_t>(yyval); break;
            default: return 1;
            }
        }
    } else if (*Col_Ptr == '*') {
        return 1; // a scale needs the index size before it
    }
    if (*Col_Ptr != ')')
        return 1;
    ++Col_Ptr;
    return 0;
}

uint16_t indexBits(const Cpu32Operand* op)
{
    // xreg keeps the token value, 8-15 for data and 16-23 for address registers. A2.L is 18, which
    // gives 0x2000 | 0x8000 | 0x0800 = 0xA800.
    uint16_t bits = static_cast<uint16_t>((op->xreg & 7) << 12);
    if (op->xreg >= 16)
        bits |= 0x8000;
    if (op->xsize == 4)
        bits |= 0x0800;
    return bits;
}

uint16_t scaleBits(uint16_t scale)
{
    switch (scale) {
    case 2: return 0x0200;
    case 4: return 0x0400;
    case 8: return 0x0600;
    default: return 0;
    }
}

// After "(" (and a displacement with its comma, if one was written): the
// base and index registers and the choice of brief or full format.
int parseRegisters(Cpu32Operand* op)
{
    int t = gettoken(1);
    int base = -1; // 0-7 An, 8 PC, 9 ZPC
    bool index = false;
    // (An) and (An)+ are settled here only without a displacement; with one, its size still has to
    // choose the format.
    if (t == R32_AREG && *Col_Ptr == ')' && !op->displacement) {
        const int n = yyval - 16;
        ++Col_Ptr;
        op->reg = static_cast<uint16_t>(0x10 + n);
        if (*Col_Ptr == '+') {
            ++Col_Ptr;
            setClass(op, M32_PI, static_cast<uint16_t>(0x18 + n));
        } else {
            setClass(op, M32_AI, static_cast<uint16_t>(0x10 + n));
        }
        return 0;
    }
    // An address register with a size suffix is an index without a base. Without the suffix it is
    // the base, and an index may follow after a comma.
    if (t == R32_DREG || (t == R32_AREG && *Col_Ptr == '.' &&
                          (Col_Ptr[1] == 'W' || Col_Ptr[1] == 'w' || Col_Ptr[1] == 'L' || Col_Ptr[1] == 'l'))) {
        op->xreg = static_cast<uint16_t>(yyval);
        index = true;
    } else if (t == R32_PC || t == R32_ZPC || t == R32_AREG) {
        base = t == R32_AREG ? yyval - 16 : (t == R32_PC ? 8 : 9);
        op->reg = static_cast<uint16_t>(t == R32_AREG ? 0x10 + base : (t == R32_PC ? 32 : 64));
        op->zpc = t == R32_ZPC;
        if (*Col_Ptr == ',') {
            ++Col_Ptr;
            int x = gettoken(1);
            if (x != R32_DREG && x != R32_AREG)
                return 1;
            op->xreg = static_cast<uint16_t>(yyval);
            index = true;
        }
    } else {
        return 1;
    }
    if (index) {
        if (indexTail(op))
            return 1;
    } else if (*Col_Ptr++ != ')') {
        return 1;
    }

    const bool pcBase = base == 8 || base == 9;
    const int size = op->displacement ? displacementSize(op, pcBase) : 0;
    takeValue(op);
    // The brief format needs a base, an index, no scaling and a displacement that fits a byte. For
    // (4,A0,D1.W) ext is 0x1000; make_extension adds the 4 later.
    if (index && base >= 0 && op->scale < 2 && size < 2) {
        op->ext = indexBits(op);
        if (pcBase)
            setClass(op, M32_PCIX, EA_PCIX);
        else
            setClass(op, M32_IX, static_cast<uint16_t>(0x30 + base));
        return 0;
    }
    // Bit 0x0100 marks the full format and bits 4-5 the displacement: 1 none, 2 word, 3 long.
    // There is no byte size, so class 1 is widened to a word. (A0,D1.L*4) gives 0x0110 | 0x1800 |
    // 0x0400 = 0x1D10.
    uint16_t ext = size == 4 ? 0x0130 : size >= 1 ? 0x0120 : 0x0110;
    if (index)
        ext |= static_cast<uint16_t>(indexBits(op) | scaleBits(op->scale));
    else
        ext |= 0x0040;
    if (base < 0 || op->zpc)
        ext |= 0x0080; // base register suppressed
    op->ext = ext;
    if (base < 0)
        setClass(op, M32_FULL, 0x30);
    else if (pcBase)
        setClass(op, M32_PCFULL, EA_PCIX);
    else
        setClass(op, M32_FULL, static_cast<uint16_t>(0x30 + base));
    return 0;
}

// The forms that start with "(".
int parseParenthesised(Cpu32Operand* op)
{
    char* start = Col_Ptr;
    // The pointer comparison catches a ppexpr call that reports success without reading anything,
    // as the text may start with a register.
    if (ppexpr(op, 0) == 0 && Col_Ptr != start) {
        op->displacement = true;
        takeValue(op);
        if (*Col_Ptr == ')') {
            ++Col_Ptr;
            if (*Col_Ptr == '.') {
                const char s = Col_Ptr[1];
                if (s == 'W' || s == 'w')
                    setClass(op, M32_ABSW, EA_ABSW);
                else if (s == 'L' || s == 'l')
                    setClass(op, M32_ABSL, EA_ABSL);
                else
                    return 1;
                Col_Ptr += 2;
                return 0;
            }
            const int size = op->forward_count ? 4 : opndsiz(op, op->value, 0);
            setClass(op, M32_FULL, 0x30);
            // Neither base nor index is present, so both suppress bits, 0x00C0, join the
            // full-format word. Zero needs no displacement words, and other values take one or
            // two.
            op->ext = size == 0 ? 0x01D0 : size == 4 ? 0x01F0 : 0x01E0;
            return 0;
        }
        if (*Col_Ptr != ',')
            return 1;
        ++Col_Ptr;
        char* afterComma = Col_Ptr;
        int t = gettoken(1);
        if ((t == R32_PC || t == R32_AREG) && *Col_Ptr == ')') {
            ++Col_Ptr;
            const bool pc = t == R32_PC;
            const int n = pc ? 0 : yyval - 16;
            op->reg = static_cast<uint16_t>(pc ? 32 : n);
            // A displacement within a word uses the short modes. A long one needs the full format:
            // 0x0170 is the format bit, the suppressed index and a long displacement.
            if (displacementSize(op, pc) == 4) {
                op->ext = 0x0170;
                if (pc)
                    setClass(op, M32_PCFULL, EA_PCIX);
                else
                    setClass(op, M32_FULL, static_cast<uint16_t>(0x30 + n));
            } else if (pc) {
                setClass(op, M32_PCD, EA_PCD);
            } else {
                setClass(op, M32_DI, static_cast<uint16_t>(0x28 + n));
            }
            return 0;
        }
        // More than one register follows, or a form not handled above, so the text after the comma
        // is read again from its start.
        Col_Ptr = afterComma;
        return parseRegisters(op);
    }
    Col_Ptr = start;
    // The failed attempt may have left a value or a forward reference behind, which would distort
    // the size choice.
    op->value = 0;
    op->forward_count = 0;
    return parseRegisters(op);
}

int parseOperand(Cpu32Operand* op)
{
    char c = *Col_Ptr;
    if (c == '#') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        takeValue(op);
        setClass(op, M32_IMM, EA_IMM);
        return 0;
    }
    if (c == '-') {
        // A leading minus is accepted only as the start of -(An).
        if (Col_Ptr[1] != '(')
            return 1;
        Col_Ptr += 2;
        if (gettoken(1) != R32_AREG || *Col_Ptr != ')')
            return 1;
        ++Col_Ptr;
        const int n = yyval - 16;
        op->reg = static_cast<uint16_t>(0x10 + n);
        setClass(op, M32_PD, static_cast<uint16_t>(0x20 + n));
        return 0;
    }
    if (c == '(' && Col_Ptr[1] == ')') {
        Col_Ptr += 2;
        setClass(op, M32_FULL, 0x30);
        // An empty pair of parentheses becomes a full-format word with base, index and
        // displacement all suppressed.
        op->ext = 0x01D0;
        return 0;
    }
    if (c == '(') {
        ++Col_Ptr;
        return parseParenthesised(op);
    }
    char* start = Col_Ptr;
    if (ppexpr(op, 0) == 0 && Col_Ptr != start) {
        takeValue(op);
        // A forward target's value is not known yet, so it gets the absolute long form. M32_EXPR
        // is added so that branch coders can recognise a bare expression.
        if (op->forward_count || opndsiz(op, op->value, 0) == 4)
            setClass(op, M32_EXPR | M32_ABSL, EA_ABSL);
        else
            setClass(op, M32_EXPR | M32_ABSW, EA_ABSW);
        return 0;
    }
    Col_Ptr = start;
    op->value = 0;
    op->forward_count = 0;
    int t = gettoken(1);
    switch (t) {
    case R32_DREG:
        op->reg = static_cast<uint16_t>(yyval - 8);
        setClass(op, M32_DN, op->reg);
        return 0;
    case R32_AREG:
        op->reg = static_cast<uint16_t>(yyval - 16);
        setClass(op, M32_AN, static_cast<uint16_t>(8 + op->reg));
        return 0;
    case R32_CTRL:
        // Clearing bit 0x1000 leaves the code that MOVEC puts in its second word: VBR goes from
        // 0x1801 to 0x801.
        op->reg = static_cast<uint16_t>(yyval & ~0x1000);
        setClass(op, M32_CTRL, EA_CTRL);
        return 0;
    default:
        return 1;
    }
}

} // namespace

int Parse_Operand(Cpu32Operand* op)
{
    clearOperand(op);
    if (parseOperand(op))
        return 1;
    // A letter, digit or underscore right after a complete operand makes it invalid, as in (A0)B.
    return wordChar(*Col_Ptr) ? 1 : 0;
}

int Parse1()
{
    if (Parse_Operand(&opnd1)) {
        Error("Bad operand syntax");
        return 0;
    }
    // One shared bit is enough to pass. A bare expression has two, M32_EXPR and its absolute
    // class, so a row can admit it by either.
    if (!(opnd1.mode & mp->mask1)) {
        Error("Illegal operand");
        return 0;
    }
    return 1;
}

int Parse2()
{
    if (Parse_Operand(&opnd1)) {
        Error("Bad source operand syntax");
        return 0;
    }
    if (Skip_Delimiter()) {
        Error("Bad delimiter");
        return 0;
    }
    if (Parse_Operand(&opnd2)) {
        Error("Bad destination operand syntax");
        return 0;
    }
    // Modes are checked only after both operands have parsed, so a syntax error in the second is
    // reported before an illegal mode in the first.
    if (!(opnd1.mode & mp->mask1)) {
        Error("Illegal source operand");
        return 0;
    }
    if (!(opnd2.mode & mp->mask2)) {
        Error("Illegal destination operand");
        return 0;
    }
    return 1;
}

int opndsiz(const Cpu32Operand* op, int32_t value, int kind)
{
    if (op->forward_count)
        return 4;
    int64_t q = value;
    if (kind == 32)
        q = static_cast<int64_t>(value) - (static_cast<int64_t>(LC) + 2);
    return sizeClass(q);
}

int GetRlist(uint16_t* mask)
{
    uint16_t m = 0;
    // A register counts only if a list separator, a blank or the line end follows, so D0.W is no
    // list item. p moves only on success.
    auto item = [](char*& p, int* number) -> int { // 0 none, 1 D, 2 A
        const char k = *p;
        if ((k == 'D' || k == 'd' || k == 'A' || k == 'a') && p[1] >= '0' && p[1] <= '7') {
            const char after = p[2];
            if (after == 0 || after == '\t' || after == '\n' || after == '\r' || after == ' ' || after == ',' ||
                after == '-' || after == '/') {
                *number = p[1] - '0';
                p += 2;
                return (k == 'D' || k == 'd') ? 1 : 2;
            }
        }
        return 0;
    };
    char* p = Col_Ptr;
    for (;;) {
        int first;
        const int kind = item(p, &first);
        if (!kind)
            return 0;
        int last = first;
        if (*p == '-') {
            ++p;
            int second;
            // Both ends of a range must be of one kind: D0-D3 is valid, D0-A3 is not.
            if (item(p, &second) != kind)
                return 0;
            last = second;
        }
        // Ordering the ends lets D3-D0 mean the same as D0-D3.
        const int low = first < last ? first : last;
        const int high = first < last ? last : first;
        // Data registers take bits 0-7 and address registers bits 8-15, so D0-D2/A1 gives 0x0207.
        for (int r = low; r <= high; ++r)
            m = static_cast<uint16_t>(m | (1u << (r + (kind == 2 ? 8 : 0))));
        const char c = *p;
        if (c == '/') {
            ++p;
            continue;
        }
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',') {
            // The separator is consumed with the list, but the terminating NUL is not. Col_Ptr and
            // the mask change only on success, so a caller can try another reading after a
            // failure.
            if (c)
                ++p;
            Col_Ptr = p;
            *mask = m;
            return 1;
        }
        return 0;
    }
}

uint16_t convRlist(uint16_t mask)
{
    uint16_t r = 0;
    // Bit i moves to bit 15 - i: 0x0207 becomes 0xE040.
    for (int i = 0; i < 16; ++i)
        if (mask & (1u << i))
            r = static_cast<uint16_t>(r | (1u << (15 - i)));
    return r;
}

namespace {

// A full-format base displacement after the extension word.
void baseDisplacement(uint16_t ext, int32_t value)
{
    // These bits were set when the operand was parsed. The high word of a long displacement comes
    // first.
    switch (ext & 0x0030) {
    case 0x0020: ecode(value); break;
    case 0x0030: ecode(value >> 16); ecode(value); break;
    default: break;
    }
}

bool fitsWordDisplacement(int32_t d) { return d >= -32768 && d <= 32767; }

} // namespace

int make_extension(Cpu32Operand* op)
{
    if (!Pass2) {
        // The first pass only adds up lengths. They must equal what the second pass emits for the
        // same operand, or labels after this line would shift between passes.
        uint32_t n = 0;
        if (op->ea == EA_ABSW || op->ea == EA_PCD || (op->ea >= 0x28 && op->ea <= 0x2F))
            n = 2;
        else if (op->ea == EA_ABSL)
            n = 4;
        else if (op->ea == EA_IMM)
            n = mp->opsize == SIZE_L ? 4 : 2;
        else if (op->ea >= 0x30 && op->ea <= 0x37 && op->mode == M32_IX)
            n = 2;
        else if (op->ea == EA_PCIX && op->mode == M32_PCIX)
            n = 2;
        else if ((op->ea >= 0x30 && op->ea <= 0x37) || op->ea == EA_PCIX)
            n = 2 + ((op->ext & 0x30) == 0x20 ? 2 : (op->ext & 0x30) == 0x30 ? 4 : 0);
        else {
            Error("(F1019)");
            return -1;
        }
        LC += n;
        return (op->mode & (M32_FULL | M32_PCFULL)) ? 4 : 0;
    }
    const int32_t here = static_cast<int32_t>(LC); // address of the first extension word
    switch (op->ea) {
    case EA_ABSW:
        return make_abs(op, 2) < 0 ? -1 : 0;
    case EA_ABSL:
        make_abs(op, 4);
        return 0;
    case EA_PCD: {
        // The distance counts from the extension word itself: with that word at $1002 and a target
        // of $1010 it is $000E.
        const int32_t d = wrapSub(op->value, here);
        ecode(d);
        if (!fitsWordDisplacement(d)) {
            Error("Displacement (16-bits) truncated");
            return -1;
        }
        return 0;
    }
    case EA_IMM:
        return make_immed(op);
    default:
        break;
    }
    if (op->ea == EA_PCIX) {
        if (op->mode == M32_PCIX) {
            const int32_t d = wrapSub(op->value, here);
            ecode(op->ext | (d & 0xFF));
            if (d < -128 || d > 127) {
                Error("Displacement (8-bits) truncated");
                return -1;
            }
            return 0;
        }
        ecode(op->ext);
        // ZPC stands for a base of zero, so its value is used as it is.
        const int32_t d = op->zpc ? op->value : wrapSub(op->value, here);
        baseDisplacement(op->ext, d);
        if ((op->ext & 0x30) == 0x20 && !fitsWordDisplacement(d)) {
            Error("Displacement (16-bits) truncated");
            return -1;
        }
        return 4;
    }
    if (op->ea >= 0x28 && op->ea <= 0x2F) {
        ecode(op->value);
        if (op->value < -32768 || op->value > 65535) {
            Error("Displacement (16-bits) truncated");
            return -1;
        }
        return 0;
    }
    if (op->ea >= 0x30 && op->ea <= 0x37) {
        if (op->mode == M32_IX) {
            ecode(op->ext | (op->value & 0xFF));
            if (op->value < -128 || op->value > 255) {
                Error("Displacement (8-bits) truncated");
                return -1;
            }
            return 0;
        }
        ecode(op->ext);
        baseDisplacement(op->ext, op->value);
        return 4;
    }
    Error("(F1019)");
    return -1;
}

int try_extension(Cpu32Operand* op)
{
    // Codes below 0x28 are Dn, An, (An), (An)+ and -(An), five modes of eight registers, none of
    // which has extension words.
    if (op->ea < 0x28)
        return 0;
    return make_extension(op);
}

int make_immed(Cpu32Operand* op)
{
    // A byte immediate still takes a whole word. A coder whose opcode has no size in bits 6-7 must
    // set opsize first, or it can end in the default case.
    switch (mp->opsize) {
    case SIZE_B:
    case SIZE_W:
        return make_abs(op, 2) < 0 ? -1 : 0;
    case SIZE_L:
        make_abs(op, 4);
        return 0;
    default:
        Error("(F1033)");
        return -1;
    }
}

} // namespace cpu32
