// brasm09 as a program: command line, summary lines, exit status and which
// files a run leaves behind.
#include "as_run.h"
#include "case_name.h"
#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs the assemblers as real child processes inside a scratch directory and checks the exit
// status, the text of both streams and the files left afterwards. Two tables drive most of the
// work: one row gives the input files and arguments, a parameterised test writes them, takes a
// snapshot of the directory, runs the program and compares. The snapshot has to come after the
// inputs are written and before the run, since the expected file set is worked out from it. The
// separate tests at the end of each group cover limits, permissions and merged streams, which need
// their own setup.
extern char** environ;

namespace {

// One row of the table. Rows are filled in by position, so a new field or a changed order affects
// every row below.
struct DriverCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args;
    int status;
    std::string out;   // "{dir}" stands for the scratch directory
    std::string err;
    // A name in neither list must be as it was before the run: there if it was written as input,
    // otherwise not there.
    std::vector<std::string> present, absent;  // files after the run
};

// googletest finds this by argument lookup and prints the row's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string text, const std::string& dir)
{
    // Each search starts again at the beginning, so the loop ends only because the inserted path
    // does not itself contain the mark. The 5 is the length of "{dir}".
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

// The leading blank keeps ORG and LDA out of the label column.
const char* const clean = " ORG $1000\n LDA #1\n";
// Three errors and two warnings (an old-fashioned directive and a truncated byte).
const char* const faulty = " ORG $1000\n LDA #300\n FOO\n LIST\n FCB 256\n LDA nowhere\n";

const std::vector<DriverCase> cases = {
    {"options only", {}, {"-L", "-w"}, 0, "", "", {}, {}},
    {"clean with -w", {{"a.s09", clean}}, {"-w", "a.s09"}, 0, "No errors.\n", "No errors.\n", {"a.s19"}, {}},
    {"clean without -w", {{"a.s09", clean}}, {"a.s09"}, 0, "-- No errors.\n", "No errors.\n", {"a.s19"}, {}},
    {"errors and warnings",
     {{"a.s09", faulty}},
     {"-w", "a.s09"},
     3,
     "{dir}/a.s09 (2) Error: Word sized operand/data truncated\n"
     "{dir}/a.s09 (3) Error: Illegal mnemonic\n"
     "{dir}/a.s09 (4) Warning: Old fashioned directive: 'LIST', use 'OPTION LIST' instead\n"
     "{dir}/a.s09 (5) Warning: Byte sized operand/data truncated\n"
     "{dir}/a.s09 (6) Error: Undefined symbol 'nowhere'\n"
     "-- 3 error(s).\n2 warning(s).\n",
     "{dir}/a.s09 (2) Error: Word sized operand/data truncated\n"
     "{dir}/a.s09 (3) Error: Illegal mnemonic\n"
     "{dir}/a.s09 (4) Warning: Old fashioned directive: 'LIST', use 'OPTION LIST' instead\n"
     "{dir}/a.s09 (5) Warning: Byte sized operand/data truncated\n"
     "{dir}/a.s09 (6) Error: Undefined symbol 'nowhere'\n"
     "3 error(s).\n2 warning(s).\n",
     {},
     {"a.s19"}},
    {"warnings hidden without -w",
     {{"a.s09", " LIST\n FCB 256\n"}},
     {"a.s09"},
     0,
     "-- No errors.\n",
     "No errors.\n",
     {"a.s19"},
     {}},
    {"options after the file are ignored", {{"a.s09", clean}}, {"a.s09", "-L"}, 0, "-- No errors.\n", "No errors.\n", {"a.s19"}, {"a.lst"}},
    {"unknown options",
     {{"a.s09", clean}},
     {"-x", "-Lx", "-C", "dspoff", "-Cdsnon", "a.s09"},
     0,
     "BRASM09: Unknown option 'x' is ignored.\n"
     "BRASM09: Unknown option 'Lx' is ignored.\n"
     "BRASM09: Unknown compatibility option -C 'dspoff' is ignored.\n"
     "BRASM09: Unknown compatibility option -C 'dsnon' is ignored.\n"
     "-- No errors.\n",
     "No errors.\n",
     {"a.s19"},
     {}},
    {"nocase joined and separate",
     {{"a.s09", "abc NOP\nABC NOP\n"}},
     {"-Cnocase", "a.s09"},
     2,
     "{dir}/a.s09 (1) Error: Multiple definition\n{dir}/a.s09 (2) Error: Multiple definition\n-- 2 error(s).\n",
     "{dir}/a.s09 (1) Error: Multiple definition\n{dir}/a.s09 (2) Error: Multiple definition\n2 error(s).\n",
     {},
     {"a.s19"}},
    {"-C with the word as the next argument",
     {{"a.s09", "abc NOP\nABC NOP\n"}},
     {"-C", "nocase", "a.s09"},
     2,
     "{dir}/a.s09 (1) Error: Multiple definition\n{dir}/a.s09 (2) Error: Multiple definition\n-- 2 error(s).\n",
     "{dir}/a.s09 (1) Error: Multiple definition\n{dir}/a.s09 (2) Error: Multiple definition\n2 error(s).\n",
     {},
     {"a.s19"}},
    {"-D defines a symbol the source tests",
     {{"a.s09", "#ifdef FAST\n FCB FAST\n#else\n FOO\n#endif\n"}},
     {"-D", "FAST", "-S", "a.s09"},
     0,
     "\n--\tSYMBOL TABLE:\n--\tVALUE   \tSYMBOL \n\t0000\tFAST\n-- No errors.\n",
     "No errors.\n",
     {"a.s19"},
     {}},
    {"-D clashes with an EQU",
     {{"a.s09", " NOP\nFAST EQU 3\n"}},
     {"-DFAST", "a.s09"},
     1,
     "{dir}/a.s09 (2) Error: symbol 'FAST' previously defined at line 1\n-- 1 error(s).\n",
     "{dir}/a.s09 (2) Error: symbol 'FAST' previously defined at line 1\n1 error(s).\n",
     {},
     {"a.s19"}},
    {"source cannot be opened", {}, {"nothere.s09"}, 1, "BRASM09: Can't open 'nothere.s09'\n", "", {}, {"nothere.s19"}},
    {"-o and no source left is a usage error",
     {{"src.s09", clean}},
     {"-o", "src.s09"},
     1,
     "BRASM09: No source file after the options\nUsage: BRASM09 [ options ] file\n",
     "",
     {"src.s09"},
     {"src.s19"}},
    {"option value missing", {}, {"-o"}, 1, "BRASM09: Option '-o' needs a value\n", "BRASM09: Option '-o' needs a value\n", {}, {}},
    {"fatal error removes the S-record file",
     {{"a.s09", " NOP\n USE \"missing.inc\"\n"}, {"a.s19", "S9030000FC\n"}},
     {"a.s09"},
     1,
     "{dir}/a.s09 (2)Fatal error: File 'missing.inc' not found\n",
     "",
     {},
     {"a.s19"}},
    {"fatal error keeps the listing and the C array as written",
     {{"a.s09", " NOP\n USE \"missing.inc\"\n"}},
     {"-L", "-A", "a.s09"},
     1,
     "{dir}/a.s09 (2)Fatal error: File 'missing.inc' not found\n",
     "",
     {"a.lst", "a_cout.c"},
     {"a.s19"}},
    {"output name, listing and C array under its title",
     {{"a.s09", clean}},
     {"-L", "-A", "-o", "out/prog.s19", "a.s09"},
     0,
     "-- No errors.\n",
     "No errors.\n",
     {"out/prog.s19", "prog.lst", "prog_cout.c"},
     {"a.s19", "a.lst"}},
};

// Empty on purpose: each test builds its own Scratch, so rows share no state and may run in any
// order.
class Driver : public ::testing::TestWithParam<DriverCase> {};

// The checks are EXPECT, not ASSERT, so one run reports a wrong status, wrong text and wrong files
// together.
TEST_P(Driver, StreamsStatusAndFiles)
{
    const DriverCase& c = GetParam();
    Scratch s = Scratch::forCurrentTest();
    for (const auto& f : c.files)
        s.write(f.first, f.second);
    // Writing a file into out makes that folder exist before the program is told to put its output
    // there. The row is picked by its full name, so renaming it in the table means changing this
    // text as well.
    if (c.name == std::string("output name, listing and C array under its title"))
        s.write("out/.keep", "");
    // Taken before the run, so it holds just the inputs; the row's two lists then turn it into the
    // set wanted afterwards.
    std::set<std::string> expected = s.files();
    RunResult r = s.run("brasm09", c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, expand(c.out, s.dir()));
    EXPECT_EQ(r.err, expand(c.err, s.dir()));
    for (const std::string& f : c.present)
        EXPECT_TRUE(s.exists(f)) << f;
    for (const std::string& f : c.absent)
        EXPECT_FALSE(s.exists(f)) << f;
    // Nothing else: no temporary file is left behind.
    expected.insert(c.present.begin(), c.present.end());
    // Matters for a file that existed before the run: with a.s09 and a.s19 written and a.s19
    // listed as absent, a.s09 alone is left in the set. Erasing a name that is not there does
    // nothing.
    for (const std::string& f : c.absent)
        expected.erase(f);
    EXPECT_EQ(s.files(), expected);
}

// googletest needs a different test name for each row, so two rows must not lead CaseName to the
// same one.
INSTANTIATE_TEST_SUITE_P(Brasm09, Driver, ::testing::ValuesIn(cases), CaseName());

TEST(Brasm09Driver, HelpWithoutArguments)
{
    Scratch s("driver-help");
    RunResult r = s.run("brasm09", {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this line.
    EXPECT_EQ(r.out.rfind("BRASM09 - MC6809 Absolute crossassembler, Version 1.8.0\n", 0), 0u);
    EXPECT_NE(r.out.find("BRASM09 creates a S-record format file named 'file.s19'\n"
                         "from an assembly source file e.g. \"file.s09\"\n"
                         "Usage: BRASM09 [ options ] file\n"
                         "options: -L Create list file \"file.lst\"\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("         dsnon - Turn recognition of 'native' assembler directives ON\n"), std::string::npos);
}

// The error count is the status, but a status keeps 8 bits: 300 errors
// still fail.
TEST(Brasm09Driver, ManyErrorsStillFail)
{
    Scratch s("driver-many");
    std::string src;
    for (int i = 0; i < 300; ++i)
        src += " FOO\n";
    s.write("a.s09", src);
    RunResult r = s.run("brasm09", {"a.s09"});
    // Passed on as it is, 300 would arrive as 300 - 256 = 44, and a count of exactly 256 would
    // arrive as 0 and look like success.
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("-- 300 error(s).\n"), std::string::npos);
}

TEST(Brasm09Driver, SymbolTableOverflowIsFatal)
{
    Scratch s("driver-overflow");
    std::string src;
    // The labels L0 to L40000 all differ, so the run fills the table with 40001 symbols instead of
    // stopping at a multiple definition.
    for (int i = 0; i < 40001; ++i)
        src += "L" + std::to_string(i) + " NOP\n";
    s.write("a.s09", src);
    RunResult r = s.run("brasm09", {"a.s09"});
    EXPECT_EQ(r.status, 255);
    // Compared whole: neither a source line number nor an error summary accompanies this message.
    EXPECT_EQ(r.out, "(F1010) Symbol table overflow\nTerminated due to fatal error(s)\n");
    EXPECT_FALSE(s.exists("a.s19"));
}

// An output that would be a file the run reads, the source or an include
// file, by name, through a link or through an include directory, is refused
// before anything is written: every file keeps its bytes (even with errors
// in the source, after which the S-record file used to be deleted), no other
// output appears and no temporary file is left.
struct SparedSource {
    // The last three fields have defaults, so a row about the source itself can stop after the
    // absent files.
    const char* name;
    std::string source;                 // file holding the source text
    std::vector<std::string> args;
    std::string output;                 // the output named in the message
    std::string link;                   // made before the run: link -> the file read
    // Read only when a link is named; false then means a hard link.
    bool symbolic;
    std::vector<std::string> absent;
    std::string included = "";          // the source includes this file (by its name)
    std::string program = "brasm09";
    std::string text = "";              // the source text, when not the usual one
};

void PrintTo(const SparedSource& c, std::ostream* os) { *os << c.name; }

// The output is spelled as the message prints it, with its folder, while the file read appears
// there by its base name: the -I row expects 'inc/b.inc' for the first and 'b.inc' for the second.
// Several outputs are not on the command line but derived from the title, such as prog.lst from -L
// with prog.lst as the source.
const std::vector<SparedSource> sparedSources = {
    {"an S-record file given as the source", "prog.s19", {"prog.s19"}, "prog.s19", "", false, {}},
    {"-g writes into the same S-record file", "prog.s19", {"-g", "-L", "prog.s19"}, "prog.s19", "", false, {"prog.lst"}},
    {"a source named as its listing", "prog.lst", {"-L", "prog.lst"}, "prog.lst", "", false, {"prog.s19"}},
    {"a source named as the C array of the output title", "prog_cout.c", {"-A", "-o", "prog.s19", "prog_cout.c"}, "prog_cout.c", "", false, {"prog.s19"}},
    {"-o naming the source", "src.s09", {"-o", "src.s09", "src.s09"}, "src.s09", "", false, {}},
    {"the S-record name is a hard link to the source", "a.s09", {"a.s09"}, "a.s19", "a.s19", false, {}},
    {"-o names a symbolic link to the source", "a.s09", {"-o", "out.s19", "a.s09"}, "out.s19", "out.s19", true, {}},
    {"the listing name is a symbolic link to the source", "a.s09", {"-L", "a.s09"}, "a.lst", "a.lst", true, {"a.s19"}},
    // The same for every output kind when the file is included.
    {"-o names an included file", "a.s09", {"-o", "b.inc", "a.s09"}, "b.inc", "", false, {}, "b.inc"},
    {"the listing is an included file", "a.s09", {"-L", "a.s09"}, "a.lst", "", false, {"a.s19"}, "a.lst"},
    {"the symbol table goes into a listing that is included", "a.s09", {"-S", "-L", "a.s09"}, "a.lst", "", false, {"a.s19"}, "a.lst"},
    {"debug records go into an S-record file that is included", "a.s09", {"-g", "a.s09"}, "a.s19", "", false, {}, "a.s19"},
    {"the C array is an included file", "a.s09", {"-A", "a.s09"}, "a_cout.c", "", false, {"a.s19"}, "a_cout.c"},
    {"an include file found through -I", "a.s09", {"-I", "inc", "-o", "inc/b.inc", "a.s09"}, "inc/b.inc", "", false, {}, "inc/b.inc"},
    {"-o names a symbolic link to an included file", "a.s09", {"-o", "out.s19", "a.s09"}, "out.s19", "out.s19", true, {}, "b.inc"},
    {"the listing name is a hard link to an included file", "a.s09", {"-L", "a.s09"}, "a.lst", "a.lst", false, {"a.s19"}, "b.inc"},
    // LATER is undefined while pass 1 passes the test: only pass 2 reads the file.
    {"an include file that only pass 2 reads", "a.s09", {"-L", "-o", "b.inc", "a.s09"}, "b.inc", "", false, {"a.lst"}, "b.inc",
     "brasm09", "#if LATER\n USE \"b.inc\"\n#endif\nLATER EQU 1\n NOP\n"},
    // Every assembler shares the check.
    {"brasm11 -o names an included file", "a.s11", {"-o", "b.inc", "a.s11"}, "b.inc", "", false, {}, "b.inc", "brasm11"},
    {"brasm12 -o names an included file", "a.s12", {"-o", "b.inc", "a.s12"}, "b.inc", "", false, {}, "b.inc", "brasm12"},
    {"brasm32 -o names an included file", "a.s68", {"-o", "b.inc", "a.s68"}, "b.inc", "", false, {}, "b.inc", "brasm32"},
};

class SourceSpared : public ::testing::TestWithParam<SparedSource> {};

TEST_P(SourceSpared, RefusedBeforeAnythingIsWritten)
{
    const SparedSource& c = GetParam();
    Scratch s = Scratch::forCurrentTest();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept;
    // "inc/b.inc" gives "b.inc".
    const std::string baseName = [&] {
        const std::string& read = c.included.empty() ? c.source : c.included;
        return read.substr(read.find_last_of('/') + 1);
    }();
    // A row's own text comes first. The usual texts contain FOO, an illegal mnemonic, so the run
    // would also have an error to report if it got as far as assembling. The USE line has the base
    // name only, which leaves inc/b.inc to be found through -I.
    const std::string text = !c.text.empty()       ? c.text
                             : c.included.empty() ? " NOP\n FOO\n"
                                                  : " NOP\n USE \"" + baseName + "\"\n FOO\n";
    const std::string includedText = " NOP\n";
    s.write(c.source, text);
    if (!c.included.empty())
        s.write(c.included, includedText);
    const std::string linked = c.included.empty() ? c.source : c.included;
    if (!c.link.empty()) {
        // A symbolic link stores its target as text that is resolved from the link's own folder,
        // so the bare name is enough. A hard link is made at once from an existing file and needs
        // the full path, because the test itself does not run in the scratch directory.
        const int made = c.symbolic ? ::symlink(linked.c_str(), s.path(c.link).c_str())
                                    : ::link(s.path(linked).c_str(), s.path(c.link).c_str());
        // Without the link the run would meet no clash and the later checks would mean nothing, so
        // the test stops here.
        ASSERT_EQ(made, 0);
    }
    // Taken after linking, so the link itself counts as a file that must remain.
    const std::set<std::string> before = s.files();
    RunResult r = s.run(c.program, c.args);
    EXPECT_EQ(r.status, 1);
    std::string program = c.program;
    // The message starts with the program name in capitals, as in BRASM11. The cast keeps a
    // negative char away from toupper, for which it is undefined.
    for (char& ch : program)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(r.out, program + ": Output file '" + c.output + "' is the " + (c.included.empty() ? "source" : "included") +
                         " file '" + baseName + "', nothing written\n");
    // Where the output is a link, writing through it would change this same file, so its bytes are
    // compared as well as its presence.
    EXPECT_EQ(s.read(c.source), text);
    if (!c.included.empty()) {
        EXPECT_EQ(s.read(c.included), includedText);
    }
    for (const std::string& f : c.absent)
        EXPECT_FALSE(s.exists(f)) << f;
    EXPECT_EQ(s.files(), before);
}

INSTANTIATE_TEST_SUITE_P(Assemblers, SourceSpared, ::testing::ValuesIn(sparedSources), CaseName());

// The same name in another directory is another file: assembled as usual.
TEST(Brasm09Driver, SameNameElsewhereIsNoClash)
{
    Scratch s("driver-same-name");
    s.write("a.s09", clean);
    s.write("out/a.s09", "old");
    // Both paths end in a.s09, so a check on base names alone would refuse this run.
    RunResult r = s.run("brasm09", {"-o", "out/a.s09", "a.s09"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(s.read("a.s09"), clean);
    // The old text is gone: the file now begins with an S-record.
    EXPECT_EQ(s.read("out/a.s09").rfind("S1", 0), 0u);
}

// A write-protected S-record file is not replaced: the run stops as when the
// file cannot be opened for writing, and the file keeps its bytes, even
// though the folder would let a new file take its place. Root may write any
// file: the run is made as an ordinary user.
TEST(Brasm09Driver, WriteProtectedObjectFileIsKept)
{
    Scratch s("driver-protected");
    s.write("a.s09", clean);
    s.write("a.s19", "old");
    ASSERT_EQ(::chmod((s.dir() + "/a.s19").c_str(), 0444), 0);
    ASSERT_TRUE(giveToOrdinaryUser(s.path("a.s09")));
    ASSERT_TRUE(giveToOrdinaryUser(s.path("a.s19")));
    // The folder goes to the same user, so only the mode of a.s19 stands in the way of the write.
    ASSERT_TRUE(giveToOrdinaryUser(s.dir()));
    RunResult r = s.run("brasm09", {"a.s09"}, RunAs{true});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot create output fil 'a.s19'"), std::string::npos) << r.out;
    EXPECT_EQ(s.read("a.s19"), "old");
}

// With both streams in one file (2>&1, as make and CI logs have them) every
// message line stays whole: standard output is written line by line.
TEST(Brasm09Driver, MergedStreamsKeepLinesWhole)
{
    Scratch s("driver-merged");
    std::string src;
    for (int i = 0; i < 300; ++i)
        src += " FOO\n LDA #256\n";
    s.write("a.s09", src);
    // posix_spawn is used directly because the other runs keep the two streams in separate
    // strings, and it takes a full path since it does not search PATH.
    const std::string program = std::string(VEXA_BINARY_DIR) + "/bin/brasm09";
    const std::string log = s.path("log.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added. Standard output must be
    // opened on the log first, so that copying 1 to 2 then makes both share one file and one write
    // position.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, s.dir().c_str());
    // The list must end with a null pointer, and the strings have to live until the spawn call
    // returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("-w"), const_cast<char*>("a.s09"), nullptr};
    pid_t pid;
    // posix_spawn returns the error number itself; on failure pid would hold nothing usable, hence
    // ASSERT.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only for a child that ended by itself, not for one killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);

    // One summary per stream: the first form from standard output, the second from standard error.
    std::set<std::string> allowed{"-- 600 error(s).", "600 error(s)."};
    for (int i = 1; i <= 600; ++i)
        allowed.insert(s.dir() + "/a.s09 (" + std::to_string(i) + ") Error: " +
                       (i % 2 ? "Illegal mnemonic" : "Word sized operand/data truncated"));
    std::istringstream in(s.read("log.txt"));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(allowed.count(line)) << "cut line: " << line;
        ++lines;
    }
    // Each of the 600 messages comes once per stream, plus two summaries, which makes 1202. The
    // count catches lines that were lost, which the lookup above cannot see.
    EXPECT_EQ(lines, 2 * 600 + 2);
}

} // namespace
