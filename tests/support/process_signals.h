// What a process does with its signals, as /proc shows it, and a signal this
// test process ignores for a while, so that a program it starts meanwhile
// starts with the signal ignored (as under nohup).
#pragma once

#include "file_text.h"

#include <csignal>
#include <cstdint>
#include <sstream>
#include <string>
#include <sys/types.h>

// The mask of one line of /proc/PID/status ("SigIgn", "SigCgt"): bit n-1
// stands for signal n. 0 when the process is gone.
inline uint64_t signalMask(pid_t pid, const std::string& field)
{
    std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    return 0;
}

inline bool signalIgnored(pid_t pid, int signal) { return signalMask(pid, "SigIgn") >> (signal - 1) & 1; }
inline bool signalCaught(pid_t pid, int signal) { return signalMask(pid, "SigCgt") >> (signal - 1) & 1; }

// The process's state letter from /proc/PID/stat ('Z' once it ended and
// was not waited for), 0 when there is no such process.
inline char processState(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

// While in scope this process ignores the signal; what it did before comes
// back after. Programs started meanwhile inherit the ignoring.
class SignalIgnored {
public:
    explicit SignalIgnored(int signal) : signal_(signal)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(signal_, &ignore, &old_);
    }
    ~SignalIgnored() { ::sigaction(signal_, &old_, nullptr); }
    SignalIgnored(const SignalIgnored&) = delete;
    SignalIgnored& operator=(const SignalIgnored&) = delete;

private:
    int signal_;
    struct sigaction old_ {};
};
