// The real simulator program, started for a test: its own home directory
// (settings), display from the environment, a trace file of what its main
// window shows (VANTOR_TEST_TRACE), stderr kept in a file.
#pragma once

#include <csignal>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class VantorProcess {
public:
    explicit VantorProcess(const std::string& home);
    ~VantorProcess();

    bool start(const std::vector<std::string>& arguments = {});
    // Asks the program to end (a close that cannot be refused) and waits.
    // Returns the exit status, or -1 when it had to be killed.
    int stop();
    // Sends the program SIGTERM (or the signal given) and returns at once
    // (waitForExit then).
    void terminate(int signal = SIGTERM);
    // Waits for the program to end by itself; -1 when it did not (then killed).
    int waitForExit(int seconds = 30);

    // Before start: the trace becomes a FIFO that is kept full, so that the
    // program waits in its first trace line (the title, given before the
    // main window shows) until releaseTrace. Nothing of the trace is kept.
    bool holdTrace();
    // True once the program waits in its first trace line.
    bool waitInHeldTrace(int seconds = 30);
    // Lets the program go on past its trace lines.
    void releaseTrace();

    // Waits until a trace line satisfies the test (each line "kind|text").
    bool waitFor(const std::function<bool(const std::string&)>& test, int seconds = 30);
    bool waitForLine(const std::string& line, int seconds = 30);
    bool waitForLog(const std::string& part, int seconds = 30);
    std::vector<std::string> trace() const;
    std::string errors() const;

    // Entries for the program's environment, each replacing an inherited
    // entry of the same name ("LANG=C").
    std::vector<std::string> environment;
    // The program's working folder; the test's own when empty.
    std::string workingFolder;
    // The settings live in `folder`/Vexa (XDG_CONFIG_HOME) instead of the
    // home's .config.
    void useConfigFolder(const std::string& folder);

    std::string settingsPath() const;
    void writeSettings(const std::string& text) const;
    std::string readSettings() const;

private:
    std::string home_;
    std::string configFolder_;
    std::string traceFile_;
    std::string errorFile_;
    pid_t pid_ = -1;
    int heldTrace_ = -1; // both ends of the held trace
};

// A TCP port of the loopback address that nobody listens on right now.
unsigned short freeLoopbackPort();
