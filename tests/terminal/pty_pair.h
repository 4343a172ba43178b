// A pseudo-terminal pair for serial port tests: the port opens the slave
// side by name, the test plays the lab computer on the master side.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <unistd.h>

struct PtyPair {
    int master = -1, slave = -1;
    std::string name;

    PtyPair()
    {
        char path[128] = {};
        if (::openpty(&master, &slave, path, nullptr, nullptr) == 0)
            name = path;
        // The test's own slave descriptor would keep the line up after the
        // port closes; the port opens the device by name.
        if (slave >= 0)
            ::close(slave);
        slave = -1;
    }
    ~PtyPair() { closeMaster(); }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    bool ok() const { return master >= 0 && !name.empty(); }

    void send(const std::string& bytes) const { (void)!::write(master, bytes.data(), bytes.size()); }

    // What arrived at the master within the time, at most max bytes.
    std::string receive(size_t max, int milliseconds = 1000) const
    {
        std::string got;
        while (got.size() < max) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, milliseconds) <= 0)
                break;
            char buffer[512];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
};
