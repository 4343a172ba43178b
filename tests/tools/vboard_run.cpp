// Headless board runner: loads a program into a board, restarts it, steps it a
// number of instructions or until the program counter reaches an address, and
// prints the registers and the instruction at the program counter.
//
//   vboard_run BOARD PROGRAM [-n COUNT] [-u ADDRESS]
//
// BOARD is a board name ("HOLM"), PROGRAM an S-record or ELF file. Without -n
// and -u nothing is stepped. With both, stepping ends at whichever comes first.
// Exit status: 0 done, 1 bad arguments or load failure, 2 the count ran out
// before the address was reached.
#include "board_table.h"
#include "described_registers.h"
#include "gdb_registers.h"
#include "gdb_target_xml.h"
#include "vp_host.h"
#include "vplatform.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Prints the board's registers as its GDB register map orders and names them
// (each board register once: Tarn's map repeats D), one line.
void printRegisters(vPlatform* record)
{
    const GdbRegisterLayout* layout = gdbRegisterLayout(record->platform_type);
    const char* description = gdbRegisterDescription(record->platform_type);
    if (!layout || !description || !record->regread)
        return;
    std::set<int32_t> printed;
    const char* separator = "";
    for (const DescribedRegister& r : describedRegisters(description)) {
        if (r.regnum < 0 || r.regnum >= layout->entries)
            continue;
        const int32_t number = layout->map[r.regnum];
        if (number < 0 || !printed.insert(number).second)
            continue;
        uint64_t value = 0;
        record->regread(record, static_cast<uint32_t>(number), &value);
        std::printf("%s%s=%0*" PRIX64, separator, r.name.c_str(), 2 * layout->width, value);
        separator = " ";
    }
    std::printf("\n");
}

bool parseNumber(const char* text, uint64_t* value)
{
    char* end = nullptr;
    *value = std::strtoull(text, &end, 0);
    return end && end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: vboard_run BOARD PROGRAM [-n COUNT] [-u ADDRESS]\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* boardName = argv[1];
    const char* program = argv[2];
    uint64_t count = 0, until = 0;
    bool haveCount = false, haveUntil = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &count))
                return usage();
            haveCount = true;
        } else if (std::strcmp(argv[i], "-u") == 0 && i + 1 < argc) {
            if (!parseNumber(argv[++i], &until))
                return usage();
            haveUntil = true;
        } else {
            return usage();
        }
    }

    vpInstallSimulatorBoards();
    vpStartPlatform();
    vPlatform* record = vpSelectPlatformByName(boardName);
    if (!record) {
        std::fprintf(stderr, "vboard_run: no board named \"%s\"\n", boardName);
        vpStopPlatform();
        return 1;
    }
    if (!vpLoadFile(program, 0)) {
        std::fprintf(stderr, "vboard_run: cannot load \"%s\"\n", program);
        vpStopPlatform();
        return 1;
    }
    record->restart(record);

    const int pcNumber = vpPCRegister(record->platform_type);
    auto readPC = [&]() {
        uint64_t pc = 0;
        record->regread(record, static_cast<uint32_t>(pcNumber), &pc);
        return pc;
    };
    uint64_t steps = 0;
    int status = 0;
    if (haveCount || haveUntil) {
        for (;;) {
            if (haveUntil && readPC() == until)
                break;
            if (haveCount && steps == count) {
                status = haveUntil ? 2 : 0;
                break;
            }
            if (vpStepPlatform(record) == 0)
                break;
            ++steps;
        }
    }

    printRegisters(record);
    const uint64_t pc = readPC();
    char text[256] = "";
    if (record->Decode)
        record->Decode(record, pc, text, sizeof text);
    std::printf("%04" PRIX64 "  %s\n", pc, text);
    std::printf("steps %" PRIu64 "\n", steps);
    vpStopPlatform();
    return status;
}
