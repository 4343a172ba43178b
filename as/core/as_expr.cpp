// Expressions: the generic token reader, the syntax check and the evaluator.
//
// Every operand value is a 32-bit integer expression. p00 checks the syntax
// and finds the end of the expression before anything is evaluated, so a
// faulty expression changes no symbol; p0 then evaluates it.
#include "as_core.h"

#include "vedavov.h"

#include <cstring>

namespace {

int32_t state = 2001;        // 2001 start, 2004 operand expected, 2005 after an operand
int32_t offset = 0;          // column of the offending token
// Becomes -1 on a division by zero or when scaled overflows. p0 then folds in what it already
// holds and raises end_of_input instead of reading another token.
int32_t status = 0;          // <0 stops the evaluation (division by zero)
// Parentheses p0 has entered and not yet left. It drops below zero when p0 reads a ')' whose '('
// lies outside the expression, which ppexpr and evalexp test for.
int32_t in_paren = 0;
// Raised by p0 at a character that ends the expression, or once status is negative, so that its
// parenthesis loop and the loops of the callers stop.
int32_t end_of_input = 0;
// Set by p00 on each exit: the token that ended the expression or, with a fault, the offending
// one. ppexpr evaluates up to here.
char* eotext = nullptr;
// The symbol last counted in forwardref. Its flags are looked at again after the evaluation to
// decide whether it is reported as undefined.
Symbol* errorsp = nullptr;
int32_t esymsindex = 0;
const char* exprBase = nullptr; // where columns are counted from
int32_t exprColumn = 0;         // column of the line at exprBase

const char* const syntaxText[] = {
    "Missing Parenthesis",         // 3000
    "Unexpected Parenthesis",      // 3001
    "Operand expected",            // 3002
    "Missing operator",            // 3003
    "Unterminated expression",     // 3004
    "Illegal character",           // 3005
    "Illegal use of reserved word" // 3006
};

// Tests a range of token values, so the tokens from T_NUMBER to T_SYMBOL_L must stay adjacent in
// their declaration, with only operands between them.
bool isOperandToken(int t) { return t == T_DOT || (t >= T_NUMBER && t <= T_SYMBOL_L); }

// Judges by the previous token in ctoken, which tells '*' as multiplication from '*' as location
// counter, and '%' as modulo from '%' as binary prefix. ctoken must therefore be 0 before the
// first token of an expression is read.
bool afterOperand() { return isOperandToken(ctoken) || ctoken == T_RPAREN; }

bool nameChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_';
}

// A character that is no hex digit becomes 99, which is above every base used here, so readDigits
// needs only the one test against the base.
int digitValue(char c)
{
    const int value = hexdigitvalue(static_cast<unsigned char>(c));
    return value < 0 ? 99 : value;
}

// Reads digits of the base up to a delimiter into yyval. Returns the number
// token, or 0 after reporting a digit that does not belong to the base.
int readDigits(int base)
{
    static const char* const badDigit[] = {"Illegal binary digit", "Illegal octal digit",
                                           "Illegal decimal digit", "Illegal hexadecimal digit"};
    const char* text = base == 2 ? badDigit[0] : base == 8 ? badDigit[1] : base == 10 ? badDigit[2] : badDigit[3];
    uint64_t v = 0;
    bool any = false;
    while (!edelim(static_cast<unsigned char>(*Col_Ptr))) {
        int d = digitValue(*Col_Ptr);
        if (d >= base) {
            // Skips the rest of the faulty number, so that reading resumes behind it and not in
            // its middle.
            while (!edelim(static_cast<unsigned char>(*Col_Ptr)))
                ++Col_Ptr;
            Error(text);
            return 0;
        }
        // Accumulation stops once v exceeds 32 bits. The value stays too large for the check after
        // the loop, and the 64 bits cannot overflow however many digits follow.
        if (v <= 0xFFFFFFFFu)
            v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
        any = true;
        ++Col_Ptr;
    }
    // A prefix with no digits behind it, such as '$' directly before a comma, ends up here.
    if (!any) {
        Error(text);
        return 0;
    }
    if (v > 0xFFFFFFFFu) {
        Error("Number too large");
        return 0;
    }
    // The upper half of the unsigned range is accepted and turns negative: 4294967295 is stored as
    // -1.
    yyval = static_cast<int32_t>(v);
    return T_NUMBER;
}

