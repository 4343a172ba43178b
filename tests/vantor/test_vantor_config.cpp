// The settings file on a temporary home directory, through the toolkit's
// base library only.
#include "fake_boards.h"
#include "captured_errors.h"
#include "ordinary_user.h"
#include "scratch_dir.h"
#include "server_window_model.h"
#include "vantor_config.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a home of its own, a full set of boards and two bound variables. OpenConfig
// reads the file into the selected board and these variables, and closeRun writes them back, so
// several runs of the program can follow each other within one test.
class Settings : public testing::Test {
protected:
    // One case acts as the ordinary user below the home.
    const ScratchDir scratch{"vantor-config", ordinaryUserScratchRoot()};
    // Members are initialised in the order they are declared, so scratch has to stand above home.
    const fs::path home = scratch.path();
    fs::path file;
    uint16_t port = 1234;
    // Differs from the default level of 1, so a test can see that OpenConfig really set it.
    int level = 3;

    void SetUp() override
    {
        setenv("HOME", home.c_str(), 1);
        // If set, this variable would take the place of ~/.config and lead the tests to a settings
        // file outside the scratch home.
        unsetenv("XDG_CONFIG_HOME");
        file = home / ".config" / "Vexa" / "Vantor.config";
        // OpenConfig can only select a board that exists, so the boards come before it.
        fake_boards::start({1, 3, 4, 5, 6, 7});
        // The settings code keeps these addresses and reads and writes the members through them.
        vantorConfigBind({&port, &level});
    }
    void TearDown() override
    {
        // Set returns the previous object and leaves its deletion to the caller. After closeRun it
        // returns null, which delete accepts.
        delete wxConfigBase::Set(nullptr);
        fake_boards::stop();
    }

    void writeFile(const std::string& text)
    {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before OpenConfig reads the file.
        std::ofstream(file) << text;
    }
    std::string readFile() const
    {
        // A missing file reads as an empty text.
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Ends the run as the program does: write, then the toolkit drops the object.
    void closeRun()
    {
        CloseConfig();
        delete wxConfigBase::Set(nullptr);
    }
};

// The file as a start without settings leaves it, in the exact order of its keys. The line
// Settings=Vantor is the mark by which a later start recognises the file.
const char* const firstRun = "[Configuration]\n"
                             "Settings=Vantor\n"
                             "SelectedPlatform=CAIRN\n"
                             "pfBreakOnIRQ=2\n"
                             "logginglevel=1\n"
                             "gdbPort=1234\n";

} // namespace

TEST_F(Settings, FirstStartWritesTheDefaults)
{
    OpenConfig();
    // Read without a closeRun, so the defaults must reach the disk during the start itself.
    EXPECT_EQ(readFile(), firstRun);
    EXPECT_EQ(std::string(vantorConfigPath()), file.string());
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeCairn);
    EXPECT_EQ(getExceptionHandling(), 2);
    EXPECT_EQ(port, 1234);
    EXPECT_EQ(level, 1);
}

TEST_F(Settings, ValuesChangedInARunAreReadAtTheNextStart)
{
    OpenConfig();
    vpSelectPlatformByType(vpTypeTarn);
    setExceptionHandling(1);
    port = 4000;
    level = 0;
    closeRun();

    // Spoils both variables and deselects the board, so the values checked after the second start
    // can only come from the file.
    port = 1;
    level = 3;
    vpSelectPlatform(0);
    OpenConfig();
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeTarn);
    EXPECT_EQ(getExceptionHandling(), 1);
    EXPECT_EQ(port, 4000);
    EXPECT_EQ(level, 0);
}

