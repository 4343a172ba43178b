// The virtual display a GUI test runs on (own-display) keeps a client that
// connects just as the display's last other client goes. A display server
// that resets when its last client goes drops such a client in the middle of
// its connection setup: a program started as the previous one ended then
// failed with "Unable to initialize GTK+". The server is held still while
// one client goes and the next comes, so that it sees both at once.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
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
