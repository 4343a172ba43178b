// Watches one socket descriptor on the GUI loop and calls its owner when the
// socket is readable, has hung up or failed (the owner then finds out which,
// by reading or asking the socket), or only when it has hung up or failed.
// Both GUI programs watch their GDB connection with it: the simulator its
// client (for its requests), the IDE its server (for its end alone).
#pragma once

#include <functional>
#include <memory>

class SocketWatch {
public:
    enum class Wake {
        inputOrEnd, // bytes to read, the peer's close, or a failure
        endOnly,    // only the peer's close (of either direction) or a failure:
                    // bytes that arrive stay in the socket for the owner's
                    // own reads and do not wake the loop
    };
    explicit SocketWatch(std::function<void()> ready, Wake wake = Wake::inputOrEnd);
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Watches fd (a watch of another descriptor ends first).
    void start(int fd);
    // May be called from the owner's callback.
    void stop();
    bool watching() const;

private:
    struct Loop; // the loop's source and its handler
    std::unique_ptr<Loop> loop;
};
