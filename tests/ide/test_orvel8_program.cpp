// The real IDE program under a display of its own: started with a temporary
// home and a working-directory argument it shows "Orvel8 [<board>]", and a
// termination request ends it like Exit, with the settings written, text
// settings byte for byte whatever the locale.
#include "display_windows.h"
#include "ordinary_user.h"
#include "scratch_dir.h"
#include "file_text.h"
#include "password_home.h"
#include "process_signals.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Stand-ins for the Holm board's GNU tools in the program's folder, each
// making its output in the working directory; the lister's body is given.
void writeHolmGnuTools(const fs::path& bin, const std::string& lister)
{
    const auto tool = [&](const char* name, const std::string& body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body;
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    tool("m6809-elf-as", ": > prog.o\n");
    tool("m6809-elf-ld", ": > prog.elf\n");
    tool("m6809-elf-objcopy", ": > prog.s19\n");
    tool("m6809-elf-objdump", lister);
}

// The processes whose working folder is `folder`: the build's tools run in
// the program's working folder. One that has ended (a zombie) has none.
std::vector<pid_t> processesIn(const fs::path& folder)
{
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        std::error_code error;
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            fs::read_symlink(entry.path() / "cwd", error) == folder)
            found.push_back(std::stoi(name));
    }
    return found;
}

const char holmGnuSettings[] = "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=1234\n"
                               "[Configuration/Platform/HOLM]\nopt_usegas=1\n";

class Orvel8Program : public testing::Test {
protected:
    const ScratchDir scratch{"orvel8-program"};
    const fs::path home = scratch.path();
    fs::path work, settings;
    // The program started; its folder is where it finds its tools.
    fs::path program = fs::path(VEXA_BINARY_DIR) / "bin" / "orvel8";
    pid_t pid = -1;

