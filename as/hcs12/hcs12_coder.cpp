// brasm12 HCS12/HCS12X coders, mnemonic lookup, dispatch and the back-end
// record.
#include "hcs12.h"
#include "hcs12_operand.h"

#include "vedavov.h"

namespace hcs12 {

namespace {

// Encodes one CPU12 instruction per source line. CodeLine picks a coder by mp->coder; the coder
// has the operand text parsed, checks the addressing mode, and emits opcode, postbyte and
// extension bytes through ebyte. Displacements are computed from dotLC as the start of the
// instruction, even after bytes have gone out, so a coder must know its own layout. resolvePcr has
// to run before the postbyte is emitted, because it may change the operand's mode and postbyte.
// The coders here return 1, or -1 once an error is reported, and CodeLine passes that to
// finishCodeLine.
int prefixOf(uint16_t opcode) { return opcode >> 8; }

// The opcode bytes: the prefix, if any, then the low byte plus `add`.
void emitOpcode(uint16_t opcode, int add)
{
    // A zero high byte means a one-byte opcode. With opcode 0x1840 and add 0x10 the bytes are 0x18
    // 0x50; the mask keeps the sum from growing past the low byte.
    if (prefixOf(opcode))
        ebyte(prefixOf(opcode));
    ebyte(((opcode & 0xFF) + add) & 0xFF);
}

// Counted into the distance handed to resolvePcr, since a prefix pushes the postbyte one place
// further from dotLC.
int prefixLength(uint16_t opcode) { return prefixOf(opcode) ? 1 : 0; }

// Indexed form of the general coders: opcode ORed with 0x20, postbyte, offset.
int emitIndexedForm(uint16_t opcode, Hcs12Operand* op)
{
    // The postbyte is the second byte, or the third after a prefix, so `before` is 1 or 2. Nothing
    // follows the operand, hence a tail of 0.
    resolvePcr(op, prefixLength(opcode) + 1, 0);
    if (prefixOf(opcode))
        ebyte(prefixOf(opcode));
    ebyte((opcode & 0xFF) | 0x20);
    return emitIndexed(op);
}

// Brings any negative result of make_abs to the -1 that the coders return, and everything else to
// 1.
int emitAddress(Hcs12Operand* op) { return make_abs(op, 2) < 0 ? -1 : 1; }

int directByte(Hcs12Operand* op)
{
    // Both signed and unsigned spellings of a byte pass, so -1 and 255 are accepted. The check
    // waits for pass 2, when forward symbols have their values, and the byte is emitted on the
    // error path too so that the instruction keeps its length.
    if (Pass2 && (op->value < -128 || op->value > 255)) {
        Error("8-bit direct-page offset truncated");
        ebyte(op->value);
        return -1;
    }
    ebyte(op->value);
    return 1;
}

// 2: loads and arithmetic.
int coderGeneral()
{
    // Done ahead of parsing, so an instruction the model lacks gives that one error and none about
    // its operand.
    if (checkmode(mp->mask1))
        return -1;
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // The table opcode is the immediate form and the others are derived from it: 0x86 gives 0x96
    // direct, 0xA6 indexed and 0xB6 extended.
    switch (op.mode) {
    case M12_IMM:
        emitOpcode(mp->opcode, 0);
        // F12_WORD marks instructions on 16-bit registers, whose immediate takes two bytes.
        return make_abs(&op, (mp->mask2 & F12_WORD) ? 2 : 1) < 0 ? -1 : 1;
    case M12_DIR:
        emitOpcode(mp->opcode, 0x10);
        return directByte(&op);
    case M12_EXT:
        emitOpcode(mp->opcode, 0x30);
        return emitAddress(&op);
    default:
        if (isIndexedClass(op.mode))
            return emitIndexedForm(mp->opcode, &op);
        Error("Illegal Addressing Mode");
        return -1;
    }
}

// 3 and 4: short and long branches.
int coderBranch(bool isLong)
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    // A bare expression parses as extended and one written with < as direct. Both are good branch
    // targets, because only the value matters and no address byte is emitted.
    if (op.mode != M12_DIR && op.mode != M12_EXT) {
        Error("Illegal addressing mode");
        return -1;
    }
    // The second argument is the length of the whole instruction, 2 for opcode and displacement or
    // 4 for prefix, opcode and a 16-bit displacement, as the CPU counts from the next instruction.
    if (!isLong) {
        ebyte(mp->opcode & 0xFF);
        return do_pcrel8(&op, 2) < 0 ? -1 : 1;
    }
    emitOpcode(mp->opcode, 0);
    return do_pcrel16(&op, 4) < 0 ? -1 : 1;
}

// 5: loop primitives.
int coderLoop()
{
    int code = 0;
    Hcs12Operand target;
    if (Parse9brel(&code, &target)) {
        Error("Syntax Error");
        return -1;
    }
    // The instruction is three bytes long and the displacement counts from its end. At 0x1000 with
    // target 0x0FF0, d is 0x0FF0 - 0x1003 = -19, so the sign goes into bit 4 of the second byte
    // and 0xED into the third.
    const int32_t d = wrapSub(target.target, static_cast<int32_t>(dotLC) + 3);
    ebyte(0x04);
    // Three parts share this byte: the primitive's own bits from mask2, the register code from
    // Parse9brel, and the ninth displacement bit.
    ebyte(static_cast<int32_t>(mp->mask2) | code | (d < 0 ? 0x10 : 0));
    ebyte(d);
    // Tested after the bytes are out, so a target out of range is reported without changing the
    // length. In pass 1 the target may still be unknown.
    if (Pass2 && (d < -256 || d > 255)) {
        Error("9-bit displacement truncated");
        return -1;
    }
    return 1;
}

// 6: read-modify-write on memory.
int coderModify()
{
    if (checkmode(mp->mask1))
        return -1;
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // Parse_Operand yields M12_DIR only for an operand written with <, so a plain small address
    // goes to the extended form without this warning.
    if (op.mode == M12_DIR) {
        Warning("Direct Page is not allowed, substituting with extended mode");
        op.mode = M12_EXT;
    }
    if (op.mode == M12_EXT) {
        emitOpcode(mp->opcode, 0x30);
        return emitAddress(&op);
    }
    if (isIndexedClass(op.mode))
        return emitIndexedForm(mp->opcode, &op);
    Error("Illegal Addressing Mode");
    return -1;
}

// 7: ANDCC, ORCC.
int coderImmediate()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Bad operand syntax");
        return -1;
    }
    // Here mask1 serves as the set of operand modes the instruction accepts, whereas coders such
    // as coderGeneral hand it to checkmode for its model flags.
    if (!(op.mode & mp->mask1)) {
        Error("Illegal addressing mode");
        return -1;
    }
    ebyte(mp->opcode & 0xFF);
    return make_abs(&op, (mp->mask2 & F12_WORD) ? 2 : 1) < 0 ? -1 : 1;
}

