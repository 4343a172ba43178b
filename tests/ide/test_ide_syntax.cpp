// The boards' syntax predicates: every mnemonic of each instruction table,
// the register lists, the directive lists and the comment characters, and a
// sample of ARM words checked against the GNU assembler's own acceptance.
#include "asmnem.h"
#include "optab_holm.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Predicate = int32_t (*)(const char*);
using CommentPredicate = int32_t (*)(int32_t);

// The struct joins a board's name, used in failure messages, with its predicates as plain function
// pointers, so one loop can put the same question to each board. The comment predicate takes an
// int32_t, which lets a test pass values outside the range of char.
struct BoardPredicates {
    const char* board;
    CommentPredicate comment;
    Predicate mnemonic, reg, directive;
};

const BoardPredicates boards[] = {
    {"Holm", cpu6809_IsCommentChar, cpu6809_IsValidMnemonic, cpu6809_IsValidRegister, cpu6809_IsValidDirective},
    {"Tarn", cpuHC11_IsCommentChar, cpuHC11_IsValidMnemonic, cpuHC11_IsValidRegister, cpuHC11_IsValidDirective},
    {"Fell", cpuHCS12_IsCommentChar, cpuHCS12_IsValidMnemonic, cpuHCS12_IsValidRegister, cpuHCS12_IsValidDirective},
    {"Brae/Skerry", cpu68k_IsCommentChar, cpu68k_IsValidMnemonic, cpu68k_IsValidRegister, cpu68k_IsValidDirective},
    {"Cairn", ARM_IsCommentChar, ARM_IsValidMnemonic, ARM_IsValidRegister, ARM_IsValidDirective},
};

std::string upper(std::string s)
{
    // The cast to unsigned char comes first because std::toupper is undefined for negative values
    // other than EOF, and a plain char holds negative values for bytes from 0x80 up where char is
    // signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every mnemonic of a table of 26 buckets, in full.
template <class Row> std::vector<std::string> mnemonics(const Row* const* table)
{
    std::vector<std::string> words;
    if (!table)
        return words;
    // Rows leave out the first letter, which is the bucket's place in the alphabet: bucket 11 with
    // a row named "da" gives "lda". A bucket ends at a null row pointer or at a row whose name is
    // null, and an empty name stands for a one-letter word.
    for (int b = 0; b < 26; ++b)
        for (const Row* row = table[b]; row && row->name; ++row)
            words.push_back(std::string(1, static_cast<char>('a' + b)) + row->name);
    return words;
}

// ARM rows are bare strings instead of row structs, so the template above does not fit. Each of
// the 26 buckets must point to a list ended by a null pointer, even for a letter without
// mnemonics, because the loop reads through the bucket pointer straight away.
std::vector<std::string> armMnemonics()
{
    std::vector<std::string> words;
    for (int b = 0; b < 26; ++b)
        for (const char* const* row = arm_optab[b]; *row; ++row)
            words.push_back(std::string(1, static_cast<char>('a' + b)) + *row);
    return words;
}

struct TableCase {
    const char* board;
    Predicate mnemonic;
    BoardSyntaxTables tables;
};

std::vector<TableCase> tableCases()
{
    return {{"Holm", cpu6809_IsValidMnemonic, holmSyntaxTables()},
            {"Tarn", cpuHC11_IsValidMnemonic, tarnSyntaxTables()},
            {"Fell", cpuHCS12_IsValidMnemonic, fellSyntaxTables()},
            {"Brae/Skerry", cpu68k_IsValidMnemonic, m68kSyntaxTables()}};
}

} // namespace

TEST(SyntaxPredicates, EveryTableMnemonicIsAcceptedInEitherCaseAndWithAnyEnding)
{
    for (const TableCase& c : tableCases()) {
        // A board fills either optab or optab68k. With both null the template returns an empty
        // list and the board adds no checks, which is why the end of the test insists on more than
        // 100 words for Holm.
        std::vector<std::string> words =
            c.tables.optab ? mnemonics(c.tables.optab) : mnemonics(c.tables.optab68k);
        for (const std::string& word : words) {
            SCOPED_TRACE(std::string(c.board) + " " + word);
            EXPECT_EQ(c.mnemonic(word.c_str()), 1);
            EXPECT_EQ(c.mnemonic(upper(word).c_str()), 1);
            // A blank, a tab and the byte 0x85 all end the word. 0x85 is negative where char is
            // signed, so it also tries the predicate's character tests on such a value.
            for (const char* end : {" x", "\tx", "\x85"})
                EXPECT_EQ(c.mnemonic((word + end).c_str()), 1);
        }
    }
    // The MC6809 table is there today; the others join with their assemblers.
    EXPECT_GT(mnemonics(holmSyntaxTables().optab).size(), 100u);
}

