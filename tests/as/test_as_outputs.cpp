// What an assembler run does to the files its outputs name: devices and
// FIFOs written as they are, links written through, modes, owners and hard
// links kept, write failures reported with the earlier file kept, two
// outputs that are one file refused, and no temporary left behind, not
// even by an interrupted run. Mostly brasm09; the other assemblers share
// the code and have a row each.
#include "as_run.h"
#include "case_name.h"
#include "ordinary_user.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A file system entry made before a run, or expected after it.
struct Entry {
    // Tmpfs: a folder holding a file system of its own of the size in text
    // ("32k"), a disk that fills up (root only).
    enum Kind { File, Link, HardLink, Device, Folder, Absent, Tmpfs } kind;
    std::string name;
    // File: the content; in expected states "{s19}", "{lst}" and "{c}" stand
    // for what this run writes. Link: the link's text ("{dir}" is the scratch
    // directory). HardLink: the other name of the file.
    std::string text = "";
    mode_t mode = 0;    // File, Folder: 0 leaves it as made / unchecked
    bool user = false;  // owned by the ordinary user
    unsigned minor = 0; // Device: the character device 1,minor
    time_t modified = 0; // File: its modification time; 0 leaves it as made / unchecked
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
Entry tmpfs(const std::string& name, const std::string& size) { return {Entry::Tmpfs, name, size}; }
// A file last modified long ago: a run that does not write it leaves that time.
Entry oldFile(const std::string& name, const std::string& text)
{
    Entry e = file(name, text);
    e.modified = 978307200; // 2001-01-01
    return e;
}

// Mounts made by a test are the test process's own, and go with it even
// when the test ends early.
bool privateMounts()
{
    static const bool made = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

constexpr unsigned nullDevice = 3, fullDevice = 7;

// LargeFaulty: Large with an error in its last line, after more than
// 64 KiB of records. Warned: a warning, no error.
enum class Source { Clean, Faulty, Large, LargeFaulty, Warned };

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
    const char* err = nullptr;  // standard error, when checked; as out
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string text, const std::string& dir)
{
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir);
    return text;
}