// 8: CALL.
int coderCall()
{
    Hcs12Operand op, page;
    if (ParseCallOperand(&op, &page)) {
        Error("Bad operand syntax");
        return -1;
    }
    // The extended form is 0x4A, two address bytes, then the page byte.
    if (op.mode == M12_EXT) {
        ebyte(0x4A);
        if (emitAddress(&op) < 0)
            return -1;
        return make_abs(&page, 1) < 0 ? -1 : 1;
    }
    if (!isIndexedClass(op.mode)) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    // The bracketed forms carry no page byte. The others have one after the operand, and the CPU
    // counts PC-relative offsets from beyond it, hence the tail of 1.
    const bool indirect = op.mode == M12_IDXD || op.mode == M12_IDXI;
    resolvePcr(&op, 1, indirect ? 0 : 1);
    ebyte(0x4B);
    if (emitIndexed(&op) < 0)
        return -1;
    if (indirect)
        return 1;
    return make_abs(&page, 1) < 0 ? -1 : 1;
}

// 9: page-2 instructions with an indexed operand (EMACS: an address).
int coderPage2()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // mask2 holds the second opcode byte, not flags. Codes from 0x18 upwards refuse a plain
    // address and need an indexed operand.
    const int second = static_cast<int>(mp->mask2);
    if ((op.mode == M12_DIR || op.mode == M12_EXT) && second <= 0x17) {
        ebyte(0x18);
        ebyte(second);
        return emitAddress(&op);
    }
    if (!isIndexedClass(op.mode)) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    // Prefix and opcode precede the postbyte, so it lies two bytes after dotLC.
    resolvePcr(&op, 2, 0);
    ebyte(0x18);
    ebyte(second);
    return emitIndexed(&op);
}