    void SetUp() override
    {
        work = home / "work";
        fs::create_directories(work);
        settings = home / ".config" / "Vexa" / "Orvel8.config";
    }
    void TearDown() override
    {
        endProgram();
    }
    // Ends a program a row left running.
    void endProgram()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    // With the working directory `folder` (the work folder when empty), the
    // environment's entries `more` besides home, display and path, and the
    // signal `atDefault` (when given) at its default action, as in a program
    // started from a terminal, whatever this process does with it (in a
    // script's background job SIGINT is ignored, and a program inherits that).
    bool start(const std::vector<std::string>& more = {}, const std::string& folder = "", int atDefault = 0)
    {
        std::vector<std::string> environment = displayEnvironment();
        environment.insert(environment.begin(), "HOME=" + home.string());
        environment.insert(environment.end(), more.begin(), more.end());
        const std::vector<char*> envp = execArray(environment);
        std::string argument = folder.empty() ? work.string() : folder;
        std::string path = program.string();
        char* argv[] = {path.data(), argument.data(), nullptr};
        posix_spawnattr_t attributes;
        if (posix_spawnattr_init(&attributes) != 0)
            return false;
        sigset_t defaults;
        sigemptyset(&defaults);
        if (atDefault)
            sigaddset(&defaults, atDefault);
        if (posix_spawnattr_setsigdefault(&attributes, &defaults) != 0 ||
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF) != 0) {
            posix_spawnattr_destroy(&attributes);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (home / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return rc == 0;
    }
    // Waits until a top-level window of that title is on the display.
    bool waitForTitle(const std::string& title) { return !waitForWindow("orvel8", title).empty(); }
    // A wait for the window of that title to go.
    static std::function<bool(int)> gone(const std::string& title)
    {
        return [title](int seconds) { return waitUntilGone("orvel8", title, seconds); };
    }
    // Ctrl+O in the window, then the path typed into the file chooser's
    // location and Return (pressUntil) until `shows` holds.
    bool openInChooser(const std::string& window, const std::string& path, const std::function<bool(int)>& shows)
    {
        if (!pressKeys(window, {"ctrl+o"}))
            return false;
        const std::string chooser = waitForWindow("orvel8", "Open file");
        return !chooser.empty() && pressUntil(chooser, {"ctrl+a", "type:" + path, "Return"}, shows);
    }
    // The program runs from a folder of its own, where it looks for its
    // build tools: that folder.
    fs::path ownProgramFolder()
    {
        const fs::path bin = home / "bin";
        fs::create_directories(bin);
        fs::copy_file(program, bin / "orvel8");
        program = bin / "orvel8";
        return bin;
    }
    // The Holm board's GNU build of prog.s09, with stand-ins for its tools in
    // the program's own folder (the lister's body given), and the program
    // started: its main window, "" when none came.
    std::string startGnuBuild(const std::string& lister)
    {
        writeHolmGnuTools(ownProgramFolder(), lister);
        std::ofstream(work / "prog.s09") << "  nop\n";
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << holmGnuSettings;
        return start({"GSETTINGS_BACKEND=memory"}) ? waitForWindow("orvel8", "Orvel8 [Holm/MC6809]") : "";
    }
    // Tools > Assemble, then the source through the file chooser.
    bool assembleFromMenu(const std::string& window, const fs::path& source)
    {
        if (!pressKeys(window, {"F10", "Right", "Right", "Right", "Down", "Return"}))
            return false;
        const std::string chooser = waitForWindow("orvel8", "Assemble file");
        return !chooser.empty() &&
               pressUntil(chooser, {"ctrl+a", "type:" + source.string(), "Return"}, gone("Assemble file"));
    }
    // Opens the file of the working folder through the file chooser and
    // types a character into its editor. Each key waits for what it must
    // show: Ctrl+O the chooser, the name and Return the chooser gone (the
    // editor has the file when the next key comes). The text shows nowhere
    // outside the program, which handles its keys in order: the character is
    // in the text once the chooser that a later Ctrl+O opens is shown.
    bool openAndEdit(const std::string& window, const std::string& name)
    {
        if (!openInChooser(window, (work / name).string(), gone("Open file")) ||
            !pressKeys(window, {"type:x", "ctrl+o"}))
            return false;
        const std::string chooser = waitForWindow("orvel8", "Open file");
        return !chooser.empty() && pressUntil(chooser, {"Escape"}, gone("Open file"));
    }
    // The lines of the error stream from the byte `from` on that name a
    // copy of unsaved edits.
    std::vector<std::string> copyLines(size_t from = 0)
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(home / "stderr.txt").substr(from));
        for (std::string line; std::getline(in, line);)
            if (line.find("unsaved edits") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // True once no process of the build runs (within a few seconds after
    // the program's end); any that still run are killed.
    bool buildProcessesGone()
    {
        const bool gone = waitUntil([&] { return processesIn(work).empty(); }, 3);
        for (pid_t left : processesIn(work))
            ::kill(left, SIGKILL);
        return gone;
    }
    // Sends the signal and waits for the end: the exit status, -1 when the
    // program was still running after that many seconds.
    int stop(int seconds = 30, int signal = SIGTERM)
    {
        ::kill(pid, signal);
        const int status = exitStatusWithin(pid, seconds);
        if (status >= 0)
            pid = -1;
        return status;
    }
};

} // namespace

TEST_F(Orvel8Program, StartsInTheGivenDirectoryAndWritesItsSettingsAtTheEnd)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle("Orvel8 [Cairn/ST32F407]")) << readFile(home / "stderr.txt");
    ASSERT_TRUE(fs::exists(settings));
    fs::remove(settings); // written again at the end
    EXPECT_EQ(stop(), 0);
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("WorkingDirectory=" + work.string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SelectedPlatform=CAIRN"), std::string::npos);
    EXPECT_NE(text.find("file1="), std::string::npos);
}

TEST_F(Orvel8Program, AFreshStartPrintsNoToolkitComplaint)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitForTitle("Orvel8 [Cairn/ST32F407]")) << readFile(home / "stderr.txt");
    std::this_thread::sleep_for(std::chrono::seconds(1)); // laid out and drawn
    EXPECT_EQ(stop(), 0);
    const std::string errors = readFile(home / "stderr.txt");
    EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors;
}

TEST_F(Orvel8Program, TitleNamesTheBoardOfTheSettings)
{
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=1234\n";
    ASSERT_TRUE(start());
    EXPECT_TRUE(waitForTitle("Orvel8 [Holm/MC6809]")) << readFile(home / "stderr.txt");
    EXPECT_EQ(stop(), 0);
    EXPECT_NE(readFile(settings).find("[Configuration/Platform/HOLM]"), std::string::npos);
}

