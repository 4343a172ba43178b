// The real simulator program under a display: one GDB client at a time, a
// dropped client halts the target, settings survive a restart, and the
// command line takes the old server's options and refuses anything else.
#include "display_windows.h"
#include "file_text.h"
#include "wait_until.h"
#include "password_home.h"
#include "process_signals.h"
#include "rsp_client.h"
#include "scratch_dir.h"
#include "turkish_locale.h"
#include "vantor_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Program : public testing::Test {
protected:
    const ScratchDir scratch{"vantor-program"};
    const std::string home = scratch.path();
    unsigned short port = 0;

    void SetUp() override { port = freeLoopbackPort(); }

    std::string holmSettings(const std::string& extra = "") const
    {
        return "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" + std::to_string(port) + "\n" +
               extra;
    }
    std::string listening() const { return "status|Listening @localhost:" + std::to_string(port) + "|"; }

    static std::string hex(const std::string& text)
    {
        std::string out;
        char digits[3];
        for (unsigned char c : text) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            out += digits;
        }
        return out;
    }
};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

TEST_F(Program, AFreshStartPrintsNoToolkitComplaint)
{
    VantorProcess vantor(home);
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitFor([](const std::string& l) { return startsWith(l, "status|"); })) << vantor.errors();
    ::sleep(1); // laid out and drawn
    vantor.stop();
    EXPECT_EQ(vantor.errors().find("CRITICAL"), std::string::npos) << vantor.errors();
    EXPECT_EQ(vantor.errors().find("Gtk-WARNING"), std::string::npos) << vantor.errors();
}

TEST_F(Program, ServesOneClientAtATime)
{
    VantorProcess vantor(home);
    vantor.writeSettings(holmSettings("logginglevel=0\n"));
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine("title|Vexa GDB-Vantor (Holm/MC6809)"));
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    EXPECT_TRUE(vantor.waitForLog("127.0.0.1"));

    auto first = std::make_unique<RspClient>();
    ASSERT_TRUE(first->connectTo(port));
    {
        // Held before its first word, the client is live: a newcomer is
        // turned away.
        RspClient early;
        ASSERT_TRUE(early.connectTo(port));
        EXPECT_EQ(early.readByte(), -1);
    }
    ASSERT_TRUE(first->sendPacket("qSupported:multiprocess+"));
    ASSERT_TRUE(first->readAck());
    EXPECT_NE(first->readReply().find("PacketSize="), std::string::npos);
    EXPECT_TRUE(vantor.waitFor([](const std::string& l) { return startsWith(l, "status|Client @localhost:"); }));
    EXPECT_TRUE(vantor.waitForLog("New client connection from localhost:"));

    // A second client is closed at once; the first keeps working.
    RspClient second;
    ASSERT_TRUE(second.connectTo(port));
    EXPECT_EQ(second.readByte(), -1);
    EXPECT_TRUE(vantor.waitForLog("Client connection while busy - rejected"));
    ASSERT_TRUE(first->sendPacket("?"));
    ASSERT_TRUE(first->readAck());
    EXPECT_EQ(first->readReply().substr(0, 1), "T");
    {
        // A request on its way when the newcomer arrives is served, and the
        // client that sent it still keeps the server.
        ASSERT_TRUE(first->sendPacket("p4"));
        RspClient late;
        ASSERT_TRUE(late.connectTo(port));
        EXPECT_EQ(late.readByte(), -1);
        ASSERT_TRUE(first->readAck());
        EXPECT_EQ(first->readReply().size(), 4u);
    }

    // Run, then drop the client: the target halts and the server listens again.
    ASSERT_TRUE(first->sendPacket("c"));
    ASSERT_TRUE(first->readAck());
    EXPECT_TRUE(vantor.waitFor([](const std::string& l) { return startsWith(l, "status|Client @") && l.size() > 8 &&
                                                                  l.compare(l.size() - 8, 8, "|Running") == 0; }));
    size_t before = vantor.trace().size();
    first.reset();
    EXPECT_TRUE(vantor.waitForLog("Dropped connection"));
    EXPECT_TRUE(vantor.waitFor([&](const std::string&) {
        std::vector<std::string> lines = vantor.trace();
        bool halted = false, listens = false;
        for (size_t i = before; i < lines.size(); ++i) {
            halted = halted || lines[i].find("Target Halt") != std::string::npos;
            listens = listens || lines[i] == listening();
        }
        return halted && listens;
    }));

    {
        RspClient third;
        ASSERT_TRUE(third.connectTo(port));
        ASSERT_TRUE(third.sendPacket("?"));
        ASSERT_TRUE(third.readAck());
        EXPECT_EQ(third.readReply().substr(0, 1), "T");
    }

    EXPECT_EQ(vantor.stop(), 0) << vantor.errors();
}

