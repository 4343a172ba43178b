// The build without windows: option words, the tool commands per board and
// toolchain, the order and outcome of a build with scripted tools, the
// capture of a real process, the reading of message lines, the linker
// scripts and the navigator's rules.
#include "build_pipeline.h"
#include "ide_boards.h"
#include "linker_scripts.h"
#include "navigator_rules.h"
#include "options.h"
#include "orvel8_ids.h"
#include "scratch_dir.h"
#include "vplatform.h"
#include "file_text.h"
#include "process_signals.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

void writeScript(const fs::path& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// A program directory holding stand-ins for every tool the tables name, and
// a separate working directory made current.
class Build : public testing::Test {
protected:
    const ScratchDir scratch{"ide-build"};
    fs::path root, bin, work, previous;

    void SetUp() override
    {
        root = scratch.path();
        bin = root / "bin";
        work = root / "work";
        fs::create_directories(bin);
        fs::create_directories(work);
        for (const char* tool : {"brasm09", "brasm11", "brasm12", "brasm32", "arm-none-eabi-as", "arm-none-eabi-ld",
                                 "arm-none-eabi-objcopy", "arm-none-eabi-objdump", "m68hc11-as", "m68hc11-ld",
                                 "m68hc11-objcopy", "m68hc11-objdump", "m68k-linux-gnu-as"})
            writeScript(bin / tool, "exit 0\n");
        StartDirectory = bin.string();
        previous = fs::current_path();
        fs::current_path(work);
        ide::installBoards();
        vpStartPlatform();
    }
    void TearDown() override
    {
        vpStopPlatform();
        vpSelectPlatform(0);
        StartDirectory.clear();
        fs::current_path(previous);
    }
    std::string tool(const char* name) const { return (bin / name).string(); }
};

// Plays the tools of a build: each call takes the next scripted result and
// records its argument vector.
class ScriptedRunner : public ToolRunner {
public:
    struct Result {
        int code;
        Words output, errors;
    };
    std::vector<Result> results;
    std::vector<Words> calls;
    size_t stopAfter = 0; // stopped once that many tools ran; never when 0
    bool stopped() const override { return stopAfter && calls.size() >= stopAfter; }
    int run(const Words& argv, Words& output, Words& errors) override
    {
        calls.push_back(argv);
        if (calls.size() > results.size())
            return 0;
        const Result& r = results[calls.size() - 1];
        output = r.output;
        errors = r.errors;
        return r.code;
    }
};

} // namespace

TEST(OptionWords, BlanksSplitAndQuotesGroupWithoutAShell)
{
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"-d -S", {"-d", "-S"}},
        {"  -L \t-w  ", {"-L", "-w"}},
        {"-T \"/opt/my tools/cairn-ram.x\"", {"-T", "/opt/my tools/cairn-ram.x"}},
        {"-Dx='a b' \"\"", {"-Dx=a b", ""}},
        {"$HOME;rm *", {"$HOME;rm", "*"}},
        {"-m\"68hc\"s12", {"-m68hcs12"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitOptionWords(c.text), c.words) << c.text;
}

TEST_F(Build, OwnAssemblerCommandPerBoardAndFlags)
{
    vPlatform* holm = vpSelectPlatformByType(vpTypeHolm);
    holm->opt_usegas = 0;
    BuildPlan plan = planBuild("/home/u/my work/demo.s09");
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].argv, (Words{tool("brasm09"), "-L", "-w", "-S", "-S1", "/home/u/my work/demo.s09"}));
    EXPECT_EQ(plan.loadFile, "demo.s19");
    EXPECT_TRUE(plan.objectFile.empty());

    holm->asOpt = {};
    holm->asOpt.opt_nocase_sensitive = 1;
    holm->asOpt.opt_generate_S3 = 1;
    plan = planBuild("/w/x.s09");
    EXPECT_EQ(plan.steps[0].argv, (Words{tool("brasm09"), "-C", "nocase", "-S3", "/w/x.s09"}));

    vpSelectPlatformByType(vpTypeBrae);
    plan = planBuild("/w/$x \"y\".s68");
    EXPECT_EQ(plan.steps[0].argv, (Words{tool("brasm32"), "-L", "-w", "-S", "-S2", "/w/$x \"y\".s68"}));
    EXPECT_EQ(plan.loadFile, "$x \"y\".s19");
}

