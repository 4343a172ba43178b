// brasm12 XGATE coders (after OPTION XGATE): 16-bit instruction words,
// two for the immediate pseudo-instructions.
#include "hcs12.h"

#include "vedavov.h"

namespace hcs12 {

namespace {

// One operand: "#" expression, a register (Rn, CCR, PC) or an expression.
int Parse_One_Xgate_Operand(Hcs12Operand* op)
{
    *op = Hcs12Operand();
    // A value after "#" stays in op->value unchecked; each coder applies its own field width. A
    // nonzero result of ppexpr means that no expression could be read.
    if (*Col_Ptr == '#') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        op->mode = MXG_IMM;
        return 0;
    }
    // A register is tried before an expression, so a register name here is not read as a symbol.
    const int token = getreg();
    if (token == R12_R) {
        op->mode = MXG_REG;
        op->reg = static_cast<uint16_t>(yyval);
        return 0;
    }
    if (token == R12_CCR) {
        op->mode = MXG_CCR;
        return 0;
    }
    if (token == R12_PC) {
        op->mode = MXG_PC;
        return 0;
    }
    // Some other register of the token reader, which has no place in an XGATE operand: refused
    // here instead of being handed to ppexpr.
    if (token > 0)
        return 1;
    if (ppexpr(op, 1))
        return 1;
    op->mode = MXG_EXPR;
    op->target = op->value;
    return 0;
}

// "(" Rb "," then "-" Ri, "#" offset, or Ri with an optional "+", then ")".
int Parse_Xgate_Indexed_Operand(Hcs12Operand* op)
{
    *op = Hcs12Operand();
    // A nonzero return means a syntax error, and the caller reports it. The base register goes
    // into op->reg, the second one into op->index, so "(R2,R3+)" leaves reg 2, index 3 and mode
    // MXG_POSTINC.
    if (*Col_Ptr != '(')
        return 1;
    ++Col_Ptr;
    if (getreg() != R12_R)
        return 1;
    op->reg = static_cast<uint16_t>(yyval);
    if (*Col_Ptr != ',')
        return 1;
    ++Col_Ptr;
    // The sign is tested before a register is read, because "-" stands in front of Ri while "+"
    // stands behind it.
    if (*Col_Ptr == '-') {
        ++Col_Ptr;
        if (getreg() != R12_R)
            return 1;
        op->index = yyval;
        op->mode = MXG_PREDEC;
    } else if (*Col_Ptr == '#') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        op->mode = MXG_OFFSET;
    } else {
        if (getreg() != R12_R)
            return 1;
        op->index = yyval;
        op->mode = MXG_INDEX;
        if (*Col_Ptr == '+') {
            ++Col_Ptr;
            op->mode = MXG_POSTINC;
        }
    }
    if (*Col_Ptr != ')')
        return 1;
    ++Col_Ptr;
    return 0;
}

// Only blanks may follow the last operand.
bool operandEnds()
{
    // Called before any code is emitted, so a line with trailing text leaves no instruction word.
    if (isblanc(*Col_Ptr))
        return true;
    Error("Extra characters in operand");
    return false;
}

// A register operand; reports "Register expected" otherwise.
bool registerOperand(int* number)
{
    Hcs12Operand op;
    if (Parse_One_Xgate_Operand(&op) || op.mode != MXG_REG) {
        Error("Register expected");
        return false;
    }
    *number = op.reg;
    return true;
}

// Steps over the comma only when it is there; on an error Col_Ptr stays at the offending
// character.
bool comma()
{
    if (*Col_Ptr != ',') {
        Error("Comma expected");
        return false;
    }
    ++Col_Ptr;
    return true;
}

// Out-of-range fields would put other code in the word: refused.
bool inRange(int32_t value, int32_t low, int32_t high)
{
    // Values are judged in Pass2 only; before that any value passes. Callers still emit the masked
    // word after a refusal, then return -1.
    if (Pass2 && (value < low || value > high)) {
        Error("Operand out of range, truncated");
        return false;
    }
    return true;
}