// However a client leaves (after a kill or a detach, in the middle of a
// packet, or without a word), the program notices, drops the connection and
// serves the next client, also one that connects again at once; nobody is
// turned away as busy. Having answered a kill or a detach, the server lets go
// of the client itself; a connection that arrives while the old client is
// still held first serves what that client sent and finds its close.
TEST_F(Program, EveryClientCloseFreesTheServerForTheNext)
{
    VantorProcess vantor(home);
    vantor.writeSettings(holmSettings());
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();

    struct Leaving {
        const char* name;
        std::function<void(RspClient&)> talk;
        bool serverLetsGo; // the server drops the client before the client closes
    };
    const Leaving ways[] = {
        {"kill, its reply acknowledged, close",
         [](RspClient& client) {
             ASSERT_TRUE(client.sendPacket("k"));
             ASSERT_TRUE(client.readAck());
             EXPECT_EQ(client.readReply(), "EFF:Closing connection"); // readReply sends the '+'
         },
         true},
        {"detach, its reply acknowledged, close", [](RspClient& client) { EXPECT_EQ(client.transact("D"), "OK"); },
         true},
        {"detach sent, its reply not awaited, close", [](RspClient& client) { ASSERT_TRUE(client.sendPacket("D")); },
         false},
        {"a request answered, then half a packet, close",
         [](RspClient& client) {
             EXPECT_EQ(client.transact("?").substr(0, 1), "T");
             ASSERT_TRUE(client.sendRaw("$m100"));
         },
         false},
        {"close without a word", [](RspClient&) {}, false},
    };
    auto dropsReach = [&](int dropped) {
        return vantor.waitFor([&](const std::string&) {
            int drops = 0;
            for (const std::string& line : vantor.trace())
                drops += line.find("Dropped connection") != std::string::npos;
            return drops == dropped;
        });
    };
    constexpr int cycles = 50;
    int dropped = 0;
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.name);
        {
            RspClient client;
            ASSERT_TRUE(client.connectTo(port));
            way.talk(client);
            if (way.serverLetsGo) {
                ASSERT_TRUE(dropsReach(dropped + 1)); // while the client still holds its end
                EXPECT_EQ(client.readByte(), -1);
            }
        }
        ASSERT_TRUE(dropsReach(++dropped));
        {
            RspClient next;
            ASSERT_TRUE(next.connectTo(port));
            EXPECT_EQ(next.transact("?").substr(0, 1), "T");
        }
        ASSERT_TRUE(dropsReach(++dropped));
        // The same, connecting again at once, many times over.
        for (int cycle = 0; cycle < cycles; ++cycle) {
            RspClient client;
            ASSERT_TRUE(client.connectTo(port));
            ASSERT_EQ(client.transact("?"), "T05") << "cycle " << cycle;
            way.talk(client);
        }
        dropped += cycles;
        ASSERT_TRUE(dropsReach(dropped));
    }
    for (const std::string& line : vantor.trace())
        EXPECT_EQ(line.find("while busy"), std::string::npos) << line;
    EXPECT_EQ(vantor.stop(), 0) << vantor.errors();
}

TEST_F(Program, SettingsWrittenAtExitAreReadAtTheNextStart)
{
    VantorProcess vantor(home);
    vantor.writeSettings(holmSettings());
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    {
        // The client switches the Holm board to catch every exception.
        RspClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(client.sendPacket("qRcmd," + hex("misc") + ",irqbreak"));
        ASSERT_TRUE(client.readAck());
        EXPECT_EQ(client.readReply(), "OK");
    }
    ASSERT_TRUE(vantor.waitForLog("Dropped connection"));
    ASSERT_EQ(vantor.stop(), 0) << vantor.errors();
    const std::string written = "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" + std::to_string(port) +
                                "\npfBreakOnIRQ=2\nlogginglevel=1\n";
    EXPECT_EQ(vantor.readSettings(), written);

    // The next run reads them: the same port, and the catch mode written back unchanged.
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    ASSERT_EQ(vantor.stop(), 0);
    EXPECT_EQ(vantor.readSettings(), written);
}