TEST_F(Orvel8Program, TextSettingsSurviveByteForByteInEitherLocale)
{
    // A folder "Übung", an option naming a home "jörg", and an option of
    // exactly 255 bytes that ends in two-byte characters.
    const std::string folder = (home / "\xc3\x9c" "bung").string();
    const std::string recent = folder + "/prog.s09";
    const std::string option = "-I/home/j\xc3\xb6rg/inc";
    std::string longest = "-I/";
    while (longest.size() < 255)
        longest += "\xc3\xa9";
    ASSERT_EQ(longest.size(), 255u);
    fs::create_directories(folder);
    struct Row {
        const char* locale;
        const char* configFolder; // XDG_CONFIG_HOME below home, none when null
    } rows[] = {{"C", nullptr}, {"C", "Einstellungen f\xc3\xbcr J\xc3\xb6rg"}, {"C.UTF-8", "Einstellungen f\xc3\xbcr J\xc3\xb6rg"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + (row.configFolder ? " with a settings folder" : ""));
        std::vector<std::string> environment = {std::string("LANG=") + row.locale};
        fs::path file = settings;
        if (row.configFolder) {
            environment.push_back("XDG_CONFIG_HOME=" + (home / row.configFolder).string());
            file = home / row.configFolder / "Vexa" / "Orvel8.config";
        }
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "file1=" << recent << "\n[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\n"
                            << "gdbPort=1234\n[Configuration/Platform/HOLM]\nasOpt.gas_option_string=" << option
                            << "\nasOpt.objdump_option_string=" << longest << "\n";
        // The folder comes as the argument first; the next start comes from
        // the work folder, and the stored folder replaces it.
        for (const std::string& argument : {folder, work.string()}) {
            ASSERT_TRUE(start(environment, argument));
            ASSERT_TRUE(waitForTitle("Orvel8 [Holm/MC6809]")) << readFile(home / "stderr.txt");
            EXPECT_EQ(stop(), 0);
            const std::string text = readFile(file);
            EXPECT_NE(text.find("WorkingDirectory=" + folder + "\n"), std::string::npos) << text;
            EXPECT_NE(text.find("file1=" + recent + "\n"), std::string::npos);
            EXPECT_NE(text.find("asOpt.gas_option_string=" + option + "\n"), std::string::npos);
            EXPECT_NE(text.find("asOpt.objdump_option_string=" + longest + "\n"), std::string::npos);
        }
        fs::remove_all(file.parent_path());
    }
}

// A relative XDG_CONFIG_HOME names no folder (it would name another one from
// every working folder): the settings are read from and written to the
// home's .config, and nothing is made below the working folder or the home.
TEST_F(Orvel8Program, ARelativeSettingsFolderIsIgnored)
{
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=1234\n";
    ASSERT_TRUE(start({"XDG_CONFIG_HOME=cfg"}));
    std::string title;
    for (int i = 0; i < 300 && title.empty(); ++i) {
        for (const ShownWindow& window : shownWindows("orvel8"))
            if (window.title.rfind("Orvel8 [", 0) == 0)
                title = window.title;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(title, "Orvel8 [Holm/MC6809]") << readFile(home / "stderr.txt");
    EXPECT_EQ(stop(), 0);
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("WorkingDirectory=" + work.string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Configuration/Platform/HOLM]\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(work / "cfg"));
    EXPECT_FALSE(fs::exists(home / "cfg"));
}

