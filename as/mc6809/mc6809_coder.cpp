// MC6809 coders, mnemonic lookup and the back-end record of brasm09.
#include "mc6809.h"

namespace mc6809 {

// Holds one byte, compared with the high byte of each direct operand. After SETDP $20 an operand
// <$2045 passes without the warning.
int32_t MC6809_anticipated_dp = 0;

namespace {

// Immediate, direct, indexed and extended forms of one row; page-prefixed
// rows emit their prefix first.
int coderGeneral(bool prefixed)
{
    // The prefix byte lengthens the instruction by one, which the PC-relative offsets below must
    // count.
    const int prefix = prefixed ? 1 : 0;
    if (prefixed)
        ebyte(mp->opcode >> 8);
    Mc6809Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // Parse_Operand sets a single mode bit, and the row's mask1 says whether this instruction has
    // that form.
    if (!(op.mode & mp->mask1)) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    const int opc = mp->opcode & 0xFF;
    switch (op.mode) {
    case M09_IMM:
        ebyte(opc);
        return make_abs(&op, (mp->mask2 & F09_IMM16) ? 2 : 1) < 0 ? -1 : 1;
    case M09_DIR:
        // For example 0x86 becomes 0x96, while 0x08 is already the direct form and stays.
        ebyte(opc < 0x10 ? opc : opc + 0x10);
        ebyte(op.value);
        // Only the low byte has been emitted. A high byte that differs from the assumed page gives
        // a warning, and the line still succeeds.
        if (((op.value >> 8) & 0xFF) != (MC6809_anticipated_dp & 0xFF))
            Warning("8-bit direct-page offset truncated");
        return 1;
    case M09_EXT:
        ebyte(opc < 0x10 ? opc + 0x70 : opc + 0x30);
        return make_abs(&op, 2) < 0 ? -1 : 1;
    default:
        break;
    }
    // What remains is indexed: 0x86 becomes 0xA6 and 0x08 becomes 0x68. The LEA rows rely on this
    // too, with 0x10 becoming 0x30.
    ebyte(opc < 0x10 ? opc + 0x60 : opc + 0x20);
    int postbyte = op.ext;
    if (op.pcrel) {
        // An 8-bit offset is used only where the offset from the end of the
        // instruction fits; otherwise the 16-bit form.
        int32_t d8 = wrapSub(op.value, wrapAdd(dotLC, prefix + 3));
        // The count 3 covers opcode, postbyte and one offset byte. An unprefixed instruction at
        // 0x1000 thus reaches up to 0x1003 + 127 = 0x1082. Adding 1 turns postbyte 0x8C into 0x8D,
        // or 0x9C into 0x9D; a nonzero forward_count forces this whatever the distance.
        if ((postbyte & 0x0F) == 0x0C && (op.forward_count || d8 < -128 || d8 > 127))
            postbyte += 1;
        ebyte(postbyte);
        if ((postbyte & 0x0F) == 0x0C) {
            ebyte(d8);
        } else {
            // The second offset byte moves the end of the instruction, so the distance is taken
            // anew with 4 in place of 3.
            int32_t d16 = wrapSub(op.value, wrapAdd(dotLC, prefix + 4));
            ebyte(d16 >> 8);
            ebyte(d16);
        }
        return 1;
    }
    ebyte(postbyte);
    // With bit 7 clear the 5-bit offset sits in the postbyte itself and nothing follows.
    if (!(postbyte & 0x80))
        return 1;
    // Masking with 0x9F removes the index register bits. One offset byte follows 0x88 and 0x98,
    // two follow 0x89, 0x99 and 0x9F; the auto-increment, auto-decrement and accumulator forms
    // need none.
    switch (postbyte & 0x9F) {
    case 0x88:
    case 0x98:
        ebyte(op.value);
        return 1;
    case 0x89:
    case 0x99:
    case 0x9F:
        return make_abs(&op, 2) < 0 ? -1 : 1;
    default:
        return 1;
    }
}

int coderBranch(bool isLong)
{
    Mc6809Operand op;
    if (Parse_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (!(op.mode & mp->mask1)) {
        Error("Illegal addressing mode");
        return -1;
    }
    // The second argument is the instruction length, from whose end the offset counts: 2 for short
    // branches, 4 for long ones with a prefix byte, 3 for LBRA and LBSR, whose opcodes have a zero
    // high byte.
    if (!isLong) {
        ebyte(mp->opcode & 0xFF);
        return do_pcrel8(&op, 2) < 0 ? -1 : 1;
    }
    if (mp->opcode >> 8) {
        ebyte(mp->opcode >> 8);
        ebyte(mp->opcode & 0xFF);
        return do_pcrel16(&op, 4) < 0 ? -1 : 1;
    }
    ebyte(mp->opcode & 0xFF);
    return do_pcrel16(&op, 3) < 0 ? -1 : 1;
}

// Without this reset, a SETDP near the end of one pass would affect the lines before it in the
// next.
void startPass() { MC6809_anticipated_dp = 0; }

int directive(int32_t code)
{
    // Returns 0 for a directive that is not handled here. SETDP returns 1 even when its expression
    // fails, and the assumed page then stays as it was.
    if (code != PS_SETDP)
        return 0;
    pending_listLC = 0;
    AsOperand op;
    if (ppexpr(&op, 1))
        return 1;
    MC6809_anticipated_dp = op.value & 0xFF;
    return 1;
}

} // namespace

int GetMnem(AsMnemonic* m) { return getRowMnemonic(optab_holm, m); }

// Each coder yields 1 or -1, which goes on to finishCodeLine. The coder numbers are those listed
// at the head of the mnemonic table.
int CodeLine()
{
    int32_t result;
    switch (mp->coder) {
    case 0: result = coderGeneral(false); break;
    case 1: ebyte(mp->opcode & 0xFF); result = 1; break;
    case 2: result = coderGeneral(true); break;
    case 3: result = coderBranch(false); break;
    case 4: {
        ebyte(mp->opcode & 0xFF);
        int postbyte = parse_regpair();
        if (postbyte < 0) {
            result = -1;
        } else {
            ebyte(postbyte);
            result = 1;
        }
        break;
    }
    case 5: result = coderBranch(true); break;
    case 6: {
        ebyte(mp->opcode & 0xFF);
        // An empty mask is the error value of parse_reglist, so no second byte is emitted for it.
        int mask = parse_reglist();
        if (mask)
            ebyte(mask);
        result = mask ? 1 : -1;
        break;
    }
    case 7:
        ebyte(mp->opcode >> 8);
        ebyte(mp->opcode & 0xFF);
        result = 1;
        break;
    default:
        Error("(F1016)");
        result = -1;
        break;
    }
    return finishCodeLine(result, true);
}

} // namespace mc6809

// The entries are matched to the fields of AsBackEnd by position, so their order must follow that
// declaration.
const AsBackEnd mc6809BackEnd = {
    "BRASM09",  // programName
    "MC6809",   // cpuText
    "1.8.0",    // version
    ".s09",     // extension
    0,          // initialAssmode
    pseudo_holm,
    4,          // listAddressDigits
    4,          // symbolDigits
    2,          // equListBytes
    0x00,       // alignFill
    false,      // wordCode
    true,       // rparenIsOperand
    0,          // recordWindow
    mc6809::GetMnem,
    mc6809::CodeLine,
    mc6809::gettoken,
    mc6809::valid_sym,
    mc6809::IsCommentChar,
    mc6809::startPass,
    mc6809::directive,
    nullptr,    // option
    nullptr,    // rparenEndsExpression
    nullptr,    // afterCodeLine
    0xFFFF,     // lastAddress: a 16-bit address space
};