TEST_F(Program, SettingsFolderFromTheEnvironmentInEitherLocale)
{
    // File names are UTF-8 bytes whatever the locale: a settings folder
    // whose name is not ASCII is found under LANG=C too.
    const char* const umlauts = "Einstellungen f\xc3\xbcr J\xc3\xb6rg";
    struct Row {
        const char* locale;
        const char* folder;
    } rows[] = {{"C", "config"}, {"C", umlauts}, {"C.UTF-8", umlauts}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        VantorProcess vantor(home + "/" + row.locale);
        vantor.environment = {std::string("LANG=") + row.locale, "LC_ALL="};
        vantor.useConfigFolder(home + "/" + row.locale + "/" + row.folder);
        SCOPED_TRACE(row.folder);
        vantor.writeSettings(holmSettings());
        ASSERT_TRUE(vantor.start());
        ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
        ASSERT_EQ(vantor.stop(), 0) << vantor.errors();
        EXPECT_EQ(vantor.readSettings(), holmSettings("pfBreakOnIRQ=0\nlogginglevel=1\n"));
    }
}

// A relative XDG_CONFIG_HOME names no folder (it would name another one from
// every working folder): the settings are read from and written to the
// home's .config, and nothing is made below the working folder or the home.
TEST_F(Program, ARelativeSettingsFolderIsIgnored)
{
    VantorProcess vantor(home);
    vantor.environment = {"XDG_CONFIG_HOME=cfg"};
    vantor.workingFolder = home + "/work";
    fs::create_directories(vantor.workingFolder);
    vantor.writeSettings(holmSettings());
    ASSERT_TRUE(vantor.start());
    // The port of the settings.
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    ASSERT_EQ(vantor.stop(), 0) << vantor.errors();
    EXPECT_EQ(vantor.readSettings(), holmSettings("pfBreakOnIRQ=0\nlogginglevel=1\n"));
    EXPECT_FALSE(fs::exists(home + "/work/cfg"));
    EXPECT_FALSE(fs::exists(home + "/cfg"));
}

// The program takes its locale from the environment; a Turkish one (where
// the C library does not pair "I" with "i") changes no command: the board
// names of "type" compare without case by their ASCII letters.
TEST_F(Program, MonitorCommandsInATurkishLocale)
{
    ASSERT_EQ(turkish::problem(), "");
    VantorProcess vantor(home);
    vantor.environment = turkish::environment();
    vantor.writeSettings(holmSettings());
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    RspClient client;
    ASSERT_TRUE(client.connectTo(port));
    const struct {
        const char* name;
        const char* title;
    } boards[] = {{"cairn", "Cairn/ST32F407"}, {"holm", "Holm/MC6809"}, {"Cairn", "Cairn/ST32F407"},
                  {"HOLM", "Holm/MC6809"},    {"CAIRN", "Cairn/ST32F407"}};
    for (const auto& board : boards) {
        SCOPED_TRACE(board.name);
        const size_t before = vantor.trace().size();
        ASSERT_TRUE(client.sendPacket("qRcmd," + hex("type") + "," + board.name));
        ASSERT_TRUE(client.readAck());
        EXPECT_EQ(client.readReply(), "OK");
        const std::string title = std::string("title|Vexa GDB-Vantor (") + board.title + ")";
        EXPECT_TRUE(vantor.waitFor([&](const std::string&) {
            const std::vector<std::string> lines = vantor.trace();
            return std::find(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), title) != lines.end();
        })) << "the window shows the board chosen";
    }
    EXPECT_EQ(vantor.stop(), 0) << vantor.errors();
}

