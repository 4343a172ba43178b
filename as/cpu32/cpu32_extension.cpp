// CPU32 coders of the instructions beyond the MC68000: TRAPcc, the 32-bit
// multiply and divide, CHK2/CMP2, TBL, LPSTOP, and the MC68020-only rows
// (assembled and then refused, or refused outright).
#include "cpu32.h"

namespace cpu32 {

namespace {

// Turns the sense round: Skip_Delimiter is nonzero on failure, while this returns true once the
// delimiter has been passed.
bool delimiter()
{
    if (Skip_Delimiter()) {
        Error("Bad delimiter");
        return false;
    }
    return true;
}

// A data register, else the given message.
int requireDataRegister(const char* message)
{
    // The result is 0-7, or -1 with the error already reported, so callers only have to return.
    const int r = dataRegister();
    if (r < 0)
        Error(message);
    return r;
}

// An error passes through; any other result is replaced by the instruction's own class, even when
// the operand had a class of its own.
int combineExtension(int ext, int cls) { return ext < 0 ? ext : cls; }

} // namespace

int coderTrapcc()
{
    const uint16_t word = mp->opcode;
    // The low three bits of the opcode tell what follows: 2 a word, 3 a long word, 4 nothing.
    switch (word & 7) {
    case 4:
        ecode(word);
        return 4;
    case 2:
    case 3: {
        const bool isLong = (word & 7) == 3;
        // make_immed takes the operand's length from opsize, so it must be set before that call.
        mp->opsize = isLong ? SIZE_L : SIZE_W;
        if (!Parse1()) {
            LC += isLong ? 6 : 4;
            return -1;
        }
        ecode(word);
        return combineExtension(make_immed(&opnd1), 4);
    }
    default:
        Error("(F1035)");
        return -1;
    }
}

int coderMulLong()
{
    // Bit 1 of the table opcode only tells unsigned from signed. The emitted word is built from
    // 0x4C00 instead, so the marker does not reach the output.
    const uint16_t sign = (mp->opcode & 0x0002) ? 0 : 0x0800;
    mp->opsize = SIZE_L;
    if (!Parse2())
        return -1;
    if (opnd2.mode != M32_DN) {
        Error("Data register expected");
        return -1;
    }
    uint16_t ext;
    // Parse2 stops at the colon, having read the register for the high half. In D2:D3 the second
    // register takes the low half, so the unsigned form gives 0x3000 | 0x0400 | 2 = 0x3402. Bit
    // 0x0400 asks for the 64-bit product.
    if (*Col_Ptr == ':') {
        ++Col_Ptr;
        char* start = Col_Ptr;
        const int t = gettoken(1);
        if (t != R32_DREG) {
            Col_Ptr = start;
            Error(t == R32_AREG ? "Data register expected" : "Bad operand syntax");
            return -1;
        }
        // Data register tokens carry 8-15 in yyval.
        const int dm = yyval - 8;
        ext = static_cast<uint16_t>(dm << 12 | 0x0400 | sign | (opnd2.reg & 7));
    } else {
        ext = static_cast<uint16_t>((opnd2.reg & 7) << 12 | sign);
    }
    ecode(0x4C00 | opnd1.ea);
    ecode(ext);
    return combineExtension(try_extension(&opnd1), 4);
}

int coderCallm()
{
    if (!Parse2())
        return -1;
    ecode(mp->opcode | opnd2.ea);
    // The argument count has its own word, ahead of the extension words of the operand.
    ecode(opnd1.value & 0xFF);
    const int ext = try_extension(&opnd2);
    // Class 8 makes checkProcessor refuse the instruction although its words were assembled.
    return ext < 0 ? -1 : 8;
}

int coderCas()
{
    // Three operands are more than Parse2 handles, so the two registers are read one by one and
    // the mode mask is tested here.
    const int dc = dataRegister();
    if (dc < 0) {
        Error("Illegal Register");
        return -1;
    }
    if (!delimiter())
        return -1;
    const int du = dataRegister();
    if (du < 0) {
        Error("Illegal Register");
        return -1;
    }
    if (!delimiter())
        return -1;
    if (Parse_Operand(&opnd1)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (!(opnd1.mode & 0x182BC)) {
        Error("Illegal operand");
        return -1;
    }
    ecode(mp->opcode | opnd1.ea);
    // The compare register is in bits 0-2 and the update register in bits 6-8: D1,D2 gives 1 |
    // 2<<6 = 0x0081.
    ecode(dc | du << 6);
    const int ext = try_extension(&opnd1);
    return ext < 0 ? -1 : 8;
}

int coderCas2()
{
    // Index 0 holds the registers of the first comparison and index 1 those of the second. The
    // source text lists them by role instead, as Dc1:Dc2,Du1:Du2,(Rn1):(Rn2).
    int dc[2], du[2], rn[2];
    bool address[2];
    auto pair = [](int* out) -> bool {
        if ((out[0] = requireDataRegister("Data register expected")) < 0)
            return false;
        if (*Col_Ptr != ':') {
            Error("Delimiter ':' expected");
            return false;
        }
        ++Col_Ptr;
        return (out[1] = requireDataRegister("Data register expected")) >= 0;
    };
    auto comma = []() -> bool {
        if (*Col_Ptr != ',') {
            Error("Delimiter ',' expected");
            return false;
        }
        ++Col_Ptr;
        return true;
    };
    // The calls read the line from left to right, and the first failure, already reported, stops
    // the chain.
    if (!pair(dc) || !comma() || !pair(du) || !comma())
        return -1;
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (*Col_Ptr != ':') {
                Error("Delimiter ':' expected");
                return -1;
            }
            ++Col_Ptr;
        }
        if (*Col_Ptr != '(') {
            Error("'(' expected");
            return -1;
        }
        ++Col_Ptr;
        const int t = gettoken(1);
        if (t != R32_DREG && t != R32_AREG) {
            Error("Data or Adress register expected");
            return -1;
        }
        address[i] = t == R32_AREG;
        // The low three bits are the number for both kinds, since data registers are 8-15 and
        // address registers 16-23.
        rn[i] = yyval & 7;
        if (*Col_Ptr != ')') {
            Error("')' expected");
            return -1;
        }
        ++Col_Ptr;
    }
    const unsigned char after = static_cast<unsigned char>(*Col_Ptr);
    if (after > 0x20 && !IsCommentChar(after)) {
        Error("Bad operand syntax");
        return -1;
    }
    ecode(mp->opcode);
    // One word is written for each comparison. With A1, update D2 and compare D3 it is 0x8000 |
    // 0x1000 | 0x0080 | 3 = 0x9083.
    for (int i = 0; i < 2; ++i)
        ecode((address[i] ? 0x8000 : 0) | rn[i] << 12 | du[i] << 6 | dc[i]);
    return 8;
}

