// The virtual display a GUI test runs on (own-display): it keeps a client
// that connects just as the display's last other client goes, and it ends
// with its command also when the server missed the signal to end.
#include "file_text.h"
#include "run_tool.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The socket the display's server listens on.
std::string displaySocket()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':')
        return std::string();
    std::string number = display + 1;
    number = number.substr(0, number.find('.'));
    return "/tmp/.X11-unix/X" + number;
}

// The process listening on that socket: the socket's inode from the
// kernel's table of local sockets, then the process holding it.
pid_t listeningProcess(const std::string& path)
{
    std::ifstream table("/proc/net/unix");
    std::string line, inode;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, references, protocol, flags, type, state, node, name;
        fields >> slot >> references >> protocol >> flags >> type >> state >> node >> name;
        if (name == path && state == "01" && (std::stoul(flags, nullptr, 16) & 0x10000)) // listening
            inode = node;
    }
    if (inode.empty())
        return -1;
    const std::string wanted = "socket:[" + inode + "]";
    DIR* processes = ::opendir("/proc");
    pid_t found = -1;
    while (dirent* process = processes ? ::readdir(processes) : nullptr) {
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* descriptors = ::opendir(fds.c_str());
        while (dirent* fd = descriptors ? ::readdir(descriptors) : nullptr) {
            char target[64];
            const ssize_t n = ::readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target);
            if (n > 0 && std::string(target, static_cast<size_t>(n)) == wanted)
                found = std::atoi(process->d_name);
        }
        if (descriptors)
            ::closedir(descriptors);
    }
    if (processes)
        ::closedir(processes);
    return found;
}

// A client that sends the protocol's connection setup (no authorisation).
class Client {
public:
    explicit Client(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const uint8_t setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // little-endian, version 11.0
        sent_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::send(fd_, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup);
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // The server's answer to the setup: "accepted", "refused", or how the
    // connection ended without one.
    std::string answer()
    {
        if (!sent_)
            return "not connected";
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            return "no answer";
        uint8_t status = 0;
        const ssize_t n = ::recv(fd_, &status, 1, 0);
        if (n < 0)
            return std::string("dropped: ") + std::strerror(errno);
        if (n == 0)
            return "dropped";
        return status == 1 ? "accepted" : "refused";
    }

private:
    int fd_;
    bool sent_ = false;
};

// The server stopped while in scope.
class Held {
public:
    explicit Held(pid_t server) : server_(server) { ::kill(server_, SIGSTOP); }
    ~Held() { ::kill(server_, SIGCONT); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    pid_t server_;
};

} // namespace

// A server that resets when its last client goes drops a client in the
// middle of its connection setup: a program started as the previous one
// ended then failed with "Unable to initialize GTK+". The server is held
// still while one client goes and the next comes, so that it sees both at
// once.
TEST(OwnDisplay, KeepsAClientThatConnectsAsTheLastOtherGoes)
{
    const std::string path = displaySocket();
    ASSERT_FALSE(path.empty()) << "no local display";
    const pid_t server = listeningProcess(path);
    ASSERT_GT(server, 0) << "no server listening on " << path;
    // It is stopped for a moment: only a virtual display of the test's own.
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(server) + "/comm"), name);
    ASSERT_EQ(name, "Xvfb");
    for (int round = 0; round < 20; ++round) {
        Client earlier(path);
        ASSERT_EQ(earlier.answer(), "accepted");
        std::unique_ptr<Client> next;
        {
            const Held still(server);
            next = std::make_unique<Client>(path);
            earlier.close();
        }
        EXPECT_EQ(next->answer(), "accepted") << "round " << round;
    }
}

// The server looks for the signal to end only before it waits for its
// clients: one that comes just before the wait is seen when its next timer
// fires, minutes later, and the display (a GUI test) waited for it so long.
// A stand-in for the server misses the first signal and ends on the next.
TEST(OwnDisplay, EndsAServerThatMissedTheSignalToEnd)
{
    const ScratchDir scratch("own-display");
    const std::string server = scratch.file("Xvfb"), fifo = scratch.file("idle"), pid = scratch.file("server.pid");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream script(server);
        script << "#!/usr/bin/env bash\n"
               << "echo $$ > '" << pid << "'\n"
               << "echo 0 >&3\n"
               << "exec 3>&-\n"
               << "missed=\n"
               << "trap 'if [ -z \"$missed\" ]; then missed=1; else exit 0; fi' TERM\n"
               << "exec 4<> '" << fifo << "'\n"
               << "while :; do read -r _ <&4; done\n";
    }
    ASSERT_EQ(::chmod(server.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment =
        environmentWith({"PATH=" + scratch.path() + ":" + (path ? path : "/usr/bin:/bin")});
    const std::vector<char*> envp = execArray(environment);
    std::string display = std::string(VEXA_SOURCE_DIR) + "/tests/tools/own-display", command = "true";
    char* argv[] = {display.data(), command.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, display.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    // Its end, or twenty seconds.
    const int ending = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd ended{ending, POLLIN, 0};
    const bool inTime = ending >= 0 && ::poll(&ended, 1, 20000) == 1;
    if (!inTime) {
        ::kill(child, SIGKILL);
        // The stand-in, still running (as long as its process runs the script).
        const std::string stayed = readFile(pid).substr(0, readFile(pid).find('\n'));
        if (!stayed.empty() && readFile("/proc/" + stayed + "/cmdline").find(server) != std::string::npos)
            ::kill(std::stoi(stayed), SIGKILL);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    if (ending >= 0)
        ::close(ending);
    EXPECT_TRUE(inTime) << "the display still waits for its server";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