// The factor times the value, as the evaluator's 32 bits hold it. A result
// that fits neither signed nor unsigned 32 bits is an error, not a wrapped
// value, and stops the evaluation.
int32_t scaled(int32_t factor, int32_t value)
{
    // Two 32-bit factors cannot overflow in 64 bits. For -1 and INT32_MIN the product is
    // 2147483648, which still fits unsigned 32 bits, so it passes and comes back as INT32_MIN.
    const int64_t p = static_cast<int64_t>(factor) * value;
    if ((p < INT32_MIN || p > static_cast<int64_t>(UINT32_MAX)) && status >= 0) {
        Error("Integer overflow");
        status = -1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(p));
}

void skipPrefixBlanks()
{
    while (*Col_Ptr == ' ' || *Col_Ptr == '\t')
        ++Col_Ptr;
}

// The character after a backslash in a character constant; -1 when unknown.
int escapeValue(char c)
{
    switch (c) {
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    case 'b': return 8;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: break;
    }
    // Only one digit is taken, and it stands for its own value, not for its character code: \0
    // gives 0 and \7 gives 7.
    if (c >= '0' && c <= '9')
        return c - '0';
    return -1;
}

// The code is an index into syntaxText counted from 3000, so it must lie between 3000 and 3006.
// offset is the one left by the last p00 call.
void reportSyntax(int code)
{
    vpError("%s, Position[%d]", syntaxText[code - 3000], offset);
}

} // namespace

int edelim(int c)
{
    if (isblanc(c))
        return 1;
    switch (c) {
    case '!': case '%': case '&': case '(': case ')': case '*': case '+': case ',':
    case '-': case '.': case '/': case ':': case ';': case '<': case '=': case '>':
    case '[': case ']': case '^': case '{': case '|': case '}': case '~':
        return 1;
    default:
        return 0;
    }
}

// Not the exact opposite of edelim: characters such as '$' and '@' are in neither list.
int odelim(int c) { return nameChar(static_cast<char>(c)); }

// Takes the character only if it stands exactly at Col_Ptr; blanks are not skipped. A c of 0 never
// matches, so the end of the text cannot be stepped over.
int lookahead(int c)
{
    if (*Col_Ptr == c && c) {
        ++Col_Ptr;
        ctoken = c;
        return 1;
    }
    return 0;
}

// Returns 0 and leaves Col_Ptr alone when no operator stands here. ctoken is only read, so the
// caller has to store the result there for the next '*' to be judged correctly. '%' is left to
// lex.
int lexOperator()
{
    char c = *Col_Ptr;
    // The second character is read only if the first is not the terminator, which keeps the access
    // inside the text.
    char d = c ? Col_Ptr[1] : 0;
    int t = 0;
    int n = 1;
    switch (c) {
    case '!': t = d == '=' ? (n = 2, T_NE) : T_NOT; break;
    case '&': t = d == '&' ? (n = 2, T_LAND) : T_AND; break;
    case '|': t = d == '|' ? (n = 2, T_LOR) : T_OR; break;
    // A single '=' is returned as a plain character, not as an operator token, so p00 lets it end
    // an expression.
    case '=': t = d == '=' ? (n = 2, static_cast<int>(T_EQ)) : '='; break;
    case '<': t = d == '=' ? (n = 2, T_LE) : d == '<' ? (n = 2, T_SHL) : T_LT; break;
    case '>': t = d == '=' ? (n = 2, T_GE) : d == '>' ? (n = 2, T_SHR) : T_GT; break;
    case '^': t = T_XOR; break;
    case '~': t = T_COMPL; break;
    case '+': t = T_PLUS; break;
    case '-': t = T_MINUS; break;
    case '/': t = T_DIV; break;
    case '(': t = T_LPAREN; break;
    case ')': t = T_RPAREN; break;
    case '.': t = T_DOT; break;
    // In "* * 2" the first '*' has no operand before it and becomes T_DOT; that makes the second
    // one T_MUL.
    case '*': t = afterOperand() ? T_MUL : T_DOT; break;
    default: return 0;
    }
    Col_Ptr += n;
    return t;
}

