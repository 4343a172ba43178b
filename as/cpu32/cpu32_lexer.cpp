// CPU32 token reader: register names, numbers, names and the operators.
#include "cpu32.h"

namespace cpu32 {

namespace {

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A dot belongs to a name, so a symbol directly followed by .W is read together with it.
bool nameChar(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '_'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters that may follow a register name.
bool registerEnd(char c)
{
    // Letters, digits, '_' and '$' do not end a register name, so SPACE stays a symbol instead of
    // SP. The cast keeps bytes from 0x80 up from passing as blanks.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20)
        return true;
    switch (c) {
    case '!': case '%': case '&': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case '/': case ':': case ';': case '<': case '=': case '>': case '[': case ']':
    case '^': case '{': case '|': case '}': case '~':
        return true;
    default:
        return false;
    }
}

// The value goes to yyval. Data registers use 8-15, address registers 16-23, PC 32 and ZPC 64; bit
// 0x1000 in control register values is dropped by parseOperand.
struct RegisterName {
    const char* name;
    int token;
    int value;
};

const RegisterName registerNames[] = {
    {"ZPC", R32_ZPC, 64},      {"PC", R32_PC, 32},       {"SP", R32_AREG, 23},     {"SR", R32_CTRL, 0x80},
    {"CCR", R32_CTRL, 0xC0},   {"SFC", R32_CTRL, 0x1000}, {"DFC", R32_CTRL, 0x1001}, {"CACR", R32_CTRL, 0x1002},
    {"USP", R32_CTRL, 0x1800}, {"VBR", R32_CTRL, 0x1801}, {"CAAR", R32_CTRL, 0x1802}, {"MSP", R32_CTRL, 0x1803},
    {"ISP", R32_CTRL, 0x1804},
};

// The register token of the word at p, 0 when it is no register name.
int registerAt(const char* p, int* length)
{
    const char c = upper(p[0]);
    // The tests run from left to right, so p[2] is not read when the line ends after the letter.
    // D3 yields 11 and A3 yields 19.
    if ((c == 'D' || c == 'A') && p[1] >= '0' && p[1] <= '7' && registerEnd(p[2])) {
        *length = 2;
        yyval = (c == 'D' ? 8 : 16) + (p[1] - '0');
        return c == 'D' ? R32_DREG : R32_AREG;
    }
    for (const RegisterName& r : registerNames) {
        int n = 0;
        while (r.name[n] && upper(p[n]) == r.name[n])
            ++n;
        if (!r.name[n] && registerEnd(p[n])) {
            *length = n;
            yyval = r.value;
            return r.token;
        }
    }
    return 0;
}

} // namespace

int valid_sym()
{
    char c = *Col_Ptr;
    if (!letter(c) && c != '_')
        return 0;
    const char* p = Col_Ptr;
    int n = 0;
    while (n < 127 && nameChar(*p))
        yytext[n++] = *p++;
    // A byte outside ASCII after the name refuses it. Col_Ptr has not moved by then, but yytext is
    // already overwritten.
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
    char c = *Col_Ptr;
    if (c == 0)
        return ctoken = 0;
    if (letter(c) || c == '_') {
        int length = 0;
        // Registers are tried before symbols, so a symbol cannot bear a register's name.
        if (int r = registerAt(Col_Ptr, &length)) {
            Col_Ptr += length;
            return ctoken = r;
        }
        if (valid_sym())
            return ctoken = T_SYMBOL;
        ++Col_Ptr;
        return ctoken = static_cast<unsigned char>(c);
    }
    // This has to come before lexNumber, so that the operator is not offered to it as the start of
    // a number.
    if (c == '%' && Col_Ptr[1] == '%' && flag == 0) {
        Col_Ptr += 2;
        return ctoken = T_MOD;
    }
    int n = lexNumber(flag);
    if (n == T_NUMBER)
        return ctoken = T_NUMBER;
    if (n < 0)
        return ctoken = 0;
    // A single '=' gives T_DOT; '==' is left for the operator test further down.
    if (c == '=' && Col_Ptr[1] != '=') {
        ++Col_Ptr;
        return ctoken = T_DOT;
    }
    if (c == '.') { // no location-counter dot in this syntax
        ++Col_Ptr;
        return ctoken = '.';
    }
    // Operators are recognised only with flag 0. With another flag '*' comes back as a plain
    // character.
    if (flag == 0) {
        if (c == '*') {
            ++Col_Ptr;
            return ctoken = T_MUL;
        }
        if (int t = lexOperator())
            return ctoken = t;
    }
    ++Col_Ptr;
    return ctoken = static_cast<unsigned char>(c);
}

int dataRegister()
{
    char* start = Col_Ptr;
    // On failure the caller gets -1 with Col_Ptr restored and can try another reading, though
    // yyval and ctoken may have changed.
    if (gettoken(1) == R32_DREG)
        return yyval - 8;
    Col_Ptr = start;
    return -1;
}

} // namespace cpu32
