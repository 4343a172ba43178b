// MC6809 token reader: register names, numbers, names and the operators.
#include "mc6809.h"

namespace mc6809 {

namespace {

// Register names of this target.
const AsRegisterName registerNames[] = {{"PCR", R09_PCR}, {"PC", R09_PC}, {"CC", R09_CC}, {"DP", R09_DP}, {"A", R09_A}, {"B", R09_B},
                 {"D", R09_D},     {"X", R09_X},   {"Y", R09_Y},   {"U", R09_U},   {"S", R09_S}};

// The register token of the word at p, 0 when the word is no register name.
int registerAt(const char* p, int* length)
{
    return asRegisterAt(p, registerNames, sizeof registerNames / sizeof registerNames[0], length);
}

// Looks at the token before the current one, so it must run before ctoken is overwritten.
bool afterOperand()
{
    return ctoken == T_NUMBER || ctoken == T_SYMBOL || ctoken == T_DOT || ctoken == T_RPAREN;
}

} // namespace

int valid_sym() { return asScanName(); }

int IsCommentChar(int c) { return c == '*' || c == ';'; }

// With flag 0 operators are recognized; otherwise they come back as single characters. End of line
// and a failed number both give token 0.
int gettoken(int flag)
{
    tokenStart = Col_Ptr;
    char c = *Col_Ptr;
    if (c == 0)
        return ctoken = 0;
    if (asLetter(c) || c == '_') {
        int length = 0;
        // Register names win over symbols, so a label spelled like a register cannot be reached in
        // an expression.
        if (int r = registerAt(Col_Ptr, &length)) {
            Col_Ptr += length;
            yyval = r;
            return ctoken = r;
        }
        if (valid_sym())
            return ctoken = T_SYMBOL;
        ++Col_Ptr;
        return ctoken = static_cast<unsigned char>(c);
    }
    // Must come before lexNumber, so that the first "%" of the modulo operator is not offered to
    // it as part of a number.
    if (c == '%' && Col_Ptr[1] == '%' && flag == 0) {
        Col_Ptr += 2;
        return ctoken = T_MOD;
    }
    int n = lexNumber(flag);
    if (n == T_NUMBER)
        return ctoken = T_NUMBER;
    if (n < 0)
        return ctoken = 0;
    if (c == '.') {
        ++Col_Ptr;
        return ctoken = T_DOT;
    }
    if (c == '*') {
        ++Col_Ptr;
        // After an operand "*" multiplies, elsewhere it is the location counter: "2*3" gives
        // T_MUL, the star in "*+2" gives T_DOT.
        return ctoken = (afterOperand() ? T_MUL : T_DOT);
    }
    if (flag == 0) {
        if (int t = lexOperator())
            return ctoken = t;
    }
    ++Col_Ptr;
    return ctoken = static_cast<unsigned char>(c);
}

// Returns -1 and puts Col_Ptr back when no register follows, so the caller can read the same text
// as an expression. The range test needs the R09 tokens to stay consecutive, from R09_A to
// R09_PCR.
int getreg()
{
    char* start = Col_Ptr;
    int t = gettoken(1);
    if (t >= R09_A && t <= R09_PCR)
        return t;
    Col_Ptr = start;
    return -1;
}

// Bits of the push and pull postbyte. D is A and B together, 0x02 | 0x04. U and S share 0x40,
// since each stack instruction can name only the other stack pointer. 0 means not allowed in a
// list.
int setreg(int token)
{
    switch (token) {
    case R09_CC: return 0x01;
    case R09_A: return 0x02;
    case R09_B: return 0x04;
    case R09_D: return 0x06;
    case R09_DP: return 0x08;
    case R09_X: return 0x10;
    case R09_Y: return 0x20;
    case R09_U: return 0x40;
    case R09_S: return 0x40;
    case R09_PC: return 0x80;
    default: return 0;
    }
}

} // namespace mc6809