// A port that names none is refused in the log every time, also in a fresh
// program that no client has reached yet and with the log's threshold at
// "Off". The port is typed on the display: the Settings dialog opens with
// OK focused; three steps back reach the port field, three forward OK again.
TEST_F(Program, InvalidPortIsToldBeforeAnyClient)
{
    VantorProcess vantor(home);
    vantor.writeSettings(holmSettings("logginglevel=3\n"));
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    const std::string main = waitForWindow("vantor", "Vexa GDB-Vantor (Holm/MC6809)");
    ASSERT_FALSE(main.empty());
    const auto setPort = [&](const std::string& text) {
        ASSERT_TRUE(pressKeys(main, {"alt+t"}));
        const std::string dialog = waitForWindow("vantor", "Settings");
        ASSERT_FALSE(dialog.empty());
        ASSERT_TRUE(pressKeys(dialog, {"shift+Tab", "shift+Tab", "shift+Tab", "type:" + text, "Tab", "Tab", "Tab",
                                       "Return"}));
        ASSERT_TRUE(waitUntilGone("vantor", "Settings"));
    };
    const auto told = [&] {
        const std::vector<std::string> lines = vantor.trace();
        return std::count(lines.begin(), lines.end(), "log|Invalid port number\\n");
    };
    int refused = 0;
    for (const char* text : {"1x", "-1", "0"}) {
        SCOPED_TRACE(text);
        setPort(text);
        ++refused;
        EXPECT_TRUE(vantor.waitFor([&](const std::string&) { return told() == refused; }, 10)) << told();
    }
    // The keys reach the port field: a port that names one is taken.
    port = freeLoopbackPort();
    setPort(std::to_string(port));
    EXPECT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    EXPECT_EQ(told(), refused);
    EXPECT_EQ(vantor.stop(), 0) << vantor.errors();
    EXPECT_NE(vantor.readSettings().find("gdbPort=" + std::to_string(port) + "\n"), std::string::npos);
}

// No settings file: the Cairn board is selected and written as the choice,
// also when the termination request comes as soon as the main window exists:
// the program is held in giving the window its title, before it shows.
TEST_F(Program, FirstStartSelectsCairn)
{
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "ended as soon as the window exists" : "ended once titled");
        fs::remove_all(home + "/.config");
        VantorProcess vantor(home);
        if (early) {
            ASSERT_TRUE(vantor.holdTrace());
            ASSERT_TRUE(vantor.start());
            ASSERT_TRUE(vantor.waitInHeldTrace()) << vantor.errors();
            vantor.terminate();
            vantor.releaseTrace();
            ASSERT_EQ(vantor.waitForExit(), 0) << vantor.errors();
        } else {
            ASSERT_TRUE(vantor.start());
            ASSERT_TRUE(vantor.waitForLine("title|Vexa GDB-Vantor (Cairn/ST32F407)")) << vantor.errors();
            ASSERT_EQ(vantor.stop(), 0) << vantor.errors();
        }
        EXPECT_NE(vantor.readSettings().find("SelectedPlatform=CAIRN\n"), std::string::npos) << vantor.readSettings();
    }
}

