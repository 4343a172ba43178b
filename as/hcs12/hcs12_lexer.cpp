// brasm12 token reader: the register names of the assembly mode; every
// other token comes from the core's generic reader.
#include "hcs12.h"

namespace hcs12 {

namespace {

// Recognises the register names of the current assembly mode at Col_Ptr and leaves all other text
// to lex(). peekRegister looks without moving Col_Ptr, getreg consumes what it found, and gettoken
// tries getreg first, so a register name wins over a symbol of the same spelling.
struct RegisterName {
    const char* name;
    int token;
};

// Names must be in capitals, since wordIs raises only the source text. Their order is free because
// whole words are compared.
const RegisterName hcs12Names[] = {
    {"PCR", R12_PCR}, {"PC", R12_PC}, {"CCR", R12_CCR}, {"SP", R12_SP}, {"A", R12_A},
    {"B", R12_B},     {"D", R12_D},   {"X", R12_X},     {"Y", R12_Y},
};

// Tried in HCS12X mode only; elsewhere XL or SPH can be ordinary symbols.
const RegisterName hcs12xNames[] = {
    {"XH", R12_XH},     {"XL", R12_XL},     {"YH", R12_YH},     {"YL", R12_YL},    {"SPH", R12_SPH},
    {"SPL", R12_SPL},   {"CCRW", R12_CCRW}, {"CCRL", R12_CCRL}, {"CCRH", R12_CCRH},
};

const RegisterName xgateNames[] = {{"PC", R12_PC}, {"CCR", R12_CCR}};

// The whole word at p must be the name.
bool wordIs(const char* p, const char* name, int* length)
{
    // PC does not match the text PCR: the name ends after two characters, but another name
    // character follows.
    int n = 0;
    while (name[n] && asUpper(p[n]) == name[n])
        ++n;
    if (name[n] || asNameChar(p[n]))
        return false;
    *length = n;
    return true;
}

} // namespace

int peekRegister(int* length)
{
    const char* p = Col_Ptr;
    if (!asLetter(*p))
        return 0;
    if (assmode == MODE_XGATE) {
        if (asUpper(p[0]) == 'R' && p[1] >= '0' && p[1] <= '7' && !asNameChar(p[2])) {
            *length = 2;
            // Set even on a mere peek; getreg relies on it and leaves yyval alone for R12_R.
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

int valid_sym() { return asScanName(); }

int IsCommentChar(int c) { return c == '*' || c == ';'; }

int gettoken(int)
{
    const int r = getreg();
    // Register tokens are positive, and on -1 nothing was consumed, so lex() starts at the same
    // place.
    if (r > 0)
        return r;
    return lex();
}

} // namespace hcs12