TEST(SyntaxPredicates, MotorolaMnemonicsRejectWhatNoRowHolds)
{
    // The words miss in different ways: no such row, a digit or '@' (one below 'A') in front, a
    // size suffix, a letter too many or too few, or no text at all. "ldaX" shows that a capital
    // does not end a word.
    const char* holmWords[] = {"zz", "Zz", "1lda", "lda.w", "ldaa", "ld", "", "l", "@lda", "ldaX"};
    for (const char* word : holmWords)
        EXPECT_EQ(cpu6809_IsValidMnemonic(word), 0) << word;
    for (const char* word : {"lda", "LDA", "Lda", "ldd", "lbra", "swi3", "tfr", "pshs"})
        EXPECT_EQ(cpu6809_IsValidMnemonic(word), 1) << word;
    // Without their tables the other Motorola boards know no mnemonic yet.
    if (!tarnSyntaxTables().optab)
        EXPECT_EQ(cpuHC11_IsValidMnemonic("ldaa"), 0);
    else {
        EXPECT_EQ(cpuHC11_IsValidMnemonic("LDAA"), 1);
        EXPECT_EQ(cpuHC11_IsValidMnemonic("ldaa.w"), 0);
    }
    if (m68kSyntaxTables().optab68k) {
        EXPECT_EQ(cpu68k_IsValidMnemonic("move.l"), 1);
        EXPECT_EQ(cpu68k_IsValidMnemonic("moveq"), 1);
    }
}

TEST(SyntaxPredicates, CommentCharacters)
{
    struct Case {
        int32_t c;
        bool motorola, arm;
    };
    // 0x100 | '@' is 0x140 and keeps 0x40 in its low byte; ARM is expected to accept it and so
    // looks at the low byte alone. -256 + ';' is -197 with low byte 0x3B, accepted likewise. The
    // Motorola predicates are expected to compare the whole value and so refuse both 0x13B and
    // -197.
    const Case cases[] = {
        {'*', true, false},  {';', true, true},    {'@', false, true},        {'#', false, false},
        {'!', false, false}, {0, false, false},   {0x100 | '@', false, true}, {0x100 | ';', false, true},
        {0x100 | '*', false, false}, {-256 + ';', false, true},
    };
    for (const BoardPredicates& b : boards) {
        const bool arm = b.comment == ARM_IsCommentChar;
        for (const Case& c : cases)
            EXPECT_EQ(b.comment(c.c), (arm ? c.arm : c.motorola) ? 1 : 0) << b.board << " " << c.c;
    }
}

TEST(SyntaxPredicates, RegistersWholeWordWithoutRegardToCase)
{
    struct Case {
        Predicate reg;
        const char* const* list;
        size_t count;
        std::vector<const char*> no;
    };
    // HC11 and HCS12 are both held against register_HC12. Several refused words sit right next to
    // valid ones: a number one too high, a name with a character added, or a trailing blank, which
    // shows that a register word is compared up to its last character.
    const Case cases[] = {
        {cpu6809_IsValidRegister, register_HOLM, 9, {"sp", "ccr1", "c", "dp", "pcr", "a "}},
        {cpuHC11_IsValidRegister, register_HC12, 7, {"s", "u", "ccr", "spx", "xy"}},
        {cpuHCS12_IsValidRegister, register_HC12, 7, {"s", "u", "ccr", "spx", "xy"}},
        {cpu68k_IsValidRegister, register_MC68000, 21, {"d8", "a8", "ssp", "vbr", "d", "r0"}},
        {ARM_IsValidRegister, register_ARM, 60, {"r16", "s33", "fp", "ip", "apsr", "d0", "lr "}},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        for (const char* const* name = c.list; *name; ++name, ++n) {
            EXPECT_EQ(c.reg(*name), 1) << *name;
            EXPECT_EQ(c.reg(upper(*name).c_str()), 1) << *name;
        }
        // The loop above can check just the names the list holds, so the count catches one that
        // was dropped or added.
        EXPECT_EQ(n, c.count);
        for (const char* word : c.no)
            EXPECT_EQ(c.reg(word), 0) << word;
    }
    // Named ones that a reader could doubt.
    for (const char* word : {"d7", "SR", "usp", "ccr", "sp"})
        EXPECT_EQ(cpu68k_IsValidRegister(word), 1) << word;
    for (const char* word : {"s32", "r15", "FAULTMASK", "psr", "fpsr"})
        EXPECT_EQ(ARM_IsValidRegister(word), 1) << word;
}

