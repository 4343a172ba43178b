// The assembly lexer.
#include "asm_lexer.h"

#include "ide_boards.h"
#include "vedavov.h"

namespace asmlex {

namespace {

// Only the low byte is tested, so U+0141 passes as 'A' (0x41). isWordChar therefore sorts out
// characters of 128 and above before it asks.
bool alnum8(char32_t c)
{
    const unsigned low = c & 0xFF;
    return (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z') || (low >= '0' && low <= '9');
}

bool isNational(char32_t c) { return c == 0x84 || c == 0x85 || c == 0x96 || c == 0xA4 || c == 0xA5 || c == 0xB6; }

bool isWordChar(char32_t c)
{
    if (c >= 128)
        return isNational(c);
    return alnum8(c) || c == '$' || c == '.' || c == '_';
}

bool isDigit(char32_t c)
{
    const unsigned low = c & 0xFF;
    return low >= '0' && low <= '9';
}

bool isOperator(char32_t c)
{
    if (alnum8(c))
        return false;
    switch (static_cast<char>(c & 0xFF)) {
    case '(': case ')': case '|': case '~': case '%': case '&': case '*': case '+': case ',': case '-':
    case '/': case '<': case '=': case '>': case '@': case '[': case ']': case '^':
        return true;
    default:
        return false;
    }
}

bool isLineEnd(char32_t c) { return c == '\r' || c == '\n'; }

char lower8(char32_t c) { return static_cast<char>(asciiLower(static_cast<int>(c & 0xFF))); }

// One walk over a range with the editing component's styling steps: set
// state (finish the open run, start a new one at the current character),
// re-label (the open run takes another state) and forward.
class Walk {
public:
    // The walk keeps references, so text and syntax must outlive it. StringEol has no rule of its
    // own in step and would carry on over the characters after it, so a range behind an unclosed
    // string starts in Default.
    Walk(const std::u32string& t, int start, const Syntax& s)
        : text(t), syntax(s), styles(t.size(), 0), state(start == StringEol ? Default : start)
    {
    }

    std::vector<uint8_t> run()
    {
        while (pos < text.size()) {
            step();
        }
        // A run is written only when the next one starts, so the last one is still open here.
        finishRun();
        return styles;
    }

private:
    const std::u32string& text;
    const Syntax& syntax;
    std::vector<uint8_t> styles;
    int state;
    size_t pos = 0;
    size_t runStart = 0;
    // The character at pos goes straight to the new-token rules (after a
    // closing quote, and at the line after an unclosed string).
    bool freshToken = false;

    // Reading past the end gives 0, which lets step look one character ahead from the last
    // position.
    char32_t at(size_t i) const { return i < text.size() ? text[i] : 0; }
    char32_t current() const { return at(pos); }
    char32_t next() const { return at(pos + 1); }
    bool lineStart() const
    {
        if (pos == 0)
            return true;
        // The LF of a CR LF still belongs to the old line: in "a", CR, LF, "b" the line starts are
        // positions 0 and 3, not 2.
        const char32_t before = text[pos - 1];
        return before == '\n' || (before == '\r' && current() != '\n');
    }
    // Calling an empty std::function throws, so a question that is not set counts as no.
    bool comment(char32_t c) const { return syntax.isCommentChar && syntax.isCommentChar(static_cast<int32_t>(c)); }

    void finishRun()
    {
        for (size_t i = runStart; i < pos && i < styles.size(); ++i)
            styles[i] = static_cast<uint8_t>(state);
        runStart = pos;
    }
    // The old run must be written before state changes, because finishRun labels it with state.
    // Assigning state directly re-labels everything since runStart instead.
    void setState(int s)
    {
        finishRun();
        state = s;
    }
    void forward() { ++pos; }
    // Past one line end (CR LF counts as one).
    void pastLineEnd()
    {
        if (current() == '\r' && next() == '\n')
            ++pos;
        ++pos;
    }

    // Chooses the state for the current character but leaves moving past it to the caller. When
    // nothing matches, as for a blank, state stays as it was, so callers are in Default
    // beforehand.
    void newToken()
    {
        const char32_t c = current();
        // Asked first, so a board's comment character wins even if it is also an operator, such as
        // '*'.
        if (comment(c)) {
            setState(Comment);
        } else if (isDigit(c) || c == '$' || c == '%' || c == '@') {
            // '%' and '@' are operators too, but open a number here. Within a running operator
            // they do not: "+%10" gives "+%" as Operator and "10" as Number.
            setState(Number);
        } else if (c == '#' && !lineStart()) {
            state = Number; // re-label: the blanks before it go with it
        } else if (c < 128) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
                setState(Identifier);
            else if (c == '"')
                setState(String);
            else if (c == '\'')
                setState(Character);
            else if (isOperator(c))
                setState(Operator);
        } else if (isNational(c)) {
            setState(Identifier);
        } else if (isOperator(c)) {
            setState(Operator);
        }
    }

    // Must run while the word is still the open run, since it reads runStart to pos and re-labels
    // by assigning state. A word that no question claims stays Identifier.
    void classifyWord()
    {
        std::string word;
        // Only the first 99 characters are looked up; the resulting style still covers the whole
        // run.
        for (size_t i = runStart; i < pos && word.size() < 99; ++i)
            word += lower8(text[i]);
        if (syntax.isValidMnemonic && syntax.isValidMnemonic(word.c_str()))
            state = Instruction;
        else if (syntax.isValidRegister && syntax.isValidRegister(word.c_str()))
            state = Register;
        else if (syntax.isValidDirective && syntax.isValidDirective(word.c_str()))
            state = Directive;
    }

    void numberRule()
    {
        // Letters, '$', '.' and '_' carry a number on, so "0x1F" is one run; in "10,x" the comma
        // ends it and opens an Operator run.
        if (!isWordChar(current())) {
            setState(Default);
            newToken();
        }
    }

    void step()
    {
        if (freshToken) {
            freshToken = false;
            setState(Default);
            newToken();
            forward();
            return;
        }
        const char32_t c = current();
        const bool startOfLine = lineStart();
        // A string or character constant open at a line start is split there.
        if (startOfLine && (state == String || state == Character))
            setState(state);
        // Line continuation: the state goes on over the line end.
        if (c == '\\' && isLineEnd(next())) {
            forward();
            pastLineEnd();
            return;
        }
        if (startOfLine) {
            if (comment(c)) {
                setState(Comment);
                forward();
                return;
            }
            if (isWordChar(c)) {
                setState(Identifier);
                forward();
                return;
            }
            // newToken passes over a '#' at a line start, so it is handled here. Blanks behind it
            // join the run: "# 12" is Number throughout, while in "# (" the parenthesis becomes
            // Operator.
            if (c == '#') {
                setState(Number);
                forward();
                while (current() == ' ' || current() == '\t')
                    forward();
                if (pos >= text.size())
                    return;
                if (isLineEnd(current())) {
                    setState(Default);
                    newToken();
                } else {
                    numberRule();
                }
                forward();
                return;
            }
        }
        switch (state) {
        case Comment:
            // The line end itself is styled Default, not Comment.
            if (isLineEnd(c)) {
                setState(Default);
                newToken();
            }
            break;
        case Number:
            numberRule();
            break;
        case String:
        case Character: {
            const char32_t close = state == String ? U'"' : U'\'';
            // Skips the backslash here and the escaped character at the end of step, so an escaped
            // quote does not close the constant.
            if (c == '\\' && (next() == '"' || next() == '\'' || next() == '\\')) {
                forward();
            } else if (c == close) {
                // The closing quote is passed while the run is open and so keeps its style;
                // freshToken ends the run in the next step.
                forward();
                freshToken = pos < text.size();
                return;
            } else if (isLineEnd(c)) {
                // A direct assignment, so the run's earlier characters turn into StringEol
                // together with the line end.
                state = StringEol;
                pastLineEnd();
                freshToken = pos < text.size();
                return;
            }
            break;
        }
        case Operator:
            if (!isOperator(c)) {
                setState(Default);
                newToken();
            }
            break;
        case Identifier:
            if (!isWordChar(c)) {
                classifyWord();
                setState(Default);
                newToken();
            }
            break;
        case Default:
            newToken();
            break;
        default:
            break;
        }
        // Also moves past a character at which newToken has just opened a run; otherwise the next
        // step would take an opening quote for the closing one.
        forward();
    }
};

} // namespace

std::vector<uint8_t> colourise(const std::u32string& text, int startStyle, const Syntax& syntax)
{
    return Walk(text, startStyle, syntax).run();
}

Syntax selectedBoardSyntax()
{
    Syntax s;
    s.isCommentChar = [](int32_t c) { return static_cast<int>(IsCommentChar(c)); };
    s.isValidMnemonic = [](const char* w) { return static_cast<int>(IsValidMnemonic(w)); };
    s.isValidRegister = [](const char* w) { return static_cast<int>(IsValidRegister(w)); };
    s.isValidDirective = [](const char* w) { return static_cast<int>(IsValidDirective(w)); };
    return s;
}

std::u32string decodeUtf8(const std::string& bytes, std::vector<uint8_t>* lengths)
{
    std::u32string out;
    out.reserve(bytes.size());
    if (lengths)
        lengths->clear();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // -1 marks a byte that cannot lead a sequence: 0x80 to 0xBF, and 0xF8 and above.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // The whole sequence must fit, so a 0xC3 as the last byte fails.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Only the lead byte is given up and the next byte is examined afresh: E2 82 41 yields
        // 0xE2, 0x82 and 'A', each of length 1.
        if (!ok) {
            out += static_cast<char32_t>(b);
            if (lengths)
                lengths->push_back(1);
            ++i;
            continue;
        }
        out += c;
        if (lengths)
            lengths->push_back(static_cast<uint8_t>(extra + 1));
        // Steps over the same count that went into lengths, so the lengths add up to bytes.size():
        // C3 84 gives 0xC4 with length 2.
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace asmlex
