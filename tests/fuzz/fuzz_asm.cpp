// Fuzz target: the assembler driver in-process. The first byte of the input
// picks the options (one bit each: -L, -S, -g, -A, -w, -C nocase, -S3,
// -D FUZZ), the rest is the source file; brasm09 assembles it in a scratch
// directory of this process.
#include "mc6809.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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
    if (size == 0)
        return 0;
    enterScratchDirectory();
    FILE* f = std::fopen("fuzz.s09", "wb");
    if (!f)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    static const char* const options[] = {"-L", "-S", "-g", "-A", "-w", "-Cnocase", "-S3", "-DFUZZ"};
    std::vector<std::string> args{"brasm09"};
    for (int bit = 0; bit < 8; ++bit)
        if (data[0] & (1 << bit))
            args.push_back(options[bit]);
    args.push_back("fuzz.s09");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    asMain(static_cast<int>(args.size()), argv.data(), mc6809BackEnd);
    return 0;
}
