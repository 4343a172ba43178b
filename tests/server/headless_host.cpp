/*
 * Runs the server core on one thread, with sockets and two one-shot timers multiplexed by poll.
 * listenOn must succeed before run; run then passes client input to the core and fires timers that
 * are due, while the core calls back to arm timers, log and drop the client. Closing goes through
 * closeClient whoever asks for it, and the core may postpone it.
 */
#include "headless_host.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The client socket as the packet layer's transport.
class SocketTransport : public GdbInOut {
public:
    explicit SocketTransport(int fd) : fd(fd) { setOpen(true); }

    // Returns once the whole reply is sent or the socket fails. If send takes 600 of 1000 bytes,
    // the next round sends 400 from data + 600. MSG_NOSIGNAL turns a closed peer into an error
    // instead of a SIGPIPE that would end the process.
    void writeBuffer(const char* data, int32_t size) override
    {
        int32_t sent = 0;
        while (sent < size) {
            const ssize_t n = ::send(fd, data + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<int32_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                // The socket is non-blocking, so a full send buffer is waited out here rather than
                // by spinning.
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return; // the rest of this reply is lost; the loss is seen on the next read
        }
    }

    int32_t getData(uint8_t* buffer, int32_t size) override
    {
        const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(size), 0);
        if (n > 0)
            return static_cast<int32_t>(n);
        // -2 means nothing to read yet, -1 the end of the stream or an error. The lost flag lets
        // run close the client later, outside this call.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return -2;
        lost = true;
        return -1;
    }

    bool lost = false;

private:
    // Not owned: closeClient closes it after destroying the transport.
    int fd;
};

HeadlessHost::HeadlessHost() = default;

HeadlessHost::~HeadlessHost()
{
    // The client goes first, while the core is still attached to this host.
    closeClient();
    if (listenFd >= 0)
        ::close(listenFd);
    gdbServerAttach(nullptr);
}

uint16_t HeadlessHost::listenOn(uint16_t port)
{
    gdbServerAttach(this);
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return 0;
    const int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd, 4) != 0) {
        ::close(listenFd);
        listenFd = -1;
        return 0;
    }
    // With port 0 the kernel picks the port, so the bound address is read back to return the real
    // number.
    socklen_t length = sizeof address;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    // The server starts with the target halted, as after a drop.
    gdbServerDropConnection(nullptr);
    return ntohs(address.sin_port);
}

void HeadlessHost::acceptClient()
{
    // accept4 sets the flags itself because Linux does not pass them on from the listening socket.
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // The extra client is accepted and closed so that it sees an end instead of waiting in the
    // backlog.
    if (clientFd >= 0) {
        appendLog("Client connection while busy - rejected\n");
        ::close(fd);
        return;
    }
    const int one = 1;
    // Replies are small writes; without this, delayed acknowledgements cost
    // tens of milliseconds per packet.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Both members are set before the core hears of the client, so a drop requested from within
    // that call finds them.
    clientFd = fd;
    connection = std::make_unique<SocketTransport>(fd);
    gdbServerClientAccepted();
}

void HeadlessHost::closeClient()
{
    if (clientFd < 0)
        return;
    // On false nothing is released, since the core may still be using the transport.
    if (!gdbServerDropConnection(connection.get()))
        return; // the core calls dropConnection again when it can
    connection.reset();
    ::close(clientFd);
    clientFd = -1;
    appendLog("Dropped connection\n");
}

void HeadlessHost::dropConnection() { closeClient(); }

void HeadlessHost::run(const std::atomic<bool>& stop)
{
    while (!stop.load()) {
        // The 20 ms cap bounds how late stop is noticed. A timer due in 5 ms shortens the wait to
        // 5, and an overdue one makes it 0.
        int timeout = 20;
        const Clock::time_point now = Clock::now();
        for (auto [armed, due] : {std::pair{pollArmed, pollDue}, std::pair{simArmed, simDue}}) {
            if (!armed)
                continue;
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
            if (wait < timeout)
                timeout = wait < 0 ? 0 : static_cast<int>(wait);
        }
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {clientFd, POLLIN, 0}};
        // Fixed before acceptClient runs, so a client accepted in this round is first polled in
        // the next.
        const nfds_t count = clientFd >= 0 ? 2 : 1;
        const int ready = ::poll(fds, count, timeout);
        if (ready > 0) {
            if (fds[0].revents & POLLIN)
                acceptClient();
            if (count == 2 && fds[1].revents) {
                // gdbServerInput can drop the client and free the transport, so c is compared with
                // the current connection before it is used again.
                SocketTransport* c = connection.get();
                if (fds[1].revents & POLLIN) {
                    gdbServerInput(c);
                    if (connection.get() == c && !c->open()) {
                        // A finished conversation reads nothing more: look
                        // for the end of the stream here, as a socket loss
                        // event would report it.
                        uint8_t scratch[256];
                        // Called for its effect on lost; the bytes are discarded.
                        c->getData(scratch, sizeof scratch);
                    }
                }
                if (connection.get() == c && c && (c->lost || (fds[1].revents & (POLLHUP | POLLERR))))
                    closeClient();
            }
        }
        // Read again because handling input takes time and may have armed or stopped timers.
        const Clock::time_point after = Clock::now();
        if (simArmed && after >= simDue) {
            // Disarmed before the call, so that a timer the core starts again inside it stays
            // armed.
            simArmed = false;
            gdbServerSimulatorTimer();
        }
        if (pollArmed && after >= pollDue) {
            pollArmed = false;
            gdbServerPollTimer();
        }
    }
}

void HeadlessHost::startPollTimer(int ms)
{
    pollArmed = true;
    pollDue = Clock::now() + std::chrono::milliseconds(ms);
}

void HeadlessHost::stopPollTimer() { pollArmed = false; }

void HeadlessHost::startSimulatorTimer(int ms)
{
    simArmed = true;
    simDue = Clock::now() + std::chrono::milliseconds(ms);
}

void HeadlessHost::stopSimulatorTimer() { simArmed = false; }

void HeadlessHost::appendLog(const char* text)
{
    log += text;
    if (echoLog)
        std::fputs(text, stderr);
}

// Does not wait for a user, so the poll loop keeps running.
void HeadlessHost::messageBox(const char* text, const char* caption)
{
    ++messageBoxes;
    std::fprintf(stderr, "[%s] %s\n", caption, text);
}

void HeadlessHost::addCycleCount(uint64_t cycles) { cyclesCounted += cycles; }