TEST_F(Build, GnuCommandsPerBoard)
{
    vpSelectPlatformByType(vpTypeCairn);
    const std::string script = bin.string() + "/cairn-ram.x";
    BuildPlan plan = planBuild("/w/-demo.asm");
    ASSERT_EQ(plan.steps.size(), 4u);
    EXPECT_EQ(plan.steps[0].argv, (Words{tool("arm-none-eabi-as"), "-march=armv6-m", "--gstabs", "-o", "./-demo.o",
                                         "/w/-demo.asm"}));
    EXPECT_EQ(plan.steps[1].argv, (Words{tool("arm-none-eabi-ld"), "-T", script, "-o", "./-demo.elf", "./-demo.o"}));
    EXPECT_EQ(plan.steps[2].argv, (Words{tool("arm-none-eabi-objcopy"), "-Osrec", "./-demo.elf", "./-demo.s19"}));
    EXPECT_EQ(plan.steps[3].argv, (Words{tool("arm-none-eabi-objdump"), "-d", "-S", "./-demo.elf"}));
    EXPECT_EQ(plan.steps[3].outputFile, "./-demo.lst");
    EXPECT_EQ(plan.objectFile, "./-demo.o");

    vpSelectPlatformByType(vpTypeFell);
    plan = planBuild("/w/a.b.s12");
    EXPECT_EQ(plan.steps[0].argv, (Words{tool("m68hc11-as"), "-m68hcs12", "-o", "a.b.o", "/w/a.b.s12"}));
    EXPECT_EQ(plan.steps[1].argv[2], bin.string() + "/fell-ram.x");

    // Brae's GNU build has no linker of its own: the step names no program.
    vPlatform* brae = vpSelectPlatformByType(vpTypeBrae);
    brae->opt_usegas = 1;
    plan = planBuild("/w/p.s68");
    EXPECT_EQ(plan.steps[0].argv[0], tool("m68k-linux-gnu-as"));
    EXPECT_EQ(plan.steps[1].tool, "linker");
    EXPECT_EQ(plan.steps[1].argv[0], "");

    // Holm's GNU tools are not installed anywhere here.
    vpSelectPlatformByType(vpTypeHolm);
    plan = planBuild("/w/p.s09");
    EXPECT_EQ(plan.steps[0].argv[0], "");

    vpSelectPlatform(0);
    EXPECT_TRUE(planBuild("/w/p.s09").steps.empty());
}

