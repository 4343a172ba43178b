/*
 * Pins the exact results of the number, name, scanning and path helpers, mostly by running tables
 * of literal cases through them. The scanning helpers hand back a pointer into their input, so
 * those tests check both the copied text and how far the scan got. Helpers that edit in place are
 * given writable arrays filled afresh from the literals. Success is not uniform: the number
 * routines return 0 for it, the comparisons and path questions 1. Only the locale test and the
 * last path test touch state beyond their own buffers.
 */
#include "turkish_locale.h"
#include "vedavov.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One table row for both number tests; a result of 0 is success, -1 a refusal.
struct Num {
    const char* text;
    // Left at 0 in the second table, whose function takes no base.
    int32_t base;
    int32_t result;
    int32_t value; // expected value when result is 0
};

// A number ends at the end of the text, a blank or a colon; any other character that is no digit
// of the base refuses the whole text, so "12:" gives 12 but "12a" fails.
TEST(Numbers, BaseToNumber)
{
    // Values wrap to 32 bits: FFFFFFFF becomes -1, and 4294967297, which is 2^32 + 1, becomes 1. A
    // lone sign or prefix counts as 0, while an empty text is refused.
    const Num cases[] = {
        {"0x1F", 16, 0, 31},   {"$1f", 16, 0, 31},    {"0X1f", 16, 0, 31},  {"-10", 10, 0, -10},
        {"101", 2, 0, 5},      {"12a", 10, -1, 0},    {"FFFFFFFF", 16, 0, -1}, {"12:", 10, 0, 12},
        {"12 rest", 10, 0, 12}, {"", 10, -1, 0},       {"-", 10, 0, 0},      {"$", 16, 0, 0},
        {"0x", 16, 0, 0},      {"102", 2, -1, 0},     {"1g", 16, -1, 0},    {"4294967297", 10, 0, 1},
        {"-0x10", 16, 0, -16}, {"07", 16, 0, 7},      {"12\t", 10, 0, 12},
    };
    for (const Num& c : cases) {
        // A value no row expects, so a result left unwritten can be told from a written 0.
        int32_t value = 12345;
        EXPECT_EQ(base_to_number(c.text, &value, c.base), c.result) << c.text;
        // A refusal must leave the caller's variable alone: after "12a" it still holds 12345, not
        // the 0 in the row.
        EXPECT_EQ(value, c.result == 0 ? c.value : 12345) << c.text;
    }
}

TEST(Numbers, AsciiToNumber)
{
    // Stricter than the routine above: the capital prefix 0X is refused, and so is a minus before
    // a hexadecimal number. A leading zero does not mean octal, so "010" is 10, not 8.
    const Num cases[] = {
        {"$10", 0, 0, 16}, {"0x10", 0, 0, 16}, {"0X10", 0, -1, 0}, {"010", 0, 0, 10},
        {"-$5", 0, -1, 0}, {"-7", 0, 0, -7},   {"abc", 0, -1, 0},  {"9", 0, 0, 9},
    };
    for (const Num& c : cases) {
        int32_t value = 12345;
        EXPECT_EQ(ascii_to_number(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.result == 0 ? c.value : 12345) << c.text;
    }
}

TEST(Numbers, Strbin)
{
    // Room for 32 digits and the terminator; a width of 40 taken literally would need 41 bytes.
    char text[40];
    // The width picks the lowest bits and pads with zeros: 5 in four digits is 0101, and 0xFF in
    // one digit is 1. Width 0 means all 32.
    strbin(5, 4, text);
    EXPECT_STREQ(text, "0101");
    strbin(0x80000001u, 0, text);
    EXPECT_STREQ(text, "10000000000000000000000000000001");
    strbin(0xFF, 1, text);
    EXPECT_STREQ(text, "1");
    strbin(1, 40, text); // out of range widths are taken as 32, never overrun
    EXPECT_EQ(std::strlen(text), 32u);
}

// Returns 1 for equal names, the reverse of strcmp. A blank or the end of the text ends a name and
// the two slashes match each other, but a colon belongs to the name, so "Label" and "label:"
// differ.
TEST(Names, Namecomparei)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t result;
    } cases[] = {
        {"Label", "label:", 0}, {"dir/file", "DIR\\FILE", 1}, {"abc def", "abc", 1}, {"abc", "ABC", 1},
        {"abc", "abcd", 0},     {"abcd", "abc", 0},           {"abc\n", "abc ", 1},  {"abc", "abc\t", 1},
        {"", "", 1},            {"a", "b", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namecomparei(c.a, c.b), c.result) << c.a << " / " << c.b;
}