// Extension bytes of a move operand.
int moveExtension(Hcs12Operand* op)
{
    if (op->mode == M12_EXT)
        return emitAddress(op);
    if (isIndexedClass(op->mode))
        return emitIndexed(op);
    Error("Illegal Addressing Mode");
    return -1;
}

// 10, 11: MOVB, MOVW.
int coderMove(bool word)
{
    Hcs12Operand source, destination;
    if (ParseMove(&source, &destination)) {
        Error("Syntax Error");
        return -1;
    }
    const bool sourceIndexed = isIndexedClass(source.mode);
    const bool destIndexed = isIndexedClass(destination.mode);
    // ParseMove has already turned a direct destination into an extended one, so extended and
    // indexed are the only modes that can be right here.
    if (!destIndexed && destination.mode != M12_EXT) {
        Error(source.mode == M12_IMM ? "Internal cmove 1" : "Illegal destination operand");
        return -1;
    }
    if (!sourceIndexed && source.mode != M12_IMM && source.mode != M12_EXT) {
        Error("Illegal Source operand");
        return -1;
    }
    // Where the CPU counts PC-relative operands of moves from (the move
    // table of the CPU12 manual): an indexed destination after an immediate
    // or extended source from the byte after its postbyte, an indexed source
    // before an extended destination from two bytes past the instruction,
    // indexed to indexed from one byte past it (source) and from the
    // destination postbyte (destination).
    const bool narrow = assmode == MODE_HCS12;
    if (sourceIndexed && destIndexed) {
        // With one-byte operands the instruction has four bytes. The source base is dotLC + 2 + 1
        // + 2, one past the end, and the destination base is dotLC + 3 + 1 - 1, its own postbyte.
        resolvePcr(&source, 2, 2, narrow);
        resolvePcr(&destination, 3, -1, narrow);
    } else if (sourceIndexed) {
        // With a one-byte source operand the instruction has five bytes and the base is dotLC + 2
        // + 1 + 4, two past the end.
        resolvePcr(&source, 2, 4, narrow);
    } else if (destIndexed) {
        resolvePcr(&destination, 2, 0, narrow);
    }
    // The next check must come after resolvePcr. The parser gives an unbracketed PCR operand
    // M12_IDX16 for the time being, and only resolving can bring it down to the postbyte-only form
    // that the HCS12 takes.
    const uint32_t postbyteOnly = M12_IDX;
    if (assmode == MODE_HCS12) {
        if (sourceIndexed && source.mode != postbyteOnly) {
            Error("Source mode illegal for HCS12");
            return -1;
        }
        if (destIndexed && destination.mode != postbyteOnly) {
            Error("Illegal destination operand");
            return -1;
        }
    }
    int second;
    if (source.mode == M12_IMM)
        second = destIndexed ? 0x08 : 0x0B;
    else if (source.mode == M12_EXT)
        second = destIndexed ? 0x09 : 0x0C;
    else
        second = destIndexed ? 0x0A : 0x0D;
    // The word moves occupy 0x00 to 0x05 in the same order as the byte moves at 0x08 to 0x0D:
    // extended to indexed is 0x09 for MOVB and 0x01 for MOVW.
    if (word)
        second -= 8;
    ebyte(0x18);
    ebyte(second);
    const int dataSize = word ? 2 : 1;
    // A failing part sets result to -1 but does not stop the rest from being emitted, so the
    // instruction keeps its size after an error.
    int result = 1;
    if (source.mode == M12_IMM) {
        // An indexed destination puts its postbyte ahead of the immediate data, as in 18 08 xb ii.
        // With an extended destination the data comes first, as in 18 0B ii hh ll.
        if (destIndexed) {
            result = emitIndexed(&destination);
            if (make_abs(&source, dataSize) < 0)
                result = -1;
        } else {
            if (make_abs(&source, dataSize) < 0)
                result = -1;
            if (emitAddress(&destination) < 0)
                result = -1;
        }
        return result;
    }
    if (source.mode == M12_EXT && destIndexed) {
        // The destination postbyte comes first.
        result = emitIndexed(&destination);
        if (emitAddress(&source) < 0)
            result = -1;
        return result;
    }
    // What remains is extended to extended, or an indexed source with either destination. These
    // emit the operands in the order they were written.
    if (moveExtension(&source) < 0)
        result = -1;
    if (moveExtension(&destination) < 0)
        result = -1;
    return result;
}