// Returns T_NUMBER with the value in yyval, -1 after a reported error, and 0 with Col_Ptr unmoved
// when no number starts here. Unlike lex it takes '%' as the binary prefix whatever came before,
// and allows blanks between prefix and digits.
int lexNumber(int flag)
{
    char c = *Col_Ptr;
    if (c == '$') {
        ++Col_Ptr;
        skipPrefixBlanks();
        return readDigits(16) ? T_NUMBER : -1;
    }
    if (c == '0' && (Col_Ptr[1] == 'x' || Col_Ptr[1] == 'X')) {
        Col_Ptr += 2;
        skipPrefixBlanks();
        return readDigits(16) ? T_NUMBER : -1;
    }
    if (c == '%') {
        ++Col_Ptr;
        skipPrefixBlanks();
        return readDigits(2) ? T_NUMBER : -1;
    }
    if (c == '@') {
        ++Col_Ptr;
        skipPrefixBlanks();
        return readDigits(8) ? T_NUMBER : -1;
    }
    if (c >= '0' && c <= '9')
        return readDigits(10) ? T_NUMBER : -1;
    // The tests run from left to right and stop at the terminator, so Col_Ptr[2] is read only when
    // Col_Ptr[1] exists.
    if (c == '\'' && Col_Ptr[1] && Col_Ptr[1] != '\n' && Col_Ptr[2] == '\'') {
        yyval = static_cast<unsigned char>(Col_Ptr[1]);
        Col_Ptr += 3;
        return T_NUMBER;
    }
    return 0;
}

