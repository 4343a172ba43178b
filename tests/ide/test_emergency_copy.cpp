// The copies of unsaved edits made when the session ends: the first free
// name beside the file, nothing written over (a dangling link counts as
// taken), the file itself untouched, the working folder when the file's
// folder refuses a new file; and the name of a copy of an editor without a
// file. The cases that need a folder the user may not write run as the
// ordinary user.
#include "emergency_copy.h"
#include "case_name.h"
#include "file_text.h"
#include "ordinary_user.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch folder the ordinary user can reach, with a folder "src" of the
// user's holding the source and a folder "work" of the user's.
class Folders {
public:
    Folders()
    {
        ::chmod(scratch_.path().c_str(), 0755);
        for (const char* name : {"src", "work"}) {
            fs::create_directories(path(name));
            giveToOrdinaryUser(path(name));
        }
        std::ofstream(path("src/prog.s09")) << "  nop\n";
    }
    ~Folders()
    {
        for (const char* name : {"src", "work"})
            ::chmod(path(name).c_str(), 0755);
    }
    std::string path(const std::string& name) const { return scratch_.file(name); }

private:
    const ScratchDir scratch_{"emergency-copy", ordinaryUserScratchRoot()};
};

struct CopyCase {
    const char* name;
    std::function<void(const Folders&)> setup;
    const char* copy;  // the copy's name below the scratch folder, "" for none
    const char* error; // "" when written
};

const std::string edited = "x  nop\n\xe4\n"; // bytes as the editor would save them

const CopyCase copyCases[] = {
    {"the first copy is NAME.save", [](const Folders&) {}, "src/prog.s09.save", ""},
    {"an earlier copy stays, the next is NAME.save.1",
     [](const Folders& f) { std::ofstream(f.path("src/prog.s09.save")) << "earlier"; }, "src/prog.s09.save.1", ""},
    {"a private file's copy is private too", [](const Folders& f) { ::chmod(f.path("src/prog.s09").c_str(), 0600); },
     "src/prog.s09.save", ""},
    {"a dangling link counts as taken",
     [](const Folders& f) {
         std::ofstream(f.path("src/prog.s09.save")) << "earlier";
         fs::create_symlink("gone", f.path("src/prog.s09.save.1"));
     },
     "src/prog.s09.save.2", ""},
    {"a folder the user may not write: the working folder",
     [](const Folders& f) { ::chmod(f.path("src").c_str(), 0555); }, "work/prog.s09.save", ""},
    {"the working folder's earlier copy stays",
     [](const Folders& f) {
         ::chmod(f.path("src").c_str(), 0555);
         std::ofstream(f.path("work/prog.s09.save")) << "earlier";
     },
     "work/prog.s09.save.1", ""},
    {"neither folder may be written: the reason",
     [](const Folders& f) {
         ::chmod(f.path("src").c_str(), 0555);
         ::chmod(f.path("work").c_str(), 0555);
     },
     "", "Permission denied"},
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class Copies : public testing::TestWithParam<CopyCase> {};

TEST_P(Copies, FirstFreeNameNothingOverwritten)
{
    const CopyCase& c = GetParam();
    Folders f;
    c.setup(f);
    const bool earlier = fs::exists(f.path("src/prog.s09.save"));
    EmergencyCopy copy;
    {
        ActingAsOrdinaryUser user;
        ASSERT_TRUE(user.ok());
        copy = writeEmergencyCopy(f.path("src/prog.s09"), edited, f.path("work"));
    }
    EXPECT_EQ(copy.name, *c.copy ? f.path(c.copy) : "");
    EXPECT_EQ(copy.error, c.error);
    if (*c.copy) {
        EXPECT_EQ(readFile(f.path(c.copy)), edited);
        struct stat source, copied;
        ASSERT_EQ(::stat(f.path("src/prog.s09").c_str(), &source), 0);
        ASSERT_EQ(::stat(f.path(c.copy).c_str(), &copied), 0);
        EXPECT_EQ(copied.st_mode & ~source.st_mode & 0777, 0u) << "a permission the file does not have";
    }
    EXPECT_EQ(readFile(f.path("src/prog.s09")), "  nop\n");
    if (earlier) {
        EXPECT_EQ(readFile(f.path("src/prog.s09.save")), "earlier");
    }
    if (fs::is_symlink(f.path("src/prog.s09.save.1"))) {
        EXPECT_FALSE(fs::exists(f.path("src/gone")));
    }
}

INSTANTIATE_TEST_SUITE_P(EmergencyCopy, Copies, testing::ValuesIn(copyCases), CaseName());

TEST(EmergencyCopy, UntitledEditorsAreNamedAfterTheirTitle)
{
    const struct {
        const char* title;
        const char* name;
    } rows[] = {
        {"Untitled 1", "/w/Untitled 1"}, {"", "/w/untitled"},     {"a/b.s09", "/w/a_b.s09"},
        {".hidden", "/w/hidden"},        {"..", "/w/untitled"},   {"/", "/w/_"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(untitledCopyName("/w", row.title), row.name) << row.title;
}

} // namespace
