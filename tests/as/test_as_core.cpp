// The core on its own, with a minimal target whose token reader is the
// core's generic one (as a target that knows only register names uses it):
// numbers, character constants, the location counter and symbol halves.
#include "as_core.h"
#include "vedavov.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

int nameScan()
{
    char c = *Col_Ptr;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
        return 0;
    int n = 0;
    while (n < 127 && (isalnum(static_cast<unsigned char>(*Col_Ptr)) || *Col_Ptr == '_'))
        yytext[n++] = *Col_Ptr++;
    yytext[n] = 0;
    return 1;
}

const AsBackEnd generic = {
    "TEST", "none", "0", ".s", 0, nullptr, 4, 4, 2, 0, false, false, 0,
    [](AsMnemonic*) { return 0; },
    []() { return 0; },
    [](int) { return lex(); },
    nameScan,
    [](int c) { return c == ';' ? 1 : 0; },
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

TEST(AsCoreGenericLexer, Values)
{
    backend = &generic;
    Pass2 = 0;
    init_as_symbol_table();
    putsym("addr", 0x12345678, 1, SYM_DEFINED, 0);
    dotLC = 0x100;
    const struct {
        const char* text;
        int32_t value;
    } rows[] = {
        {"$FF", 255}, {"@17", 15}, {"%101", 5}, {"0x1F", 31}, {"0b101", 5}, {"101B", 5},
        {"'A'", 65}, {"'\\t'", 9}, {"'\\\\'", '\\'}, {"*", 0x100}, {"*+2", 0x102}, {"**2", 0x200},
        {".", 0x100}, {"10%3", 1}, {"10%%4", 2}, {"addr@L", 0x5678}, {"addr@H", 0x1234},
        {"addr@h+1", 0x1235}, {"-2*-3", 6}, {"!0", 1}, {"~0", -1}, {"10/0", 0}, {"10%0", 0},
        {"2+3*4", 14}, {"1<<2+3", 7}, {"(1+2)*(3+4)", 21}, {"5-(-3)", 8}, {"3*5/2", 6},
        // 32 bits at most, leading zeros aside; a longer number is refused (0).
        {"00000000000000000000000000000000011B", 3}, {"11111111111111111111111111111111B", -1},
        {"111111111111111111111111111111111B", 0}, {"0x100000000", 0}, {"4294967296", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pevalexp(row.text), row.value) << row.text;
    closesym();
}

// The directive lookup through its hash index must answer as a scan of the
// tables in order with namecomparei: case, '/' against '\\', the first row
// of a name winning, a word ending at a blank, prefixes and longer words, a
// table with a blank inside a name, every combination of directive styles.
TEST(AsCoreDirectives, LookupAnswersAsTheTableScan)
{
    static const PseudoRow targetRows[] = {
        {"fcb", 101}, {"FCB", 102}, {"a/b", 103}, {"x\\y", 104}, {"org", 105}, {"", 106}, {nullptr, 0},
    };
    static const PseudoRow blankRows[] = {{"two words", 201}, {"rmb", 202}, {nullptr, 0}};

    auto scan = [](const PseudoRow* table, const char* word) -> const PseudoRow* {
        for (const PseudoRow* r = table; r && r->name; ++r)
            if (namecomparei(word, r->name))
                return r;
        return nullptr;
    };
    auto expected = [&](const char* word) {
        const PseudoRow* r = nullptr;
        if (O_directive_style_native)
            r = scan(pseudo_native, word);
        if (!r && O_directive_style_pure) {
            r = scan(pseudo_pure, word);
            if (!r)
                r = scan(backend->pseudoTable, word);
        }
        return r ? r->code : 0;
    };

    std::vector<std::string> words = {"", " ", "x", "two", "two words", "TWO WORDS", "a\\b", "A/B", "x/y", "X\\Y",
                                      "fcb\x80", "fc\x80" "b", "org\t", "=", "=="};
    for (const PseudoRow* table : {pseudo_native, pseudo_pure, macro_pure, targetRows, blankRows}) {
        for (const PseudoRow* r = table; r->name; ++r) {
            std::string name = r->name, upper = name, swapped = name;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : swapped)
                c = c == '/' ? '\\' : c == '\\' ? '/' : c;
            for (const std::string& w : {name, upper, swapped, name + "x", name + " rest", name + "\t"})
                words.push_back(w);
            if (!name.empty())
                words.push_back(name.substr(0, name.size() - 1));
        }
    }

    AsBackEnd target = generic;
    std::ostringstream out;
    for (const PseudoRow* rows : {targetRows, blankRows}) {
        target.pseudoTable = rows;
        backend = &target;
        for (int style = 0; style < 4; ++style) {
            O_directive_style_pure = style & 1;
            O_directive_style_native = (style >> 1) & 1;
            for (const std::string& w : words)
                if (GetPseudoToken(w.c_str()) != expected(w.c_str()))
                    out << "style " << style << " '" << w << "': " << GetPseudoToken(w.c_str()) << " not "
                        << expected(w.c_str()) << "\n";
        }
    }
    O_directive_style_pure = 1;
    O_directive_style_native = 0;
    EXPECT_EQ(out.str(), "");
}

} // namespace