// The generic token reader of the core; a target whose own reader knows
// only its register names hands everything else to it.
int lex()
{
    // p00, p0 and their callers return to this position when a token turns out to lie behind the
    // expression.
    tokenStart = Col_Ptr;
    char c = *Col_Ptr;
    if (c == 0)
        return ctoken = 0;
    if (c == '%') {
        // "%%" is modulo everywhere, a single '%' only after an operand: in "7%3" it is modulo,
        // while "%101" at the start of an expression is the binary number 5.
        if (Col_Ptr[1] == '%' || afterOperand()) {
            Col_Ptr += Col_Ptr[1] == '%' ? 2 : 1;
            return ctoken = T_MOD;
        }
        ++Col_Ptr;
        return ctoken = readDigits(2);
    }
    if (c == '@') {
        ++Col_Ptr;
        return ctoken = readDigits(8);
    }
    if (c == '$') {
        ++Col_Ptr;
        return ctoken = readDigits(16);
    }
    if (c == '0' && (Col_Ptr[1] == 'x' || Col_Ptr[1] == 'X')) {
        Col_Ptr += 2;
        return ctoken = readDigits(16);
    }
    if (c == '0' && (Col_Ptr[1] == 'o' || Col_Ptr[1] == 'O')) {
        Col_Ptr += 2;
        return ctoken = readDigits(8);
    }
    // Requires a binary digit behind the prefix; otherwise the text falls through to the suffix
    // and decimal cases below.
    if (c == '0' && (Col_Ptr[1] == 'b' || Col_Ptr[1] == 'B') && (Col_Ptr[2] == '0' || Col_Ptr[2] == '1')) {
        Col_Ptr += 2;
        return ctoken = readDigits(2);
    }
    if (c >= '0' && c <= '9') {
        // Two or more binary digits with a "B" suffix are a binary number.
        char* p = Col_Ptr;
        while (*p == '0' || *p == '1')
            ++p;
        if (p - Col_Ptr >= 2 && (*p == 'b' || *p == 'B') && edelim(static_cast<unsigned char>(p[1]))) {
            char* q = Col_Ptr;
            // Leading zeros do not count towards the 32 digits. q stops at the last digit at the
            // latest, so "000b" still leaves one digit and gives 0.
            while (q < p - 1 && *q == '0')
                ++q;
            Col_Ptr = p + 1;
            if (p - q > 32) {
                Error("Number too large");
                return ctoken = 0;
            }
            uint32_t v = 0;
            for (; q < p; ++q)
                v = v * 2 + static_cast<uint32_t>(*q - '0');
            yyval = static_cast<int32_t>(v);
            return ctoken = T_NUMBER;
        }
        return ctoken = readDigits(10);
    }
    if (c == '\'') {
        char* p = Col_Ptr + 1;
        int v;
        if (*p == '\\') {
            v = escapeValue(p[1]);
            if (v < 0) {
                Col_Ptr = p + 2;
                Error("Illegal escape character");
                return ctoken = 0;
            }
            p += 2;
        } else {
            v = static_cast<unsigned char>(*p);
            if (*p)
                ++p;
        }
        if (*p != '\'') {
            Col_Ptr = p;
            if (*p)
                ++Col_Ptr;
            return ctoken = static_cast<unsigned char>(*p);
        }
        Col_Ptr = p + 1;
        if (v >= 128) {
            Error("Illegal ASCII character");
        }
        yyval = v;
        return ctoken = T_NUMBER;
    }
    // Comes before the name check, so a leading '.' or '*' is settled as an operator or location
    // counter and valid_sym is not asked about it.
    if (int t = lexOperator())
        return ctoken = t;
    if (backend->valid_sym()) {
        // A suffix counts only if a delimiter follows it. Otherwise the symbol is returned as a
        // plain T_SYMBOL with Col_Ptr still on the '@'.
        if (Col_Ptr[0] == '@' && (Col_Ptr[1] == 'H' || Col_Ptr[1] == 'h')) {
            if ((Col_Ptr[2] == 'A' || Col_Ptr[2] == 'a') && edelim(static_cast<unsigned char>(Col_Ptr[3]))) {
                Col_Ptr += 3;
                return ctoken = T_SYMBOL_HA;
            }
            if (edelim(static_cast<unsigned char>(Col_Ptr[2]))) {
                Col_Ptr += 2;
                return ctoken = T_SYMBOL_H;
            }
        }
        if (Col_Ptr[0] == '@' && (Col_Ptr[1] == 'L' || Col_Ptr[1] == 'l') && edelim(static_cast<unsigned char>(Col_Ptr[2]))) {
            Col_Ptr += 2;
            return ctoken = T_SYMBOL_L;
        }
        return ctoken = T_SYMBOL;
    }
    ++Col_Ptr;
    return ctoken = static_cast<unsigned char>(c);
}

