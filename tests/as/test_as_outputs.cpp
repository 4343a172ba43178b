// What an assembler run does to the files its outputs name: devices and
// FIFOs written as they are, links written through, modes, owners and hard
// links kept, write failures reported with the earlier file kept, two
// outputs that are one file refused, and no temporary left behind, not
// even by an interrupted run. Mostly brasm09; the other assemblers share
// the code and have a row each.
#include "as_run.h"
#include "case_name.h"
#include "ordinary_user.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A file system entry made before a run, or expected after it.
struct Entry {
    enum Kind { File, Link, HardLink, Device, Folder, Absent } kind;
    std::string name;
    // File: the content; in expected states "{s19}", "{lst}" and "{c}" stand
    // for what this run writes. Link: the link's text ("{dir}" is the scratch
    // directory). HardLink: the other name of the file.
    std::string text = "";
    mode_t mode = 0;    // File, Folder: 0 leaves it as made / unchecked
    bool user = false;  // owned by the ordinary user
    unsigned minor = 0; // Device: the character device 1,minor
};

Entry file(const std::string& name, const std::string& text, mode_t mode = 0, bool user = false)
{
    return {Entry::File, name, text, mode, user};
}
Entry symlinkTo(const std::string& name, const std::string& target) { return {Entry::Link, name, target}; }
Entry hardLinkTo(const std::string& name, const std::string& other) { return {Entry::HardLink, name, other}; }
Entry device(const std::string& name, unsigned minor) { return {Entry::Device, name, "", 0, false, minor}; }
Entry folder(const std::string& name, mode_t mode, bool user = false) { return {Entry::Folder, name, "", mode, user}; }
Entry absent(const std::string& name) { return {Entry::Absent, name}; }

constexpr unsigned nullDevice = 3, fullDevice = 7;

enum class Source { Clean, Faulty, Large };

struct OutputCase {
    const char* name;
    std::vector<std::string> args;  // the source file is added last
    std::vector<Entry> before;
    int status;
    std::string out;  // standard output; "{dir}" is the scratch directory
    std::vector<Entry> after;
    RunAs how = {};
    Source source = Source::Clean;
    std::string program = "brasm09";
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string text, const std::string& dir)
{
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

std::string sourceName(const std::string& program)
{
    static const std::map<std::string, std::string> names{
        {"brasm09", "a.s09"}, {"brasm11", "a.s11"}, {"brasm12", "a.s12"}, {"brasm32", "a.s68"}};
    return names.at(program);
}

std::string sourceText(const std::string& program, Source source)
{
    if (source == Source::Faulty)
        return " FOO\n";
    if (source == Source::Large) {
        std::string text = " ORG 0\n";
        for (int i = 0; i < 12000; ++i)
            text += " FCB 1,2,3,4\n";
        return text;
    }
    if (program == "brasm32")
        return " ORG $1000\n MOVEQ #1,D0\n";
    if (program == "brasm09")
        return " ORG $1000\n LDA #1\n";
    return " ORG $1000\n LDAA #1\n";
}

// The S-record file, listing and C array of a plain run of the source, for
// "{s19}", "{lst}" and "{c}". Made beside the test's own scratch directory:
// tests run in parallel processes.
std::map<std::string, std::string> referenceOutputs(const Scratch& scratch, const std::string& program, Source source)
{
    static std::map<std::pair<std::string, Source>, std::map<std::string, std::string>> made;
    auto& outputs = made[{program, source}];
    if (outputs.empty()) {
        Scratch s(scratch.dir().substr(scratch.dir().find_last_of('/') + 1) + "-reference");
        s.write(sourceName(program), sourceText(program, source));
        s.run(program, {"-L", "-A", sourceName(program)});
        outputs["{s19}"] = s.read("a.s19");
        outputs["{lst}"] = s.read("a.lst");
        outputs["{c}"] = s.read("a_cout.c");
    }
    return outputs;
}

void make(const Scratch& s, const Entry& e)
{
    const std::string path = s.path(e.name);
    switch (e.kind) {
    case Entry::File:
        s.write(e.name, e.text);
        break;
    case Entry::Link:
        ASSERT_EQ(::symlink(expand(e.text, s.dir()).c_str(), path.c_str()), 0) << e.name;
        break;
    case Entry::HardLink:
        ASSERT_EQ(::link(s.path(e.text).c_str(), path.c_str()), 0) << e.name;
        break;
    case Entry::Device:
        ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, e.minor)), 0) << e.name;
        break;
    case Entry::Folder:
        ::mkdir(path.c_str(), 0755);
        break;
    case Entry::Absent:
        break;
    }
    if (e.mode) {
        ASSERT_EQ(::chmod(path.c_str(), e.mode), 0) << e.name;
    }
    if (e.user) {
        ASSERT_TRUE(giveToOrdinaryUser(path)) << e.name;
    }
}