// Rd,#value as two words: the low-byte instruction, then the high-byte one.
int pseudoInstruction(int rd)
{
    // Keyed by the opcode of the row's register form. coderThreeRegisters lets through just the
    // first five opcodes; coderMemory comes here for coder 39.
    static const struct {
        uint16_t written, low, high;
    } pairs[] = {
        {0x1000, 0x8000, 0x8800}, {0x1002, 0xA000, 0xA800}, {0x1003, 0xB000, 0xB800}, {0x1800, 0xC000, 0xC800},
        {0x1802, 0xE000, 0xE800}, {0x4800, 0xF000, 0xF800},
    };
    if (*Col_Ptr != '#') {
        Error("Constant expected");
        return -1;
    }
    ++Col_Ptr;
    Hcs12Operand data;
    if (ppexpr(&data, 1))
        return -1;
    if (!operandEnds())
        return -1;
    uint16_t low = 0, high = 0;
    // CMP is recognized by its coder number and not by its opcode, so it needs no row in the
    // pairs.
    if (mp->coder == 40) { // CMP
        low = 0xD000;
        high = 0xD800;
    } else {
        for (const auto& p : pairs)
            if (p.written == mp->opcode) {
                low = p.low;
                high = p.high;
            }
    }
    // Each word carries rd in bits 8 to 10 and one byte of the value. For opcode 0x1802 with R3
    // and #$1234 the words are 0xE334 and 0xEB12. Bits above the sixteenth are dropped.
    ecode(low | rd << 8 | (data.value & 0xFF));
    ecode(high | rd << 8 | ((data.value >> 8) & 0xFF));
    return 1;
}

// Coder 31: a register and an 8-bit immediate in one word.
int coderRegisterImmediate8()
{
    int rd;
    if (!registerOperand(&rd) || !comma())
        return -1;
    if (*Col_Ptr != '#') {
        Error("Immediate operand expected");
        return -1;
    }
    ++Col_Ptr;
    Hcs12Operand data;
    if (ppexpr(&data, 1) || !operandEnds())
        return -1;
    // A value that does not fit would leave other code in the word: refused.
    const bool fits = !Pass2 || (data.value >= -128 && data.value <= 255);
    // The range joins signed and unsigned bytes, so -1 and 255 are both accepted and both give
    // 0xFF. Even a refused value is masked and emitted below, which keeps the word in place while
    // -1 reports the failure.
    if (!fits)
        Error("8-bit immediate value truncated");
    ecode(mp->opcode | rd << 8 | (data.value & 0xFF));
    return fits ? 1 : -1;
}

// Coder 32: Rd,Rs1,Rs2, or Rd,#value for the opcodes that have a two-word immediate form.
int coderThreeRegisters()
{
    int rd, rs1, rs2;
    if (!registerOperand(&rd) || !comma())
        return -1;
    if (*Col_Ptr == '#') {
        const uint16_t op = mp->opcode;
        if (op == 0x1000 || op == 0x1002 || op == 0x1003 || op == 0x1800 || op == 0x1802)
            return pseudoInstruction(rd);
        Error("Register expected");
        return -1;
    }
    if (!registerOperand(&rs1) || !comma() || !registerOperand(&rs2) || !operandEnds())
        return -1;
    // Three-bit fields at bits 8, 5 and 2: opcode 0x1802 with R1,R2,R3 gives 0x1802 | 0x100 | 0x40
    // | 0x0C = 0x194E.
    ecode(mp->opcode | rd << 8 | rs1 << 5 | rs2 << 2);
    return 1;
}