// Walks the tokens as a small state machine and returns 0 or a fault code from 3000 to 3006. Every
// exit puts Col_Ptr back to the start, because the evaluator reads the same text a second time;
// the end is handed over in eotext.
int p00()
{
    char* start = Col_Ptr;
    state = 2001;
    ctoken = 0;
    int parens = 0;
    int fault = 0;
    for (;;) {
        int t = backend->gettoken(0);
        char* at = tokenStart ? tokenStart : Col_Ptr;
        if (t >= T_RESERVED) {
            fault = 3006;
        } else if (isOperandToken(t)) {
            if (state == 2005)
                fault = 3003;
            else {
                state = 2005;
                continue;
            }
        } else if (t == T_LPAREN) {
            if (state == 2005)
                fault = 3000;
            else {
                ++parens;
                state = 2004;
                continue;
            }
        } else if (t == T_RPAREN) {
            if (parens > 0) {
                --parens;
                // After "(5)" the state is already 2005 from the 5. The assignment matters only
                // when no operand stands directly before the ')', as in "()".
                if (backend->rparenIsOperand)
                    state = 2005;
                continue;
            }
            // An unmatched ')' may belong to the operand syntax around the expression. If the
            // target says so, the expression ends in front of it instead of being faulty.
            if (backend->rparenEndsExpression && backend->rparenEndsExpression()) {
                Col_Ptr = at;
                eotext = at;
                Col_Ptr = start;
                ctoken = 0;
                return 0;
            }
            fault = 3001;
        } else if (t == T_NOT || t == T_COMPL) {
            if (state == 2005)
                fault = 3003;
            else {
                state = 2004;
                // '!' and '~' are prefixes and need an operand after them, but none before.
                continue;
            }
        } else if (t == T_MINUS) {
            // Accepted in every state, since '-' serves both as subtraction and as sign; "5--3"
            // passes.
            state = 2004;
            continue;
        } else if (t > 256 && t != T_LT && t != T_GT && t < T_RESERVED && !(t >= 281 && t <= 283) && t != 263) {
            if (state == 2005) {
                state = 2004;
                continue;
            }
            fault = 3002;
        } else {
            // A plain character ends the expression after an operand.
            unsigned char c = t < 256 ? static_cast<unsigned char>(t) : 0;
            if (t < 256 && c > 0x20 && c < 0x7F && !edelim(c))
                fault = 3005;
            else if (state == 2005 && parens == 0) {
                eotext = at;
                Col_Ptr = start;
                ctoken = 0;
                return 0;
            } else
                fault = 3004;
        }
        // An open parenthesis overrides whatever fault was found: "(5," is reported as a missing
        // parenthesis, not as an unterminated expression.
        if (parens > 0)
            fault = 3000;
        offset = static_cast<int32_t>(at - (exprBase ? exprBase : Line_Ptr)) + exprColumn;
        eotext = at;
        Col_Ptr = start;
        return fault;
    }
}

