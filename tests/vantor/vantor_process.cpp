/*
 * Runs the simulator as a child process and lets a test follow it through files: start builds the
 * environment and spawns it, the wait functions reread the trace file until a line fits, and stop
 * or waitForExit collects the exit status. pid_ is -1 whenever there is no child to signal or wait
 * for, and the functions that touch the process check it first. To hold the program in its first
 * trace line, holdTrace has to come before start and releaseTrace after it.
 */
#include "vantor_process.h"
#include "file_text.h"
#include "run_tool.h"
#include "wait_until.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

} // namespace

VantorProcess::VantorProcess(const std::string& home)
    : home_(home), configFolder_(home + "/.config"), traceFile_(home + "/trace.txt"),
      errorFile_(home + "/stderr.txt")
{
    // The folder must exist before the child starts, since its stderr file and trace are created
    // inside it.
    fs::create_directories(home_);
}

VantorProcess::~VantorProcess()
{
    // A child still running is killed and then waited for, so that neither a process nor a zombie
    // outlives the test.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (heldTrace_ >= 0)
        ::close(heldTrace_);
}

bool VantorProcess::start(const std::vector<std::string>& arguments)
{
    // A trace left by an earlier run would satisfy a wait at once. A held trace is kept, because
    // removing the FIFO would make the program write to a new plain file.
    if (heldTrace_ < 0)
        fs::remove(traceFile_);
    std::vector<std::string> own = environment;
    own.push_back("HOME=" + home_);
    // The variable is passed only after useConfigFolder chose another folder; otherwise the
    // settings path under HOME applies.
    if (configFolder_ != home_ + "/.config")
        own.push_back("XDG_CONFIG_HOME=" + configFolder_);
    own.push_back("VANTOR_TEST_TRACE=" + traceFile_);
    own.push_back("NO_AT_BRIDGE=1");
    const std::vector<std::string> env = environmentWith(own, {"XDG_CONFIG_HOME"});
    // The array holds pointers and not text, so env, like args below, stays a named variable that
    // lives until the spawn is done.
    const std::vector<char*> envp = execArray(env);

    const std::string program = std::string(VEXA_BINARY_DIR) + "/bin/vantor";
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = execArray(args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is emptied at each start, so errors() tells about the latest run only.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the value in pid_ is not defined. Resetting it keeps a later terminate
    // or the destructor from signalling an unrelated process.
    if (rc != 0)
        pid_ = -1;
    return rc == 0;
}

int VantorProcess::waitForExit(int seconds)
{
    if (pid_ <= 0)
        return -1;
    const int status = exitStatusWithin(pid_, seconds);
    if (status >= 0) {
        // The process has ended and its number may be given to another one, so it must not be used
        // again.
        pid_ = -1;
        return status;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
}

int VantorProcess::stop()
{
    if (pid_ <= 0)
        return -1;
    terminate();
    return waitForExit();
}

void VantorProcess::terminate(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

bool VantorProcess::holdTrace()
{
    // mkfifo refuses a path that already exists.
    fs::remove(traceFile_);
    if (::mkfifo(traceFile_.c_str(), 0600) != 0)
        return false;
    // Reader and writer at once: the program's open does not wait, and its
    // writes never meet a FIFO without a reader.
    heldTrace_ = ::open(traceFile_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (heldTrace_ < 0 || ::fcntl(heldTrace_, F_SETPIPE_SZ, 4096) < 0)
        return false;
    // Full to the last byte: a line, written whole or not at all, waits.
    while (::write(heldTrace_, ".", 1) == 1) {
    }
    // Only a full pipe ends the loop as intended. Any other error means that the program would not
    // be held.
    return errno == EAGAIN;
}

// Polls the program's open files under /proc until one is the FIFO itself, compared by device and
// inode because the same file can be reached by different names. If the folder cannot be read, the
// round finds nothing and the next one tries again.
bool VantorProcess::waitInHeldTrace(int seconds)
{
    struct stat held {};
    if (pid_ <= 0 || ::fstat(heldTrace_, &held) != 0)
        return false;
    const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
    return waitUntil(
        [&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(fds, error)) {
                struct stat st {};
                if (::stat(entry.path().c_str(), &st) == 0 && st.st_ino == held.st_ino && st.st_dev == held.st_dev)
                    return true;
            }
            return false;
        },
        seconds);
}

// Room for everything the program traces until it ends, nobody reading.
void VantorProcess::releaseTrace() { ::fcntl(heldTrace_, F_SETPIPE_SZ, 1 << 20); }

std::vector<std::string> VantorProcess::trace() const
{
    // The file is read from the start on each call, so lines written before the call are included.
    std::vector<std::string> lines;
    std::istringstream in(readFile(traceFile_));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Looks at least once, even with 0 seconds, then every 20 milliseconds. The steady clock keeps the
// limit right when the system time is changed meanwhile.
bool VantorProcess::waitFor(const std::function<bool(const std::string&)>& test, int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        for (const std::string& line : trace())
            if (test(line))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool VantorProcess::waitForLine(const std::string& wanted, int seconds)
{
    return waitFor([&](const std::string& line) { return line == wanted; }, seconds);
}

bool VantorProcess::waitForLog(const std::string& part, int seconds)
{
    // The line has to begin with "log|" and may hold the part anywhere, so "ready" finds
    // "log|Board ready" but not "title|ready".
    return waitFor([&](const std::string& line) { return line.rfind("log|", 0) == 0 && line.find(part) != std::string::npos; },
                   seconds);
}

std::string VantorProcess::errors() const { return readFile(errorFile_); }

void VantorProcess::useConfigFolder(const std::string& folder) { configFolder_ = folder; }

std::string VantorProcess::settingsPath() const { return configFolder_ + "/Vexa/Vantor.config"; }

void VantorProcess::writeSettings(const std::string& text) const
{
    // The program has not run yet when a test prepares its settings, so the folder may still be
    // missing.
    fs::create_directories(fs::path(settingsPath()).parent_path());
    std::ofstream(settingsPath()) << text;
}

std::string VantorProcess::readSettings() const { return readFile(settingsPath()); }

unsigned short freeLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one. getsockname then reads the choice back, in network
    // byte order, hence ntohs at the end.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
