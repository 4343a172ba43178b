// The build of one assembly source for the selected board, without any
// window: the tool commands as argument vectors (never a command string for a
// shell), running them one after the other with both streams captured, the
// text the Output page receives, and the reading of a message line back into
// a file and a line number.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Splits a user's option string into words at blanks and tabs. Double or
// single quotes group words (and are removed); nothing else is special, so
// no "$", "*" or ";" ever reaches a shell.
std::vector<std::string> splitOptionWords(const std::string& text);

enum class BuildStepKind { OwnAssembler, Assemble, Link, Convert, List };

struct BuildStep {
    BuildStepKind kind;
    std::string tool;              // the bare name from the tool tables
    std::vector<std::string> argv; // argv[0] is the program's path, empty when the tool is nowhere
    std::string outputFile;        // List: the file that receives the output stream
};

struct BuildPlan {
    std::string source;
    std::string loadFile;   // base name + ".s19", removed before the build
    std::string objectFile; // GNU builds: base name + ".o", removed after the build
    std::vector<BuildStep> steps;
};

// The commands that build `source` (an absolute path) with the selected
// board's toolchain. Output files are named by the source's base name and
// land in the current directory. No steps without a selected board.
BuildPlan planBuild(const std::string& source);

class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    // Runs argv[0] with the arguments, waits for it, and hands back the
    // lines of its output and error streams (without line ends). The tool's
    // exit code, or -1 when the program cannot be started.
    virtual int run(const std::vector<std::string>& argv, std::vector<std::string>& output,
                    std::vector<std::string>& errors) = 0;
    // True once the runner was stopped (the program ends): a build then
    // starts no further tool, takes no tool that exits 0 after the stop as a
    // success, and removes what it removes at its end.
    virtual bool stopped() const { return false; }
};

// Runs programs with fork and exec, reading both streams while the tool runs.
// Each tool runs in a process group of its own, with the signals that end a
// process at their default actions and none of them blocked, whatever the
// program that starts it does with them.
class ProcessRunner : public ToolRunner {
public:
    // Called every few milliseconds while the tool runs, so that a window
    // can go on serving its timers.
    std::function<void()> whileWaiting;
    // -1 without starting anything once stopped.
    int run(const std::vector<std::string>& argv, std::vector<std::string>& output,
            std::vector<std::string>& errors) override;
    // For the program's end, also from inside whileWaiting: the tool that
    // runs now and every process it started get a termination request
    // (followed by SIGCONT, so that a stopped one can act on it), and a kill
    // when they have not ended after a short wait; its run returns then, and
    // no tool starts after this.
    void stop();
    bool stopped() const override { return stopped_; }

private:
    bool stopped_ = false;
    pid_t running_ = 0; // the tool's process and process group while it runs
    bool ended_ = false; // the tool was waited for by stop, status_ says how
    int status_ = 0;
};

// Splits captured bytes into lines at LF, CR LF or CR; a last line without
// a line end is kept.
std::vector<std::string> splitLines(const std::string& bytes);

// The text of the Output page as the build writes it: a message's lines are
// appended with a line break between them and none after the last; the next
// message ends that open line first, so a tool's last line never runs into
// what follows.
class BuildLog {
public:
    virtual ~BuildLog() = default;
    virtual void clear() = 0;
    virtual void append(const std::string& text) = 0;
    // True when the text ends in a line that has no line break yet.
    virtual bool lineOpen() const = 0;
    void show(const std::vector<std::string>& lines);
};

class StringBuildLog : public BuildLog {
public:
    std::string text;
    void clear() override { text.clear(); }
    void append(const std::string& more) override { text += more; }
    bool lineOpen() const override { return !text.empty() && text.back() != '\n'; }
};

// One tool whose error stream goes to the log: 0 for an empty argv, -1 when
// the program is missing (the log then names where it was looked for) or
// cannot be started, otherwise its exit code. A tool that exits with an error
// is named in the log behind its messages: "<tool> failed (exit N)".
int executeTool(ToolRunner& runner, const std::vector<std::string>& argv, const std::string& tool, BuildLog& log);
// One tool whose output stream becomes a file (lines separated by LF, none
// after the last), written through the file-output component: the file takes
// the output only when the tool succeeded (not when it exits 0 after the
// runner was stopped: -1, unsaid), so a failed or stopped step leaves no
// empty or partial file and an earlier one as it was. Its error stream is
// dropped when it succeeds; a failure is logged as above. The file is opened
// once the tool has succeeded, without waiting (a FIFO without a reader is an
// error). A file that cannot be written is named in the log with the
// system's reason: -1.
int executeToolToFile(ToolRunner& runner, const std::vector<std::string>& argv, const std::string& tool,
                      const std::string& path, BuildLog& log);

// Runs the plan: 0 when the build succeeded, otherwise the exit code of the
// tool that failed it (-1 when it cannot be started). The old load file is
// removed first; a GNU build removes its object file afterwards and ends a
// successful run with "No errors". A source that an output file would
// replace (prog.s19 built in its own folder) is refused, untouched. Once the
// runner is stopped no further tool runs and a tool that exits 0 after the
// stop counts as stopped (the result is -1, unsaid); a GNU build's object
// file is removed all the same.
int runBuild(const BuildPlan& plan, ToolRunner& runner, BuildLog& log);

struct MessageLocation {
    std::string file;
    unsigned long line = 0;
};

// Reads the file and line a tool's message line names. GNU tools write
// "path:line: ..." (a drive letter before the path is allowed); the own
// assemblers write "path (line) ..." with the path plain or in double
// quotes. False for lines of neither form.
bool parseMessageLine(const std::string& text, bool gnuForm, MessageLocation& where);