// Performs one step and returns the new running value; callers repeat it with that value as A. R
// holds the finished sum and M the factor for the next operand, so each return is R + M * value.
// For "2+3*4" the first call returns 2. The second gets A = 2, moves it to R at '+', sets M = 3 at
// '*' and returns 2 + 3 * 4 = 14. L is the parenthesis depth the call belongs to.
int32_t p0(int32_t A, int L)
{
    int32_t R = 0, M = 1;
    for (;;) {
        if (status < 0) {
            end_of_input = 1;
            return wrapAdd(R, scaled(M, A));
        }
        int t = backend->gettoken(0);
        int32_t v = 0;
        bool operand = false;
        switch (t) {
        case T_DOT:
            v = dotLC;
            operand = true;
            break;
        case T_NUMBER:
            v = yyval;
            operand = true;
            break;
        case T_SYMBOL:
        case T_SYMBOL_H:
        case T_SYMBOL_HA:
        case T_SYMBOL_L: {
            Symbol* s = refsym(yytext);
            if (s) {
                bool undefined = (s->flags & SYM_UNDEFINED) != 0;
                // In pass 1 only an undefined symbol is a forward reference. In pass 2 it has its
                // value by then, so one whose order lies behind the current line is counted as
                // well.
                if (Pass2 ? (undefined || s->order > listline) : undefined) {
                    errorsp = s;
                    ++forwardref;
                }
                v = s->value;
                if (t == T_SYMBOL_H || t == T_SYMBOL_HA)
                    v = static_cast<int32_t>(static_cast<uint32_t>(v) >> 16);
                else if (t == T_SYMBOL_L)
                    v = v & 0xFFFF;
            }
            operand = true;
            char n = *Col_Ptr;
            // A symbol directly followed by '*', '/' or "%%" is left out of the count that ppexpr
            // stores in symbol_count.
            if (!(n == '*' || n == '/' || (n == '%' && Col_Ptr[1] == '%')))
                ++esymsindex;
            break;
        }
        case T_LPAREN:
            ++in_paren;
            // Repeats steps until the matching ')' has brought in_paren back to L. In "2*(3+4)"
            // the steps give 3, then 7, then the ')' passes the 7 on, and M = 2 makes it 14.
            while (in_paren > L && !end_of_input) {
                char* before = Col_Ptr;
                A = p0(A, in_paren);
                // Without progress the same token would be read for ever.
                if (Col_Ptr == before && !end_of_input)
                    break;
            }
            v = A;
            operand = true;
            break;
        case T_PLUS:
            R = wrapAdd(R, scaled(M, A));
            A = 0;
            continue;
        case T_MINUS:
            R = wrapAdd(R, scaled(M, A));
            // M is negated, not set to -1, so that signs combine: in "10--4" it goes from 1 to -1
            // and back to 1, which gives 14.
            M = wrapSub(0, M);
            A = 0;
            continue;
        case T_MUL:
            M = scaled(M, A);
            A = 0;
            continue;
        case T_EQ: case T_NE: case T_LE: case T_GE: case T_LOR: case T_LAND: case T_XOR:
        case T_AND: case T_OR: case T_SHL: case T_SHR: case T_DIV: case T_MOD: {
            // The right side is a single step, not the whole remaining text. There is no ranking
            // among these operators: "6&3+1" gives 6&3 = 2 first, and the caller's next step adds
            // 1 to make 3.
            int32_t B = p0(0, L);
            int32_t r = 0;
            uint32_t ua = static_cast<uint32_t>(A);
            switch (t) {
            case T_EQ: r = A == B; break;
            case T_NE: r = A != B; break;
            case T_LE: r = A <= B; break;
            case T_GE: r = A >= B; break;
            case T_LOR: r = (A != 0 || B != 0); break;
            case T_LAND: r = (A != 0 && B != 0); break;
            case T_XOR: r = A ^ B; break;
            case T_AND: r = A & B; break;
            case T_OR: r = A | B; break;
            // Shifting by 32 or more is undefined in C++, so only the low five bits of the count
            // are used: 33 shifts by 1.
            case T_SHL: r = static_cast<int32_t>(ua << (B & 31)); break;
            case T_SHR: r = A >> (B & 31); break;
            case T_DIV:
            case T_MOD:
                if (B == 0) {
                    Error("Integer divide by zero");
                    status = -1;
                    return R;
                }
                // This quotient does not fit 32 bits, and the division itself would be undefined
                // and traps on some processors.
                if (A == INT32_MIN && B == -1)
                    r = t == T_DIV ? A : 0;
                else
                    r = t == T_DIV ? A / B : A % B;
                break;
            }
            return wrapAdd(R, scaled(M, r));
        }
        case T_NOT: {
            int32_t B = p0(0, L);
            return wrapAdd(R, scaled(M, B == 0 ? 1 : 0));
        }
        case T_COMPL: {
            int32_t B = p0(0, L);
            return wrapAdd(R, scaled(M, ~B));
        }
        case T_RPAREN:
            // Undoes the count of the '(' and hands the running value to the loop that opened it.
            --in_paren;
            return wrapAdd(R, scaled(M, A));
        default:
            if (t < 256) {
                ++end_of_input;
                // The character that ended the expression is given back, so the caller finds it as
                // the next one.
                Col_Ptr = tokenStart;
                return wrapAdd(R, scaled(M, A));
            }
            Error("Reached unreacheable point in Parser..P0");
            return R;
        }
        if (operand) {
            char n = *Col_Ptr;
            // Multiplication, division and "%%" directly behind the operand are handled within
            // this call, before the sum is formed; any other operator is left to the next call.
            if (n == '*' || n == '/' || (n == '%' && Col_Ptr[1] == '%')) {
                A = v;
                continue;
            }
            return wrapAdd(R, scaled(M, v));
        }
    }
}