// The bit-field instructions need an {offset:width} operand, which this
// assembler does not accept: every form ends in an error.
int coderBitField()
{
    // The operands are parsed only to choose the message; no word is emitted.
    for (int i = 0; i < 2; ++i) {
        if (*Col_Ptr == '{') {
            Error("Bad operand syntax");
            return -1;
        }
        if (Parse_Operand(i ? &opnd2 : &opnd1)) {
            Error("Bad operand syntax");
            return -1;
        }
        if (*Col_Ptr == '{') {
            Error("Bad operand syntax");
            return -1;
        }
        if (*Col_Ptr != ',')
            break;
        ++Col_Ptr;
    }
    Error("Bitfield expected");
    return -1;
}

int coderChk2Cmp2()
{
    // Bit 15 of the table opcode tells CHK2 from CMP2. It has to be read before the next line
    // clears it, and it returns as bit 0x0800 of the second word.
    const bool chk2 = (mp->opcode & 0x8000) != 0;
    mp->opcode = static_cast<uint16_t>(mp->opcode & 0x7FFF);
    if (!Parse2())
        return -1;
    ecode(mp->opcode | opnd1.ea);
    ecode((opnd2.reg & 7) << 12 | (opnd2.mode == M32_AN ? 0x8000 : 0) | (chk2 ? 0x0800 : 0));
    return combineExtension(try_extension(&opnd1), 4);
}