void expectState(const Scratch& s, const Entry& e, const std::map<std::string, std::string>& written,
                 const std::string& program)
{
    const std::string path = s.path(e.name);
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (e.kind == Entry::Absent) {
        EXPECT_FALSE(exists) << e.name << " is left";
        return;
    }
    ASSERT_TRUE(exists) << e.name << " is missing";
    switch (e.kind) {
    case Entry::File: {
        ASSERT_TRUE(S_ISREG(st.st_mode)) << e.name << " is no longer a regular file";
        const std::string text = s.read(e.name);
        if (e.text == "{lst}") {
            // Its title line names the listing as the run named it.
            std::string upper = program;
            for (char& ch : upper)
                ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(text.rfind(upper + " - ", 0), 0u) << e.name << ":\n" << text;
        } else {
            EXPECT_EQ(text, written.count(e.text) ? written.at(e.text) : e.text) << e.name;
        }
        break;
    }
    case Entry::Link: {
        ASSERT_TRUE(S_ISLNK(st.st_mode)) << e.name << " is no longer a link";
        char b[4096];
        const ssize_t n = ::readlink(path.c_str(), b, sizeof b);
        EXPECT_EQ(std::string(b, static_cast<size_t>(n > 0 ? n : 0)), expand(e.text, s.dir())) << e.name;
        break;
    }
    case Entry::HardLink: {
        struct stat other {};
        ASSERT_EQ(::lstat(s.path(e.text).c_str(), &other), 0) << e.text;
        EXPECT_EQ(st.st_ino, other.st_ino) << e.name << " and " << e.text << " are no longer one file";
        EXPECT_EQ(st.st_nlink, 2u) << e.name;
        break;
    }
    case Entry::Device:
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << e.name << " is no longer a device";
        EXPECT_EQ(st.st_rdev, makedev(1, e.minor)) << e.name;
        break;
    default:
        break;
    }
    if (e.mode) {
        EXPECT_EQ(st.st_mode & 07777, e.mode) << e.name << std::oct << " mode " << (st.st_mode & 07777);
    }
    if (e.user) {
        EXPECT_EQ(st.st_uid, ordinaryUser().uid) << e.name << " changed its owner";
        EXPECT_EQ(st.st_gid, ordinaryUser().gid) << e.name << " changed its group";
    }
}

const std::string noErrors = "-- No errors.\n";
const std::string oneError = "{dir}/a.s09 (1) Error: Illegal mnemonic\n-- 1 error(s).\n";
constexpr bool asUser = true;

