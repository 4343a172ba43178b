// Board benchmark: runs a program on a board the way the simulator's run loop
// does (goto comparison, breakpoint-table scan, break-hit flag, pre-instruction,
// execute, post-instruction, cycle sum) with no device connected and an empty
// breakpoint table, and prints the instructions per second.
//
//   board_bench BOARD PROGRAM (-n COUNT | -u ADDRESS) [-r REPEAT]
//
// BOARD is a board name ("HOLM"), PROGRAM an S-record or ELF file. -n runs
// COUNT instructions; -u runs until the program counter reaches ADDRESS (the
// count printed lets the same program be timed on other simulators). -r
// repeats the measurement and reports the best run.
#include "board_table.h"
#include "vp_breakpoints.h"
#include "vplatform.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int pcRegister(vpPlatformType type)
{
    switch (type) {
    case vpTypeCairn: return 15;
    case vpTypeHolm: case vpTypeTarn: return 4;
    case vpTypeFell: return 3;
    case vpTypeSkerry: case vpTypeBrae: return 17;
    default: return -1;
    }
}

bool parseNumber(const char* text, uint64_t* value)
{
    char* end = nullptr;
    *value = std::strtoull(text, &end, 0);
    return end && end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: board_bench BOARD PROGRAM (-n COUNT | -u ADDRESS) [-r REPEAT]\n");
    return 1;
}

// One timed run from a fresh restart. Returns the instructions executed; false
// when the core stopped.
bool runOnce(vPlatform* record, const char* program, uint32_t pcNumber, bool byCount, uint64_t limit, uint64_t* executed,
             double* seconds)
{
    if (!vpLoadFile(program, 0))
        return false;
    record->restart(record);
    uint64_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        uint64_t pc = 0;
        record->regread(record, pcNumber, &pc);
        if (byCount ? count == limit : pc == limit)
            break;
        if (record->goto_address != 0 && record->goto_address == pc)
            break;
        if (!record->ignore_breaks && atMemoryBreakpoint())
            break;
        record->break_hit = 0;
        if (vpStepPlatform(record) == 0)
            break;
        record->cycle_sum += record->cycles;
        if (!record->ignore_breaks && record->break_hit)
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
    if (argc < 4)
        return usage();
    const char* boardName = argv[1];
    const char* program = argv[2];
    bool byCount = false, haveLimit = false;
    uint64_t limit = 0, repeat = 1;
    for (int i = 3; i < argc; ++i) {
        if ((std::strcmp(argv[i], "-n") == 0 || std::strcmp(argv[i], "-u") == 0) && i + 1 < argc) {
            byCount = argv[i][1] == 'n';
            if (!parseNumber(argv[++i], &limit))
                return usage();
            haveLimit = true;
        } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &repeat) || repeat == 0)
                return usage();
        } else {
            return usage();
        }
    }
    if (!haveLimit)
        return usage();

    vpInstallSimulatorBoards();
    vpStartPlatform();
    initBreakpoints();
    vPlatform* record = vpSelectPlatformByName(boardName);
    const int pcNumber = record ? pcRegister(record->platform_type) : -1;
    if (!record || pcNumber < 0) {
        std::fprintf(stderr, "board_bench: no board named \"%s\"\n", boardName);
        vpStopPlatform();
        return 1;
    }

    double best = 0;
    uint64_t executed = 0;
    for (uint64_t run = 0; run < repeat; ++run) {
        double seconds = 0;
        if (!runOnce(record, program, static_cast<uint32_t>(pcNumber), byCount, limit, &executed, &seconds)) {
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
    vpStopPlatform();
    return 0;
}