// The evaluator's per-expression state, cleared before each expression.
static void resetEvaluation()
{
    end_of_input = 0;
    forwardref = 0;
    in_paren = 0;
    esymsindex = 0;
    errorsp = nullptr;
    status = 0;
    // Without this, a leading '*' or '%' would be judged by the last token of p00.
    ctoken = 0;
}

// Returns 0 with the result in op and Col_Ptr behind the expression, or 1 with Col_Ptr at the
// start and op untouched. With report 0 a syntax fault gives no message, so a caller can try an
// expression and then something else.
int ppexpr(AsOperand* op, int report)
{
    char* start = Col_Ptr;
    exprBase = Line_Ptr;
    exprColumn = 0;
    int fault = p00();
    if (fault) {
        if (report) {
            reportSyntax(fault);
            return 1;
        }
        // Without reporting, a character that cannot be part of a name simply
        // ends the expression.
        if (!(fault == 3005 && state == 2005 && !nameChar(*eotext)))
            return 1;
    }
    char* end = eotext;
    Col_Ptr = start;
    resetEvaluation();
    int32_t V = 0;
    while (Col_Ptr < end) {
        char* before = Col_Ptr;
        V = p0(V, in_paren);
        // p0 has consumed a ')' that was not opened in this expression; it is put back.
        if (in_paren < 0) {
            Col_Ptr = tokenStart;
            break;
        }
        if (Col_Ptr == before || end_of_input)
            break;
    }
    // The end found by p00 counts, even if the evaluation stopped earlier, for example at a
    // division by zero.
    Col_Ptr = end;
    // errorsp may also be a symbol that is merely defined further down, so the flag has to be
    // tested again.
    if (Pass2 && errorsp && (errorsp->flags & SYM_UNDEFINED))
        vpError("Undefined symbol '%s'", errorsp->name);
    op->value = V;
    op->symbol_count = esymsindex;
    op->forward_count = forwardref;
    return 0;
}

// Evaluates a separate text and returns 0 after reporting a syntax fault. The caller's reading
// position and column base are restored at the end, so it can be called while a line is being
// read.
int32_t evalexp(const char* text, int flag)
{
    char* saved = Col_Ptr;
    const char* savedBase = exprBase;
    const int32_t savedColumn = exprColumn;
    // The expression is read from a copy so that the caller's text stays
    // whole and ends where the copy ends. A text taken from the source line
    // keeps its columns in messages.
    std::string copy(text);
    copy.push_back(0);
    Col_Ptr = &copy[0];
    exprBase = Col_Ptr;
    // Compared as integers because text need not point into Line, and ordering pointers into
    // different objects has no defined result in C++.
    const uintptr_t at = reinterpret_cast<uintptr_t>(text), line = reinterpret_cast<uintptr_t>(Line.data());
    exprColumn = at >= line && at < line + Line.size() ? static_cast<int32_t>(at - line) : 0;
    int fault = p00();
    int32_t V = 0;
    if (fault) {
        reportSyntax(fault);
    } else {
        resetEvaluation();
        int level = 0;
        for (;;) {
            char* before = Col_Ptr;
            V = p0(V, level);
            level = in_paren;
            if (level < 0) {
                Col_Ptr = tokenStart;
                break;
            }
            if (end_of_input || Col_Ptr == before)
                break;
        }
        if (Pass2 && forwardref) {
            if (!errorsp)
                Error("Undefined Symbol");
            else if (errorsp->flags & SYM_UNDEFINED)
                vpError("Undefined symbol '%s'", errorsp->name);
        }
    }
    Col_Ptr = saved;
    exprBase = savedBase;
    exprColumn = savedColumn;
    return V;
}

int32_t pevalexp(const char* text) { return evalexp(text, 1); }
