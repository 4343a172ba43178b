// BraeHC11 coders, mnemonic lookup and the back-end record of brasm11.
#include "hc11.h"

namespace hc11 {

namespace {

constexpr int prebyteY = 0x18;
constexpr int prebyte1A = 0x1A;
constexpr int prebyteCD = 0xCD;

int done(int result) { return result < 0 ? -1 : 1; }

// Opcode and operand of a parsed operand whose class the row allows: the
// immediate data, or the opcode moved to its direct (+0x10), indexed (+0x20)
// or extended (+0x30) form with the address byte, offset or address word.
int emitTail(Hc11Operand* op)
{
    const int opcode = mp->opcode & 0xFF;
    switch (op->mode) {
    case M11_IMM:
        ebyte(opcode);
        return done(make_abs(op, (mp->mask2 & F11_IMM16) ? 2 : 1));
    case M11_DIR:
        ebyte(opcode + 0x10);
        return done(make_abs(op, 1));
    case M11_IDX:
        ebyte(opcode + 0x20);
        return done(make_abs(op, 1));
    default:
        ebyte(opcode + 0x30);
        return done(make_abs(op, 2));
    }
}

// The rows of the general coder: indexed by Y behind the prebyte 0x18.
int coderGeneral()
{
    Hc11Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    if (!(op.mode & mp->mask1)) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    if (op.mode == M11_IDX && op.reg)
        ebyte(prebyteY);
    return emitTail(&op);
}

int coderBranch()
{
    Hc11Operand op;
    if (Parse_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (!(op.mode & mp->mask1)) {
        Error("Illegal addressing mode");
        return -1;
    }
    ebyte(mp->opcode & 0xFF);
    return done(do_pcrel8(&op, 2));
}

// BSET, BCLR and, with a branch target, BRSET, BRCLR.
int coderBit(bool withTarget)
{
    Hc11Operand address, mask, target;
    if (ParseBset(&address, &mask, &target, withTarget ? 1 : 0)) {
        Error("Bad operand syntax");
        return -1;
    }
    int opcode = mp->opcode & 0xFF;
    int length = 4;
    if (address.mode == M11_IDX) {
        if (address.reg) {
            ebyte(prebyteY);
            ++length;
        }
        opcode += withTarget ? 0x0C : 0x08;
    }
    ebyte(opcode);
    int result = make_abs(&address, 1);
    if (make_abs(&mask, 1) < 0)
        result = -1;
    if (withTarget && do_pcrel8(&target, length) < 0)
        result = -1;
    return done(result);
}

// CPD, CPY/LDY/STY and CPX/LDX/STX: a page prebyte chosen by the index
// register, then the common tail.
int coderPaged(int coder)
{
    Hc11Operand op;
    if (Parse_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (!(op.mode & mp->mask1)) {
        Error("Illegal addressing mode");
        return -1;
    }
    const bool byX = op.mode == M11_IDX && op.reg == 0;
    const bool byY = op.mode == M11_IDX && op.reg != 0;
    switch (coder) {
    case 6: ebyte(byY ? prebyteCD : prebyte1A); break;
    case 7: ebyte(byX ? prebyte1A : prebyteY); break;
    default:
        if (byY)
            ebyte(prebyteCD);
        break;
    }
    return emitTail(&op);
}

} // namespace

int GetMnem(AsMnemonic* m) { return getRowMnemonic(optab_hc11, m); }

int CodeLine()
{
    int32_t result;
    switch (mp->coder) {
    case 0:
        ebyte(mp->opcode & 0xFF);
        result = 1;
        break;
    case 1:
        ebyte(prebyteY);
        ebyte(mp->opcode & 0xFF);
        result = 1;
        break;
    case 2: result = coderGeneral(); break;
    case 3: result = coderBranch(); break;
    case 4: result = coderBit(false); break;
    case 5: result = coderBit(true); break;
    case 6:
    case 7:
    case 8: result = coderPaged(mp->coder); break;
    default:
        Error("(F1016)");
        result = -1;
        break;
    }
    return finishCodeLine(result, true);
}

} // namespace hc11

const AsBackEnd hc11BackEnd = {
    "BRASM11",  // programName
    "BraeHC11", // cpuText
    "1.8.2",    // version
    ".s11",     // extension
    0,          // initialAssmode
    pseudo_hc11,
    4,          // listAddressDigits
    4,          // symbolDigits
    2,          // equListBytes
    0x00,       // alignFill
    false,      // wordCode
    true,       // rparenIsOperand
    0,          // recordWindow
    hc11::GetMnem,
    hc11::CodeLine,
    hc11::gettoken,
    hc11::valid_sym,
    hc11::IsCommentChar,
    nullptr,    // startPass
    nullptr,    // directive
    nullptr,    // option
    nullptr,    // rparenEndsExpression
    nullptr,    // afterCodeLine
    0xFFFF,     // lastAddress: a 16-bit address space
};
