// Every program of the system starts by putting the null device on a
// standard stream it was started without: otherwise the first file it opens
// (a source, a temporary, the display's connection) takes the stream's
// number and gets what is written to the stream. Each program is started
// with its standard output and error closed, on the test's own display.
#include "run_tool.h"
#include "scratch_dir.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What the descriptor of the process names ("/dev/null"), "" when closed.
std::string descriptorTarget(pid_t pid, int fd)
{
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// The program in the folder with its standard output and error closed, its
// settings in the folder; -1 when it could not be started.
pid_t startWithoutOutputs(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder)
{
    const std::string path = std::string(VEXA_BINARY_DIR) + "/bin/" + program;
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = execArray(args);
    const std::vector<std::string> env = environmentWith({"HOME=" + folder, "NO_AT_BRIDGE=1"}, {"XDG_CONFIG_HOME"});
    const std::vector<char*> envp = execArray(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_addclose(&actions, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

struct StartCase {
    const char* program;
    const char* source;  // an assembler's source; null for a window
};

TEST(ProgramStart, AClosedStandardStreamIsTheNullDevice)
{
    const StartCase cases[] = {
        {"brasm09", "a.s09"}, {"brasm11", "a.s11"}, {"brasm12", "a.s12"}, {"brasm32", "a.s68"},
        {"vantor", nullptr},  {"orvel8", nullptr},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.program);
        const ScratchDir folder("program-start");
        std::vector<std::string> arguments;
        // An assembler waits in the open of its S-record file, a FIFO,
        // until the test reads it.
        if (c.source) {
            const int source = ::open(folder.file(c.source).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(::write(source, " ORG 0\n", 7), 7);
            ::close(source);
            ASSERT_EQ(::mkfifo(folder.file("out.s19").c_str(), 0600), 0);
            arguments = {"-o", "out.s19", c.source};
        }
        const pid_t pid = startWithoutOutputs(c.program, arguments, folder.path());
        ASSERT_GT(pid, 0);
        const bool nullStreams = waitUntil(
            [pid] { return descriptorTarget(pid, 1) == "/dev/null" && descriptorTarget(pid, 2) == "/dev/null"; },
            20);
        EXPECT_TRUE(nullStreams) << "standard output: " << descriptorTarget(pid, 1)
                                 << ", standard error: " << descriptorTarget(pid, 2);
        if (c.source) {
            // The records are read; the run ends by itself.
            const int fifo = ::open(folder.file("out.s19").c_str(), O_RDONLY | O_CLOEXEC);
            char records[4096];
            while (fifo >= 0 && ::read(fifo, records, sizeof records) > 0) {
            }
            ::close(fifo);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            // Perhaps still starting: ended without its close.
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

} // namespace
