// The assembly lexer "asmlex" without the editing component: cuts source
// text into styled runs (comments, numbers, strings, character constants,
// operators, identifiers) and asks the selected board which characters start
// a comment and whether a word is an instruction, a register or a directive.
// The editor runs it for the component whenever text needs styling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace asmlex {

enum Style : uint8_t {
    Default = 0,
    Comment = 1,
    Number = 2,
    String = 3,
    Operator = 4,
    Identifier = 5,
    Instruction = 6,
    Register = 8,
    Directive = 9,
    Character = 12,
    StringEol = 13,
};

// The board's syntax questions; each answers non-zero for yes. The words
// handed over are lower case.
struct Syntax {
    std::function<int(int32_t character)> isCommentChar;
    std::function<int(const char* word)> isValidMnemonic;
    std::function<int(const char* word)> isValidRegister;
    std::function<int(const char* word)> isValidDirective;
};

// Styles of the characters (Unicode values) of a range that begins at the
// start of a line, starting in startStyle (the style of the character before
// the range). One style per character.
std::vector<uint8_t> colourise(const std::u32string& text, int startStyle, const Syntax& syntax);

// The syntax questions of the registry's selected board.
Syntax selectedBoardSyntax();

// Characters of UTF-8 text; bytes that are no valid UTF-8 count as one
// character each (their byte value), so every byte belongs to a character.
// lengths receives the byte length of each character.
std::u32string decodeUtf8(const std::string& bytes, std::vector<uint8_t>* lengths = nullptr);

} // namespace asmlex