// 12: BCLR, BSET, BTAS.
int coderBitSet()
{
    if (checkmode(mp->mask1))
        return -1;
    Hcs12Operand op, mask, unused;
    if (ParseExtOperand(&op, &mask, &unused, false)) {
        Error("Bad operand syntax");
        return -1;
    }
    // The two opcode families derive their modes differently. Without a prefix the table holds the
    // indexed form, so 0x0D gives 0x1D extended and 0x4D direct; with one, the direct, extended
    // and indexed forms are the base plus 5, 6 and 7.
    const bool prefixed = prefixOf(mp->opcode) != 0;
    const int low = mp->opcode & 0xFF;
    int result = 1;
    switch (op.mode) {
    case M12_EXT:
        if (prefixed) {
            ebyte(0x18);
            ebyte(low + 6);
        } else {
            ebyte(low + 0x10);
        }
        result = emitAddress(&op);
        break;
    case M12_DIR:
        if (prefixed) {
            ebyte(0x18);
            ebyte(low + 5);
        } else {
            ebyte(low + 0x40);
        }
        result = directByte(&op);
        break;
    default:
        if (!isIndexedClass(op.mode)) {
            Error("Illegal Addressing Mode");
            return -1;
        }
        // The mask byte follows the operand, so PC-relative offsets count from one byte beyond the
        // operand's own bytes.
        resolvePcr(&op, prefixed ? 2 : 1, 1);
        if (prefixed) {
            ebyte(0x18);
            ebyte(low + 7);
        } else {
            ebyte(low);
        }
        result = emitIndexed(&op);
        break;
    }
    // Emitted even if the operand failed, which keeps the length the same. An earlier -1 in result
    // is left standing.
    if (make_abs(&mask, 1) < 0)
        result = -1;
    return result;
}

// 13: BRCLR, BRSET.
int coderBitBranch()
{
    Hcs12Operand op, mask, target;
    if (ParseExtOperand(&op, &mask, &target, true)) {
        Error("Bad operand syntax");
        return -1;
    }
    const int low = mp->opcode & 0xFF;
    int result = 1;
    // The length of the whole instruction including mask and displacement: opcode, two address
    // bytes, mask and displacement make 5 for extended.
    int length;
    switch (op.mode) {
    case M12_EXT:
        ebyte(low + 0x10);
        result = emitAddress(&op);
        length = 5;
        break;
    case M12_DIR:
        ebyte(low + 0x40);
        result = directByte(&op);
        length = 4;
        break;
    default:
        if (!isIndexedClass(op.mode) || op.mode == M12_IDXD || op.mode == M12_IDXI) {
            Error("Illegal Addressing Mode");
            return -1;
        }
        // Mask and displacement follow the operand, hence the tail of 2.
        resolvePcr(&op, 1, 2);
        ebyte(low);
        result = emitIndexed(&op);
        // Read after resolvePcr, which may have shortened a PCR operand. The operand takes 1, 2 or
        // 3 bytes, and opcode, mask and displacement add three more.
        length = op.mode == M12_IDX ? 4 : op.mode == M12_IDX9 ? 5 : 6;
        break;
    }
    if (make_abs(&mask, 1) < 0)
        result = -1;
    // The branch counts from the next instruction. A direct form at 0x1000 with target 0x1010
    // gives 0x1010 - 0x1004 = 0x0C.
    const int32_t d = wrapSub(target.target, static_cast<int32_t>(dotLC) + length);
    ebyte(d);
    if (Pass2 && (d < -128 || d > 127)) {
        Error("8-bit displacement truncated");
        result = -1;
    }
    return result;
}

