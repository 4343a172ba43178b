// Fuzz target: the assembler driver in-process. The input is the source
// file; brasm09 assembles it with every output switched on (listing, symbol
// table, debug records, C array), in a scratch directory of this process.
#include "mc6809.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The scratch directory becomes the current directory, where the outputs go.
void enterScratchDirectory()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char dir[] = "/tmp/vexa-fuzz-asm-XXXXXX";
    if (!::mkdtemp(dir) || ::chdir(dir) != 0)
        std::abort();
    static std::string path = dir;
    std::atexit([] { std::filesystem::remove_all(path); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchDirectory();
    FILE* f = std::fopen("fuzz.s09", "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    char program[] = "brasm09", list[] = "-L", symbols[] = "-S", debug[] = "-g", carray[] = "-A", warn[] = "-w",
         source[] = "fuzz.s09";
    char* argv[] = {program, list, symbols, debug, carray, warn, source, nullptr};
    asMain(7, argv, mc6809BackEnd);
    return 0;
}