// Coder 33: the operand must be a plain expression, the address to branch to.
int coderBranch()
{
    Hcs12Operand op;
    if (Parse_One_Xgate_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (op.mode != MXG_EXPR) {
        Error("Illegal adressing mode");
        return -1;
    }
    if (!operandEnds())
        return -1;
    // Instructions are 16-bit words and the offset counts words, so an odd target would lose its
    // low bit in the shift below.
    if (op.value & 1) {
        Error("Branch to misaligned instruction");
        return -1;
    }
    // Counted in words from the address after the branch: at 0x1000 a branch to 0x1010 gives
    // (0x1010 - 0x1002) >> 1 = 7.
    const int32_t offset = wrapSub(op.value, static_cast<int32_t>(dotLC) + 2) >> 1;
    // Opcode 0x3C00 has a 10-bit offset field, -512 to 511 words; the other branches have 9 bits,
    // -256 to 255.
    const bool always = mp->opcode == 0x3C00;
    const int32_t limit = always ? 512 : 256;
    const int32_t field = always ? 0x3FF : 0x1FF;
    ecode(mp->opcode | (offset & field));
    // Tested after the word is emitted and only in Pass2, so a distant target does not change the
    // code length between passes.
    if (Pass2 && (offset < -limit || offset >= limit)) {
        Error("Branch to long");
        return -1;
    }
    return 1;
}

// Coder 34: a register and a shift count, the count being a register or an immediate.
int coderShift()
{
    int rd;
    if (!registerOperand(&rd) || !comma())
        return -1;
    Hcs12Operand op;
    // The row's mask1 says which modes it takes; the second test keeps out modes for which no
    // encoding exists below, whatever the mask holds.
    if (Parse_One_Xgate_Operand(&op) || !(op.mode & mp->mask1) || (op.mode != MXG_REG && op.mode != MXG_IMM)) {
        Error("Illegal adressing mode");
        return -1;
    }
    if (!operandEnds())
        return -1;
    if (op.mode == MXG_REG) {
        // The two forms differ in their low bits. With R2 as rd, a count in R3 adds 0x200 | 0x60 |
        // 0x10 = 0x270 to the opcode, and the count #3 adds 0x200 | 0x30 | 0x08 = 0x238.
        ecode(mp->opcode | rd << 8 | op.reg << 5 | 0x0010);
        return 1;
    }
    const bool fits = inRange(op.value, 0, 15); // a shift count: 4 bits, unsigned
    ecode(mp->opcode | rd << 8 | (op.value & 15) << 4 | 0x0008);
    return fits ? 1 : -1;
}

// Coder 35: the operand is optional, and both words are fixed here without use of the row's
// opcode.
int coderSif()
{
    if (isblanc(*Col_Ptr)) {
        ecode(0x0300);
        return 1;
    }
    Hcs12Operand op;
    if (Parse_One_Xgate_Operand(&op) || op.mode != MXG_REG) {
        Error("Illegal operand");
        return -1;
    }
    if (!operandEnds())
        return -1;
    ecode(0x00F7 | op.reg << 8);
    return 1;
}

// Coder 36: a register, or a 3-bit number where mask1 has MXG_IMM; both go into bits 8 to 10.
int coderOneRegister()
{
    Hcs12Operand op;
    if (Parse_One_Xgate_Operand(&op) || !((op.mode == MXG_REG) || (op.mode == MXG_IMM && (mp->mask1 & MXG_IMM)))) {
        Error("Illegal operand");
        return -1;
    }
    if (!operandEnds())
        return -1;
    if (op.mode == MXG_REG) {
        // A nonzero mask2 sets bit 0 of the register form, so one opcode can serve two rows.
        ecode(mp->opcode | op.reg << 8 | (mp->mask2 ? 1 : 0));
        return 1;
    }
    const bool fits = inRange(op.value, 0, 7);
    ecode(mp->opcode | (op.value & 7) << 8);
    return fits ? 1 : -1;
}

// Coders 37 and 39: a register and a memory operand in parentheses.
int coderMemory()
{
    Hcs12Operand first;
    if (Parse_One_Xgate_Operand(&first) || first.mode != MXG_REG) {
        Error("Register expected");
        return -1;
    }
    const int rd = first.reg;
    if (!comma())
        return -1;
    // Coder 39 alone also takes Rd,#value. This must be tested before the indexed parser, which
    // fails on anything but "(".
    if (mp->coder == 39 && *Col_Ptr == '#')
        return pseudoInstruction(rd);
    Hcs12Operand op;
    if (Parse_Xgate_Indexed_Operand(&op)) {
        Error("Syntax error");
        return -1;
    }
    if (!operandEnds())
        return -1;
    if (op.mode == MXG_OFFSET) {
        const bool fits = inRange(op.value, 0, 31); // the offset field is unsigned
        ecode(mp->opcode | rd << 8 | op.reg << 5 | (op.value & 31));
        return fits ? 1 : -1;
    }
    const int variant = op.mode == MXG_POSTINC ? 1 : op.mode == MXG_PREDEC ? 2 : 0;
    // Bit 0x2000 marks the two-register address, and the low two bits hold the variant.
    // R1,(R2,R3+) adds 0x2000 | 0x100 | 0x40 | 0x0C | 1 = 0x214D to the opcode.
    ecode(mp->opcode | 0x2000 | rd << 8 | op.reg << 5 | op.index << 2 | variant);
    return 1;
}

// Coder 38: the order of the operands gives the direction, so R,CCR and CCR,R yield different
// words. A pair outside the three below, such as two general registers, is an error.
int coderTransfer()
{
    Hcs12Operand a, b;
    if (Parse_One_Xgate_Operand(&a) || !comma() || Parse_One_Xgate_Operand(&b)) {
        Error("Invalid register");
        return -1;
    }
    if (!operandEnds())
        return -1;
    if (a.mode == MXG_REG && b.mode == MXG_CCR)
        ecode(0x00F8 | a.reg << 8);
    else if (a.mode == MXG_CCR && b.mode == MXG_REG)
        ecode(0x00F9 | b.reg << 8);
    else if (a.mode == MXG_REG && b.mode == MXG_PC)
        ecode(0x00FA | a.reg << 8);
    else {
        Error("Invalid register");
        return -1;
    }
    return 1;
}

int coderAlias()
{
    int r1, r2;
    // mask2 is no mode mask in these rows; it selects the alias.
    switch (mp->mask2) {
    case 2: // NEG Rd
        if (!registerOperand(&r1) || !operandEnds())
            return -1;
        // The three-register word 0x1800 with its middle field left at 0: NEG R3 gives 0x1800 |
        // 0x300 | 0x0C = 0x1B0C.
        ecode(0x1800 | r1 << 8 | r1 << 2);
        return 1;
    case 3: // TST Rs
        if (!registerOperand(&r1) || !operandEnds())
            return -1;
        ecode(0x1800 | r1 << 5);
        return 1;
    case 1: // MOV Rd,Rs
        if (!registerOperand(&r1) || !comma() || !registerOperand(&r2) || !operandEnds())
            return -1;
        ecode(0x1002 | r1 << 8 | r2 << 2);
        return 1;
    default: // CMP, CPC Rs1,Rs2
        if (!registerOperand(&r1) || !comma())
            return -1;
        if (*Col_Ptr == '#' && (mp->mask1 & MXG_IMM))
            return pseudoInstruction(r1);
        if (!registerOperand(&r2) || !operandEnds())
            return -1;
        // A comparison has no result register, so bits 8 to 10 stay as the row's opcode has them.
        ecode(mp->opcode | r1 << 5 | r2 << 2);
        return 1;
    }
}

} // namespace

// Chooses by the row's coder number and returns 1 on success, -1 after an error. Numbers without a
// case, among them the 40 that pseudoInstruction tests for, go to coderAlias.
int coderXgate(int coder)
{
    switch (coder) {
    case 30: ecode(mp->opcode); return 1;
    case 31: return coderRegisterImmediate8();
    case 32: return coderThreeRegisters();
    case 33: return coderBranch();
    case 34: return coderShift();
    case 35: return coderSif();
    case 36: return coderOneRegister();
    case 37:
    case 39: return coderMemory();
    case 38: return coderTransfer();
    default: return coderAlias();
    }
}

} // namespace hcs12