// HCS12X transfer postbytes by first and second register: TFR, EXG, SEX
// (-1 where the kind does not exist).
struct TransferRow {
    // Register tokens in the order written; the direction matters, as A to B is 0x01 and B to A is
    // 0x10.
    int first, second;
    int tfr, exg, sex;
};

// EXG is not simply TFR with the top bit set: A with D is 0x0C for TFR but 0x84 for EXG, so each
// postbyte is spelled out. A pair with no row is refused just like one whose entry is -1.
const TransferRow transfersX[] = {
    {R12_A, R12_A, 0x00, 0x80, -1},     {R12_A, R12_B, 0x01, 0x81, -1},     {R12_A, R12_D, 0x0C, 0x84, 0x04},
    {R12_A, R12_CCR, 0x02, 0x82, -1},   {R12_A, R12_X, 0x05, 0x85, 0x05},   {R12_A, R12_Y, 0x06, 0x86, 0x06},
    {R12_A, R12_SP, 0x07, 0x87, 0x07},  {R12_A, R12_XH, 0x0D, 0x8D, -1},    {R12_A, R12_YH, 0x0E, 0x8E, -1},
    {R12_A, R12_SPH, 0x0F, 0x8F, -1},   {R12_A, R12_CCRH, 0x0A, 0x8A, -1},  {R12_B, R12_A, 0x10, 0x90, -1},
    {R12_B, R12_B, 0x11, 0x91, -1},     {R12_B, R12_D, 0x14, 0x94, 0x14},   {R12_B, R12_CCR, 0x12, 0x92, -1},
    {R12_B, R12_X, 0x15, 0x95, 0x15},   {R12_B, R12_Y, 0x16, 0x96, 0x16},   {R12_B, R12_SP, 0x17, 0x97, 0x17},
    {R12_B, R12_XL, 0x1D, 0x9D, -1},    {R12_B, R12_YL, 0x1E, 0x9E, -1},    {R12_B, R12_SPL, 0x1F, 0x9F, -1},
    {R12_B, R12_CCRH, 0x1A, -1, -1},    {R12_D, R12_A, 0x40, 0xC0, -1},     {R12_D, R12_B, 0x41, 0xC1, -1},
    {R12_D, R12_D, 0x44, 0xC4, -1},     {R12_D, R12_CCR, 0x42, 0xC2, -1},   {R12_D, R12_X, 0x45, 0xC5, 0x4D},
    {R12_D, R12_Y, 0x46, 0xC6, 0x4E},   {R12_D, R12_SP, 0x47, 0xC7, -1},    {R12_D, R12_CCRW, 0x4A, 0xCA, -1},
    {R12_CCR, R12_A, 0x20, 0xA0, -1},   {R12_CCR, R12_B, 0x21, 0xA1, -1},   {R12_CCR, R12_D, 0x24, 0xA4, 0x24},
    {R12_CCR, R12_CCR, 0x22, 0xA2, -1}, {R12_CCR, R12_X, 0x25, 0xA5, 0x25}, {R12_CCR, R12_Y, 0x26, 0xA6, 0x26},
    {R12_CCR, R12_SP, 0x27, 0xA7, 0x27}, {R12_X, R12_D, 0x54, 0xD4, -1},    {R12_X, R12_X, 0x55, 0xD5, -1},
    {R12_X, R12_Y, 0x56, 0xD6, -1},     {R12_X, R12_SP, 0x57, 0xD7, -1},    {R12_X, R12_CCRW, 0x5A, 0xDA, -1},
    {R12_Y, R12_D, 0x64, 0xE4, -1},     {R12_Y, R12_X, 0x65, 0xE5, -1},     {R12_Y, R12_Y, 0x66, 0xE6, -1},
    {R12_Y, R12_SP, 0x67, 0xE7, -1},    {R12_Y, R12_CCRW, 0x6A, 0xEA, -1},  {R12_SP, R12_D, 0x74, 0xF4, -1},
    {R12_SP, R12_X, 0x75, 0xF5, -1},    {R12_SP, R12_Y, 0x76, 0xF6, -1},    {R12_SP, R12_SP, 0x77, 0xF7, -1},
    {R12_SP, R12_CCRW, 0x7A, 0xFA, -1}, {R12_XH, R12_A, 0x58, 0xD8, -1},    {R12_XL, R12_A, 0x50, -1, -1},
    {R12_XL, R12_B, 0x51, 0xD9, -1},    {R12_XL, R12_CCR, 0x52, -1, -1},    {R12_YH, R12_A, 0x68, 0xE8, -1},
    {R12_YL, R12_A, 0x60, -1, -1},      {R12_YL, R12_B, 0x61, 0xE9, -1},    {R12_YL, R12_CCR, 0x62, -1, -1},
    {R12_SPH, R12_A, 0x78, 0xF8, -1},   {R12_SPL, R12_A, 0x70, -1, -1},     {R12_SPL, R12_B, 0x71, 0xF9, -1},
    {R12_SPL, R12_CCR, 0x72, -1, -1},   {R12_CCRW, R12_D, 0x2C, 0xAC, -1},  {R12_CCRW, R12_X, 0x2D, 0xAD, -1},
    {R12_CCRW, R12_Y, 0x2E, 0xAE, -1},  {R12_CCRW, R12_SP, 0x2F, 0xAF, -1}, {R12_CCRW, R12_CCRW, 0x2A, 0xAA, -1},
    {R12_CCRH, R12_A, 0x28, 0xA8, -1},
};