// Keywords and extensions compare by their ASCII letters, whatever the
// locale: in a Turkish one too, "I" is the capital of "i" here and nothing
// else is, so "ı" and "İ" match neither.
TEST(Names, CaseIgnoredForAsciiLettersOnlyInATurkishLocale)
{
    // A named object lives until the test ends, so it spans all the comparisons below; a temporary
    // would be gone after its own statement.
    turkish::InTurkishLocale turkish;
    ASSERT_EQ(turkish.problem(), "");
    const struct {
        const char* a;
        const char* b;
        bool same;
    } names[] = {
        {"LIST", "list", true},        {"primask", "PRIMASK", true}, {"Cairn", "CAIRN", true},
        {"option", "OPTION", true},    {"inca", "INCA", true},       {"abc", "abd", false},
        {"LIST", "L\xC4\xB1ST", false}, // dotless small i
        {"list", "L\xC4\xB0ST", false}, // dotted capital I
    };
    for (const auto& n : names) {
        SCOPED_TRACE(std::string(n.a) + " / " + n.b);
        // Checked in both orders, since the special letter may stand on either side.
        EXPECT_EQ(asciiCaseCompare(n.a, n.b) == 0, n.same);
        EXPECT_EQ(asciiCaseCompare(n.b, n.a) == 0, n.same);
        EXPECT_EQ(namecomparei(n.a, n.b), n.same ? 1 : 0);
    }
    // Order follows the folded letters: by raw bytes "abc" would come after "ABD", as 'a' is 97
    // and 'A' 65.
    EXPECT_LT(asciiCaseCompare("abc", "ABD"), 0);
    EXPECT_GT(asciiCaseCompare("ABD", "abc"), 0);
    EXPECT_LT(asciiCaseCompare("ab", "ABC"), 0);
    // The first byte, 0xC4, is 196 unsigned and so above 'i' at 105; as a signed char it would be
    // -60 and sort below.
    EXPECT_LT(asciiCaseCompare("i", "\xC4\xB1"), 0) << "bytes compare unsigned";

    const struct {
        const char* path;
        const char* extension;
        int32_t result;
    } types[] = {
        {"defs.INC", ".inc", 1}, {"DEFS.inc", ".INC", 1}, {"prog.LIST", ".list", 1},
        {"prog.S19", ".s19", 1}, {"prog.\xC4\xB0NC", ".inc", 0},
    };
    for (const auto& t : types)
        EXPECT_EQ(IsFileType(t.path, t.extension), t.result) << t.path << " " << t.extension;
}

