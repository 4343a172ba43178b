// brasm12 operands: immediate, direct, extended and the indexed forms with
// their postbyte, PC-relative offsets, and the special operand forms of the
// bit, CALL, move, loop-primitive and transfer instructions.
#include "hcs12.h"
#include "hcs12_operand.h"

#include "vedavov.h"

namespace hcs12 {

namespace {

// rr of the indexed postbyte (0 X, 1 Y, 2 SP, 3 PC), -1 for another token.
int indexField(int token)
{
    // PC and PCR share field 3. Callers that treat them differently must look at the token as
    // well.
    switch (token) {
    case R12_X: return 0;
    case R12_Y: return 1;
    case R12_SP: return 2;
    case R12_PC:
    case R12_PCR: return 3;
    default: return -1;
    }
}

// The two accumulator bits of the postbyte; parseGeneral also uses the value 2 to allow only D
// within brackets.
int accumulatorField(int token)
{
    switch (token) {
    case R12_A: return 0;
    case R12_B: return 1;
    case R12_D: return 2;
    default: return -1;
    }
}

// An index register follows (optionally after one + or -).
bool indexRegisterFollows()
{
    // Pure lookahead: Col_Ptr is put back, so the caller can still decide whether the comma before
    // it belonged to this operand.
    char* saved = Col_Ptr;
    if (*Col_Ptr == '+' || *Col_Ptr == '-')
        ++Col_Ptr;
    int length = 0;
    const int token = peekRegister(&length);
    Col_Ptr = saved;
    return token == R12_X || token == R12_Y || token == R12_SP || token == R12_PC || token == R12_PCR;
}

// The constant-offset postbyte by the size of the value.
void constantOffset(Hcs12Operand* op, bool bitOperand)
{
    const int size = getopsize(op);
    const int32_t v = op->value;
    // The offset fits into the postbyte itself: 3,SP gives 2 << 6 | 3 = 0x83, and -1,X gives 0x1F.
    if (size == 5) {
        op->mode = M12_IDX;
        op->reg = static_cast<uint16_t>(op->rr << 6 | (v & 0x1F));
    } else if ((size == 8 || size == 9) && !(bitOperand && v == -256)) {
        // The ninth bit, the sign, sits in bit 0 of the postbyte and the rest in one extension
        // byte: -20,Y gives 0xE9 0xEC. For bit operands -256 is kept out of this form and takes
        // the 16-bit one.
        op->mode = M12_IDX9;
        op->reg = static_cast<uint16_t>(0xE0 | op->rr << 3 | (v < 0 ? 1 : 0));
        op->offset = v;
    } else {
        op->mode = M12_IDX16;
        op->reg = static_cast<uint16_t>(0xE2 | op->rr << 3);
        op->offset = v;
    }
}

} // namespace

bool isIndexedClass(uint32_t mode)
{
    return mode == M12_IDX || mode == M12_IDX9 || mode == M12_IDX16 || mode == M12_IDXD || mode == M12_IDXI;
}

// Returns 0 on success and 1 on failure, when Col_Ptr may already have moved. With `trailing`, a
// comma after an expression that no index register follows is left for the caller as a separator.
// `bitOperand` only affects the choice of constant offset size.
int parseGeneral(Hcs12Operand* op, bool trailing, bool bitOperand)
{
    *op = Hcs12Operand();
    const char c = *Col_Ptr;
    // These marks fix the mode outright, and no index register is looked for after the expression.
    if (c == '#' || c == '<' || c == '>') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        op->mode = c == '#' ? M12_IMM : c == '<' ? M12_DIR : M12_EXT;
        op->target = op->value;
        return 0;
    }
    if (c == '[') {
        op->indirect = true;
        ++Col_Ptr;
    }
    int length = 0;
    const int first = peekRegister(&length);
    if (*Col_Ptr == ',') {
        // ",r": zero offset
        ++Col_Ptr;
        const int rr = indexField(getreg());
        if (rr < 0)
            return 1;
        op->rr = rr;
        if (op->indirect) {
            // The bracketed form has no version without extension bytes, so the offset stays 0 and
            // emitIndexed writes it as a word.
            op->mode = M12_IDXI;
            op->reg = static_cast<uint16_t>(0xE3 | rr << 3);
        } else {
            op->mode = M12_IDX;
            op->reg = static_cast<uint16_t>(rr << 6);
        }
    } else if (accumulatorField(first) >= 0 && Col_Ptr[length] == ',') {
        // Taken only if the comma directly follows the accumulator name. D,X gives 0xE4 | 2 = 0xE6
        // and [D,X] gives 0xE7. PCR is refused as the base, though PC is allowed.
        const int aa = accumulatorField(getreg());
        ++Col_Ptr;
        const int token = getreg();
        const int rr = indexField(token);
        if (rr < 0 || token == R12_PCR)
            return 1;
        op->rr = rr;
        if (op->indirect) {
            if (aa != 2)
                return 1;
            op->mode = M12_IDXD;
            op->reg = static_cast<uint16_t>(0xE7 | rr << 3);
        } else {
            op->mode = M12_IDX;
            op->reg = static_cast<uint16_t>(0xE4 | rr << 3 | aa);
        }
    } else {
        if (ppexpr(op, 1))
            return 1;
        op->target = op->value;
        if (*Col_Ptr != ',') {
            if (op->indirect)
                return 1;
            op->mode = M12_EXT;
            return 0;
        }
        // The comma may open the index part or separate the next operand, as in a move. Its place
        // is kept so that the second case can hand it back unread.
        char* comma = Col_Ptr;
        ++Col_Ptr;
        if (!indexRegisterFollows()) {
            Col_Ptr = comma;
            op->mode = M12_EXT;
            return (trailing && !op->indirect) ? 0 : 1;
        }
        char pre = 0, post = 0;
        if (*Col_Ptr == '+' || *Col_Ptr == '-')
            pre = *Col_Ptr++;
        const int token = getreg();
        const int rr = indexField(token);
        if (rr < 0) {
            Col_Ptr = comma;
            op->mode = M12_EXT;
            return 1;
        }
        op->rr = rr;
        if (*Col_Ptr == '+' || *Col_Ptr == '-')
            post = *Col_Ptr++;
        // The sign may stand on one side of the register only, and never with PCR.
        if ((pre && post) || ((pre || post) && token == R12_PCR))
            return 1;
        if (pre || post) {
            const char mark = pre ? pre : post;
            // The step is 1 to 8, and neither PC nor a bracketed operand can be stepped.
            if (op->value < 1 || op->value > 8 || rr == 3 || op->indirect)
                return 1;
            op->mode = M12_IDX;
            // Increments are stored as the step less one, decrements as a 4-bit two's complement:
            // 1,X+ gives 0x30 and 2,-SP gives 0x80 | 0x20 | 0x0E = 0xAE.
            const int amount = mark == '-' ? (-op->value) & 15 : op->value - 1;
            op->reg = static_cast<uint16_t>(rr << 6 | 0x20 | (post ? 0x10 : 0) | amount);
        } else if (token == R12_PCR) {
            // Settled by resolvePcr once the instruction's layout is known.
            op->pcrel = 1;
            op->mode = op->indirect ? M12_IDXI : M12_IDX16;
            op->reg = static_cast<uint16_t>(op->indirect ? 0xFB : 0xFA);
        } else if (op->indirect) {
            // In brackets a constant offset takes 16 bits whatever its size.
            op->mode = M12_IDXI;
            op->reg = static_cast<uint16_t>(0xE3 | rr << 3);
            op->offset = op->value;
        } else {
            constantOffset(op, bitOperand);
        }
    }
    if (op->indirect) {
        if (*Col_Ptr != ']')
            return 1;
        ++Col_Ptr;
    }
    return 0;
}