const std::vector<OutputCase> outputCases = {
    // Devices are written as they are and never removed.
    {"-o names a null device", {"-o", "null"}, {device("null", nullDevice)}, 0, noErrors,
     {device("null", nullDevice), absent("a.s19")}},
    {"a failed run leaves the device named by -o", {"-o", "null"}, {device("null", nullDevice)}, 1, oneError,
     {device("null", nullDevice)}, {}, Source::Faulty},
    {"the listing and the C array are null devices", {"-L", "-A"},
     {device("a.lst", nullDevice), device("a_cout.c", nullDevice)}, 0, noErrors,
     {device("a.lst", nullDevice), device("a_cout.c", nullDevice), file("a.s19", "{s19}")}},
    // Links are written through.
    {"the listing and the C array are absolute links", {"-L", "-A"},
     {folder("sub", 0755), file("sub/x.lst", "old"), file("sub/x.c", "old"), symlinkTo("a.lst", "{dir}/sub/x.lst"),
      symlinkTo("a_cout.c", "{dir}/sub/x.c")},
     0, noErrors,
     {symlinkTo("a.lst", "{dir}/sub/x.lst"), symlinkTo("a_cout.c", "{dir}/sub/x.c"), file("sub/x.lst", "{lst}"),
      file("sub/x.c", "{c}"), file("a.s19", "{s19}")}},
    {"dangling links create the files they name", {"-L"},
     {folder("made", 0755), symlinkTo("a.s19", "made/a.s19"), symlinkTo("a.lst", "new.lst")}, 0, noErrors,
     {symlinkTo("a.s19", "made/a.s19"), symlinkTo("a.lst", "new.lst"), file("made/a.s19", "{s19}"),
      file("new.lst", "{lst}")}},
    {"a failed run removes the S-record file a link names and keeps the link", {},
     {file("real.s19", "old"), symlinkTo("a.s19", "real.s19")}, 1, oneError,
     {symlinkTo("a.s19", "real.s19"), absent("real.s19")}, {}, Source::Faulty},
    // Modes, owners and hard links are kept.
    {"each output keeps its mode", {"-L", "-A"},
     {file("a.s19", "old", 0600), file("a.lst", "old", 0640), file("a_cout.c", "old", 0604)}, 0, noErrors,
     {file("a.s19", "{s19}", 0600), file("a.lst", "{lst}", 0640), file("a_cout.c", "{c}", 0604)}},
    {"a user's S-record file keeps its owner and group", {}, {file("a.s19", "old", 0640, true)}, 0, noErrors,
     {file("a.s19", "{s19}", 0640, true)}},
    {"hard links keep sharing the new content", {"-L"},
     {file("a.s19", "old"), hardLinkTo("keep.s19", "a.s19"), file("a.lst", "old"), hardLinkTo("keep.lst", "a.lst")}, 0,
     noErrors,
     {file("a.s19", "{s19}"), hardLinkTo("keep.s19", "a.s19"), file("a.lst", "{lst}"), hardLinkTo("keep.lst", "a.lst")}},
    {"outputs in a read-only folder are written in place", {"-L", "-A"},
     {file("a.s19", "old", 0644, true), file("a.lst", "old", 0644, true), file("a_cout.c", "old", 0644, true),
      folder(".", 0555)},
     0, noErrors,
     {file("a.s19", "{s19}", 0644, true), file("a.lst", "{lst}", 0644, true), file("a_cout.c", "{c}", 0644, true)},
     RunAs{asUser}},
    {"a listing that a read-only folder cannot take fails the run, nothing written", {"-L"},
     {file("a.s19", "old", 0644, true), folder(".", 0555)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.lst'\n", {file("a.s19", "old"), absent("a.lst")},
     RunAs{asUser}},
    {"a C array that a read-only folder cannot take fails the run, nothing written", {"-A"},
     {file("a.s19", "old", 0644, true), folder(".", 0555)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a_cout.c'\n", {file("a.s19", "old"), absent("a_cout.c")},
     RunAs{asUser}},
    {"a write-protected listing is replaced and stays write-protected", {"-L"},
     {file("a.lst", "old", 0444, true), folder(".", 0755, true)}, 0, noErrors, {file("a.lst", "{lst}", 0444, true), file("a.s19", "{s19}")},
     RunAs{asUser}},
    // Write failures name the system's reason and keep the earlier file.
    {"-o names a full device", {"-o", "full"}, {device("full", fullDevice)}, 1,
     "BRASM09: Cannot write output file 'full': No space left on device\n", {device("full", fullDevice)}},
    {"a listing on a full device fails the run, the S-record file is still written", {"-L"},
     {device("a.lst", fullDevice)}, 1, "BRASM09: Cannot write output file 'a.lst': No space left on device\n",
     {device("a.lst", fullDevice), file("a.s19", "{s19}")}},
    {"an S-record file past the file size limit keeps the earlier file", {}, {file("a.s19", "old", 0600)}, 1,
     "BRASM09: Cannot write output file 'a.s19': File too large\n", {file("a.s19", "old", 0600)}, RunAs{false, 4096},
     Source::Large},
    // Two outputs that are one file refuse the run.
    {"-o names the listing", {"-o", "a.lst", "-L"}, {file("a.lst", "old")}, 1,
     "BRASM09: Output file 'a.lst' is the listing file 'a.lst', nothing written\n", {file("a.lst", "old"), absent("a.s19")}},
    {"-o names the listing of a faulty source, the listing is kept", {"-o", "a.lst", "-L"}, {file("a.lst", "old")}, 1,
     "BRASM09: Output file 'a.lst' is the listing file 'a.lst', nothing written\n", {file("a.lst", "old")}, {},
     Source::Faulty},
    {"-o names a new listing by another spelling", {"-o", "./a.lst", "-L"}, {}, 1,
     "BRASM09: Output file './a.lst' is the listing file 'a.lst', nothing written\n", {absent("a.lst")}},
    {"-o names a hard link to the C array", {"-o", "x.s19", "-A"},
     {file("x_cout.c", "old"), hardLinkTo("x.s19", "x_cout.c")}, 1,
     "BRASM09: Output file 'x.s19' is the C array file 'x_cout.c', nothing written\n",
     {file("x_cout.c", "old"), hardLinkTo("x.s19", "x_cout.c")}},
    {"the listing is a link to the S-record file", {"-o", "out.s19", "-L"},
     {file("out.s19", "old"), symlinkTo("out.lst", "out.s19")}, 1,
     "BRASM09: Output file 'out.s19' is the listing file 'out.lst', nothing written\n",
     {file("out.s19", "old"), symlinkTo("out.lst", "out.s19")}},
    // The other assemblers write through the same code.
    {"brasm11 -o names a null device", {"-o", "null"}, {device("null", nullDevice)}, 0, noErrors,
     {device("null", nullDevice)}, {}, Source::Clean, "brasm11"},
    {"brasm12 writes through a link and keeps mode 0600", {},
     {folder("sub", 0755), file("sub/b.s19", "old", 0600), symlinkTo("a.s19", "sub/b.s19")}, 0, noErrors,
     {symlinkTo("a.s19", "sub/b.s19"), file("sub/b.s19", "{s19}", 0600)}, {}, Source::Clean, "brasm12"},
    {"brasm32 -o names the listing", {"-o", "a.lst", "-L"}, {file("a.lst", "old")}, 1,
     "BRASM32: Output file 'a.lst' is the listing file 'a.lst', nothing written\n", {file("a.lst", "old")}, {},
     Source::Clean, "brasm32"},
};

class Outputs : public ::testing::TestWithParam<OutputCase> {};

TEST_P(Outputs, FilesBeforeAndAfter)
{
    const OutputCase& c = GetParam();
    for (const Entry& e : c.before)
        if (e.kind == Entry::Device && ::geteuid() != 0)
            GTEST_SKIP() << "only root makes device nodes";
    Scratch s = Scratch::forCurrentTest();
    const std::string source = sourceName(c.program);
    s.write(source, sourceText(c.program, c.source));
    ASSERT_EQ(::chmod(s.path(source).c_str(), 0644), 0); // readable by the ordinary user whatever the umask
    for (const Entry& e : c.before)
        make(s, e);
    std::set<std::string> expected = s.files();
    std::vector<std::string> args = c.args;
    args.push_back(source);
    const RunResult r = s.run(c.program, args, c.how);
    // The scratch directory may be read-only for the run; the test still
    // needs to clean it up.
    ::chmod(s.dir().c_str(), 0755);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, expand(c.out, s.dir()));
    const auto written = referenceOutputs(s, c.program, c.source);
    for (const Entry& e : c.after) {
        expectState(s, e, written, c.program);
        if (e.kind == Entry::Absent)
            expected.erase(e.name);
        else if (e.kind != Entry::Folder)
            expected.insert(e.name);
    }
    // Nothing else appeared: no temporary is left.
    EXPECT_EQ(s.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(Assemblers, Outputs, ::testing::ValuesIn(outputCases), CaseName());

// An interrupted run: the listing goes to a FIFO that the test reads, so
// that the run is surely in the middle of pass 2, writing its outputs, when
// the signal comes (SIGPIPE: the reader goes away). The S-record file's
// temporary is removed and the earlier S-record file stays; a run left
// alone hands the reader the whole listing.
struct Interruption {
    const char* name;
    int signal;  // 0: none
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class Interrupted : public ::testing::TestWithParam<Interruption> {};

// Reads what is there within the time; false when nothing came.
bool readSome(int fd, std::string& text, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0)
        return false;
    char b[4096];
    const ssize_t n = ::read(fd, b, sizeof b);
    if (n <= 0)
        return false;
    text.append(b, static_cast<size_t>(n));
    return true;
}

TEST_P(Interrupted, TemporariesRemovedEarlierFilesKept)
{
    const Interruption& c = GetParam();
    Scratch s = Scratch::forCurrentTest();
    s.write("a.s09", sourceText("brasm09", Source::Large));
    s.write("a.s19", "old");
    ASSERT_EQ(::mkfifo(s.path("a.lst").c_str(), 0644), 0);
    const std::set<std::string> before = s.files();
    const int fifo = ::open(s.path("a.lst").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    const pid_t pid = s.start("brasm09", {"-L", "a.s09"});
    ASSERT_GT(pid, 0);
    std::string listing;
    const bool writing = readSome(fifo, listing, 20000);
    std::set<std::string> during = s.files();
    during.erase(".stdout");
    during.erase(".stderr");
    if (!writing)
        ::kill(pid, SIGKILL);
    else if (c.signal == SIGPIPE)
        ::close(fifo);
    else if (c.signal)
        ::kill(pid, c.signal);
    else
        while (readSome(fifo, listing, 20000)) {
        }
    const RunResult r = s.finish(pid);
    if (c.signal != SIGPIPE)
        ::close(fifo);
    ASSERT_TRUE(writing) << "the listing never reached its FIFO";
    EXPECT_EQ(during.size(), before.size() + 1) << "a temporary while writing";
    struct stat st {};
    ASSERT_EQ(::lstat(s.path("a.lst").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    if (c.signal) {
        EXPECT_EQ(r.signal, c.signal) << r.out;
        EXPECT_EQ(s.read("a.s19"), "old");
    } else {
        EXPECT_EQ(r.status, 0) << r.out;
        const auto written = referenceOutputs(s, "brasm09", Source::Large);
        EXPECT_EQ(listing, written.at("{lst}"));
        EXPECT_EQ(s.read("a.s19"), written.at("{s19}"));
    }
    EXPECT_EQ(s.files(), before);
}

INSTANTIATE_TEST_SUITE_P(Brasm09, Interrupted,
                         ::testing::Values(Interruption{"left_alone", 0}, Interruption{"SIGINT", SIGINT},
                                           Interruption{"SIGTERM", SIGTERM}, Interruption{"SIGHUP", SIGHUP},
                                           Interruption{"SIGPIPE", SIGPIPE}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