// With "{s19}" and "{c}" as what the run writes, too.
std::string expand(std::string text, const std::string& dir, const std::map<std::string, std::string>& written)
{
    for (const char* mark : {"{s19}", "{c}"})
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, std::strlen(mark), written.at(mark));
    return expand(text, dir);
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
    if (source == Source::Warned)
        return " LIST\n";
    if (source == Source::Large || source == Source::LargeFaulty) {
        std::string text = " ORG 0\n";
        for (int i = 0; i < 12000; ++i)
            text += " FCB 1,2,3,4\n";
        return source == Source::LargeFaulty ? text + " FOO\n" : text;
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
    case Entry::Tmpfs:
        ::mkdir(path.c_str(), 0755);
        ASSERT_EQ(::mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + e.text + ",mode=0755").c_str()), 0) << e.name;
        break;
    }
    if (e.mode) {
        ASSERT_EQ(::chmod(path.c_str(), e.mode), 0) << e.name;
    }
    if (e.user) {
        ASSERT_TRUE(giveToOrdinaryUser(path)) << e.name;
    }
    if (e.modified) {
        const timespec times[2] = {{e.modified, 0}, {e.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << e.name;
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
    if (e.modified) {
        EXPECT_EQ(st.st_mtime, e.modified) << e.name << " was touched";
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
    // A device and a pipe take the content as the run writes it: neither a
    // full temporary folder nor a file size limit, which concern files,
    // keeps it from them.
    {"-o names a null device with a full temporary folder", {"-o", "null"},
     {device("null", nullDevice), tmpfs("tmp", "16k"), file("tmp/full", std::string(16384, 'x'))}, 0, noErrors,
     {device("null", nullDevice), absent("a.s19")}, RunAs{false, -1, {"TMPDIR=tmp"}}},
    {"-o /dev/stdout streams to a pipe with a full temporary folder", {"-o", "/dev/stdout"},
     {tmpfs("tmp", "16k"), file("tmp/full", std::string(16384, 'x'))}, 0, "{s19}", {},
     RunAs{false, -1, {"TMPDIR=tmp"}, false, {}, "|"}, Source::Clean, "brasm09", "-- No errors.\n"},
    {"-o names a null device past the file size limit", {"-o", "null"}, {device("null", nullDevice)}, 0, noErrors,
     {device("null", nullDevice), absent("a.s19")}, RunAs{false, 4096}, Source::Large},
    {"-o /dev/stdout streams to a pipe past the file size limit", {"-o", "/dev/stdout"}, {}, 0, "{s19}", {},
     RunAs{false, 4096, {}, false, {}, "|"}, Source::Large, "brasm09", "-- No errors.\n"},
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
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.lst': Permission denied\n",
     {file("a.s19", "old"), absent("a.lst")}, RunAs{asUser}},
    {"a C array that a read-only folder cannot take fails the run, nothing written", {"-A"},
     {file("a.s19", "old", 0644, true), folder(".", 0555)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a_cout.c': Permission denied\n",
     {file("a.s19", "old"), absent("a_cout.c")}, RunAs{asUser}},
    {"an S-record file that a read-only folder cannot take says why", {}, {folder(".", 0555)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.s19': Permission denied\n", {absent("a.s19")},
     RunAs{asUser}},
    {"an S-record file that is a folder says why", {}, {folder("a.s19", 0755)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.s19': Is a directory\n", {folder("a.s19", 0755)}},
    {"an S-record file in a missing folder says why", {"-o", "nowhere/a.s19"}, {}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'nowhere/a.s19': No such file or directory\n", {}},
    // One rule for every output: a file the user may not write is refused.
    {"a write-protected listing is refused as the S-record file is, nothing written", {"-L"},
     {file("a.lst", "old", 0444, true), file("a.s19", "old", 0644, true), folder(".", 0755, true)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.lst': Permission denied\n",
     {file("a.lst", "old", 0444, true), file("a.s19", "old", 0644, true)}, RunAs{asUser}},
    {"another user's C array the user may not write is refused, nothing written", {"-A"},
     {file("a_cout.c", "old", 0644), folder(".", 0755, true)}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a_cout.c': Permission denied\n",
     {file("a_cout.c", "old", 0644), absent("a.s19")}, RunAs{asUser}},
    // Where no rename can take the file's place, the content is copied into
    // it at the end of the run, and only then.
    {"with no temporary anywhere a failed run keeps the earlier S-record file whole and says so", {},
     {file("a.s19", "old", 0644, true), folder(".", 0555)}, 1,
     "{dir}/a.s09 (12002) Error: Illegal mnemonic\n"
     "BRASM09: Cannot remove the earlier S-record file 'a.s19': Permission denied\n-- 1 error(s).\n",
     {file("a.s19", "old", 0644, true)}, RunAs{asUser, -1, {"TMPDIR=/nonexistent"}}, Source::LargeFaulty},
    {"a failed run that cannot remove its earlier S-record file says why", {},
     {file("a.s19", "old", 0644, true), folder(".", 0555)}, 1,
     "{dir}/a.s09 (1) Error: Illegal mnemonic\n"
     "BRASM09: Cannot remove the earlier S-record file 'a.s19': Permission denied\n-- 1 error(s).\n",
     {file("a.s19", "old", 0644, true)}, RunAs{asUser}, Source::Faulty},
    {"another user's writable S-record file in a sticky folder is written", {"-o", "shared/a.s19"},
     {folder("shared", 01777), file("shared/a.s19", "old", 0666)}, 0, noErrors, {file("shared/a.s19", "{s19}", 0666)},
     RunAs{asUser}},
    {"a full disk keeps the earlier S-record file of a read-only folder", {"-o", "disk/a.s19"},
     {tmpfs("disk", "32k"), file("disk/a.s19", std::string(8000, 'o'), 0644, true), folder("disk", 0555)}, 1,
     "BRASM09: Cannot write output file 'disk/a.s19': No space left on device\n",
     {file("disk/a.s19", std::string(8000, 'o'), 0644, true)}, RunAs{asUser}, Source::Large},
    // Write failures name the system's reason and keep the earlier file.
    {"-o names a full device", {"-o", "full"}, {device("full", fullDevice)}, 1,
     "BRASM09: Cannot write output file 'full': No space left on device\n", {device("full", fullDevice)}},
    // A run's outputs take their places together or not at all.
    {"a listing on a full device fails the run, the earlier S-record file stays", {"-L"},
     {file("a.s19", "OLD"), symlinkTo("a.lst", "full"), device("full", fullDevice)}, 1,
     "BRASM09: Cannot write output file 'a.lst': No space left on device\n",
     {file("a.s19", "OLD"), symlinkTo("a.lst", "full"), device("full", fullDevice)}, {}, Source::Large},
    {"a listing on a full device leaves a hard-linked S-record file as it was, its time too", {"-L"},
     {oldFile("a.s19", "OLD"), hardLinkTo("b.s19", "a.s19"), symlinkTo("a.lst", "full"), device("full", fullDevice)},
     1, "BRASM09: Cannot write output file 'a.lst': No space left on device\n",
     {oldFile("a.s19", "OLD"), hardLinkTo("b.s19", "a.s19"), symlinkTo("a.lst", "full")}, {}, Source::Large},
    {"a C array on a full device leaves the S-record file and a hard-linked listing as they were", {"-L", "-A"},
     {file("a.s19", "OLD"), file("a.lst", "old listing"), hardLinkTo("keep.lst", "a.lst"),
      symlinkTo("a_cout.c", "full"), device("full", fullDevice)},
     1, "BRASM09: Cannot write output file 'a_cout.c': No space left on device\n",
     {file("a.s19", "OLD"), file("a.lst", "old listing"), hardLinkTo("keep.lst", "a.lst"),
      symlinkTo("a_cout.c", "full")},
     {}, Source::Large},
    {"an S-record file past the file size limit keeps the earlier file", {}, {file("a.s19", "old", 0600)}, 1,
     "BRASM09: Cannot write output file 'a.s19': File too large\n", {file("a.s19", "old", 0600)}, RunAs{false, 4096},
     Source::Large},
    // An option's value is one name, blanks and all; text after a quoted
    // name refuses the run rather than being dropped.
    {"-o with a blank names one file", {"-L", "-o", "a b.s19"}, {file("a", "keep")}, 0, noErrors,
     {file("a", "keep"), file("a b.s19", "{s19}"), file("a b.lst", "{lst}"), absent("a.s19"), absent("a.lst")}},
    {"-o with a quoted name with a blank names one file", {"-o", "\"a b.s19\""}, {}, 0, noErrors,
     {file("a b.s19", "{s19}"), absent("a.s19")}},
    {"-o with text after a quoted name refuses the run", {"-o", "\"a b.s19\" c.s19"}, {file("a", "keep")}, 1,
     "BRASM09: Option '-o': the text ' c.s19' after the quoted name is not taken, nothing written\n",
     {file("a", "keep"), absent("a b.s19"), absent("c.s19"), absent("a.s19")}},
    {"-o joined to a quoted name with text after it refuses the run", {"-o\"a.s19\"b"}, {}, 1,
     "BRASM09: Option '-o': the text 'b' after the quoted name is not taken, nothing written\n", {absent("a.s19")}},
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
    // The standard output as an output: written through the descriptor at
    // its position, in its append mode; the messages go to the standard
    // error.
    {"-o /dev/stdout holds only the records, the messages go to the standard error", {"-o", "/dev/stdout"}, {}, 0,
     "{s19}", {absent("stdout.s19")}, {}, Source::Clean, "brasm09", "-- No errors.\n"},
    {"-o /dev/stdout adds to a standard output opened for appending", {"-o", "/dev/stdout"}, {}, 0,
     "earlier\n{s19}", {}, RunAs{false, -1, {}, true, "earlier\n"}, Source::Clean, "brasm09", "-- No errors.\n"},
    {"-o /dev/fd/1 adds to a standard output opened for appending", {"-o", "/dev/fd/1"}, {}, 0, "earlier\n{s19}", {},
     RunAs{false, -1, {}, true, "earlier\n"}, Source::Clean, "brasm09", "-- No errors.\n"},
    {"-o /proc/self/fd/1 holds only the records", {"-o", "/proc/self/fd/1"}, {}, 0, "{s19}", {}, {}, Source::Clean,
     "brasm09", "-- No errors.\n"},
    {"a failed run adds nothing to the standard output", {"-o", "/dev/stdout"}, {}, 1, "earlier\n", {},
     RunAs{false, -1, {}, true, "earlier\n"}, Source::Faulty, "brasm09",
     "{dir}/a.s09 (1) Error: Illegal mnemonic\n-- 1 error(s).\n"},
    {"a C array linked to the standard output holds only the array", {"-A"}, {symlinkTo("a_cout.c", "/dev/stdout")}, 0,
     "{c}", {symlinkTo("a_cout.c", "/dev/stdout"), file("a.s19", "{s19}")}, {}, Source::Clean, "brasm09",
     "-- No errors.\n"},
    // A descriptor is an output only when the run was handed it: the name
    // of one the run opened itself (the S-record file's temporary) is refused.
    {"a link to a descriptor the run was not started with is refused", {"-L"},
     {file("a.s19", "OLD"), symlinkTo("a.lst", "/dev/fd/3")}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil 'a.lst': Bad file descriptor\n",
     {file("a.s19", "OLD"), symlinkTo("a.lst", "/dev/fd/3")}},
    // While one standard stream holds an output, every message goes to the
    // other one, the reason of a failure too.
    {"-o /dev/stdout on a full device tells why on the standard error", {"-o", "/dev/stdout"},
     {device("full", fullDevice)}, 1, "", {device("full", fullDevice)}, RunAs{false, -1, {}, false, {}, "full"},
     Source::Clean, "brasm09", "BRASM09: Cannot write output file '/dev/stdout': No space left on device\n"},
    {"-o /dev/stderr holds only the records, the messages go to the standard output", {"-o", "/dev/stderr", "-w"},
     {}, 0, "{dir}/a.s09 (1) Warning: Old fashioned directive: 'LIST', use 'OPTION LIST' instead\n-- No errors.\n1 warning(s).\n",
     {file("e.s19", "{s19}")}, RunAs{false, -1, {}, false, {}, {}, "e.s19"}, Source::Warned},
    // A standard stream closed at the start takes nothing of the run, and is
    // no output: it was never handed over.
    {"-o /dev/stdout on a closed standard output fails the run", {"-o", "/dev/stdout"}, {}, 1, "", {},
     RunAs{false, -1, {}, false, {}, "-"}, Source::Clean, "brasm09",
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil '/dev/stdout': Bad file descriptor\n"},
    {"-o /dev/fd/1 on a closed standard output fails the run", {"-o", "/dev/fd/1"}, {}, 1, "", {},
     RunAs{false, -1, {}, false, {}, "-"}, Source::Clean, "brasm09",
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil '/dev/fd/1': Bad file descriptor\n"},
    {"-o /dev/stderr on a closed standard error fails the run", {"-o", "/dev/stderr"}, {}, 1,
     "{dir}/a.s09 (0)Fatal error: Cannot create output fil '/dev/stderr': Bad file descriptor\n", {},
     RunAs{false, -1, {}, false, {}, {}, "-"}},
    {"a closed standard error leaves the S-record file whole", {"-w"}, {}, 0,
     "{dir}/a.s09 (1) Warning: Old fashioned directive: 'LIST', use 'OPTION LIST' instead\n-- No errors.\n1 warning(s).\n",
     {file("a.s19", "{s19}")}, RunAs{false, -1, {}, false, {}, {}, "-"}, Source::Warned},
    {"a closed standard output leaves the S-record file whole", {"-w"}, {}, 0, "", {file("a.s19", "{s19}")},
     RunAs{false, -1, {}, false, {}, "-"}, Source::Warned, "brasm09",
     "{dir}/a.s09 (1) Warning: Old fashioned directive: 'LIST', use 'OPTION LIST' instead\nNo errors.\n1 warning(s).\n"},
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
    for (const Entry& e : c.before) {
        if ((e.kind == Entry::Device || e.kind == Entry::Tmpfs) && ::geteuid() != 0)
            GTEST_SKIP() << "only root makes device nodes and mounts";
        // A mount made where it could reach other processes' view of the
        // folders (a chroot, whose root is no mount point that could be made
        // private) might outlive the test there: not made at all.
        if (e.kind == Entry::Tmpfs && !privateMounts())
            GTEST_SKIP() << "no mount namespace of the test's own can be made here";
    }
    Scratch s = Scratch::forCurrentTest();
    const std::string source = sourceName(c.program);
    s.write(source, sourceText(c.program, c.source));
    ASSERT_EQ(::chmod(s.path(source).c_str(), 0644), 0); // readable by the ordinary user whatever the umask
    struct Unmount {
        std::vector<std::string> paths;
        ~Unmount()
        {
            for (const std::string& p : paths)
                ::umount2(p.c_str(), MNT_DETACH);
        }
    } mounts;
    for (const Entry& e : c.before) {
        if (e.kind == Entry::Tmpfs)
            mounts.paths.push_back(s.path(e.name));
        make(s, e);
    }
    std::set<std::string> expected = s.files();
    std::vector<std::string> args = c.args;
    args.push_back(source);
    const RunResult r = s.run(c.program, args, c.how);
    // The scratch directory may be read-only for the run; the test still
    // needs to clean it up.
    ::chmod(s.dir().c_str(), 0755);
    const auto written = referenceOutputs(s, c.program, c.source);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, expand(c.out, s.dir(), written));
    if (c.err) {
        EXPECT_EQ(r.err, expand(c.err, s.dir(), written));
    }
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

// Every signal whose default action ends the process.
INSTANTIATE_TEST_SUITE_P(Brasm09, Interrupted,
                         ::testing::Values(Interruption{"left_alone", 0}, Interruption{"SIGINT", SIGINT},
                                           Interruption{"SIGTERM", SIGTERM}, Interruption{"SIGHUP", SIGHUP},
                                           Interruption{"SIGPIPE", SIGPIPE}, Interruption{"SIGQUIT", SIGQUIT},
                                           Interruption{"SIGALRM", SIGALRM}, Interruption{"SIGXCPU", SIGXCPU},
                                           Interruption{"SIGXFSZ", SIGXFSZ}, Interruption{"SIGVTALRM", SIGVTALRM},
                                           Interruption{"SIGPROF", SIGPROF}, Interruption{"SIGUSR1", SIGUSR1},
                                           Interruption{"SIGUSR2", SIGUSR2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs brasm09 under strace, which sends SIGTERM at the k-th call of the
// kind named.
RunResult underStrace(const Scratch& s, const std::string& call, int k, const std::vector<std::string>& args,
                      const RunAs& how = {})
{
    std::vector<std::string> all = {"-qq", "-e", "trace=" + call, "-e",
                                    "inject=" + call + ":signal=SIGTERM:when=" + std::to_string(k),
                                    std::string(VEXA_BINARY_DIR) + "/bin/brasm09"};
    all.insert(all.end(), args.begin(), args.end());
    return s.runPath(toolPath("strace"), all, how);
}

// A signal that comes while a temporary is being made, before it is
// recorded for removal: strace sends SIGTERM at the k-th getcwd of the run
// (the component asks for the working folder to record a temporary), for
// each k in turn. Whenever the run ends, it leaves no temporary, and the
// earlier S-record file unless the run finished.
TEST(Brasm09Signals, ATerminationWhileATemporaryIsMadeLeavesNone)
{
    if (!haveTool("strace"))
        GTEST_SKIP() << "strace is not installed";
    Scratch s = Scratch::forCurrentTest();
    s.write("a.s09", sourceText("brasm09", Source::Clean));
    const auto written = referenceOutputs(s, "brasm09", Source::Clean);
    int ended = 0;
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE("SIGTERM at getcwd " + std::to_string(k));
        s.write("a.s19", "old");
        ::unlink(s.path("a.lst").c_str());
        const RunResult r = underStrace(s, "getcwd", k, {"-L", "a.s09"});
        if (r.signal == SIGTERM) {
            ++ended;
            EXPECT_EQ(s.read("a.s19"), "old");
            EXPECT_EQ(s.files(), (std::set<std::string>{"a.s09", "a.s19"}));
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(s.read("a.s19"), written.at("{s19}"));
            EXPECT_EQ(s.files(), (std::set<std::string>{"a.s09", "a.lst", "a.s19"}));
        }
    }
    EXPECT_GE(ended, 2) << "the runs were not interrupted";
}

// A signal that comes while the outputs take their places ends the run only
// once all are in place: a listing copied into its file in place (it has a
// second hard link) never holds the new head and the old tail. strace sends
// SIGTERM at each of the first writes of that copy in turn.
TEST(Brasm09Signals, ATerminationWhileAListingIsCopiedInLeavesItWhole)
{
    if (!haveTool("strace"))
        GTEST_SKIP() << "strace is not installed";
    Scratch s = Scratch::forCurrentTest();
    s.write("a.s09", sourceText("brasm09", Source::Large));
    const auto written = referenceOutputs(s, "brasm09", Source::Large);
    std::string old;
    while (old.size() < 200000)
        old += "OLD\n";
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("SIGTERM at pwrite64 " + std::to_string(k));
        ::unlink(s.path("b.lst").c_str());
        s.write("a.lst", old);
        s.write("a.s19", "OLD");
        ASSERT_EQ(::link(s.path("a.lst").c_str(), s.path("b.lst").c_str()), 0);
        const RunResult r = underStrace(s, "pwrite64", k, {"-L", "a.s09"});
        EXPECT_EQ(r.signal, SIGTERM) << r.err;
        EXPECT_TRUE(s.read("b.lst") == written.at("{lst}")) << "the listing is not whole";
        EXPECT_EQ(s.read("a.s19"), written.at("{s19}"));
        EXPECT_EQ(s.files(), (std::set<std::string>{"a.s09", "a.lst", "a.s19", "b.lst"}));
    }
}

// The same for a standard output that is a file opened for appending: the
// records are added whole or not at all. strace sends SIGTERM at each of
// the first writes of the run in turn (those of the records to the staging
// file, then those of the addition).
TEST(Brasm09Signals, ATerminationWhileRecordsAreAddedToTheStandardOutputLeavesThemWhole)
{
    if (!haveTool("strace"))
        GTEST_SKIP() << "strace is not installed";
    Scratch s = Scratch::forCurrentTest();
    s.write("a.s09", sourceText("brasm09", Source::Large));
    const auto written = referenceOutputs(s, "brasm09", Source::Large);
    const std::string earlier = "EARLIER\n";
    int endedAfterTheAddition = 0;
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("SIGTERM at write " + std::to_string(k));
        const RunResult r = underStrace(s, "write", k, {"-o", "/dev/stdout", "a.s09"},
                                        RunAs{false, -1, {}, true, earlier});
        EXPECT_EQ(r.signal, SIGTERM) << r.err;
        EXPECT_TRUE(r.out == earlier || r.out == earlier + written.at("{s19}"))
            << "the standard output holds part of the records (" << r.out.size() << " bytes)";
        endedAfterTheAddition += r.out != earlier;
        EXPECT_EQ(s.files(), (std::set<std::string>{"a.s09"}));
    }
    EXPECT_GE(endedAfterTheAddition, 1) << "no signal came while the records were added";
}

// Locks on an output: one taken for a descriptor that the caller shares is
// gone when the run ends, however it ends, one the caller held before is
// still held, and one that another process keeps fails the run after a few
// seconds, the file as it was, also when the run is held up as it begins
// to wait or cannot have a timer; a pipe has the records as they were
// written all the same. A run that a signal ends, whether its listing's
// reader goes or the signal comes as space is reserved in a file, leaves
// each file with its time and blocks. Each runs under a time limit, so
// that a wait without end fails instead of hanging.
struct LockCase {
    const char* name;
    std::vector<std::string> command;  // "{brasm09}" is the assembler's path
    int status;
    std::string out;
    std::map<std::string, std::string> after;  // file contents
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, NoWaitWithoutEnd)
{
    const LockCase& c = GetParam();
    for (const char* tool : {"flock", "timeout", "strace", "prlimit"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    Scratch s = Scratch::forCurrentTest();
    s.write("a.s09", sourceText("brasm09", Source::Clean));
    s.write("a.s19", "OLD");
    ASSERT_EQ(::link(s.path("a.s19").c_str(), s.path("b.s19").c_str()), 0);
    const auto written = referenceOutputs(s, "brasm09", Source::Clean);
    std::vector<std::string> args = {"20"};
    for (const std::string& a : c.command)
        args.push_back(a == "{brasm09}" ? std::string(VEXA_BINARY_DIR) + "/bin/brasm09" : a);
    const RunResult r = s.runPath(toolPath("timeout"), args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    for (const auto& [file, text] : c.after)
        EXPECT_EQ(s.read(file), expand(text, s.dir(), written)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Brasm09, Locks,
    ::testing::Values(
        LockCase{"two_descriptors_of_one_file_take_a_run_each",
                 {"bash", "-c", "exec 3>>log 4>>log; \"$0\" -o /dev/fd/3 a.s09 && \"$0\" -o /dev/fd/4 a.s09",
                  "{brasm09}"},
                 0, noErrors + noErrors, {{"log", "{s19}{s19}"}}},
        LockCase{"a_file_another_process_keeps_locked_fails_the_run",
                 {"flock", "a.s19", "{brasm09}", "a.s09"},
                 1, "BRASM09: Cannot write output file 'a.s19': The file is locked by another process\n",
                 {{"a.s19", "OLD"}, {"b.s19", "OLD"}}},
        LockCase{"the_callers_lock_on_its_descriptor_stays_held",
                 {"bash", "-c", "exec 3>>log; flock 3; \"$0\" -o /dev/fd/3 a.s09; flock -n log true || echo still locked",
                  "{brasm09}"},
                 0, noErrors + "still locked\n", {{"log", "{s19}"}}},
        // strace holds the run up for longer than the wait lasts just as
        // its timer is set, before it waits.
        LockCase{"a_run_held_up_before_it_waits_still_ends",
                 {"flock", "a.s19", "strace", "-f", "-qq", "-o", "trace", "-e", "trace=timer_settime", "-e",
                  "inject=timer_settime:delay_exit=3200000", "{brasm09}", "a.s09"},
                 1, "BRASM09: Cannot write output file 'a.s19': The file is locked by another process\n",
                 {{"a.s19", "OLD"}, {"b.s19", "OLD"}}},
        // No signal can be queued for the run; the lock is let go once strace
        // shows it was asked for.
        LockCase{"a_lock_let_go_during_the_wait_is_taken_without_a_queued_signal",
                 {"bash", "-c",
                  "exec 3>>a.s19; flock 3; prlimit --sigpending=0 strace -qq -o trace -e trace=flock \"$0\" a.s09 3>&- & "
                  "until grep -qs EAGAIN trace; do sleep 0.01; done; flock -u 3; wait $!",
                  "{brasm09}"},
                 0, noErrors, {{"a.s19", "{s19}"}, {"b.s19", "{s19}"}}},
        LockCase{"a_pipe_has_the_records_when_a_file_output_cannot_be_locked",
                 {"bash", "-c",
                  "echo OLD > stdout.lst && ln stdout.lst keep.lst && "
                  "exec flock stdout.lst bash -o pipefail -c '\"$0\" -o /dev/stdout -L a.s09 | cat > piped' \"$0\"",
                  "{brasm09}"},
                 1, "", {{"piped", "{s19}"}, {"keep.lst", "OLD\n"}}},
        // The listing's reader takes 100 bytes and goes: the run ends by
        // SIGPIPE as it writes.
        LockCase{"a_hard_linked_file_keeps_its_time_when_the_listings_reader_goes",
                 {"bash", "-c",
                  "yes '* a comment' | head -n 20000 > long.s09; touch -d @1577836800 a.s19; mkfifo a.lst; "
                  "\"$0\" -L -o a.s19 long.s09 & head -c 100 a.lst > got; wait $!; echo $?; stat -c %Y a.s19",
                  "{brasm09}"},
                 0, "141\n1577836800\n", {{"a.s19", "OLD"}, {"b.s19", "OLD"}}},
        LockCase{"the_callers_descriptor_holds_no_lock_when_the_listings_reader_goes",
                 {"bash", "-c",
                  "yes '* a comment' | head -n 20000 > long.s09; mkfifo 3.lst; exec 3>>log; "
                  "\"$0\" -L -o /dev/fd/3 long.s09 & head -c 100 3.lst > got; wait $!; echo $?; "
                  "flock -n log true && echo free",
                  "{brasm09}"},
                 0, "141\nfree\n", {{"log", ""}}},
        // strace sends the signal as the space for the records is reserved
        // in the file they are copied into.
        LockCase{"a_termination_as_space_is_reserved_leaves_the_files_time_and_blocks",
                 {"bash", "-c",
                  "yes ' FCB 1,2,3,4' | head -n 12000 > big.s09; touch -d @1577836800 a.s19; stat -c %b a.s19 > blocks; "
                  "strace -qq -o trace -e trace=fallocate -e inject=fallocate:signal=SIGTERM \"$0\" -o a.s19 big.s09; "
                  "echo $?; stat -c %Y a.s19; stat -c %b a.s19 | cmp -s - blocks && echo same blocks",
                  "{brasm09}"},
                 0, "143\n1577836800\nsame blocks\n", {{"a.s19", "OLD"}, {"b.s19", "OLD"}}},
        LockCase{"a_termination_as_space_is_reserved_leaves_the_callers_descriptor_unlocked",
                 {"bash", "-c",
                  "exec 3>>log; strace -qq -o trace -e trace=fallocate -e inject=fallocate:signal=SIGTERM "
                  "\"$0\" -o /dev/fd/3 a.s09; echo $?; flock -n log true && echo free",
                  "{brasm09}"},
                 0, "143\nfree\n", {{"log", ""}}},
        LockCase{"a_kill_as_space_is_reserved_leaves_the_callers_descriptor_unlocked",
                 {"bash", "-c",
                  "exec 3>>log; strace -qq -o trace -e trace=fallocate -e inject=fallocate:signal=SIGKILL "
                  "\"$0\" -o /dev/fd/3 a.s09; echo $?; flock -n log true && echo free",
                  "{brasm09}"},
                 0, "137\nfree\n", {{"log", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