// The register's number in both halves of the plain HCS12 postbyte. No register has 3, which
// leaves the 8-bit registers at 0 to 2 and the 16-bit ones at 4 to 7; coderTransfer relies on that
// split. The registers added by the HCS12X give -1.
int hcs12Code(int token)
{
    switch (token) {
    case R12_A: return 0;
    case R12_B: return 1;
    case R12_CCR: return 2;
    case R12_D: return 4;
    case R12_X: return 5;
    case R12_Y: return 6;
    case R12_SP: return 7;
    default: return -1;
    }
}

// 14: EXG, SEX, TFR.
int coderTransfer()
{
    int first = 0, second = 0;
    // ParseReglist returns nonzero on success, the reverse of the other operand parsers, hence the
    // negation.
    if (!ParseReglist(&first, &second)) {
        Error("Bad Register(s)");
        return -1;
    }
    const int kind = static_cast<int>(mp->mask2); // 1 TFR, 2 EXG, 3 SEX
    int postbyte = -1;
    if (assmode == MODE_HCS12X) {
        // CCRL behaves as CCR.
        if (first == R12_CCRL)
            first = R12_CCR;
        if (second == R12_CCRL)
            second = R12_CCR;
        for (const TransferRow& row : transfersX) {
            if (row.first == first && row.second == second) {
                postbyte = kind == 1 ? row.tfr : kind == 2 ? row.exg : row.sex;
                break;
            }
        }
    } else {
        // The HCS12 postbyte is computed, with the source in the upper half and the destination in
        // the lower. TFR X,Y is 5 << 4 | 6 = 0x56, and EXG A,X is 0x05 with 0x80 added, 0x85.
        const int a = hcs12Code(first), b = hcs12Code(second);
        if (a < 0 || b < 0) {
            Error("(internal) tfr/exg");
            return -1;
        }
        // Sign extension needs a wider destination, as in SEX B,Y with 0x16. A pair outside the
        // two conditions leaves postbyte at -1 and is refused below.
        if (kind == 3) {
            const bool narrowToWide = a <= 2 && b >= 4;
            const bool dToIndex = a == 4 && (b == 5 || b == 6);
            if (narrowToWide || dToIndex)
                postbyte = a << 4 | b;
        } else {
            postbyte = a << 4 | b | (kind == 2 ? 0x80 : 0);
        }
    }
    // Nothing has been emitted up to here, so a refused pair leaves no bytes behind.
    if (postbyte < 0) {
        Error("Illegal register combination");
        return -1;
    }
    ebyte(0xB7);
    ebyte(postbyte);
    return 1;
}