// A termination request ends the program as Exit does whatever is open: a
// dialog, a message box, the question whether to save a modified file, a file
// chooser, the error box the chooser shows itself, the page setup or a popup
// menu. No crash, no wait for an answer (the end comes within a couple of
// seconds), the settings written, a modified file's edits in a copy beside
// it. Everything is opened with keys and clicks on the display.
TEST_F(Orvel8Program, EndsAsExitDoesWhateverIsOpen)
{
    const fs::path source = work / "prog.s09";
    struct Row {
        const char* window; // its title
        std::vector<std::string> keys;
        bool edited;       // prog.s09 opened through the file chooser and changed first
        bool popup;        // the navigator's popup menu, opened with a right click
        const char* typed; // a path typed into the file chooser, opened with Ctrl+O
    } rows[] = {
        {"Settings", {"F10", "Right", "Right", "Right", "Up", "Return"}, false, false, nullptr},
        {"About Orvel8", {"F10", "Left", "Down", "Return"}, false, false, nullptr},
        {"Open file", {"ctrl+o"}, false, false, nullptr},
        {"Page Setup", {"F10", "Up", "Up", "Return"}, false, false, nullptr},
        {"Close", {"F10", "Up", "Return"}, true, false, nullptr}, // File > Exit
        {"orvel8", {}, false, true, nullptr},
        // "The folder contents could not be displayed", untitled, run by the
        // chooser inside its own loop.
        {"", {}, true, false, "/nonexistent/x.s09"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.window ? row.window : "the file chooser's error box");
        std::ofstream(source) << "  nop\n";
        fs::remove(work / "prog.s09.save");
        // Settings without the board's section: the close writes it.
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=CAIRN\ngdbPort=1234\n";
        // The file chooser keeps its own settings in memory, not in the home.
        ASSERT_TRUE(start({"GSETTINGS_BACKEND=memory"}));
        const std::string main = waitForWindow("orvel8", "Orvel8 [Cairn/ST32F407]");
        ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
        // The chooser starts in the working directory.
        if (row.edited) {
            ASSERT_TRUE(openAndEdit(main, "prog.s09"));
        }
        ASSERT_TRUE(pressKeys(main, row.keys));
        if (row.popup) {
            ASSERT_TRUE(clickAt(main, 60, 200, 3));
        }
        if (row.typed) {
            ASSERT_TRUE(openInChooser(main, row.typed,
                                      [&](int seconds) { return !waitForWindow("orvel8", row.window, seconds).empty(); }));
        }
        ASSERT_FALSE(waitForWindow("orvel8", row.window).empty());
        // What the toolkit printed while the dialogs were opened is not the
        // end's (the chooser complains about a missing folder itself).
        const size_t before = readFile(home / "stderr.txt").size();
        EXPECT_EQ(stop(5), 0);
        const std::string errors = readFile(home / "stderr.txt").substr(before);
        for (const char* fault : {"free(", "CRITICAL", "Sanitizer"})
            EXPECT_EQ(errors.find(fault), std::string::npos) << errors;
        EXPECT_NE(readFile(settings).find("[Configuration/Platform/CAIRN]\n"), std::string::npos) << readFile(settings);
        EXPECT_EQ(readFile(source), "  nop\n"); // nobody answered to save it
        if (row.edited) {
            EXPECT_EQ(readFile(work / "prog.s09.save"), "x  nop\n");
            EXPECT_EQ(copyLines(before), std::vector<std::string>{"orvel8: the unsaved edits of " + source.string() +
                                                                  " were written to " + source.string() + ".save"});
        } else {
            EXPECT_FALSE(fs::exists(work / "prog.s09.save")) << "nothing was edited";
            EXPECT_EQ(copyLines(before), std::vector<std::string>());
        }
        endProgram();
    }
}