TEST(Scanning, BlanksAndLines)
{
    EXPECT_EQ(isblanc(' '), 1);
    EXPECT_EQ(isblanc(0), 1);
    EXPECT_EQ(isblanc(0x80), 1); // high bytes count as blank
    EXPECT_EQ(isblanc('!'), 0);
    // The high byte is skipped with the space and the tab, so the first nonblank is at index 3 and
    // the blank after it at 4.
    const char* text = " \t\x90x y";
    EXPECT_EQ(skipblanc(text), text + 3);
    EXPECT_EQ(skipnonblanc(text + 3), text + 4);
    EXPECT_EQ(skipblanc(static_cast<const char*>(nullptr)), nullptr);
    // Continuation needs the backslash and the newline together; a backslash at the very end of
    // the text does not count.
    EXPECT_EQ(line_continued("abc\\\n"), 1);
    EXPECT_EQ(line_continued("\n"), 0);
    EXPECT_EQ(line_continued("\\"), 0);
    char out[8];
    nlstrcpy(out, sizeof out, "one\ntwo");
    EXPECT_STREQ(out, "one");
    nlstrcpy(out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
    nlstrcpy(out, sizeof out, "a long line without end");
    EXPECT_STREQ(out, "a long "); // cut to the buffer, terminated
}

TEST(Scanning, ExtractAndCopy)
{
    char out[16];
    const char* name = "abcdefghijkl rest";
    // The limit counts characters without the terminator, so a limit of 8 writes 9 bytes to the
    // buffer. The returned pointer is the first character not taken.
    EXPECT_EQ(extractsizedname(out, name, 8), name + 8);
    EXPECT_STREQ(out, "abcdefgh");
    const char* mixed = "lab_1:x";
    EXPECT_EQ(extractsizedname(out, mixed, 10), mixed + 5);
    EXPECT_STREQ(out, "lab_1");
    EXPECT_EQ(extractsizedname(out, mixed, 0), mixed); // nothing copied, the source stays
    EXPECT_STREQ(out, "");
    const char* word = "w0rd;x y";
    // Stops only at a blank, so the semicolon stays in the word, unlike the name scan above, which
    // ends at the colon.
    EXPECT_EQ(extractsizedtoblanc(out, word, 10), word + 6);
    EXPECT_STREQ(out, "w0rd;x");
    // The separator is not consumed: the caller gets a pointer to the "=" itself. Comparing with a
    // std::string compares the characters, not the addresses.
    EXPECT_EQ(extracttoskip(out, sizeof out, "key=value", '='), std::string("=value"));
    EXPECT_STREQ(out, "key");
    EXPECT_STREQ(extracttoskip(out, sizeof out, "none", ','), "");
    EXPECT_STREQ(out, "none");
    const char* label = "loop: nop";
    EXPECT_EQ(copyLabel(out, sizeof out, label), label + 4);
    EXPECT_STREQ(out, "loop");
}

TEST(Scanning, QuotedOptionsAndFileNames)
{
    char out[32];
    const char* quoted = "\"a b\" rest";
    // The pointer lands past the closing quote: two quotes and three characters make 5. Without a
    // closing quote the text runs to its end, and a quote inside a bare word is an ordinary
    // character.
    EXPECT_EQ(copyquotedopt(out, sizeof out, quoted), quoted + 5);
    EXPECT_STREQ(out, "a b");
    const char* open = "\"abc";
    EXPECT_EQ(copyquotedopt(out, sizeof out, open), open + 4);
    EXPECT_STREQ(out, "abc");
    const char* empty = "\"\" x";
    EXPECT_EQ(copyquotedopt(out, sizeof out, empty), empty + 2);
    EXPECT_STREQ(out, "");
    const char* plain = "wo\"rd tail";
    EXPECT_EQ(copyquotedopt(out, sizeof out, plain), plain + 5);
    EXPECT_STREQ(out, "wo\"rd");

    const char* file = "file.s09 ; comment";
    // A blank or a semicolon ends a bare name. Null comes back when the name was the last thing on
    // the line and also when a comment left no name, so the caller has to look at the buffer to
    // tell these apart.
    EXPECT_EQ(copyFname(out, sizeof out, file), file + 8);
    EXPECT_STREQ(out, "file.s09");
    const char* semi = "inc.s09;c";
    EXPECT_EQ(copyFname(out, sizeof out, semi), semi + 7);
    EXPECT_STREQ(out, "inc.s09");
    EXPECT_EQ(copyFname(out, sizeof out, "last.s09"), nullptr);
    EXPECT_STREQ(out, "last.s09");
    EXPECT_EQ(copyFname(out, sizeof out, "; only"), nullptr);
    EXPECT_STREQ(out, "");
    const char* q = "\"my file.s09\" x";
    EXPECT_EQ(copyFname(out, sizeof out, q), q + 13);
    EXPECT_STREQ(out, "my file.s09");
}

TEST(FileNames, TypesAndParts)
{
    // The extension is given with its dot and must match the whole end of the name, ignoring case.
    EXPECT_EQ(IsFileType("prog.S19", ".s19"), 1);
    EXPECT_EQ(IsFileType("prog.S19", "s19"), 0);
    EXPECT_EQ(IsFileType("prog.s19x", ".s19"), 0);
    EXPECT_EQ(IsFileType("prog.s1", ".s19"), 0);
    EXPECT_EQ(IsFileType("noext", ".s19"), 0);
    EXPECT_EQ(IsFileType("a.elf", ".ELF"), 1);

    const char* path = "a/b\\c.s11";
    // Points at the last separator of either kind, here the backslash at index 3, not at the name
    // after it.
    EXPECT_EQ(StringHasPath(path), path + 3);
    EXPECT_EQ(StringHasPath("plain"), nullptr);
    EXPECT_STREQ(FilenameFromPath(path), "c.s11");
    EXPECT_STREQ(FilenameFromPath("plain"), "plain");

    char out[32];
    // The separator before the name is dropped, except when it is the root itself.
    PathFromPathName(out, sizeof out, "a/b/c.s11");
    EXPECT_STREQ(out, "a/b");
    PathFromPathName(out, sizeof out, "c.s11");
    EXPECT_STREQ(out, ""); // a bare name has no directory
    PathFromPathName(out, sizeof out, "/c.s11");
    EXPECT_STREQ(out, "/");

    struct Cut {
        const char* in;
        const char* out;
    } cuts[] = {{"dir/file.s09", "dir/file"}, {"dir.old/file", "dir.old/file"}, {"a.b.c", "a.b"},
                {".hidden", ".hidden"},      {"", ""},                          {"x\\y.z", "x\\y"}};
    // Only the last extension goes, so "a.b.c" becomes "a.b". A dot in a directory name or at the
    // start of a file name is not an extension.
    for (const Cut& c : cuts) {
        std::strcpy(out, c.in);
        RemoveExtension(out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST(Paths, Separators)
{
    char out[32];
    char src[32];
    std::strcpy(src, "a//b");
    winfilename(out, sizeof out, src);
    EXPECT_STREQ(out, "a\\b");
    // Each pair of slashes becomes one backslash, from left to right: of three slashes, the first
    // two make one and the third makes another.
    std::strcpy(src, "a///b");
    winfilename(out, sizeof out, src);
    EXPECT_STREQ(out, "a\\\\b");
    std::strcpy(src, "c:\\x/y");
    winfilename(out, sizeof out, src);
    EXPECT_STREQ(out, "c:\\x\\y");
    EXPECT_STREQ(src, "c:/x/y"); // the source is turned into slash form in place
    std::strcpy(src, "p/q/r");
    winfilename_1(src);
    EXPECT_STREQ(src, "p\\q\\r");
}

TEST(Paths, RootRoutines)
{
    // Separate answers for one path: being a root, starting with one, and being a server or share
    // name. "\\server\share" is all three, but a trailing backslash leaves only the second.
    struct Root {
        const char* path;
        int32_t isRoot, hasRoot, unc;
    } roots[] = {
        {"C:\\", 1, 1, 0},           {"\\", 1, 1, 0},         {"\\\\server", 1, 1, 0},   {"\\\\server\\", 1, 1, 1},
        {"\\\\server\\share", 1, 1, 1}, {"\\\\server\\share\\", 0, 1, 0}, {"C:\\a", 0, 1, 0}, {"C:", 0, 0, 0},
        {"C:name", 0, 0, 0},         {"name\\x", 0, 0, 0},    {"C:/w", 0, 1, 0},         {"w/x", 0, 0, 0},
        {"/home/u", 0, 1, 0},        {"", 0, 0, 0},
    };
    for (const Root& r : roots) {
        EXPECT_EQ(PathIsRootA(r.path), r.isRoot) << r.path;
        EXPECT_EQ(PathHasRoot(r.path), r.hasRoot) << r.path;
        EXPECT_EQ(PathIsUNCServerShareA(r.path), r.unc) << r.path;
    }
    EXPECT_EQ(PathHasRoot(nullptr), 0);

    struct Remove {
        const char* in;
        const char* out;
        int32_t changed;
    } removes[] = {{"C:\\name", "C:\\", 1}, {"\\name", "\\", 1}, {"C:\\", "C:\\", 0}, {"name", "", 1},
                   {"C:name", "C:", 1},     {"a\\b\\c", "a\\b", 1}, {"", "", 0},      {"\\\\srv\\share", "\\\\srv", 1}};
    // The return value tells whether the text changed, not whether anything is left: "name"
    // becomes empty and still gives 1, while "C:\" is already a root and gives 0.
    for (const Remove& r : removes) {
        char buf[32];
        std::strcpy(buf, r.in);
        EXPECT_EQ(PathRemoveFileSpecA(buf), r.changed) << r.in;
        EXPECT_STREQ(buf, r.out) << r.in;
    }
}

// Steps up stop at the root: in "\x\y\..\..\..\z" two of them remove y and x, the third finds
// nothing, and "\z" remains. For a network path the share belongs to that root. Dots inside a
// name, as in "c..d", are plain characters.
TEST(Paths, Canonicalize)
{
    struct Canon {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\a\\b\\..\\c", "C:\\a\\c"}, {"C:\\a\\.\\b", "C:\\a\\b"}, {"C:\\..\\a", "C:\\a"},
        {"C:\\a\\..", "C:\\"},           {"", "\\"},                  {"C:", "C:\\"},
        {"a\\..\\b", "\\b"},             {"\\x\\y\\..\\..\\..\\z", "\\z"}, {"\\\\srv\\share\\..\\x", "\\\\srv\\share\\x"},
        {"C:\\a.b\\c..d", "C:\\a.b\\c..d"}, {".\\a", "a"},
    };
    for (const Canon& c : cases) {
        char out[64];
        EXPECT_EQ(PathCanonicalizeA(out, sizeof out, c.in), 1) << c.in;
        EXPECT_STREQ(out, c.out) << c.in;
    }
    char out[8] = "x";
    // A null source still empties the output buffer.
    EXPECT_EQ(PathCanonicalizeA(out, sizeof out, nullptr), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(PathCanonicalizeA(nullptr, 0, "a"), 0);
}

TEST(Paths, AbsoluteAgainstCurrentDirectory)
{
    namespace fs = std::filesystem;
    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end. The checks between are all EXPECT, since a failing ASSERT would return early and leave
    // later tests in the scratch directory.
    fs::path before = fs::current_path();
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("vedavov-" + std::to_string(getpid()));
    fs::create_directories(dir / "src");
    fs::current_path(dir);
    // The temporary directory may be reached through a symbolic link, so the expected text is the
    // resolved path.
    std::string cwd = fs::canonical(dir).string();
    EXPECT_EQ(getMyDirectory(), cwd);
    char out[512];
    makePathAbsoluteUX(out, sizeof out, "src/../x.s11");
    EXPECT_EQ(std::string(out), cwd + "/x.s11");
    EXPECT_EQ(makePathAbsoluteUX("/tmp//a/./b/../c.s09"), "/tmp/a/c.s09");
    // A drive letter makes the path absolute, so the current directory is not put in front; the
    // backslashes turn into slashes and "src/.." cancels out.
    EXPECT_EQ(makePathAbsoluteUX("C:\\w\\src\\..\\x.s11"), "C:/w/x.s11");
    char tiny[6];
    makePathAbsoluteUX(tiny, sizeof tiny, "/abcdefgh");
    EXPECT_STREQ(tiny, "/abcd"); // cut to the buffer, never past it
    // Leave the directory before it is removed.
    fs::current_path(before);
    fs::remove_all(dir);
}

} // namespace