int coderDivLong()
{
    // The two low bits of the table opcode are markers: bit 1 for unsigned and bit 0 for the forms
    // that name a separate remainder without a 64-bit dividend. The emitted word starts from
    // 0x4C40 and leaves them out.
    const int variant = mp->opcode & 3;
    const bool signedDivide = !(variant & 2);
    const bool remainderForm = variant & 1; // DIVSL.L, DIVUL.L
    mp->opsize = SIZE_L;
    if (!Parse1())
        return -1;
    if (!delimiter())
        return -1;
    const int dr = requireDataRegister("Data register expected");
    if (dr < 0)
        return -1;
    const char c = *Col_Ptr;
    if (c)
        ++Col_Ptr;
    // With one register, quotient and remainder share a number, which tells the processor to keep
    // just the quotient. That is also why an equal pair draws a warning.
    int dq = dr;
    bool pair = false;
    if (c == ':') {
        dq = requireDataRegister("Data register expected");
        if (dq < 0)
            return -1;
        pair = true;
        if (dq == dr)
            Warning("Register for quotient and remainder are the same");
    } else if (remainderForm) {
        Error("DIVxL.L requires two data registers");
        return -1;
    }
    uint16_t ext = static_cast<uint16_t>(dq << 12 | dr);
    if (signedDivide)
        ext |= 0x0800;
    // Bit 0x0400 selects a 64-bit dividend held in the pair. For D2:D3, signed DIVS.L gives 0x3000
    // | 2 | 0x0800 | 0x0400 = 0x3C02 and DIVSL.L gives 0x3802.
    if (pair && !remainderForm)
        ext |= 0x0400;
    ecode(0x4C40 | opnd1.ea);
    ecode(ext);
    return combineExtension(try_extension(&opnd1), 4);
}

int coderTbl()
{
    static const uint16_t variantBits[12] = {0x000, 0x040, 0x080, 0x400, 0x440, 0x480,
                                             0x800, 0x840, 0x880, 0xC00, 0xC40, 0xC80};
    const int v = mp->opcode & 0xF;
    const uint32_t sources = v < 6 ? 0x187F4 : 0x187F0;
    // Within a group of three entries the size bits 6-7 change; between groups bits 10 and 11 do.
    // A variant above 11 falls back to entry 0, so the index stays inside the table.
    const uint16_t bits = variantBits[v < 12 ? v : 0];
    mp->opsize = bits & 0xC0;
    char* start = Col_Ptr;
    // The register pair Dym:Dyn is tried first. A data register without a colon after it is no
    // pair, so the line is rewound below and read as a general operand.
    const int dym = dataRegister();
    if (dym >= 0 && *Col_Ptr == ':') {
        ++Col_Ptr;
        const int dyn = dataRegister();
        if (dyn < 0) {
            Error("Illegal destination operand");
            return -1;
        }
        if (!delimiter())
            return -1;
        const int dx = dataRegister();
        if (dx < 0) {
            Error("Illegal destination operand");
            return -1;
        }
        ecode(0xF800 | dym);
        // D1:D2,D3 with bits 0x840 gives 0xF801 and then 3<<12 | 2 | 0x840 = 0x3842.
        ecode(dx << 12 | dyn | bits);
        return 4;
    }
    Col_Ptr = start;
    if (Parse_Operand(&opnd1)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (!(opnd1.mode & sources)) {
        Error("Illegal source operand");
        return -1;
    }
    if (!delimiter())
        return -1;
    const int dx = dataRegister();
    if (dx < 0) {
        Error("Illegal destination operand");
        return -1;
    }
    ecode(0xF800 | opnd1.ea);
    // Bit 0x0100 marks a table in memory, as opposed to the register pair above.
    ecode(dx << 12 | 0x0100 | bits);
    return combineExtension(try_extension(&opnd1), 4);
}

int coderLpstop()
{
    char* operand = Col_Ptr;
    mp->opsize = SIZE_W;
    if (!Parse1()) {
        // The length is two fixed words and the status word.
        LC += 6;
        return -1;
    }
    ecode(0xF800);
    ecode(0x01C0);
    const int result = make_abs(&opnd1, 2) < 0 ? -1 : 4;
    // The status word is data: a label there is most likely a mistake.
    if (Pass2) {
        // The scan runs over the operand text up to where parsing stopped and looks up just the
        // first name in it.
        for (char* p = operand; p < Col_Ptr; ++p) {
            if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_') {
                char* keep = Col_Ptr;
                // valid_sym reads at Col_Ptr, so the pointer is moved to the name for the call and
                // put back afterwards.
                Col_Ptr = p;
                if (valid_sym()) {
                    const Symbol* s = getsym(yytext);
                    if (s && !(s->flags & SYM_EQU))
                        Warning("Address referenced as immediate value");
                }
                Col_Ptr = keep;
                break;
            }
            // Stopping here keeps the letters of a hexadecimal number such as $A0 from being
            // looked up as a name.
            if (*p == '$' || *p == '%' || *p == '@' || (*p >= '0' && *p <= '9'))
                break; // a number comes first
        }
    }
    return result;
}

} // namespace cpu32
