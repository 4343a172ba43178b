// BraeHC11 token reader: register names, numbers, names and the operators.
#include "hc11.h"

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool nameChar(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '_'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The register token of the word at p, 0 when the word is no register name.
int registerAt(const char* p, int* length)
{
    static const struct {
        const char* name;
        int token;
    } names[] = {{"CC", R11_CC}, {"A", R11_A}, {"B", R11_B}, {"D", R11_D}, {"X", R11_X}, {"Y", R11_Y}, {"S", R11_S}};
    for (const auto& r : names) {
        int n = 0;
        while (r.name[n] && upper(p[n]) == r.name[n])
            ++n;
        if (!r.name[n] && !nameChar(p[n])) {
            *length = n;
            return r.token;
        }
    }
    return 0;
}

} // namespace

int valid_sym()
{
    const char c = *Col_Ptr;
    if (!letter(c) && c != '_')
        return 0;
    const char* p = Col_Ptr;
    int n = 0;
    while (n < 127 && nameChar(*p))
        yytext[n++] = *p++;
    if (static_cast<unsigned char>(*p) >= 0x80)
        return 0;
    yytext[n] = 0;
    Col_Ptr = const_cast<char*>(p);
    return 1;
}

int IsCommentChar(int c) { return c == '*' || c == ';'; }

int gettoken(int flag)
{
    tokenStart = Col_Ptr;
    const char c = *Col_Ptr;
    if (c == 0)
        return ctoken = 0;
    if (letter(c) || c == '_') {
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