int Parse_One_Operand(Hcs12Operand* op) { return parseGeneral(op, false, false); }

int Parse_Operand(Hcs12Operand* op)
{
    if (Parse_One_Operand(op))
        return 1;
    // Any text directly after the operand makes it invalid.
    return isblanc(*Col_Ptr) ? 0 : 1;
}

void resolvePcr(Hcs12Operand* op, int32_t before, int32_t tail, bool postbyteOnly)
{
    // Other operands pass through unchanged, so coders can call this without testing for PCR.
    if (!op->pcrel)
        return;
    const int32_t target = op->value;
    // Distance from the CPU's base to the target. The base moves with the operand's own size, so
    // each form is measured anew with 1, 2 or 3 bytes.
    auto from = [&](int32_t operandBytes) { return wrapSub(target, wrapAdd(static_cast<int32_t>(dotLC), before + operandBytes + tail)); };
    if (op->indirect) {
        op->offset = from(3);
        return;
    }
    if (postbyteOnly) {
        // Where only the postbyte forms exist, a forward target is assumed
        // near; pass 2 finds out.
        const int32_t d5 = from(1);
        // Pass 1 takes the short form whatever the distance. If pass 2 finds the target too far,
        // the longer forms below are tried, and coderMove then refuses them for the HCS12.
        if (!Pass2 || (d5 >= -16 && d5 <= 15)) {
            op->mode = M12_IDX;
            op->reg = static_cast<uint16_t>(0xC0 | (d5 & 0x1F));
            return;
        }
    }
    // A target with forward references skips the short forms, so the size does not depend on a
    // value that pass 1 lacks. Otherwise the shortest fit wins: with `before` 1 and `tail` 0, a
    // target at dotLC + 10 gives d5 = 8 and postbyte 0xC8, while dotLC + 50 gives d9 = 47 and 0xF8
    // 0x2F.
    if (!op->forward_count) {
        const int32_t d5 = from(1);
        if (d5 >= -16 && d5 <= 15) {
            op->mode = M12_IDX;
            op->reg = static_cast<uint16_t>(0xC0 | (d5 & 0x1F));
            return;
        }
        const int32_t d9 = from(2);
        if (d9 >= -256 && d9 <= 255) {
            op->mode = M12_IDX9;
            op->reg = static_cast<uint16_t>(0xF8 | (d9 < 0 ? 1 : 0));
            op->offset = d9;
            return;
        }
    }
    op->mode = M12_IDX16;
    op->reg = 0xFA;
    op->offset = from(3);
}

