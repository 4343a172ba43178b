// Board benchmark: runs a program on a board the way the simulator's run loop
// does (goto comparison, breakpoint-table scan, break-hit flag, pre-instruction,
// execute, post-instruction, cycle sum) with no device connected and an empty
// breakpoint table, and prints the instructions per second.
//
//   board_bench BOARD PROGRAM [-n COUNT] [-u ADDRESS] [-r REPEAT]
//
// BOARD is a board name ("HOLM"), PROGRAM an S-record or ELF file. -n runs
// COUNT instructions; -u runs until the program counter reaches ADDRESS (the
// count printed lets the same program be timed on other simulators); with
// both, whichever comes first ends the run. -r repeats the measurement and
// reports the best run.
#include "board_table.h"
#include "unicorn_peer.h"
#include "vp_breakpoints.h"
#include "vp_host.h"
#include "vplatform.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool parseNumber(const char* text, uint64_t* value)
{
    char* end = nullptr;
    *value = std::strtoull(text, &end, 0);
    return end && end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: board_bench BOARD PROGRAM [-n COUNT] [-u ADDRESS] [-r REPEAT]\n");
    return 1;
}

uint64_t readPC(vPlatform* record, uint32_t pcNumber)
{
    uint64_t pc = 0;
    record->regread(record, pcNumber, &pc);
    return pc;
}

struct Limits {
    bool haveCount = false, haveUntil = false;
    uint64_t count = 0, until = 0;
};

// One timed run from a fresh load and restart: the instructions executed and
// the time taken. False when the program cannot be loaded. Kept a function of
// its own so that callgrind_count.py can count inside it alone.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool runOnce(vPlatform* record, const char* program, uint32_t pcNumber, const Limits& limits, uint64_t* executed,
             double* seconds)
{
    if (!vpLoadFile(program, 0))
        return false;
    record->restart(record);
    uint64_t count = 0;
    // The limits are the benchmark's own; kept in locals so that they cost
    // what the run loop's own loop control costs.
    const bool haveCount = limits.haveCount, haveUntil = limits.haveUntil;
    const uint64_t countLimit = limits.count, until = limits.until;
    // As in the run loop: neither the goto address nor the breakpoint table
    // changes during a run, so with both empty their checks are left out.
    const bool watchStops = record->goto_address != 0 || vpBreakpointsUsed != 0;
    const int32_t* gate = vpDeviceGate(record);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The program counter is read only where a comparison needs it, as
        // the run loop does.
        if (haveCount && count == countLimit)
            break;
        if (haveUntil && readPC(record, pcNumber) == until)
            break;
        if (watchStops) {
            if (record->goto_address != 0 && record->goto_address == readPC(record, pcNumber))
                break;
            if (!record->ignore_breaks && atMemoryBreakpoint())
                break;
        }
        record->break_hit = 0;
        if (vpStepPlatform(record, gate) == 0)
            break;
        record->cycle_sum += record->cycles;
        if (record->break_hit && !record->ignore_breaks)
            break;
        ++count;
    }
    const auto stop = std::chrono::steady_clock::now();
    *executed = count;
    *seconds = std::chrono::duration<double>(stop - start).count();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* boardName = argv[1];
    const char* program = argv[2];
    Limits limits;
    uint64_t repeat = 1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &limits.count))
                return usage();
            limits.haveCount = true;
        } else if (std::strcmp(argv[i], "-u") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &limits.until))
                return usage();
            limits.haveUntil = true;
        } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &repeat) || repeat == 0)
                return usage();
        } else {
            return usage();
        }
    }
    if (!limits.haveCount && !limits.haveUntil)
        return usage();

    vpInstallSimulatorBoards();
    vpStartPlatform();
    initBreakpoints();
    vPlatform* record = vpSelectPlatformByName(boardName);
    const int pcNumber = record ? vpPCRegister(record->platform_type) : -1;
    if (!record || pcNumber < 0) {
        std::fprintf(stderr, "board_bench: no board named \"%s\"\n", boardName);
        vpStopPlatform();
        return 1;
    }

    double best = 0;
    uint64_t executed = 0;
    for (uint64_t run = 0; run < repeat; ++run) {
        double seconds = 0;
        if (!runOnce(record, program, static_cast<uint32_t>(pcNumber), limits, &executed, &seconds)) {
            std::fprintf(stderr, "board_bench: cannot load \"%s\"\n", program);
            vpStopPlatform();
            return 1;
        }
        const double rate = seconds > 0 ? executed / seconds : 0;
        if (rate > best)
            best = rate;
    }
    std::printf("%s %s: %" PRIu64 " instructions, %.1f million instructions per second\n", record->name, program,
                executed, best / 1e6);
    const char* peer = nullptr;
    double peerBest = 0;
    if (peerRate(record, executed, repeat, &peer, &peerBest) && peerBest > 0)
        std::printf("%s: %.1f million instructions per second; ratio %.2f\n", peer, peerBest / 1e6, best / peerBest);
    vpStopPlatform();
    return 0;
}
