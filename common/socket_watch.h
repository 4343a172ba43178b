// Watches one socket descriptor on the GUI loop and calls its owner when the
// socket is readable, has hung up or failed (the owner then finds out which,
// by reading or asking the socket). Both GUI programs watch their GDB
// connection with it: the simulator its client, the IDE its server.
#pragma once

#include <functional>
#include <memory>

class SocketWatch {
public:
    explicit SocketWatch(std::function<void()> ready);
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
