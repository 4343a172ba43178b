// BraeHC11 operands: immediate, direct, extended, indexed by X or Y, and the
// operand lists of the bit instructions.
#include "hc11.h"

#include "vedavov.h"

namespace hc11 {

namespace {

// X or Y at Col_Ptr: its `reg` value (0 or 32), -1 for anything else (and
// Col_Ptr unchanged then).
int indexRegister()
{
    // gettoken can step past a token that turns out to be no index register, so the start is kept
    // for the way back.
    char* start = Col_Ptr;
    const int token = gettoken(1);
    if (token == R11_X)
        return 0;
    if (token == R11_Y)
        return 32;
    // Only the position is restored; ctoken and tokenStart keep the values of the failed read.
    Col_Ptr = start;
    return -1;
}

} // namespace

// Returns 0 on success and 1 on a syntax error, without a message of its own; the coders print
// one. The mode set here later picks the opcode offset in emitTail.
int Parse_Operand(Hc11Operand* op)
{
    *op = Hc11Operand();
    const char c = *Col_Ptr;
    if (c == '#' || c == '<' || c == '>') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        op->mode = c == '#' ? M11_IMM : c == '<' ? M11_DIR : M11_EXT;
    } else if (c == ',') { // ,X and ,Y: offset 0
        ++Col_Ptr;
        op->reg = indexRegister();
        if (op->reg < 0)
            return 1;
        op->mode = M11_IDX;
    } else {
        if (ppexpr(op, 1))
            return 1;
        if (*Col_Ptr == ',') {
            ++Col_Ptr;
            op->reg = indexRegister();
            if (op->reg < 0)
                return 1;
            op->mode = M11_IDX;
        } else {
            // A small value is not shortened to direct mode: ldaa 5 becomes extended, opcode 0x86
            // + 0x30 = 0xB6, and it takes ldaa <5 to get 0x96.
            op->mode = M11_EXT;
        }
    }
    if (!isblanc(*Col_Ptr))
        return 1;
    op->target = op->value;
    return 0;
}

// Reads the address, an optional index register, the #mask and, if asked, a target, separated by
// commas, as in brset 4,Y,#1,loop. All three operands are reset first, so target stays at its
// defaults for BSET and BCLR.
int ParseBset(Hc11Operand* address, Hc11Operand* mask, Hc11Operand* target, int with_target)
{
    *address = Hc11Operand();
    *mask = Hc11Operand();
    *target = Hc11Operand();
    // The address is one byte in either form, so a leading < changes nothing and is skipped.
    if (*Col_Ptr == '<')
        ++Col_Ptr;
    if (ppexpr(address, 1) || *Col_Ptr != ',')
        return 1;
    ++Col_Ptr;
    address->mode = M11_DIR;
    // What follows the comma decides the mode: # starts the mask and leaves the address direct,
    // anything else has to be X or Y.
    if (*Col_Ptr != '#') {
        address->reg = indexRegister();
        if (address->reg < 0 || *Col_Ptr != ',')
            return 1;
        ++Col_Ptr;
        address->mode = M11_IDX;
        if (*Col_Ptr != '#')
            return 1;
    }
    ++Col_Ptr;
    if (ppexpr(mask, 1))
        return 1;
    mask->mode = M11_IMM;
    if (with_target) {
        if (*Col_Ptr != ',')
            return 1;
        ++Col_Ptr;
        if (ppexpr(target, 1))
            return 1;
        target->mode = M11_EXT;
    }
    if (!isblanc(*Col_Ptr))
        return 1;
    address->target = address->value;
    mask->target = mask->value;
    target->target = target->value;
    return 0;
}

} // namespace hc11
