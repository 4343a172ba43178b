// Waits for what a step must show (a lock request in /proc/locks, a file, a
// line), looking again every few milliseconds; never a fixed pause.
#pragma once

#include <chrono>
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
