// A headless host for the server core, for tests and benchmarks only: a
// POSIX listening socket on 127.0.0.1, one client at a time, and a poll loop
// that drives the core's two timers from the monotonic clock. Real GDB
// clients connect to it without a display.
#pragma once

#include "gdb_server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class SocketTransport;

class HeadlessHost : public GdbHost {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    // Listens on 127.0.0.1 at the port (0: any free one) and attaches the
    // host to the core. Returns the bound port, 0 on failure.
    uint16_t listenOn(uint16_t port);
    // Serves until stop becomes true (checked at least every 20 ms).
    void run(const std::atomic<bool>& stop);

    void startPollTimer(int ms) override;
    void stopPollTimer() override;
    void startSimulatorTimer(int ms) override;
    void stopSimulatorTimer() override;
    void appendLog(const char* text) override;
    void messageBox(const char* text, const char* caption) override;
    void addCycleCount(uint64_t cycles) override;
    void dropConnection() override;

    // Read after run has returned.
    std::string log;
    uint64_t cyclesCounted = 0;
    int messageBoxes = 0;
    bool echoLog = false; // also print the log on stderr

private:
    using Clock = std::chrono::steady_clock;
    void acceptClient();
    void closeClient();

    int listenFd = -1;
    int clientFd = -1;
    std::unique_ptr<SocketTransport> connection;
    bool pollArmed = false;
    bool simArmed = false;
    Clock::time_point pollDue;
    Clock::time_point simDue;
};