// Save as onto a FIFO that nobody reads: the save is an error with the
// system's reason at once, not a window frozen in the open; the editor keeps
// its file and its edits, and the window goes on (Ctrl+S then saves them).
// All with keys on the display.
TEST_F(Orvel8Program, SaveAsOntoAFifoWithoutAReaderIsAnErrorAndTheWindowGoesOn)
{
    const fs::path source = work / "prog.s09", fifo = work / "pipe.s09";
    std::ofstream(source) << "  nop\n";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=CAIRN\ngdbPort=1234\n";
    ASSERT_TRUE(start({"GSETTINGS_BACKEND=memory"}));
    const std::string main = waitForWindow("orvel8", "Orvel8 [Cairn/ST32F407]");
    ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
    ASSERT_TRUE(openAndEdit(main, "prog.s09"));
    // File > Save as, the FIFO's name typed into the chooser.
    ASSERT_TRUE(pressKeys(main, {"F10", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
    const std::string chooser = waitForWindow("orvel8", "Save file");
    ASSERT_FALSE(chooser.empty());
    ASSERT_TRUE(pressKeys(chooser, {"ctrl+a", "type:" + fifo.string(), "Return"}));
    // The chooser's own question whether to replace the name: its default,
    // Replace.
    const std::string replace = waitForWindow("orvel8", "");
    ASSERT_FALSE(replace.empty());
    ASSERT_TRUE(pressKeys(replace, {"Return"}));
    ASSERT_TRUE(waitUntilGone("orvel8", "Save file"));
    // Whether to save the original first: No.
    const std::string question = waitForWindow("orvel8", "Close");
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(pressKeys(question, {"alt+n"}));
    const std::string error = waitForWindow("orvel8", "Save file", 10);
    ASSERT_FALSE(error.empty()) << "no error shown: the window waits for a reader of the FIFO";
    ASSERT_TRUE(pressKeys(error, {"Return"}));
    ASSERT_TRUE(waitUntilGone("orvel8", "Save file"));
    ASSERT_TRUE(pressKeys(main, {"ctrl+s"}));
    for (int i = 0; i < 50 && readFile(source) != "x  nop\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readFile(source), "x  nop\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(stop(), 0);
}

// A settings file that is a FIFO nobody reads: the program does not wait
// for a reader at its end, it says why the settings were not saved.
TEST_F(Orvel8Program, SettingsInAFifoWithoutAReaderAreReportedNotWaitedFor)
{
    fs::create_directories(settings.parent_path());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
    ASSERT_TRUE(start());
    // Nothing could be read: a first start, which asks for the settings.
    ASSERT_TRUE(waitForTitle("Settings")) << readFile(home / "stderr.txt");
    EXPECT_EQ(stop(10), 0);
    EXPECT_NE(readFile(home / "stderr.txt")
                  .find("The settings file " + settings.string() + " could not be saved: No such device or address\n"),
              std::string::npos)
        << readFile(home / "stderr.txt");
    EXPECT_TRUE(fs::is_fifo(settings));
}

// A request to end (SIGTERM or SIGHUP at the end of the session, SIGINT from
// Ctrl+C in a terminal), with nobody to answer: every modified editor's text
// goes to a copy beside its file, on the first name of NAME.save,
// NAME.save.1, ... that nothing takes (a dangling link too), and the error
// stream names each copy; the files and their backups stay as they were, the
// settings are written, and the program ends as Exit does.
TEST_F(Orvel8Program, SessionEndKeepsUnsavedEditsInCopiesBesideTheFiles)
{
    struct Row {
        const char* name;
        int signal;
        std::vector<std::string> edited; // opened and changed, in this order
        std::map<std::string, std::string> there; // names taken before: their text, "->" a dangling link
        bool question;                            // File > Exit's Close question showing
        std::vector<std::string> copies;          // one per edited file
    } rows[] = {
        {"SIGTERM", SIGTERM, {"prog.s09"}, {}, false, {"prog.s09.save"}},
        {"SIGHUP, an earlier copy there", SIGHUP, {"prog.s09"}, {{"prog.s09.save", "earlier"}}, false,
         {"prog.s09.save.1"}},
        {"SIGHUP with the Close question, copies and a dangling link there", SIGHUP, {"prog.s09"},
         {{"prog.s09.save", "earlier"}, {"prog.s09.save.1", "->gone"}}, true, {"prog.s09.save.2"}},
        {"SIGTERM, two files", SIGTERM, {"prog.s09", "other.s09"}, {{"other.s09.save", "earlier"}}, false,
         {"prog.s09.save", "other.s09.save.1"}},
        {"SIGINT, as Ctrl+C in a terminal", SIGINT, {"prog.s09"}, {}, false, {"prog.s09.save"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(work);
        fs::create_directories(work);
        std::set<std::string> expected;
        for (const char* name : {"prog.s09", "other.s09"}) {
            std::ofstream(work / name) << "  nop\n";
            expected.insert(name);
        }
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=CAIRN\ngdbPort=1234\n";
        ASSERT_TRUE(start({"GSETTINGS_BACKEND=memory"}, "", row.signal));
        const std::string main = waitForWindow("orvel8", "Orvel8 [Cairn/ST32F407]");
        ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
        for (const std::string& name : row.edited) {
            ASSERT_TRUE(openAndEdit(main, name));
            expected.insert(name + "~~~");
        }
        // Made once the files are open: the chooser would complete their names.
        for (const auto& [name, text] : row.there) {
            if (text.rfind("->", 0) == 0)
                fs::create_symlink(text.substr(2), work / name);
            else
                std::ofstream(work / name) << text;
            expected.insert(name);
        }
        if (row.question) {
            ASSERT_TRUE(pressKeys(main, {"F10", "Up", "Return"}));
            ASSERT_FALSE(waitForWindow("orvel8", "Close").empty());
        }
        EXPECT_EQ(stop(5, row.signal), 0);

        std::vector<std::string> lines;
        for (size_t i = 0; i < row.edited.size(); ++i) {
            const fs::path file = work / row.edited[i], copy = work / row.copies[i];
            lines.push_back("orvel8: the unsaved edits of " + file.string() + " were written to " + copy.string());
            EXPECT_EQ(readFile(copy), "x  nop\n") << copy;
            EXPECT_EQ(readFile(file.string() + "~~~"), "  nop\n") << "the backup of " << file;
            expected.insert(row.copies[i]);
        }
        EXPECT_EQ(copyLines(), lines);
        EXPECT_EQ(namesIn(work), expected);
        for (const char* name : {"prog.s09", "other.s09"})
            EXPECT_EQ(readFile(work / name), "  nop\n") << name;
        for (const auto& [name, text] : row.there) {
            if (text.rfind("->", 0) == 0)
                EXPECT_EQ(fs::read_symlink(work / name), text.substr(2));
            else
                EXPECT_EQ(readFile(work / name), text);
        }
        EXPECT_FALSE(fs::exists(work / "gone"));
        EXPECT_NE(readFile(settings).find("[Configuration/Platform/CAIRN]\n"), std::string::npos) << readFile(settings);
        endProgram();
    }
}

// While a build's tool runs the program waits for it in a loop of its own,
// outside the main loop, where the close cannot run: a tool that does not
// end must not keep the program past the time a session gives, nor outlive
// it. The settings and the copies of unsaved edits are written all the same.
// The program runs from a folder of its own whose assembler never ends.
TEST_F(Orvel8Program, EndsInTimeWhileABuildToolDoesNotEnd)
{
    const fs::path bin = ownProgramFolder(), toolPid = home / "tool.pid";
    std::ofstream(bin / "brasm09") << "#!/bin/sh\necho $$ > '" << toolPid.string() << "'\nexec sleep 60\n";
    fs::permissions(bin / "brasm09", fs::perms::owner_all);
    for (const char* name : {"prog.s09", "other.s09"})
        std::ofstream(work / name) << "  nop\n";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=1234\n"
                            << "[Configuration/Platform/HOLM]\nopt_usegas=0\n";
    ASSERT_TRUE(start({"GSETTINGS_BACKEND=memory"}));
    const std::string main = waitForWindow("orvel8", "Orvel8 [Holm/MC6809]");
    ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
    ASSERT_TRUE(openAndEdit(main, "other.s09"));
    // prog.s09 is unedited: the build saves nothing.
    ASSERT_TRUE(assembleFromMenu(main, work / "prog.s09"));
    waitUntil([&toolPid] { return !readFile(toolPid).empty(); }, 10);
    const pid_t tool = std::atoi(readFile(toolPid).c_str());
    ASSERT_GT(tool, 0) << "the assembler did not start";

    EXPECT_EQ(stop(5), 0);
    EXPECT_TRUE(buildProcessesGone());
    EXPECT_EQ(readFile(work / "other.s09.save"), "x  nop\n");
    EXPECT_EQ(copyLines(), std::vector<std::string>{"orvel8: the unsaved edits of " + (work / "other.s09").string() +
                                                    " were written to " + (work / "other.s09.save").string()});
    EXPECT_EQ(readFile(work / "other.s09"), "  nop\n");
    EXPECT_NE(readFile(settings).find("WorkingDirectory=" + work.string() + "\n"), std::string::npos)
        << readFile(settings);
}

// The GUI tests of the IDE, several in one process as when their program is
// run by hand: what the toolkit writes late (recently used files, after the
// test that opened them has removed its home) leaves nothing behind in the
// temporary folder either.
TEST(GuiTestProcess, LeavesNothingInTheTemporaryFolder)
{
    // A temporary folder the ordinary user may enter, as the GUI tests'
    // homes must be: otherwise they are made elsewhere, and this folder is
    // empty whatever they leave.
    ScratchDir scratch("gui-process", ordinaryUserScratchRoot());
    const std::string temporary = scratch.file("tmp");
    fs::create_directories(temporary);
    ::chmod(scratch.path().c_str(), 0755);
    ::chmod(temporary.c_str(), 0755);
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"TMPDIR", "TEST_TMPDIR"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? value : "");
        ::setenv(name, temporary.c_str(), 1);
    }
    const int status = runTool({std::string(VEXA_BINARY_DIR) + "/bin/test_orvel8_gui",
                                "--gtest_filter=Orvel8Window.RecentFilesComeFromTheSettingsAndGoBackAtExit:"
                                "Orvel8Build.BuildShowsMessagesAndJumpsToTheLine:"
                                "Orvel8Build.BuildSavesOnlyChangedEditorsOfTheFile"},
                               scratch.file("out.txt"), scratch.file("err.txt"));
    for (const auto& [name, value] : saved) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_EQ(status, 0) << readFile(scratch.file("out.txt"));
    for (const auto& entry : fs::recursive_directory_iterator(temporary))
        ADD_FAILURE() << "left behind: " << entry.path();
}

// A signal that ends the program and is ignored when it starts (nohup, a
// background job of a script) stays ignored: the window goes on (a key
// still opens the file chooser), and the program ends as Exit does on the
// next request.
TEST_F(Orvel8Program, ASignalIgnoredAtTheStartStaysIgnored)
{
    fs::create_directories(settings.parent_path());
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=CAIRN\ngdbPort=1234\n";
        {
            const SignalIgnored ignored(signal);
            ASSERT_TRUE(start({"GSETTINGS_BACKEND=memory"}));
        }
        const std::string main = waitForWindow("orvel8", "Orvel8 [Cairn/ST32F407]");
        ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
        EXPECT_TRUE(signalIgnored(pid, signal));
        EXPECT_FALSE(signalCaught(pid, signal));
        ASSERT_EQ(::kill(pid, signal), 0);
        ASSERT_TRUE(pressKeys(main, {"ctrl+o"}));
        const std::string chooser = waitForWindow("orvel8", "Open file");
        ASSERT_FALSE(chooser.empty()) << "the window went";
        ASSERT_TRUE(pressKeys(chooser, {"Escape"}));
        ASSERT_TRUE(waitUntilGone("orvel8", "Open file"));
        EXPECT_NE(processState(pid), 'Z') << "ended";
        EXPECT_EQ(stop(), 0);
        EXPECT_NE(readFile(settings).find("[Configuration/Platform/CAIRN]\n"), std::string::npos) << readFile(settings);
    }
}


// A listing that is a FIFO nobody reads: the build does not wait for a
// reader (the window would freeze in the open, out of reach of a
// termination request); the listing tool runs, the build ends with the
// error, and the program still ends in time. The program runs from a
// folder of its own with stand-ins for the GNU tools; the build is started
// with keys on the display.
TEST_F(Orvel8Program, AListingFifoWithoutAReaderEndsTheBuildAndNotTheWindow)
{
    const fs::path listed = home / "listed";
    ASSERT_EQ(::mkfifo((work / "prog.lst").c_str(), 0644), 0);
    const std::string main = startGnuBuild(": > '" + listed.string() + "'\necho listing\n");
    ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
    ASSERT_TRUE(assembleFromMenu(main, work / "prog.s09"));
    // Past the listing: the listing tool ran, and the object file, removed
    // after the listing step, is gone.
    const bool built = waitUntil([&] {
        return fs::exists(listed) && fs::exists(work / "prog.elf") && !fs::exists(work / "prog.o");
    });
    EXPECT_TRUE(built) << "the build waits for a reader of the listing";
    EXPECT_EQ(stop(5), 0) << "a termination request cannot end the wait";
    EXPECT_TRUE(fs::is_fifo(work / "prog.lst"));
    EXPECT_EQ(namesIn(work), (std::set<std::string>{"prog.s09", "prog.elf", "prog.s19", "prog.lst"}));
}

// A build tool that runs when the program ends is ended with it, with every
// process it started, whatever request ends the program: nothing of the
// build runs on, the assembler's temporaries are gone, the object file that
// the build removes at its end is gone, and an earlier listing stays as it
// was. The program ends in time all the same. The tools lie beside a copy of
// the program; the build is started with keys on the display.
TEST_F(Orvel8Program, EndsTheRunningBuildToolAndLeavesNothingOfTheBuild)
{
    const fs::path started = home / "started";
    struct Row {
        const char* name;
        bool gnu; // Holm's GNU tools, the lister never ending; else Brae's own assembler
        int signal;
        std::set<std::string> left;
    } rows[] = {
        {"the own assembler waits for a reader of its listing", false, SIGTERM, {"prog.s68", "prog.lst"}},
        {"the own assembler waits for a reader of its listing", false, SIGINT, {"prog.s68", "prog.lst"}},
        {"the GNU lister and what it started never end", true, SIGTERM, {"prog.s09", "prog.elf", "prog.s19", "prog.lst"}},
        {"the GNU lister and what it started never end", true, SIGHUP, {"prog.s09", "prog.elf", "prog.s19", "prog.lst"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(strsignal(row.signal));
        for (const fs::path& folder : {work, home / "bin"})
            fs::remove_all(folder);
        fs::create_directories(work);
        fs::remove(started);
        program = fs::path(VEXA_BINARY_DIR) / "bin" / "orvel8";
        std::string main;
        fs::path source;
        if (row.gnu) {
            source = work / "prog.s09";
            std::ofstream(work / "prog.lst") << "earlier\n";
            main = startGnuBuild("sleep 60 &\necho $! > '" + started.string() + "'\nwait\n");
        } else {
            source = work / "prog.s68";
            fs::copy_file(fs::path(VEXA_BINARY_DIR) / "bin" / "brasm32", ownProgramFolder() / "brasm32");
            std::ofstream(source) << "  nop\n";
            ASSERT_EQ(::mkfifo((work / "prog.lst").c_str(), 0644), 0);
            fs::create_directories(settings.parent_path());
            std::ofstream(settings) << "[Configuration]\nSettings=Orvel8\nSelectedPlatform=BRAE\ngdbPort=1234\n";
            main = start({"GSETTINGS_BACKEND=memory"}, "", row.signal) ? waitForWindow("orvel8", "Orvel8 [Brae/CPU32]")
                                                                        : "";
        }
        ASSERT_FALSE(main.empty()) << readFile(home / "stderr.txt");
        ASSERT_TRUE(assembleFromMenu(main, source));
        // The lister has started its child; the assembler has made its
        // temporary and waits in the open of the listing.
        ASSERT_TRUE(waitUntil([&] {
            if (row.gnu)
                return !readFile(started).empty();
            for (const std::string& name : namesIn(work))
                if (name[0] == '.')
                    return true;
            return false;
        })) << "the tool did not start";

        EXPECT_EQ(stop(5, row.signal), 0);
        EXPECT_TRUE(buildProcessesGone());
        EXPECT_EQ(namesIn(work), row.left);
        if (row.gnu)
            EXPECT_EQ(readFile(work / "prog.lst"), "earlier\n");
        else
            EXPECT_TRUE(fs::is_fifo(work / "prog.lst"));
    }
}

// Without a home in the environment the settings live in the home of the
// user's password entry, whatever a relative XDG_CONFIG_HOME says; where
// that home is relative too there is no settings folder, and nothing is
// made below the working folder. The password entry is a copy in a mount
// namespace of the program's own.
TEST_F(Orvel8Program, WithoutAHomeTheSettingsLiveInThePasswordEntrysHome)
{
    const fs::path user = home / "user", passwd = home / "passwd";
    const fs::path file = user / ".config" / "Vexa" / "Orvel8.config";
    for (bool relativeEntry : {false, true}) {
        SCOPED_TRACE(relativeEntry ? "a relative home in the password entry" : "an absolute home");
        fs::remove_all(user);
        fs::remove_all(work);
        fs::create_directories(work);
        fs::create_directories(file.parent_path());
        const std::string written = "[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=1234\n";
        std::ofstream(file) << written;
        ASSERT_TRUE(writePasswordCopy(passwd.string(), relativeEntry ? "user" : user.string()));
        std::vector<std::string> environment = {"XDG_CONFIG_HOME=cfg", "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
        const std::vector<std::string> display = displayEnvironment();
        environment.insert(environment.end(), display.begin(), display.end());
        const PasswordHomeStart started = startWithPasswordFile(
            {program.string(), work.string()}, environment, work.string(), passwd.string(), (home / "stderr.txt").string());
        if (started.pid < 0)
            GTEST_SKIP() << started.problem;
        pid = started.pid;
        ASSERT_TRUE(waitForTitle(relativeEntry ? "Orvel8 [Cairn/ST32F407]" : "Orvel8 [Holm/MC6809]"))
            << readFile(home / "stderr.txt");
        EXPECT_EQ(stop(), 0);
        if (relativeEntry) {
            EXPECT_EQ(readFile(file), written) << "not the settings of a relative home";
        } else {
            EXPECT_NE(readFile(file).find("WorkingDirectory=" + work.string() + "\n"), std::string::npos)
                << readFile(file);
            EXPECT_NE(readFile(file).find("[Configuration/Platform/HOLM]\n"), std::string::npos);
        }
        for (const auto& entry : fs::recursive_directory_iterator(work))
            ADD_FAILURE() << "made below the working folder: " << entry.path();
    }
}