// 15: LEAS, LEAX, LEAY.
int coderLea()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // The effective address itself: no indirect form.
    if (op.mode != M12_IDX && op.mode != M12_IDX9 && op.mode != M12_IDX16) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    // This may follow the mode check because an unbracketed PCR operand starts as M12_IDX16 and
    // resolves to one of the three modes just accepted.
    resolvePcr(&op, 1, 0);
    ebyte(mp->opcode & 0xFF);
    return emitIndexed(&op);
}

// 16: JMP, JSR.
int coderJump()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    const int low = mp->opcode & 0xFF;
    // Base 0x14 is JSR, whose direct form 0x17 lies apart from 0x15 indexed and 0x16 extended. JMP
    // has no direct form, so an operand written with < goes on to the extended one.
    if (op.mode == M12_DIR && low == 0x14) {
        ebyte(0x17);
        return directByte(&op);
    }
    if (op.mode == M12_DIR || op.mode == M12_EXT) {
        ebyte(low + 2);
        return emitAddress(&op);
    }
    if (!isIndexedClass(op.mode)) {
        Error("Illegal Addressing Mode");
        return -1;
    }
    resolvePcr(&op, 1, 0);
    ebyte(low + 1);
    return emitIndexed(&op);
}

// 17: TBL.
int coderTable()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // Resolved before the mode check, unlike in coderLea: only a one-byte operand is allowed, and
    // a PCR operand can become one only here.
    resolvePcr(&op, 2, 0);
    if (op.mode != M12_IDX) {
        Error("Illegal Adressing Mode");
        return -1;
    }
    ebyte(0x18);
    ebyte(0x3D);
    return emitIndexed(&op);
}

// 18: TRAP.
int coderTrap()
{
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    if (op.mode != M12_IMM) {
        Error("Illegal Adressing Mode");
        return -1;
    }
    // The gap from 0x3A to 0x3F belongs to real instructions on this page, such as TBL at 0x3D. A
    // number outside the ranges only draws a warning and is still emitted.
    const int32_t v = op.value;
    if (!((v >= 0x30 && v <= 0x39) || (v >= 0x40 && v <= 0xFF)))
        Warning("Unrecognized trap vector");
    // The trap number is itself the second opcode byte, so no other opcode is needed.
    ebyte(0x18);
    return make_abs(&op, 1) < 0 ? -1 : 1;
}

// 20: stores and global accesses.
int coderStore()
{
    if (checkmode(mp->mask1))
        return -1;
    Hcs12Operand op;
    if (Parse_Operand(&op)) {
        Error("Syntax Error");
        return -1;
    }
    // The offsets are those of coderGeneral, but an immediate operand falls to the default and is
    // refused. Base 0x4A gives 0x5A direct, 0x6A indexed and 0x7A extended.
    switch (op.mode) {
    case M12_DIR:
        emitOpcode(mp->opcode, 0x10);
        return directByte(&op);
    case M12_EXT:
        emitOpcode(mp->opcode, 0x30);
        return emitAddress(&op);
    default:
        if (isIndexedClass(op.mode))
            return emitIndexedForm(mp->opcode, &op);
        Error("Illegal Addressing Mode");
        return -1;
    }
}