// A termination request (SIGTERM, or SIGHUP from a terminal that went) ends
// the program as its close does whatever dialog is open, also a message box a
// core shows in the middle of an instruction: no crash, no wait for an
// answer (the end comes within a couple of seconds), the settings written,
// exit status 0. The dialogs are opened with their keys on the display.
TEST_F(Program, EndsAsItsCloseDoesWhateverDialogIsOpen)
{
    struct Row {
        const char* dialog; // its title
        std::vector<std::string> keys;
        bool client;      // a GDB client is connected
        bool coreMessage; // the client runs the Cairn board into a fault it reports
        int signal = SIGTERM;
    };
    const Row rows[] = {
        {"", {"alt+s"}, false, false}, // IO Setup, untitled
        {"Settings", {"alt+t"}, false, false},
        {"About Vantor", {"alt+a"}, false, false},
        {"Active Connection Warning", {"alt+c"}, true, false},
        {"Exception Handler", {}, true, true},
        {"Settings", {"alt+t"}, false, false, SIGHUP},
        {"Active Connection Warning", {"alt+c"}, true, false, SIGHUP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.dialog ? row.dialog : "IO Setup");
        SCOPED_TRACE(strsignal(row.signal));
        const std::string board = row.coreMessage ? "CAIRN" : "HOLM";
        VantorProcess vantor(home);
        // The board catches every fault and interrupt. The close adds the
        // logging level.
        vantor.writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=" + board + "\ngdbPort=" +
                             std::to_string(port) + "\npfBreakOnIRQ=2\n");
        ASSERT_TRUE(vantor.start());
        ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
        const std::string main =
            waitForWindow("vantor", row.coreMessage ? "Vexa GDB-Vantor (Cairn/ST32F407)" : "Vexa GDB-Vantor (Holm/MC6809)");
        ASSERT_FALSE(main.empty());
        RspClient client;
        if (row.client) {
            ASSERT_TRUE(client.connectTo(port));
            ASSERT_TRUE(client.sendPacket("?"));
            ASSERT_TRUE(client.readAck());
            client.readReply();
        }
        if (row.coreMessage) {
            // An undefined instruction where the board starts.
            ASSERT_TRUE(client.sendPacket("M20000000,2:00de"));
            ASSERT_TRUE(client.readAck());
            EXPECT_EQ(client.readReply(), "OK");
            ASSERT_TRUE(client.sendPacket("c"));
        }
        ASSERT_TRUE(pressKeys(main, row.keys));
        ASSERT_FALSE(waitForWindow("vantor", row.dialog).empty());
        vantor.terminate(row.signal);
        EXPECT_EQ(vantor.waitForExit(5), 0) << vantor.errors();
        for (const char* fault : {"free(", "CRITICAL", "Sanitizer"})
            EXPECT_EQ(vantor.errors().find(fault), std::string::npos) << vantor.errors();
        EXPECT_NE(vantor.readSettings().find("logginglevel=1\n"), std::string::npos) << vantor.readSettings();
    }
}

TEST_F(Program, AcceptsAndIgnoresTheOldServersOptions)
{
    VantorProcess vantor(home);
    vantor.writeSettings(holmSettings());
    ASSERT_TRUE(vantor.start({"-port=4000", "-device", "MCF51CN128", "-trim=243", "-exitOnClose", "-bdm=1",
                              "-requiredBdm=2", "-erase=Mass", "-nvloc=FFAF", "-power=100,200", "-reset=10,10,10",
                              "-security=image", "-speed=4000", "-vdd=3V3"}));
    EXPECT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
    {
        // Dropping the client does not end the program despite -exitOnClose.
        RspClient client;
        ASSERT_TRUE(client.connectTo(port));
        ASSERT_TRUE(client.sendPacket("?"));
        ASSERT_TRUE(client.readAck());
        client.readReply();
    }
    EXPECT_TRUE(vantor.waitForLog("Dropped connection"));
    {
        RspClient again;
        EXPECT_TRUE(again.connectTo(port));
    }
    EXPECT_EQ(vantor.stop(), 0);
}

TEST_F(Program, RefusesOtherArgumentsWithoutAWindow)
{
    const std::vector<std::vector<std::string>> refused = {
        {"-h"}, {"--help"}, {"-port"}, {"/port=1234"}, {"program.s19"}, {"--port=1234"}, {"-unknown"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments[0]);
        VantorProcess vantor(home);
        vantor.writeSettings(holmSettings());
        ASSERT_TRUE(vantor.start(arguments));
        int status = vantor.waitForExit();
        EXPECT_NE(status, 0);
        EXPECT_NE(status, -1); // ended by itself
        std::string errors = vantor.errors();
        EXPECT_NE(errors.find("Pirn GDB Server"), std::string::npos) << errors;
        EXPECT_NE(errors.find("-exitOnClose"), std::string::npos);
        EXPECT_NE(errors.find("This will start the server on localhost:1234"), std::string::npos);
        EXPECT_TRUE(vantor.trace().empty()); // no window, no server
    }
}

namespace {

// The simulator this test process started last (its direct child of that
// name), or -1.
pid_t startedVantor()
{
    pid_t found = -1;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = readFile(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(vantor)") == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid())
            found = std::stoi(name);
    }
    return found;
}

} // namespace

