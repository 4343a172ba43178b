// A host for the server core driven by hand: a clock the test advances, a
// string transport for the client's bytes, and records of everything the
// core hands to the host (log, message boxes, cycles, title and status).
#pragma once

#include "gdb_server.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The client's side of a connection as byte strings.
class StringTransport : public GdbInOut {
public:
    StringTransport() { setOpen(true); }
    ~StringTransport() override = default;

    void writeBuffer(const char* data, int32_t size) override
    {
        out.append(data, static_cast<size_t>(size));
        writes.emplace_back(data, static_cast<size_t>(size));
    }
    int32_t getData(uint8_t* buffer, int32_t size) override
    {
        if (pos >= in.size())
            return peerGone ? -1 : -2;
        size_t n = in.size() - pos;
        if (readLimit && n > readLimit)
            n = readLimit;
        if (n > static_cast<size_t>(size))
            n = static_cast<size_t>(size);
        in.copy(reinterpret_cast<char*>(buffer), n, pos);
        pos += n;
        return static_cast<int32_t>(n);
    }
    // Everything written since the last call.
    std::string take()
    {
        std::string s;
        s.swap(out);
        writes.clear();
        return s;
    }

    std::string in;
    size_t pos = 0;
    size_t readLimit = 0; // bytes one getData returns at most (0: all)
    bool peerGone = false;
    std::string out;
    std::vector<std::string> writes;
};

// "$data#cs" for a packet or reply.
inline std::string frame(const std::string& data)
{
    unsigned sum = 0;
    for (unsigned char c : data)
        sum += c;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", sum & 0xFF);
    return "$" + data + "#" + digits;
}

inline std::string hexOf(const std::string& text)
{
    std::string s;
    char pair[3];
    for (unsigned char c : text) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        s += pair;
    }
    return s;
}

class FakeHost : public GdbHost {
public:
    void startPollTimer(int ms) override { pollDue = now + ms; }
    void stopPollTimer() override { pollDue = -1; }
    void startSimulatorTimer(int ms) override { simDue = now + ms; }
    void stopSimulatorTimer() override { simDue = -1; }
    void appendLog(const char* text) override { log += text; }
    void raiseWindow() override { ++raised; }
    void messageBox(const char* text, const char* caption) override
    {
        boxes.push_back(std::string(caption) + ": " + text);
        if (duringBox)
            duringBox();
    }
    void addCycleCount(uint64_t cycles) override { this->cycles.push_back(cycles); }
    void refreshTitle() override { ++titles; }
    void statusChanged() override { ++statusChanges; }
    void dropConnection() override
    {
        ++drops;
        if (connection && gdbServerDropConnection(connection))
            connection = nullptr;
    }

    // Moves the clock forward, firing every timer that falls due on the way,
    // in time order (the simulator timer first when both are due together).
    void advance(long ms)
    {
        const long end = now + ms;
        for (;;) {
            long next = -1;
            bool sim = false;
            if (simDue >= 0 && simDue <= end) {
                next = simDue;
                sim = true;
            }
            if (pollDue >= 0 && pollDue <= end && (next < 0 || pollDue < next)) {
                next = pollDue;
                sim = false;
            }
            if (next < 0)
                break;
            now = next;
            if (sim) {
                simDue = -1;
                gdbServerSimulatorTimer();
            } else {
                pollDue = -1;
                gdbServerPollTimer();
            }
        }
        now = end;
    }

    long now = 0;
    long pollDue = -1;
    long simDue = -1;
    std::string log;
    std::vector<std::string> boxes;
    std::vector<uint64_t> cycles;
    std::function<void()> duringBox;
    int raised = 0;
    int titles = 0;
    int statusChanges = 0;
    int drops = 0;
    GdbInOut* connection = nullptr; // what dropConnection drops
};
