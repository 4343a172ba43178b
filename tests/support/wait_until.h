// Waits for what a step must show (a lock request in /proc/locks, a file, a
// line), looking again every few milliseconds; never a fixed pause.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

// True as soon as shown() is; false when it was not within the time.
inline bool waitUntil(const std::function<bool()>& shown, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (shown())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits for the child process to end: its exit status (128 + the signal
// for one a signal ended), -1 when it still ran after that many seconds.
inline int exitStatusWithin(pid_t pid, int seconds)
{
    int result = -1;
    waitUntil(
        [pid, &result] {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        seconds);
    return result;
}

// A child process of the test, killed and waited for when the object goes
// unless its end was seen already: a failed step never leaves it running.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // As exitStatusWithin.
    int waitWithin(int seconds)
    {
        const int status = exitStatusWithin(pid_, seconds);
        if (status >= 0)
            pid_ = -1;
        return status;
    }
    // SIGTERM, then waitWithin.
    int endWithin(int seconds)
    {
        ::kill(pid_, SIGTERM);
        return waitWithin(seconds);
    }

private:
    pid_t pid_;
};