TEST(SyntaxPredicates, DirectivesAnswerTheCodeOfTheFirstEqualEntry)
{
    struct Case {
        const char* board;
        Predicate directive;
        const PseudoRow* first;
        const PseudoRow* second;
    };
    const Case cases[] = {
        {"Holm", cpu6809_IsValidDirective, holmSyntaxTables().pseudo_first, holmSyntaxTables().pseudo_second},
        {"Tarn", cpuHC11_IsValidDirective, tarnSyntaxTables().pseudo_first, tarnSyntaxTables().pseudo_second},
        {"Fell", cpuHCS12_IsValidDirective, fellSyntaxTables().pseudo_first, fellSyntaxTables().pseudo_second},
        {"Brae/Skerry", cpu68k_IsValidDirective, pseudo_pure, pseudo_skerry},
        {"Cairn", ARM_IsValidDirective, pseudo_gnu, pseudo_arm},
    };
    for (const Case& c : cases) {
        // The map is filled from the first list and then the second, and emplace leaves an
        // existing key alone, which gives the first list precedence. A null list is skipped.
        std::map<std::string, int32_t> expected;
        for (const PseudoRow* list : {c.first, c.second})
            for (const PseudoRow* row = list; list && row->name; ++row)
                expected.emplace(row->name, row->code); // the first entry wins
        ASSERT_FALSE(expected.empty()) << c.board;
        for (const auto& [name, code] : expected) {
            SCOPED_TRACE(std::string(c.board) + " " + name);
            // Zero is the predicates' answer for an unknown word, so an entry with code 0 could
            // not be told from a miss.
            EXPECT_NE(code, 0);
            EXPECT_EQ(c.directive(name.c_str()), code);
            EXPECT_EQ(c.directive(upper(name).c_str()), code);
            EXPECT_EQ(c.directive((name + " operand").c_str()), code);
            // The longer word may be an entry of its own, in which case its code is due, else 0.
            // count() is asked first because operator[] on an absent key would insert a zero entry
            // into the map being walked.
            EXPECT_EQ(c.directive((name + "x").c_str()), expected.count(name + "x") ? expected[name + "x"] : 0);
        }
    }
    EXPECT_EQ(cpu68k_IsValidDirective("dc.w"), PS_DATA2);
    EXPECT_EQ(cpu68k_IsValidDirective("dc"), PS_STRING);
    EXPECT_EQ(ARM_IsValidDirective("text"), PS_TEXT);
    EXPECT_EQ(ARM_IsValidDirective(".text"), 0);
    EXPECT_EQ(ARM_IsValidDirective("org"), PS_ORG);   // from the GNU list
    EXPECT_EQ(ARM_IsValidDirective("list"), 0);       // the shared core's list is not Cairn's
    EXPECT_EQ(ARM_IsValidDirective("set"), PS_EQU);
    EXPECT_EQ(cpu6809_IsValidDirective("setdp"), PS_SETDP);
}

TEST(SyntaxPredicates, ArmTableHoldsItsRowsInOrder)
{
    const std::vector<std::string> words = armMnemonics();
    EXPECT_EQ(words.size(), 148u);
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ARM_IsValidMnemonic(word.c_str()), 1);
        EXPECT_EQ(ARM_IsValidMnemonic(upper(word).c_str()), 1);
        // Condition comes before width: "add" gives "add.w", "addne" and "addAL.w;", in either
        // case and with a blank or ';' as the end of the word.
        EXPECT_EQ(ARM_IsValidMnemonic((word + ".w").c_str()), 1);
        EXPECT_EQ(ARM_IsValidMnemonic((word + ".N ").c_str()), 1);
        EXPECT_EQ(ARM_IsValidMnemonic((word + "ne").c_str()), 1);
        EXPECT_EQ(ARM_IsValidMnemonic((word + "AL.w;").c_str()), 1);
    }
}

