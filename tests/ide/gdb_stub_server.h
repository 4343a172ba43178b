// A scripted GDB server on the loopback address for the client's tests: it
// accepts one connection and answers each received packet with the replies
// the test queued for it (raw bytes, framing included), recording what came.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plays the server side of the GDB remote protocol so that a test can dictate the replies. The
// constructor has the socket listening before it starts the thread, so a client may connect as
// soon as the object exists. From then on the test's thread talks to serve() through atomic flags
// and through queues under mutex_, while the socket traffic itself stays on the server thread. A
// packet takes the oldest entry of script_, or goes to responder_ when the script is empty. When a
// connection ends the loop accepts the next one, and what is still queued carries over to it.
class GdbStubServer {
public:
    GdbStubServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays zero, so the system picks a free one and getsockname reads it back; test
        // servers running side by side don't collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 2);
        // Started last: serve() uses the listening socket at once, and port_ isn't written again,
        // which lets port() read it without a lock.
        thread_ = std::thread([this] { serve(); });
    }
    ~GdbStubServer()
    {
        stop_ = true;
        // Joined before the sockets are closed, because serve() uses both descriptors until it
        // sees stop_.
        thread_.join();
        if (connection_ >= 0)
            ::close(connection_);
        ::close(listener_);
    }

    unsigned short port() const { return port_; }

    // The replies for the next packet that arrives (each a raw byte string;
    // use frame() for a packet).
    void answer(std::vector<std::string> replies)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // One entry serves one packet, in order of arrival. An empty list also uses up its turn:
        // that packet gets no reply, even from the responder.
        script_.push_back(std::move(replies));
    }
    // Raw bytes sent at once (a late stop reply, say).
    void push(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pushes_.push_back(bytes);
    }
    void closeConnection() { closeRequested_ = true; }
    // Sends the bytes, then closes the connection that many microseconds
    // later (a simulator that says goodbye before it goes).
    void closeConnectionAfter(const std::string& lastBytes, int microseconds)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lastBytes_ = lastBytes;
            closeDelayUs_ = microseconds;
        }
        // Set after the bytes and the delay are stored, so the server thread finds both once it
        // sees the flag.
        closeRequested_ = true;
    }
    // Answers the packets that no queued replies are left for.
    void respond(std::function<std::vector<std::string>(const std::string&)> responder)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The responder runs on the server thread with mutex_ held. It must not call answer(),
        // push(), received() or another method that locks, or it would deadlock.
        responder_ = std::move(responder);
    }
    int connections() const { return connections_; }

    // Packets received so far (data only), and break bytes as "\x03".
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    std::string acks()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return acks_;
    }
    // Polls every 5 ms, so the default of 3000 gives 600 tries. The count is a total since
    // construction, as received_ is never cleared.
    bool waitReceived(size_t count, int ms = 3000)
    {
        for (int i = 0; i < ms / 5; ++i) {
            if (received().size() >= count)
                return true;
            usleep(5000);
        }
        return false;
    }

    // Puts an acknowledging "+" before the packet and the byte sum modulo 256 after it: "OK" is
    // 0x4F + 0x4B = 0x9A, giving "+$OK#9a".
    static std::string frame(const std::string& data)
    {
        unsigned sum = 0;
        for (unsigned char c : data)
            sum += c;
        char tail[4];
        std::snprintf(tail, sizeof tail, "#%02x", sum & 0xFF);
        return "+$" + data + tail;
    }

private:
    void serve()
    {
        std::string pending;
        while (!stop_) {
            if (connection_ < 0) {
                pollfd fd{listener_, POLLIN, 0};
                // The 10 ms limit, here and on the connection below, lets the loop notice stop_
                // and the requests while the client is silent.
                if (::poll(&fd, 1, 10) > 0) {
                    connection_ = ::accept(listener_, nullptr, nullptr);
                    ++connections_;
                }
                continue;
            }
            // Reached only with a client connected, so a close requested earlier waits and ends
            // the next connection.
            if (closeRequested_) {
                std::string last;
                int delay = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Swapping empties lastBytes_, so a later plain closeConnection() sends
                    // nothing. The lock is released before the sleep, which keeps the test's
                    // thread running.
                    last.swap(lastBytes_);
                    delay = closeDelayUs_;
                    closeDelayUs_ = 0;
                }
                if (!last.empty()) {
                    send(last);
                    usleep(static_cast<useconds_t>(delay));
                }
                ::close(connection_);
                connection_ = -1;
                closeRequested_ = false;
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const std::string& bytes : pushes_)
                    send(bytes);
                pushes_.clear();
            }
            pollfd fd{connection_, POLLIN, 0};
            if (::poll(&fd, 1, 10) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(connection_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(connection_);
                connection_ = -1;
                continue;
            }
            // A packet may arrive in pieces or several at once, so bytes collect here until a
            // whole one can be cut off.
            pending.append(buffer, static_cast<size_t>(n));
            for (;;) {
                while (!pending.empty() && pending[0] != '$') {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // A break byte comes outside packet framing. It goes to the responder and
                    // leaves script_ untouched.
                    if (pending[0] == 0x03) {
                        received_.push_back("\x03");
                        if (responder_)
                            for (const std::string& reply : responder_("\x03"))
                                send(reply);
                    }
                    else
                        acks_ += pending[0];
                    pending.erase(0, 1);
                }
                const size_t hash = pending.find('#');
                // A packet is complete with two checksum digits after the "#". In "$g#67" the "#"
                // is at 2 and the size is 5, so "g" is taken and five bytes are removed. The
                // digits aren't compared with the data.
                if (pending.empty() || hash == std::string::npos || pending.size() < hash + 3)
                    break;
                const std::string data = pending.substr(1, hash - 1);
                pending.erase(0, hash + 3);
                std::vector<std::string> replies;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Recorded before the replies go out, so a client that has its reply finds the
                    // packet already in received().
                    received_.push_back(data);
                    if (!script_.empty()) {
                        replies = script_.front();
                        script_.pop_front();
                    } else if (responder_) {
                        replies = responder_(data);
                    }
                }
                for (const std::string& reply : replies)
                    send(reply);
            }
        }
    }
    // MSG_NOSIGNAL turns a write to a departed client into an error return instead of a SIGPIPE
    // that would end the test program.
    void send(const std::string& bytes)
    {
        if (connection_ >= 0)
            ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int connection_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeRequested_{false};
    std::atomic<int> connections_{0};
    std::function<std::vector<std::string>(const std::string&)> responder_;
    std::thread thread_;
    // Guards responder_ and the containers, strings and delay below. connection_ has no lock: it
    // belongs to the server thread until the destructor has joined it.
    std::mutex mutex_;
    std::deque<std::vector<std::string>> script_;
    std::vector<std::string> pushes_;
    std::vector<std::string> received_;
    std::string acks_;
    std::string lastBytes_;
    int closeDelayUs_ = 0;
};