TEST_F(Settings, FileValuesAgainstTheDefaults)
{
    struct Row {
        const char* file;
        int board;     // selected type afterwards
        int catch_mode; // of the selected board
        int port;
        int level;
    };
    // The port is read strictly, as plain digits from 1 to 65535 with blanks around them allowed.
    // Numbers that are too large must not wrap: 65537 would turn into 1 in 16 bits, but the
    // default 1234 is expected. The catch mode does keep its low 8 bits, so 258 is read as 258 -
    // 256 = 2.
    const Row rows[] = {
        // The named board keeps its own (zero) catch mode without the key.
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\n", vpTypeHolm, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=SKERRY\npfBreakOnIRQ=1\nlogginglevel=0\ngdbPort=4321\n",
         vpTypeSkerry, 1, 4321, 0},
        // No exact match: the first board stays and takes the file's values.
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=holm\npfBreakOnIRQ=0\ngdbPort=2000\n", vpTypeCairn, 0,
         2000, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=NOSUCH\nlogginglevel=3\n", vpTypeCairn, 2, 1234, 3},
        // A named type without a board: the other values are not read.
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=VOE\npfBreakOnIRQ=0\nlogginglevel=0\ngdbPort=999\n",
         vpTypeCairn, 2, 1234, 1},
        // The catch mode is taken without a range check, non-numbers ignored;
        // a port that names none reads as the default.
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=70000\npfBreakOnIRQ=258\n", vpTypeFell, 2,
         1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=0\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=BRAE\ngdbPort=12ab\nlogginglevel=x\n", vpTypeBrae, 0,
         1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=65535\n", vpTypeFell, 0, 65535, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=65536\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=65537\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=-1\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=+5\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=0x10\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=1x\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=\n", vpTypeFell, 0, 1234, 1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort=99999999999999999999\n", vpTypeFell, 0, 1234,
         1},
        {"[Configuration]\nSettings=Vantor\nSelectedPlatform=FELL\ngdbPort= 4321 \n", vpTypeFell, 0, 4321, 1},
    };
    // port and level are deliberately carried from row to row. The row after the one with level 3
    // expects 1, which shows that OpenConfig sets the default when it does not take a value from
    // the file.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        writeFile(row.file);
        OpenConfig();
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), row.board);
        EXPECT_EQ(getExceptionHandling(), row.catch_mode);
        EXPECT_EQ(port, row.port);
        EXPECT_EQ(level, row.level);
        // Without an object from the row before, OpenConfig has to read the new file.
        delete wxConfigBase::Set(nullptr);
        // New boards start without the catch modes and the selection of the row before; a row that
        // expects a mode of 0 depends on this.
        fake_boards::stop();
        fake_boards::start({1, 3, 4, 5, 6, 7});
    }
}

TEST_F(Settings, ExitWritesAllFourKeys)
{
    writeFile("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\n");
    OpenConfig();
    closeRun();
    // The keys missing from the file are added at exit. The catch mode is Holm's own 0, not the 2
    // that Cairn gets as a default.
    EXPECT_EQ(readFile(), "[Configuration]\n"
                          "Settings=Vantor\n"
                          "SelectedPlatform=HOLM\n"
                          "pfBreakOnIRQ=0\n"
                          "logginglevel=1\n"
                          "gdbPort=1234\n");
}

TEST_F(Settings, VoeIsOverwrittenWithTheDefaults)
{
    writeFile("[Configuration]\nSettings=Vantor\nSelectedPlatform=VOE\npfBreakOnIRQ=0\nlogginglevel=0\ngdbPort=999\n");
    OpenConfig();
    closeRun();
    // The defaults were in force during the run, so the exit replaces all the values of the file,
    // the port 999 among them.
    EXPECT_EQ(readFile(), firstRun);
}

TEST_F(Settings, PortZeroIsStoredAsTheDefault)
{
    writeFile("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=0\n");
    OpenConfig();
    EXPECT_EQ(port, 1234);
    port = 0; // as a program that never set one
    closeRun();
    // The line break is part of the search, so a longer number that begins with 1234 would not
    // match.
    EXPECT_NE(readFile().find("gdbPort=1234\n"), std::string::npos);
}

TEST_F(Settings, AFileWithoutTheMarkIsTreatedAsNew)
{
    writeFile("[Configuration]\nSelectedPlatform=HOLM\ngdbPort=999\nlogginglevel=0\n");
    OpenConfig();
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeCairn);
    EXPECT_EQ(port, 1234);
    // Taken before any exit, so it is the start that overwrites the old values. The lines are
    // searched one by one, which leaves their order in the file open.
    std::string text = readFile();
    EXPECT_NE(text.find("Settings=Vantor\n"), std::string::npos);
    EXPECT_NE(text.find("SelectedPlatform=CAIRN\n"), std::string::npos);
    EXPECT_NE(text.find("gdbPort=1234\n"), std::string::npos);
    EXPECT_NE(text.find("logginglevel=1\n"), std::string::npos);
}

TEST_F(Settings, NoBoardSelectedWritesNothing)
{
    writeFile("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=4000\n");
    OpenConfig();
    vpSelectPlatform(0); // "No target" confirmed in the settings dialog
    port = 5000;
    closeRun();
    // The new port is dropped too: without a selected board the exit leaves the whole file as it
    // was.
    EXPECT_EQ(readFile(), "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=4000\n");
}