// A signal that ends the program and is ignored when it starts (nohup, a
// background job of a script) stays ignored: the program goes on serving
// after it, and ends as its close does on the next request.
TEST_F(Program, ASignalIgnoredAtTheStartStaysIgnored)
{
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        VantorProcess vantor(home);
        vantor.writeSettings(holmSettings());
        {
            const SignalIgnored ignored(signal);
            ASSERT_TRUE(vantor.start());
        }
        ASSERT_TRUE(vantor.waitForLine(listening())) << vantor.errors();
        const pid_t pid = startedVantor();
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(signalIgnored(pid, signal));
        EXPECT_FALSE(signalCaught(pid, signal));
        ASSERT_EQ(::kill(pid, signal), 0);
        {
            // A request is answered by the main loop.
            RspClient client;
            ASSERT_TRUE(client.connectTo(port));
            EXPECT_EQ(client.transact("?").substr(0, 1), "T");
        }
        EXPECT_TRUE(vantor.waitForLog("Dropped connection"));
        EXPECT_NE(processState(pid), 'Z') << "ended";
        EXPECT_TRUE(signalIgnored(pid, signal));
        EXPECT_EQ(vantor.stop(), 0) << vantor.errors();
        EXPECT_EQ(vantor.readSettings(), holmSettings("pfBreakOnIRQ=0\nlogginglevel=1\n"));
    }
}

// Without a home in the environment (or with a relative one) the settings
// live in the home of the user's password entry, whatever XDG_CONFIG_HOME
// says when it is relative; where that home is relative too there is no
// settings folder: the program runs without settings (no board chosen) and
// makes nothing below its working folder. The password entry is a copy in a mount
// namespace of the program's own.
TEST_F(Program, WithoutAHomeTheSettingsLiveInThePasswordEntrysHome)
{
    const std::string user = home + "/user", work = home + "/work", passwd = home + "/passwd";
    const std::string trace = home + "/trace.txt", output = home + "/output.txt";
    struct Row {
        const char* name;
        std::vector<std::string> environment; // besides the display's
        bool relativeEntry;                   // the password entry's home is "user", relative
    } rows[] = {
        {"no HOME, a relative XDG_CONFIG_HOME", {"XDG_CONFIG_HOME=cfg"}, false},
        {"a relative HOME", {"HOME=user"}, false},
        {"no HOME", {}, false},
        {"a relative home in the password entry too", {"XDG_CONFIG_HOME=cfg"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(user);
        fs::remove_all(work);
        fs::remove(trace);
        fs::create_directories(work);
        ASSERT_TRUE(writePasswordCopy(passwd, row.relativeEntry ? "user" : user));
        const std::string settings = user + "/.config/Vexa/Vantor.config";
        fs::create_directories(fs::path(settings).parent_path());
        std::ofstream(settings) << holmSettings();

        std::vector<std::string> environment = {"VANTOR_TEST_TRACE=" + trace, "NO_AT_BRIDGE=1", "LANG=C.UTF-8"};
        const std::vector<std::string> display = displayEnvironment();
        environment.insert(environment.end(), display.begin(), display.end());
        environment.insert(environment.end(), row.environment.begin(), row.environment.end());
        const PasswordHomeStart started = startWithPasswordFile({std::string(VEXA_BINARY_DIR) + "/bin/vantor"},
                                                                environment, work, passwd, output);
        if (started.pid < 0)
            GTEST_SKIP() << started.problem;
        ChildProcess program(started.pid);
        const auto shows = [&](const std::function<bool(const std::string&)>& test) {
            return waitUntil([&] {
                std::istringstream lines(readFile(trace));
                for (std::string line; std::getline(lines, line);)
                    if (test(line))
                        return true;
                return false;
            });
        };
        if (row.relativeEntry) {
            // No settings read: no board chosen.
            ASSERT_TRUE(shows([](const std::string& l) { return l == "title|Vexa GDB-Vantor (No target)"; }))
                << readFile(output);
            ASSERT_TRUE(shows([](const std::string& l) { return startsWith(l, "status|"); })) << readFile(output);
            EXPECT_EQ(program.endWithin(30), 0) << readFile(output);
            EXPECT_EQ(readFile(settings), holmSettings()) << "not the settings of a relative home";
        } else {
            ASSERT_TRUE(shows([&](const std::string& l) { return l == listening(); })) << readFile(output);
            EXPECT_EQ(program.endWithin(30), 0) << readFile(output);
            EXPECT_EQ(readFile(settings), holmSettings("pfBreakOnIRQ=0\nlogginglevel=1\n"));
        }
        for (const auto& entry : fs::recursive_directory_iterator(work))
            ADD_FAILURE() << "made below the working folder: " << entry.path();
    }
}