TEST(SyntaxPredicates, ArmSuffixes)
{
    struct Case {
        const char* word;
        int32_t expected;
    };
    // The order is word, s, condition, width, so "addseq.w" splits into add, s, eq and .w and
    // passes, while "addeqs" has the s after the condition and fails. "ble" must come out as b
    // with le although "bl" is a mnemonic too. The width is n or w, and nothing but an end of word
    // may follow it.
    const Case cases[] = {
        {"addeq", 1},  {"bne.w", 1},  {"b.n", 1},     {"movs", 1},   {"addeqs", 0}, {"b.x", 0},
        {"bxeq", 1},   {"ble", 1},    {"addseq", 1},  {"addseq.w", 1}, {"addeq.n", 1}, {"addeq.q", 0},
        {"add.", 0},   {"add.w.", 0}, {"addeqx", 0},  {"addxx", 0},  {"zero", 0},   {"Add", 1},
        {"ADDEQ", 1},  {"addEq", 1},  {"addeq\t", 1}, {"addeq;", 1}, {"addeq\n", 1}, {"add\x01", 1},
        {"it", 0},     {"ldr.w", 1},  {"ldrbeq", 1},  {"vmov.f32", 0}, {"wfi", 1},  {"yield", 1},
        {"bl", 1},     {"blx", 1},    {"b", 1},       {"bal", 1},    {"bhs", 1},    {"blo", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ARM_IsValidMnemonic(c.word), c.expected) << c.word;
}

// GNU as for the Cortex-M4 reports "bad instruction" for a word that is no
// mnemonic, and other errors (missing operands) for one that is. A sample of
// words, among them those whose acceptance turns on the suffix rules.
TEST(SyntaxPredicates, ArmSampleAgreesWithGnuAssembler)
{
    const std::string gas = "/usr/bin/arm-none-eabi-as";
    if (!fs::exists(gas))
        GTEST_SKIP() << "arm-none-eabi-as is not installed";
    const std::vector<std::string> sample = {
        "adc",   "adds",   "addeq", "addseq", "bx",    "bxeq",    "bl",    "ble",   "bne.w",  "b.n",
        "cbz",   "cmp",    "clz",   "ldr",    "ldrb",  "ldrsh",   "ldmia", "movw",  "movt",   "mul",
        "mls",   "nop",    "pop",   "push",   "rbit",  "rev16",   "sdiv",  "udiv",  "smull",  "sxtb",
        "tbb",   "ubfx",   "wfi",   "yield",  "zzz",   "addeqs",  "mvnne", "orrs",  "movseq", "b.x",
        "isb",   "dmb",    "strexb", "bkpt",  "cpsid", "rrx",     "lsleq", "asrs",  "frob",   "ldrexh",
    };
    const fs::path dir = fs::temp_directory_path() / ("ide-syntax-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "sample.s";
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // assembler reads the file.
        std::ofstream out(source);
        out << "\t.syntax unified\n\t.thumb\n";
        for (const std::string& word : sample)
            out << "\t" << word << "\n";
    }
    const fs::path messages = dir / "messages.txt";
    // The exit status is not looked at: many of the words lack operands they need, so errors are
    // expected and the messages are what counts.
    runTool({gas, "-mcpu=cortex-m4", "-mthumb", "-o", (dir / "sample.o").string(), source.string()}, "",
            messages.string());
    std::ifstream in(messages);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    fs::remove_all(dir);
    // Messages name the line: "sample.s:N: Error: ..."; lines 3 on are the sample.
    std::map<int, std::string> errors;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(".s:");
        if (at == std::string::npos)
            continue;
        // For "sample.s:5: Error: ..." the number starts three characters past the match and atoi
        // stops at the colon, giving 5. The heading line "sample.s: Assembler messages:" yields 0,
        // a key that is not read.
        const int n = std::atoi(line.c_str() + at + 3);
        errors[n] += line;
    }
    for (size_t i = 0; i < sample.size(); ++i) {
        const std::string& error = errors[static_cast<int>(i) + 3];
        const bool gnu = error.find("bad instruction") == std::string::npos;
        // Known differences: cbz is not in the IDE's table, and GNU still
        // takes the old divided-syntax form addeqs, which the IDE does not
        // colour.
        if (sample[i] == "cbz" || sample[i] == "addeqs") {
            EXPECT_TRUE(gnu) << sample[i];
            EXPECT_EQ(ARM_IsValidMnemonic(sample[i].c_str()), 0) << sample[i];
            continue;
        }
        EXPECT_EQ(ARM_IsValidMnemonic(sample[i].c_str()), gnu ? 1 : 0) << sample[i] << ": " << error;
    }
}
