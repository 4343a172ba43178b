// The assembly lexer: lines in, style runs out, for the boards' syntax.
#include "asm_lexer.h"
#include "ide_boards.h"
#include "turkish_locale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Styles as text, one letter per character: the style number in base 36.
std::string styled(const std::string& text, int start = 0)
{
    const std::u32string chars = asmlex::decodeUtf8(text);
    const std::vector<uint8_t> styles = asmlex::colourise(chars, start, asmlex::selectedBoardSyntax());
    std::string out;
    for (uint8_t s : styles)
        out += "0123456789abcdefghij"[s];
    return out;
}

class Lexer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ide::installBoards();
        vpStartPlatform();
    }
    static void TearDownTestSuite() { vpStopPlatform(); }
    void board(const char* name) { ASSERT_NE(vpSelectPlatformByName(name), nullptr) << name; }
};

} // namespace

TEST_F(Lexer, HolmLines)
{
    board("HOLM");
    const struct {
        const char* line;
        const char* styles;
    } cases[] = {
        // blank blank lda blank #$10 blank ; load
        {"  lda #$10 ; load\n", "006662222201111110"},
        // 2 is a number; the star starts a comment on this board
        {"lda 2*3\n", "66602110"},
        {"* whole line\n", "1111111111110"},
        {"; whole line\n", "1111111111110"},
        {"start: nop\n", "55555006660"},
        {"10 nop\n", "5506660"},
        {"#include\n", "222222220"},
        {"# include\n", "2222222220"},
        {" fcs \"a;b\" z\n", "0999033333050"},
        {" lda 'a'\n", "06660ccc0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styled(c.line), c.styles) << c.line;
}

TEST_F(Lexer, OtherBoards)
{
    board("CAIRN");
    EXPECT_EQ(styled("@ comment\n"), "1111111110");
    EXPECT_EQ(styled("  mov r0,r1 @ c\n"), "0066608848801110");
    EXPECT_EQ(styled(".text\n"), "555550");
    EXPECT_EQ(styled("  .text\n"), "00099990");
    EXPECT_EQ(styled("  bne.w loop\n"), "0066666055550");
    board("SKERRY");
    EXPECT_EQ(styled(" move.l d0,d1\n"), "06666660884880");
    // "@" starts an octal number outside Cairn.
    EXPECT_EQ(styled(" dc.b @17\n"), "0999902220");
}

TEST_F(Lexer, StringsAcrossLines)
{
    board("HOLM");
    // An unclosed string ends at its line end (13); the next line starts
    // fresh, without the line-start rules.
    EXPECT_EQ(styled(" fcs \"abc\nnop\n"), "0999" "0" "ddddd" "6660");
    // A line continuation passes the line end without changing the state;
    // the next line's first character still meets the line-start rules.
    EXPECT_EQ(styled(" fcs \"ab\\\ncd\"\n"), "09990" "33333" "55dd");
    // Escaped quote inside a string.
    EXPECT_EQ(styled(" fcs \"a\\\"b\"\n"), "09990333333" "0");
    // A range that starts inside a string (start style 3): the line-start
    // rules take the word, and the quote opens a string of its own.
    EXPECT_EQ(styled("ab\" x\n", asmlex::String), "55dddd");
    // Start style 13 begins as the default state.
    EXPECT_EQ(styled("nop\n", asmlex::StringEol), "6660");
}

TEST_F(Lexer, NoBoardAndLongWords)
{
    vpSelectPlatform(0);
    EXPECT_EQ(styled(" lda #1 ; x\n"), "055522200050");
    board("HOLM");
    const std::string longWord(120, 'a');
    const std::string styles = styled(" " + longWord + "\n");
    EXPECT_EQ(styles, "0" + std::string(120, '5') + "0");
}

// Mnemonics, registers and directives with an I are coloured, and answered
// by the boards' predicates in either case, in a Turkish locale too (where
// the C library does not pair "I" with "i").
TEST_F(Lexer, KeywordsWithAnIInATurkishLocale)
{
    turkish::InTurkishLocale turkish;
    ASSERT_EQ(turkish.problem(), "");
    const struct {
        const char* board;
        const char* word;
        asmlex::Style style;
    } cases[] = {
        {"CAIRN", "ADDMI", asmlex::Instruction},   {"CAIRN", "addmi", asmlex::Instruction},
        {"CAIRN", "BMI.W", asmlex::Instruction},   {"CAIRN", "LDMIA", asmlex::Instruction},
        {"CAIRN", "CPSIE", asmlex::Instruction},   {"CAIRN", "ISB", asmlex::Instruction},
        {"CAIRN", "PRIMASK", asmlex::Register},    {"CAIRN", "BASEPRI", asmlex::Register},
        {"CAIRN", "primask", asmlex::Register},    {"CAIRN", "ALIGN", asmlex::Directive},
        {"CAIRN", "INCLUDE", asmlex::Directive},   {"HOLM", "INCA", asmlex::Instruction},
        {"HOLM", "BITA", asmlex::Instruction},     {"HOLM", "OPTION", asmlex::Directive},
        {"TARN", "CLI", asmlex::Instruction},      {"TARN", "SEI", asmlex::Instruction},
        {"FELL", "MINA", asmlex::Instruction},     {"SKERRY", "DIVU.W", asmlex::Instruction},
        {"BRAE", "ILLEGAL", asmlex::Instruction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + c.word);
        board(c.board);
        const std::string line = std::string(" ") + c.word + " \n";
        const std::string word(std::strlen(c.word), "0123456789abcdefghij"[c.style]);
        EXPECT_EQ(styled(line), "0" + word + "00");
        const auto answer = [&](int32_t (*predicate)(const char*)) { return predicate(c.word) != 0; };
        EXPECT_EQ(answer(IsValidMnemonic), c.style == asmlex::Instruction);
        if (c.style != asmlex::Instruction) {
            EXPECT_EQ(answer(IsValidRegister), c.style == asmlex::Register);
            EXPECT_EQ(answer(IsValidDirective), c.style == asmlex::Directive);
        }
    }
}
