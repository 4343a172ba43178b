// brasm12 token reader: the register names of the assembly mode; every
// other token comes from the core's generic reader.
#include "hcs12.h"

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool nameChar(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '_'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct RegisterName {
    const char* name;
    int token;
};

const RegisterName hcs12Names[] = {
    {"PCR", R12_PCR}, {"PC", R12_PC}, {"CCR", R12_CCR}, {"SP", R12_SP}, {"A", R12_A},
    {"B", R12_B},     {"D", R12_D},   {"X", R12_X},     {"Y", R12_Y},
};

const RegisterName hcs12xNames[] = {
    {"XH", R12_XH},     {"XL", R12_XL},     {"YH", R12_YH},     {"YL", R12_YL},    {"SPH", R12_SPH},
    {"SPL", R12_SPL},   {"CCRW", R12_CCRW}, {"CCRL", R12_CCRL}, {"CCRH", R12_CCRH},
};

const RegisterName xgateNames[] = {{"PC", R12_PC}, {"CCR", R12_CCR}};

// The whole word at p must be the name.
bool wordIs(const char* p, const char* name, int* length)
{
    int n = 0;
    while (name[n] && upper(p[n]) == name[n])
        ++n;
    if (name[n] || nameChar(p[n]))
        return false;
    *length = n;
    return true;
}

} // namespace

int peekRegister(int* length)
{
    const char* p = Col_Ptr;
    if (!letter(*p))
        return 0;
    if (assmode == MODE_XGATE) {
        if (upper(p[0]) == 'R' && p[1] >= '0' && p[1] <= '7' && !nameChar(p[2])) {
            *length = 2;
            yyval = p[1] - '0';
            return R12_R;
        }
        for (const RegisterName& r : xgateNames)
            if (wordIs(p, r.name, length))
                return r.token;
        return 0;
    }
    for (const RegisterName& r : hcs12Names)
        if (wordIs(p, r.name, length))
            return r.token;
    if (assmode == MODE_HCS12X)
        for (const RegisterName& r : hcs12xNames)
            if (wordIs(p, r.name, length))
                return r.token;
    return 0;
}

int getreg()
{
    int length = 0;
    const int token = peekRegister(&length);
    if (!token)
        return -1;
    tokenStart = Col_Ptr;
    Col_Ptr += length;
    if (token != R12_R)
        yyval = token;
    return ctoken = token;
}

int valid_sym()
{
    char c = *Col_Ptr;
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

int gettoken(int)
{
    const int r = getreg();
    if (r > 0)
        return r;
    return lex();
}