TEST_F(Settings, WithoutABoardOfTheDefaultTypeNothingIsSelected)
{
    // Replaces the full set from SetUp, so that Cairn, the default type, is missing.
    fake_boards::stop();
    fake_boards::start({3}); // only Holm exists
    OpenConfig();
    EXPECT_EQ(vpGetCurrentPlatform(), 0);
    closeRun();
    // Only the mark reaches the file; the next start still selects nothing.
    OpenConfig();
    // The file now has the mark but no usable board name, and the default cannot help either.
    EXPECT_EQ(vpGetCurrentPlatform(), 0);
}

TEST_F(Settings, AFolderThatCannotBeMadeLeavesTheProgramWithoutSettings)
{
    // A plain file with the name of the folder makes every attempt to create something below it
    // fail.
    std::ofstream(home / ".config") << "a file where the folder should be";
    port = 1234;
    OpenConfig();
    // The argument false asks for the current object without creating one.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    EXPECT_EQ(vpGetCurrentPlatform(), 0); // the defaults are not applied either
    EXPECT_EQ(port, 1234);
    // Must cope with there being no settings object at all.
    CoreToConfig(); // returns without writing
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Settings, ALinkedSettingsFileIsWrittenThroughTheLink)
{
    // The settings live in a dotfiles folder and are reached through a link,
    // whose file need not exist yet.
    struct Row {
        const char* name;
        const char* before; // the linked file's text; null: none yet
        bool absolute;
    } rows[] = {
        {"a relative link to the file", "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\n", false},
        {"an absolute dangling link", nullptr, true},
    };
    const fs::path dotfiles = home / "dotfiles";
    const fs::path linked = dotfiles / "Vantor.config";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::create_directories(dotfiles);
        fs::create_directories(file.parent_path());
        if (row.before)
            std::ofstream(linked) << row.before;
        // A relative target is resolved from the folder of the link: two steps up from
        // .config/Vexa is the home, which holds dotfiles.
        const fs::path link = row.absolute ? linked : fs::path("../../dotfiles/Vantor.config");
        fs::create_symlink(link, file);
        OpenConfig();
        vpSelectPlatformByType(vpTypeTarn);
        port = 4321;
        closeRun();
        // A save that renames a new file over this path would replace the link with a plain file
        // and leave the dotfiles copy outdated.
        ASSERT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), link);
        // Opens the target directly rather than through the link, so the new values are known to
        // have arrived there.
        std::ifstream in(linked);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("SelectedPlatform=TARN\n"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("gdbPort=4321\n"), std::string::npos) << text.str();
        // The link must be the only entry, so a temporary file used for saving may not remain
        // here.
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path(), file) << "left beside the link";
        fs::remove_all(dotfiles);
        // Removes the link as well; create_symlink would throw in the next row if it still
        // existed.
        fs::remove_all(file.parent_path());
    }
}

TEST_F(Settings, AFailedWriteAtExitIsToldOnTheErrorStream)
{
    // Settings the ordinary user may read but not write, in a folder they
    // may not write either.
    const std::string before = "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\n";
    writeFile(before);
    ::chmod(home.c_str(), 0755);
    CapturedErrors captured; // the capture's file is root's: read back as root
    {
        // Lasts until the end of the block. Opening and closing both happen inside it, since root
        // could write the file regardless of its permissions.
        ActingAsOrdinaryUser user;
        ASSERT_TRUE(user.ok());
        OpenConfig();
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
        port = 4321;
        closeRun();
    }
    const std::string said = captured.take();
    const std::string message = "The settings file " + file.string() + " could not be saved: Permission denied\n";
    const size_t at = said.find(message);
    EXPECT_NE(at, std::string::npos) << said;
    // If the message was not found at all, at + 1 wraps from npos to 0 and this search also finds
    // nothing, so only the check above fails.
    EXPECT_EQ(said.find(message, at + 1), std::string::npos) << "told more than once: " << said;
    EXPECT_EQ(readFile(), before);
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Starts the toolkit's base library and has to live until the tests have finished.
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    // Otherwise wxConfigBase::Get could create a settings object by itself, and a run without
    // settings would not be noticed.
    wxConfigBase::DontCreateOnDemand();
    return RUN_ALL_TESTS();
}