void startPass() {}

// Returns 1 after switching assmode and 0 with assmode untouched. The mode then governs the
// mnemonic table, the register names and what checkmode lets through.
int option(const char* word)
{
    static const struct {
        const char* name;
        int32_t mode;
    } modes[] = {{"HCS12", MODE_HCS12}, {"HCS12X", MODE_HCS12X}, {"XGATE", MODE_XGATE}};
    for (const auto& m : modes) {
        if (asciiCaseCompare(word, m.name) == 0) {
            assmode = m.mode;
            return 1;
        }
    }
    return 0;
}

// XGATE memory operands are written in parentheses, so there a closing one has to end the offset
// expression.
int rparenEndsExpression() { return assmode == MODE_XGATE; }

} // namespace

// The table is chosen on each lookup, so a mode switch takes effect from the next mnemonic looked
// up.
int GetMnem(AsMnemonic* m) { return getRowMnemonic(assmode == MODE_XGATE ? xoptab_fell : optab_fell, m); }

int CodeLine()
{
    int32_t result;
    switch (mp->coder) {
    case 0:
        ebyte(mp->opcode & 0xFF);
        result = 1;
        break;
    case 1:
        if (checkmode(mp->mask1)) {
            result = -1;
            break;
        }
        // Both bytes are emitted even if the high one is zero, unlike in emitOpcode.
        ebyte(mp->opcode >> 8);
        ebyte(mp->opcode & 0xFF);
        result = 1;
        break;
    case 2: result = coderGeneral(); break;
    case 3: result = coderBranch(false); break;
    case 4: result = coderBranch(true); break;
    case 5: result = coderLoop(); break;
    case 6: result = coderModify(); break;
    case 7: result = coderImmediate(); break;
    case 8: result = coderCall(); break;
    case 9: result = coderPage2(); break;
    case 10: result = coderMove(false); break;
    case 11: result = coderMove(true); break;
    case 12: result = coderBitSet(); break;
    case 13: result = coderBitBranch(); break;
    case 14: result = coderTransfer(); break;
    case 15: result = coderLea(); break;
    case 16: result = coderJump(); break;
    case 17: result = coderTable(); break;
    case 18: result = coderTrap(); break;
    case 20: result = coderStore(); break;
    default:
        // Numbers 30 to 40 belong to the XGATE table and are sorted out further by coderXgate.
        if (mp->coder >= 30 && mp->coder <= 40) {
            result = coderXgate(mp->coder);
            break;
        }
        // Reached only if a table row names a coder that has no case here.
        Error("(F1016)");
        result = -1;
        break;
    }
    // The second argument is true for the CPU12 coders and false for the XGATE ones.
    return finishCodeLine(result, mp->coder < 30);
}

} // namespace hcs12

// The values are matched to the fields of AsBackEnd by position, so their order must follow its
// declaration. The extern declaration in hcs12.h gives this const object external linkage; without
// it the object would be local to this file.
const AsBackEnd hcs12BackEnd = {
    "BRASM12",   // programName
    "BraeHC12",  // cpuText
    "1.6.3",     // version
    ".s12",      // extension
    MODE_HCS12,  // initialAssmode
    pseudo_hc12,
    6,           // listAddressDigits
    4,           // symbolDigits
    4,           // equListBytes
    0xA7,        // alignFill
    false,       // wordCode
    false,       // rparenIsOperand
    0x4000,      // recordWindow
    hcs12::GetMnem,
    hcs12::CodeLine,
    hcs12::gettoken,
    hcs12::valid_sym,
    hcs12::IsCommentChar,
    hcs12::startPass,
    nullptr,     // directive
    hcs12::option,
    hcs12::rparenEndsExpression,
    nullptr,     // afterCodeLine
    0xFFFFFF,    // lastAddress: 24 bits, as the listing's six digits and S2 records (paged images)
};