int emitIndexed(const Hcs12Operand* op)
{
    ebyte(op->reg);
    // The remaining indexed modes are complete in the postbyte and fall to the default.
    switch (op->mode) {
    case M12_IDX9:
        ebyte(op->offset);
        return 1;
    case M12_IDX16:
    case M12_IDXI: {
        // The offset is already a distance computed by resolvePcr, so it is written high byte
        // first without going through make_abs.
        if (op->pcrel) {
            ebyte(op->offset >> 8);
            ebyte(op->offset);
            return 1;
        }
        AsOperand word;
        word.value = op->offset;
        return make_abs(&word, 2) < 0 ? -1 : 1;
    }
    default:
        return 1;
    }
}

int ParseExtOperand(Hcs12Operand* op, Hcs12Operand* mask, Hcs12Operand* target, bool withTarget)
{
    // Noted before parsing, which consumes the mark; an explicit > must keep the extended form.
    const bool written = *Col_Ptr == '<' || *Col_Ptr == '>';
    if (parseGeneral(op, true, true))
        return 1;
    if (op->mode == M12_IMM || op->mode == M12_IDXD || op->mode == M12_IDXI)
        return 1;
    // Forward references stay extended, so the instruction does not change size between the
    // passes.
    if (op->mode == M12_EXT && !written && op->symbol_count && !op->forward_count && op->value >= 0 && op->value <= 255)
        op->mode = M12_DIR;
    // "," or blanks, an optional "#", the mask.
    if (*Col_Ptr == ',')
        ++Col_Ptr;
    else if (!isblanc(*Col_Ptr))
        return 1;
    Col_Ptr = skipblanc(Col_Ptr);
    if (*Col_Ptr == '#')
        ++Col_Ptr;
    *mask = Hcs12Operand();
    if (ppexpr(mask, 1))
        return 1;
    // The target may be set off by a comma, blanks or both. Its value is copied to the field from
    // which coderBitBranch takes the displacement.
    if (withTarget) {
        if (*Col_Ptr == ',')
            ++Col_Ptr;
        Col_Ptr = skipblanc(Col_Ptr);
        *target = Hcs12Operand();
        if (ppexpr(target, 1))
            return 1;
        target->target = target->value;
    }
    return isblanc(*Col_Ptr) ? 0 : 1;
}

