// MC6809 operands: immediate, direct, extended and the indexed forms with
// their postbyte, and the register pair and register list operands.
#include "mc6809.h"

#include "vedavov.h"

namespace mc6809 {

namespace {

// RR bits of the indexed postbyte, -1 for any other register.
int indexBits(int token)
{
    // The -1 of a failed getreg also ends in the default case, so callers need only one test.
    switch (token) {
    case R09_X: return 0x00;
    case R09_Y: return 0x20;
    case R09_U: return 0x40;
    case R09_S: return 0x60;
    default: return -1;
    }
}

// TFR/EXG register code, -1 for a register these cannot name.
int pairCode(int token)
{
    // Bit 3 is set in the codes of the 8-bit registers and clear in those of the 16-bit ones;
    // parse_regpair uses it to compare sizes.
    switch (token) {
    case R09_D: return 0;
    case R09_X: return 1;
    case R09_Y: return 2;
    case R09_U: return 3;
    case R09_S: return 4;
    case R09_PC: return 5;
    case R09_A: return 8;
    case R09_B: return 9;
    case R09_CC: return 10;
    case R09_DP: return 11;
    default: return -1;
    }
}

// ",R", ",R+", ",R++", ",-R", ",--R" after the comma.
int autoIndexed(Mc6809Operand* op, bool indirect)
{
    int postbyte;
    bool decrement = false;
    // The double sign is tested first, or "--X" would be taken as a single decrement followed by a
    // stray "-".
    if (Col_Ptr[0] == '-' && Col_Ptr[1] == '-') {
        Col_Ptr += 2;
        postbyte = indirect ? 0x93 : 0x83;
        decrement = true;
    } else if (Col_Ptr[0] == '-') {
        // A step of one has no indirect form, so "[,-X]" is refused here and "[,X+]" below.
        if (indirect)
            return 1;
        ++Col_Ptr;
        postbyte = 0x82;
        decrement = true;
    } else {
        postbyte = indirect ? 0x94 : 0x84;
    }
    int rr = indexBits(getreg());
    if (rr < 0)
        return 1;
    // After a decrement a "+" is not consumed; the check for the closing bracket or blank in
    // Parse_Operand then refuses it.
    if (!decrement) {
        if (Col_Ptr[0] == '+' && Col_Ptr[1] == '+') {
            Col_Ptr += 2;
            postbyte = indirect ? 0x91 : 0x81;
        } else if (Col_Ptr[0] == '+') {
            if (indirect)
                return 1;
            ++Col_Ptr;
            postbyte = 0x80;
        }
    }
    // The register bits go into the gap left by the base value: ",Y++" gives 0x81 | 0x20 = 0xA1,
    // "[,X++]" gives 0x91.
    op->ext = postbyte | rr;
    op->mode = M09_IDX;
    return 0;
}

// "A,R", "B,R", "D,R": accumulator offset; 0 when the operand is no such form.
int accumulatorOffset(Mc6809Operand* op, bool indirect, bool* matched)
{
    char* start = Col_Ptr;
    int r = getreg();
    int base = r == R09_A ? 0x86 : r == R09_B ? 0x85 : r == R09_D ? 0x8B : 0;
    // Without a comma after A, B or D this is no accumulator offset. Col_Ptr goes back to the
    // start so that Parse_Operand can try an expression.
    if (!base || *Col_Ptr != ',') {
        Col_Ptr = start;
        *matched = false;
        return 0;
    }
    *matched = true;
    ++Col_Ptr;
    int rr = indexBits(getreg());
    if (rr < 0)
        return 1;
    // For example "B,Y" gives 0x85 | 0x20 = 0xA5 and "[D,X]" gives 0x8B | 0x10 = 0x9B.
    op->ext = base | (indirect ? 0x10 : 0) | rr;
    op->mode = M09_IDX;
    return 0;
}

} // namespace

// Fills op with mode, value and, for indexed forms, the postbyte in op->ext. Returns 0 on success
// and 1 on a syntax error, which the coder reports.
int Parse_Operand(Mc6809Operand* op)
{
    *op = Mc6809Operand();
    char c = *Col_Ptr;
    if (c == '#' || c == '<' || c == '>') {
        ++Col_Ptr;
        if (ppexpr(op, 1))
            return 1;
        op->mode = c == '#' ? M09_IMM : c == '<' ? M09_DIR : M09_EXT;
    } else {
        bool indirect = false;
        if (c == '[') {
            indirect = true;
            ++Col_Ptr;
        }
        op->indirect = indirect;
        // A literal zero offset is skipped, so "0,X" becomes ",X" with postbyte 0x84.
        if (Col_Ptr[0] == '0' && Col_Ptr[1] == ',')
            ++Col_Ptr;
        if (*Col_Ptr == ',') {
            ++Col_Ptr;
            if (autoIndexed(op, indirect))
                return 1;
        } else {
            bool matched = false;
            // Tried before ppexpr because A, B and D are register names and not symbols.
            if (accumulatorOffset(op, indirect, &matched))
                return 1;
            if (!matched) {
                if (ppexpr(op, 1))
                    return 1;
                if (*Col_Ptr == ',') {
                    ++Col_Ptr;
                    int r = getreg();
                    if (r == R09_PCR) {
                        op->pcrel = 1;
                        // The postbyte is provisional: coderGeneral still widens 0x8C to 0x8D when
                        // the distance does not fit in a byte.
                        int size = getopsize(op);
                        op->ext = (size <= 8 ? 0x8C : 0x8D) | (indirect ? 0x10 : 0);
                    } else {
                        int rr = indexBits(r);
                        if (rr < 0)
                            return 1;
                        int size = getopsize(op);
                        // A 5-bit offset lies in the postbyte with bit 7 clear: "-2,Y" at size 5
                        // gives 0x1E | 0x20 = 0x3E. The indirect forms have no 5-bit offset, so
                        // size 5 takes the 8-bit postbyte there.
                        if (!indirect)
                            op->ext = size == 5 ? ((op->value & 31) | rr) : size == 8 ? (0x88 | rr) : (0x89 | rr);
                        else
                            op->ext = (size <= 8 ? 0x98 : 0x99) | rr;
                    }
                    op->mode = M09_IDX;
                } else if (indirect) {
                    // "[address]" without a register is extended indirect, encoded as an indexed
                    // form with a fixed postbyte and a 16-bit address.
                    op->ext = 0x9F;
                    op->mode = M09_IDX;
                } else {
                    // A bare expression is extended even when its value would fit the direct page;
                    // direct addressing needs "<". Branch targets arrive in this mode too.
                    op->mode = M09_EXT;
                }
            }
        }
        if (indirect) {
            if (*Col_Ptr != ']')
                return 1;
            ++Col_Ptr;
        }
    }
    // Catches whatever the forms above left unread, such as a second comma.
    if (!isblanc(*Col_Ptr))
        return 1;
    op->target = op->value;
    return 0;
}

// Returns the postbyte or -1; 0 cannot be the error value because "D,D" encodes to it.
int parse_regpair()
{
    int first = pairCode(getreg());
    if (first < 0) {
        Error(" Register Expected");
        return -1;
    }
    if (*Col_Ptr != ',') {
        Error(" Comma expected");
        return -1;
    }
    ++Col_Ptr;
    int second = pairCode(getreg());
    if (second < 0) {
        Error(" Register Expected");
        return -1;
    }
    // Both registers must have the same width, so "A,X" is refused.
    if ((first & 8) != (second & 8)) {
        Error(" Registers of different size");
        return -1;
    }
    if (!isblanc(*Col_Ptr)) {
        Error(" operand delimiter expected");
        return -1;
    }
    // The first register goes into the high four bits: "X,Y" gives 0x12 and "A,B" gives 0x89.
    return (first << 4) | second;
}

// Returns 0 on an error, which no valid list can produce since each accepted register sets a bit.
int parse_reglist()
{
    int mask = 0;
    for (;;) {
        int bit = setreg(getreg());
        if (!bit) {
            Error(" Invalid register list");
            return 0;
        }
        // Order and repetition do not matter: "A,B,X" and "X,D,A" both give 0x16.
        mask |= bit;
        if (isblanc(*Col_Ptr))
            return mask;
        if (*Col_Ptr != ',') {
            Error(" Comma expected");
            return 0;
        }
        ++Col_Ptr;
    }
}

} // namespace mc6809