TEST_F(Build, GnuPipelineOutcomes)
{
    vpSelectPlatformByType(vpTypeCairn);
    const BuildPlan plan = planBuild("/w/demo.asm");
    const auto leftOver = [&](const char* name) { return fs::exists(work / name); };
    // The listing of an earlier build, when there is one.
    const auto prepare = [&](bool earlierListing) {
        for (const char* name : {"demo.s19", "demo.o"})
            std::ofstream(work / name) << "old";
        fs::remove(work / "demo.lst");
        if (earlierListing)
            std::ofstream(work / "demo.lst") << "old listing";
    };
    struct Case {
        const char* what;
        std::vector<ScriptedRunner::Result> results;
        int code;
        size_t calls;
        const char* log;
        bool objectLeft;
        const char* listing; // what this build lists; null: the step that lists failed or never ran
        size_t stoppedAfter = 0; // the program ends while that tool runs
    };
    const Case cases[] = {
        {"success", {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}, {0, {"l1", "l2"}, {"dropped"}}}, 0, 4, "No errors", false,
         "l1\nl2"},
        {"objcopy warns", {{0, {}, {}}, {0, {}, {}}, {0, {}, {"defaulting to 00004000"}}, {0, {"l1", "l2"}, {}}}, 0,
         4, "defaulting to 00004000\nNo errors", false, "l1\nl2"},
        {"assembler fails", {{1, {"out"}, {"/w/demo.asm:3: Error: bad", "second"}}}, 1, 1,
         "/w/demo.asm:3: Error: bad\nsecond\narm-none-eabi-as failed (exit 1)", true, nullptr},
        {"assembler fails without a word", {{1, {}, {}}}, 1, 1, "arm-none-eabi-as failed (exit 1)", true, nullptr},
        {"linker fails", {{0, {}, {"warning"}}, {2, {}, {"ld: no"}}}, 2, 2,
         "warning\nld: no\narm-none-eabi-ld failed (exit 2)", true, nullptr},
        {"objcopy fails", {{0, {}, {}}, {0, {}, {}}, {3, {}, {"objcopy: bad"}}, {0, {}, {}}}, 3, 4,
         "objcopy: bad\narm-none-eabi-objcopy failed (exit 3)", false, ""},
        {"objdump fails", {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}, {4, {"partial"}, {"objdump: bad"}}}, 4, 4,
         "objdump: bad\narm-none-eabi-objdump failed (exit 4)", false, nullptr},
        {"objdump fails without a word", {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}, {2, {}, {}}}, 2, 4,
         "arm-none-eabi-objdump failed (exit 2)", false, nullptr},
        {"objcopy and objdump fail", {{0, {}, {}}, {0, {}, {}}, {3, {}, {"objcopy: bad"}}, {2, {}, {"objdump: bad"}}},
         3, 4,
         "objcopy: bad\narm-none-eabi-objcopy failed (exit 3)\nobjdump: bad\narm-none-eabi-objdump failed (exit 2)",
         false, nullptr},
        // The program ends during the build: no further tool starts, and the
        // object file goes as at the build's end.
        {"stopped as the assembler ends", {{0, {}, {}}}, -1, 1, "", false, nullptr, 1},
        {"stopped in the linker", {{0, {}, {}}, {143, {}, {}}}, 143, 2, "arm-none-eabi-ld failed (exit 143)", false,
         nullptr, 2},
        {"stopped in objcopy", {{0, {}, {}}, {0, {}, {}}, {143, {}, {}}}, 143, 3,
         "arm-none-eabi-objcopy failed (exit 143)", false, nullptr, 3},
        {"stopped in objdump", {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}, {143, {"partial"}, {}}}, 143, 4,
         "arm-none-eabi-objdump failed (exit 143)", false, nullptr, 4},
        // A tool that exits 0 after the stop (it ends cleanly on the
        // request) is no success: what was read of its output is a part.
        {"stopped in objdump, which exits 0", {{0, {}, {}}, {0, {}, {}}, {0, {}, {}}, {0, {"partial"}, {}}}, -1, 4,
         "", false, nullptr, 4},
    };
    for (const Case& c : cases) {
        for (bool earlierListing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (earlierListing ? ", with an earlier listing" : ""));
            prepare(earlierListing);
            ScriptedRunner runner;
            runner.results = c.results;
            runner.stopAfter = c.stoppedAfter;
            StringBuildLog log;
            log.text = "earlier build";
            EXPECT_EQ(runBuild(plan, runner, log), c.code);
            EXPECT_EQ(runner.calls.size(), c.calls);
            EXPECT_EQ(log.text, c.log);
            EXPECT_EQ(leftOver("demo.o"), c.objectLeft);
            // The old load file is gone before the tools run; only a converter
            // that succeeds (here a stand-in that writes nothing) could bring
            // one back.
            EXPECT_FALSE(leftOver("demo.s19"));
            // A listing step that fails leaves no empty or partial listing of
            // its own, and an earlier one as it was.
            if (c.listing)
                EXPECT_EQ(readFile(work / "demo.lst"), c.listing);
            else if (earlierListing)
                EXPECT_EQ(readFile(work / "demo.lst"), "old listing");
            else
                EXPECT_FALSE(leftOver("demo.lst"));
        }
    }
}

// The own assembler's messages and closing line reach the Output page; an
// exit with an error is said there as well, also when the tool said nothing.
TEST_F(Build, OwnAssemblerOutcomes)
{
    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    const BuildPlan plan = planBuild("/w/demo.s09");
    const struct {
        const char* what;
        ScriptedRunner::Result result;
        const char* log;
    } cases[] = {
        {"success", {0, {}, {"No errors."}}, "No errors."},
        {"errors", {1, {}, {"/w/demo.s09 (3) Error: bad", "1 error"}},
         "/w/demo.s09 (3) Error: bad\n1 error\nbrasm09 failed (exit 1)"},
        {"killed without a word", {128 + 11, {}, {}}, "brasm09 failed (exit 139)"},
    };
    for (const auto& c : cases) {
        ScriptedRunner runner;
        runner.results = {c.result};
        StringBuildLog log;
        EXPECT_EQ(runBuild(plan, runner, log), c.result.code) << c.what;
        EXPECT_EQ(log.text, c.log) << c.what;
    }
}