int ParseCallOperand(Hcs12Operand* op, Hcs12Operand* page)
{
    if (parseGeneral(op, true, false))
        return 1;
    *page = Hcs12Operand();
    // A bracketed operand has no page argument, so page stays cleared; for the other modes it is
    // required.
    if (op->mode == M12_IDXD || op->mode == M12_IDXI)
        return isblanc(*Col_Ptr) ? 0 : 1;
    if (op->mode != M12_EXT && !isIndexedClass(op->mode))
        return 1;
    if (*Col_Ptr != ',')
        return 1;
    ++Col_Ptr;
    if (*Col_Ptr == '#')
        ++Col_Ptr;
    if (ppexpr(page, 1))
        return 1;
    return isblanc(*Col_Ptr) ? 0 : 1;
}

int ParseMove(Hcs12Operand* source, Hcs12Operand* destination)
{
    if (parseGeneral(source, true, false))
        return 1;
    // Moves have no direct form, so an operand written with < is emitted with a full address.
    if (source->mode == M12_DIR)
        source->mode = M12_EXT;
    if (*Col_Ptr != ',')
        return 1;
    ++Col_Ptr;
    if (Parse_One_Operand(destination))
        return 1;
    if (destination->mode == M12_DIR)
        destination->mode = M12_EXT;
    return isblanc(*Col_Ptr) ? 0 : 1;
}

int Parse9brel(int* code, Hcs12Operand* target)
{
    // The register codes are those of the transfer postbyte, but CCR cannot be a loop counter and
    // is refused.
    switch (getreg()) {
    case R12_A: *code = 0; break;
    case R12_B: *code = 1; break;
    case R12_D: *code = 4; break;
    case R12_X: *code = 5; break;
    case R12_Y: *code = 6; break;
    case R12_SP: *code = 7; break;
    default: return 1;
    }
    if (*Col_Ptr == ',')
        ++Col_Ptr;
    else if (!isblanc(*Col_Ptr))
        return 1;
    Col_Ptr = skipblanc(Col_Ptr);
    *target = Hcs12Operand();
    if (ppexpr(target, 1))
        return 1;
    target->target = target->value;
    return isblanc(*Col_Ptr) ? 0 : 1;
}

namespace {

bool transferRegister(int token)
{
    switch (token) {
    case R12_A:
    case R12_B:
    case R12_D:
    case R12_CCR:
    case R12_X:
    case R12_Y:
    case R12_SP: return true;
    // Relies on the HCS12X register tokens being consecutive from R12_XH to R12_CCRH. PC lies just
    // below the range and PCR above it, so neither can be transferred.
    default: return assmode == MODE_HCS12X && token >= R12_XH && token <= R12_CCRH;
    }
}

} // namespace

// Returns 1 for a valid pair and 0 otherwise. Both registers are needed, with a comma and no
// blanks between them.
int ParseReglist(int* first, int* second)
{
    *first = getreg();
    if (!transferRegister(*first))
        return 0;
    if (*Col_Ptr != ',')
        return 0;
    ++Col_Ptr;
    *second = getreg();
    if (!transferRegister(*second))
        return 0;
    return isblanc(*Col_Ptr) ? 1 : 0;
}

int checkmode(uint32_t mask)
{
    // The mask carries the instruction's model flags: the HCS12 refuses HCS12X and XGATE
    // instructions, the HCS12X only XGATE ones. The error is reported here, so callers just return
    // -1.
    if ((assmode == MODE_HCS12 && (mask & (M12_S12X | M12_XGATE))) || (assmode == MODE_HCS12X && (mask & M12_XGATE))) {
        Error("Invalid instruction for this model");
        return 1;
    }
    return 0;
}

} // namespace hcs12
