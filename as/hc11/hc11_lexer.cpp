// BraeHC11 token reader: register names, numbers, names and the operators.
#include "hc11.h"

namespace hc11 {

namespace {

// Register names of this target.
const AsRegisterName registerNames[] = {{"CC", R11_CC}, {"A", R11_A}, {"B", R11_B}, {"D", R11_D},
                                         {"X", R11_X},   {"Y", R11_Y}, {"S", R11_S}};

// The register token of the word at p, 0 when the word is no register name.
int registerAt(const char* p, int* length)
{
    return asRegisterAt(p, registerNames, sizeof registerNames / sizeof registerNames[0], length);
}

} // namespace

int valid_sym() { return asScanName(); }

int IsCommentChar(int c) { return c == '*' || c == ';'; }

int gettoken(int flag)
{
    tokenStart = Col_Ptr;
    const char c = *Col_Ptr;
    if (c == 0)
        return ctoken = 0;
    if (asLetter(c) || c == '_') {
        int length = 0;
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
    if (c == '%' && Col_Ptr[1] == '%' && flag == 0) {
        Col_Ptr += 2;
        return ctoken = T_MOD;
    }
    const int n = lexNumber(flag);
    if (n == T_NUMBER)
        return ctoken = T_NUMBER;
    if (n < 0)
        return ctoken = 0;
    if (c == '.') {
        ++Col_Ptr;
        return ctoken = T_DOT;
    }
    if (c == '*') { // always multiplication: the location counter is "."
        ++Col_Ptr;
        return ctoken = T_MUL;
    }
    if (flag == 0) {
        if (int t = lexOperator())
            return ctoken = t;
    }
    ++Col_Ptr;
    return ctoken = static_cast<unsigned char>(c);
}

} // namespace hc11