TEST_F(Build, MissingToolIsNamedAndFailsTheBuild)
{
    vpSelectPlatformByType(vpTypeHolm);
    ScriptedRunner runner;
    StringBuildLog log;
    EXPECT_EQ(runBuild(planBuild("/w/p.s09"), runner, log), -1);
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_NE(log.text.find("m6809-elf-as"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find(bin.string()), std::string::npos) << log.text;

    vpSelectPlatform(0);
    EXPECT_EQ(runBuild(planBuild("/w/p.s09"), runner, log), -1);
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_FALSE(log.text.empty());
}

TEST_F(Build, SourceThatAnOutputWouldReplaceIsLeftAlone)
{
    for (int32_t type : {vpTypeHolm, vpTypeCairn}) {
        vPlatform* board = vpSelectPlatformByType(type);
        board->opt_usegas = type == vpTypeCairn;
        for (const char* name : {"prog.s19", "prog.lst", "prog.o", "prog.elf"}) {
            std::ofstream(work / name) << "source";
            ScriptedRunner runner;
            StringBuildLog log;
            const int code = runBuild(planBuild((work / name).string()), runner, log);
            const bool clashes = type == vpTypeCairn || std::string(name) == "prog.s19" ||
                                 std::string(name) == "prog.lst";
            if (clashes) {
                EXPECT_EQ(code, -1) << name;
                EXPECT_TRUE(runner.calls.empty()) << name;
                EXPECT_NE(log.text.find("over its own source"), std::string::npos) << log.text;
            }
            EXPECT_EQ(readFile(work / name), "source") << name;
            fs::remove(work / name);
        }
    }
}

TEST_F(Build, ProcessRunnerCapturesBothStreams)
{
    writeScript(bin / "both", "printf 'o1\\no2' ; printf 'e1\\r\\ne2\\re3\\n' >&2; printf '%s|' \"$@\" >&2; exit 7\n");
    ProcessRunner runner;
    Words out, err;
    EXPECT_EQ(runner.run({tool("both"), "a b", "$HOME", "\"q\""}, out, err), 7);
    EXPECT_EQ(out, (Words{"o1", "o2"}));
    EXPECT_EQ(err, (Words{"e1", "e2", "e3", "a b|$HOME|\"q\"|"}));

    // A large output on both streams does not stall the tool.
    writeScript(bin / "big", "i=0; while [ $i -lt 3000 ]; do echo out$i; echo err$i >&2; i=$((i+1)); done\n");
    EXPECT_EQ(runner.run({tool("big")}, out, err), 0);
    EXPECT_EQ(out.size(), 3000u);
    EXPECT_EQ(err.back(), "err2999");

    EXPECT_EQ(runner.run({(bin / "missing").string()}, out, err), -1);
    std::ofstream(bin / "notexec") << "x";
    EXPECT_EQ(runner.run({(bin / "notexec").string()}, out, err), -1);
}

// A stop ends the tool that runs with every process the tool started: by
// the termination request, which reaches the tool also where the program
// that starts it blocks or ignores it, and by a kill after a short wait when
// the tool ignores it itself; a tool that has stopped itself is woken to act
// on the request and removes its temporary. A stopped step leaves an earlier
// listing as it was, also when its tool prints more on the request and exits
// 0. Nothing starts after.
TEST_F(Build, StopEndsTheRunningToolWithWhatItStarted)
{
    const fs::path child = work / "child", halted = work / "halted", listing = work / "prog.lst";
    const struct {
        const char* what;
        std::function<void()> starter; // what the starting thread does with SIGTERM
        const char* tool;              // before it starts its child
        const char* waiting;           // after, before it waits for the child
        bool halts;                    // stopped by SIGSTOP (its pid in `halted`) when the stop comes
        int code;
    } cases[] = {
        {"the starter blocks the request",
         [] {
             sigset_t term;
             sigemptyset(&term);
             sigaddset(&term, SIGTERM);
             ::pthread_sigmask(SIG_BLOCK, &term, nullptr);
         },
         "", "", false, 128 + SIGTERM},
        {"the starter ignores the request", [] { std::signal(SIGTERM, SIG_IGN); }, "", "", false, 128 + SIGTERM},
        {"the tool ignores the request", [] {}, "trap '' TERM\n", "", false, 128 + SIGKILL},
        {"the lister prints 3000 more lines on the request and exits 0", [] {},
         "trap 'i=0; while [ $i -lt 3000 ]; do echo more$i; i=$((i+1)); done; exit 0' TERM\necho first\n", "",
         false, -1},
        {"the tool has stopped itself and removes its temporary on the request", [] {},
         "trap 'rm -f made; trap - TERM; kill -TERM $$' TERM\n: > made\n", "echo $$ > halted\nkill -STOP $$\n",
         true, 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& file : {child, halted})
            fs::remove(file);
        std::ofstream(listing) << "earlier listing";
        writeScript(bin / "lasting", std::string(c.tool) + "sleep 60 &\necho $! > '" + child.string() + "'\n" +
                                         c.waiting + "wait\n");
        ProcessRunner runner;
        runner.whileWaiting = [&] {
            if (runner.stopped() || readFile(child).empty())
                return;
            if (c.halts && processState(std::atoi(readFile(halted).c_str())) != 'T')
                return;
            runner.stop();
        };
        int code = 0;
        StringBuildLog log;
        // In a thread of its own: what it blocks or ignores goes with it
        // (a disposition is the process's: put back after).
        const auto old = std::signal(SIGTERM, SIG_DFL);
        std::thread([&] {
            c.starter();
            code = executeToolToFile(runner, {tool("lasting")}, "lasting", listing.string(), log);
        }).join();
        std::signal(SIGTERM, old);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(readFile(listing), "earlier listing");
        EXPECT_FALSE(fs::exists(work / "made")) << "the tool's temporary is left";
        const pid_t started = std::atoi(readFile(child).c_str());
        ASSERT_GT(started, 0);
        EXPECT_TRUE(waitUntil([&] {
            const char state = processState(started);
            return state == 0 || state == 'Z';
        })) << "what the tool started runs on";
        writeScript(bin / "marker", ": > after\n");
        Words out, err;
        EXPECT_EQ(runner.run({tool("marker")}, out, err), -1);
        EXPECT_FALSE(fs::exists(work / "after")) << "a tool started after the stop";
    }
}

TEST_F(Build, ToolOutputToFileAndToTheLog)
{
    writeScript(bin / "lister", "printf 'x\\ny\\nz\\n\\303\\251'; echo noise >&2\n");
    ProcessRunner runner;
    StringBuildLog log;
    log.text = "kept";
    EXPECT_EQ(executeToolToFile(runner, {tool("lister")}, "lister", "out.lst", log), 0);
    EXPECT_EQ(readFile(work / "out.lst"), "x\ny\nz\n\xc3\xa9");
    EXPECT_EQ(log.text, "kept");

    // No file when the tool cannot be started, nor for an empty command.
    EXPECT_EQ(executeToolToFile(runner, {(bin / "missing").string()}, "missing", "gone.lst", log), -1);
    EXPECT_FALSE(fs::exists(work / "gone.lst"));
    EXPECT_EQ(executeToolToFile(runner, {}, "", "none.lst", log), 0);
    EXPECT_FALSE(fs::exists(work / "none.lst"));

    // A lister that fails (objdump given no options) is reported with its
    // error stream, and what it wrote before it failed is no listing.
    writeScript(bin / "usage", "echo partial; echo 'Usage: usage <option(s)> <file(s)>' >&2; exit 2\n");
    log.text.clear();
    EXPECT_EQ(executeToolToFile(runner, {tool("usage")}, "usage", "usage.lst", log), 2);
    EXPECT_EQ(log.text, "Usage: usage <option(s)> <file(s)>\nusage failed (exit 2)");
    EXPECT_FALSE(fs::exists(work / "usage.lst"));

    // A listing that cannot be written is named with the system's reason.
    log.text.clear();
    EXPECT_EQ(executeToolToFile(runner, {tool("lister")}, "lister", "missing/out.lst", log), -1);
    EXPECT_EQ(log.text, "Cannot write \"missing/out.lst\": No such file or directory");

    writeScript(bin / "talker", "echo only-out; printf 'first\\nsecond\\n' >&2\n");
    log.text.clear();
    EXPECT_EQ(executeTool(runner, {tool("talker")}, "talker", log), 0);
    EXPECT_EQ(executeTool(runner, {tool("talker")}, "talker", log), 0);
    EXPECT_EQ(log.text, "first\nsecond\nfirst\nsecond"); // each tool's messages on lines of their own
}

// The listing's file is opened only once its tool has succeeded, so nothing
// of it exists while the tool runs (a window that must end meanwhile leaves
// no temporary), and never waits for a FIFO's reader: one without a reader
// is an error at once, after the tool ran.
TEST_F(Build, AListingIsOpenedAfterItsToolAndNeverWaitsForAReader)
{
    // Notes what the working folder holds while the tool runs.
    class Lister : public ToolRunner {
    public:
        int runs = 0;
        Words seen;
        int run(const Words&, Words& output, Words&) override
        {
            ++runs;
            for (const auto& entry : fs::directory_iterator("."))
                seen.push_back(entry.path().filename().string());
            output = {"listing"};
            return 0;
        }
    } lister;
    StringBuildLog log;
    EXPECT_EQ(executeToolToFile(lister, {tool("lister")}, "lister", "out.lst", log), 0);
    EXPECT_EQ(lister.seen, Words{});
    EXPECT_EQ(readFile(work / "out.lst"), "listing");

    const fs::path fifo = work / "fifo.lst";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Should the open wait all the same, a reader comes after a while and
    // ends the wait (the test then fails rather than hangs).
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread reader([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return done; }))
            return;
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        changed.wait(lock, [&] { return done; });
        ::close(fd);
    });
    lister.runs = 0;
    log.text.clear();
    const int code = executeToolToFile(lister, {tool("lister")}, "lister", "fifo.lst", log);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
    reader.join();
    EXPECT_EQ(code, -1);
    EXPECT_EQ(lister.runs, 1);
    EXPECT_EQ(log.text, "Cannot write \"fifo.lst\": No such device or address");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(MessageLines, FileAndLineByToolchain)
{
    const struct {
        const char* text;
        bool gnu;
        const char* file; // null: the line names no place
        unsigned long line;
    } cases[] = {
        {"C:\\work\\prog.s:12: Error: bad expression", true, "C:\\work\\prog.s", 12},
        {"/home/u/my work/prog.s:5: Error: junk at end of line", true, "/home/u/my work/prog.s", 5},
        {"x.s:5: Error: junk", true, "x.s", 5},
        {"/a:b/x.s:7:3: warning", true, "/a:b/x.s", 7},
        {"/home/u/prog.s: Assembler messages:", true, nullptr, 0},
        {"No errors", true, nullptr, 0},
        {"/p/x.s:99999999999999999999999: Error", true, nullptr, 0},
        {"C:\\work\\prog.s09 (12) Error: Undefined symbol", false, "C:\\work\\prog.s09", 12},
        {"/home/u/a \"b\" $c/prog.s09 (3) Error: Undefined symbol", false, "/home/u/a \"b\" $c/prog.s09", 3},
        {"\"/home/u/prog.s09\" (4) Warning: x", false, "/home/u/prog.s09", 4},
        {"\"/home/u/prog.s09\"(4)", false, "/home/u/prog.s09", 4},
        {"/opt/Tools (x86)/prog.s09 (8) Error: bad (operand)", false, "/opt/Tools (x86)/prog.s09", 8},
        {"/p/prog.s09 (0) Error", false, "/p/prog.s09", 0},
        {"No errors.", false, nullptr, 0},
        {"1 error(s).", false, nullptr, 0},
        {"(12) Error", false, nullptr, 0},
        {"/p/prog.s09 () Error", false, nullptr, 0},
        {"   \t", false, nullptr, 0},
        {"/p/prog.s:5: Error", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        MessageLocation where;
        const bool found = parseMessageLine(c.text, c.gnu, where);
        EXPECT_EQ(found, c.file != nullptr) << c.text;
        if (found && c.file) {
            EXPECT_EQ(where.file, c.file) << c.text;
            EXPECT_EQ(where.line, c.line) << c.text;
        }
    }
}

TEST(LinkerScripts, PlaceTheProgramInTheBoardsRam)
{
    const struct {
        int32_t type;
        const char* name;
        const char* memory;
    } cases[] = {
        {vpTypeCairn, "cairn-ram.x", "ORIGIN = 0x20000000, LENGTH = 0x20000"},
        {vpTypeVoe, "voe-ram.x", "ORIGIN = 0x20000000, LENGTH = 0x20000"},
        {vpTypeHolm, "holm-ram.x", "ORIGIN = 0x0, LENGTH = 0xE000"},
        {vpTypeTarn, "tarn-ram.x", "ORIGIN = 0x2000, LENGTH = 0x2000"},
        {vpTypeFell, "fell-ram.x", "ORIGIN = 0x1000, LENGTH = 0x3000"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(linkerScriptName(c.type), nullptr);
        EXPECT_STREQ(linkerScriptName(c.type), c.name);
        EXPECT_NE(linkerScriptText(c.type).find(c.memory), std::string::npos) << linkerScriptText(c.type);
    }
    EXPECT_EQ(linkerScriptName(vpTypeSkerry), nullptr);
    EXPECT_EQ(linkerScriptText(0), "");
    // The build installs them where the default linker options look.
    for (const auto& c : cases)
        EXPECT_TRUE(fs::exists(fs::path(VEXA_BINARY_DIR) / "bin" / c.name)) << c.name;
}

TEST(Navigator, FileGroups)
{
    const struct {
        const char* name;
        const char* sourceExtension;
        FileGroup group;
    } cases[] = {
        {"prog.s09", "s09", FileGroup::Source},       {"prog.s19", "s09", FileGroup::LoadFile},
        {"prog.lst", "s09", FileGroup::ListFile},     {"prog.s09~~~", "s09", FileGroup::NotListed},
        {"prog.S09", "s09", FileGroup::Other},        {"prog.S19", "s09", FileGroup::Other},
        {"notes.txt", "s09", FileGroup::Other},       {"Makefile", "s09", FileGroup::Other},
        {"a.b.asm", "asm", FileGroup::Source},        {".asm", "asm", FileGroup::Other},
        {"prog.elf", "s12", FileGroup::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyFile(c.name, c.sourceExtension), c.group) << c.name;
}

TEST(Navigator, ContextMenuAndDoubleClick)
{
    using D = FileDoubleClick;
    const struct {
        const char* name;
        bool open, debugging, connected;
        std::vector<int> menu;
        D click;
    } cases[] = {
        {"prog.s19", false, false, false, {ID_FILES_OPEN, ID_FILES_DEBUG, 0, ID_FILES_REMOVE}, D::Debug},
        {"prog.s19", false, false, true, {ID_FILES_OPEN, ID_FILES_DEBUG, ID_FILES_LOADTARGET, 0, ID_FILES_REMOVE},
         D::Debug},
        {"prog.s19", true, true, false, {ID_FILES_LOADDEBUGGER, 0, ID_FILES_REMOVE}, D::DebugLoad},
        {"prog.S19", false, false, true, {ID_FILES_OPEN, 0, ID_FILES_REMOVE}, D::Debug},
        {"prog.elf", false, true, false, {ID_FILES_OPEN, 0, ID_FILES_REMOVE}, D::DebugLoad},
        {"prog.ELF", false, false, false, {ID_FILES_OPEN, 0, ID_FILES_REMOVE}, D::Nothing},
        {"prog.s09", false, false, false, {ID_FILES_OPEN, ID_FILES_ASSEMBLE, 0, ID_FILES_REMOVE}, D::Open},
        {"PROG.S09", true, false, false, {ID_FILES_ASSEMBLE, 0, ID_FILES_REMOVE}, D::Assemble},
        {"notes.txt", false, false, false, {ID_FILES_OPEN, 0, ID_FILES_REMOVE}, D::Nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileMenuEntries(c.name, "s09", c.open, c.debugging, c.connected), c.menu) << c.name;
        EXPECT_EQ(fileDoubleClickAction(c.name, "s09", c.open, c.debugging), c.click) << c.name;
    }
    EXPECT_EQ(fileDoubleClickAction("", "s09", false, false), D::Nothing);
}
