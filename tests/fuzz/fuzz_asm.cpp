// Fuzz target: the assembler driver in-process, with every back end. The
// first byte of the input picks the command-line options with its low five
// bits (one bit each: -L, -S, -g, -A, -w) and the back end with its high
// three: MC6809, BraeHC11, HCS12, HCS12X, XGATE, CPU32, and the MC6809 and
// the CPU32 once more with the core's remaining options (-Cnocase, -D FUZZ,
// and -S3 or -S1). The rest is the source file, assembled in a scratch
// directory of this process.
#include "cpu32.h"
#include "hc11.h"
#include "hcs12.h"
#include "mc6809.h"
#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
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
    static const ScratchDir dir("vexa-fuzz-asm");
    if (::chdir(dir.path().c_str()) != 0)
        std::abort();
}

// brasm12 as a run that starts in another of its modes, as after an
// OPTION HCS12X or OPTION XGATE line.
AsBackEnd brasm12In(int32_t mode)
{
    AsBackEnd b = hcs12BackEnd;
    b.initialAssmode = mode;
    return b;
}

struct Variant {
    const AsBackEnd* backEnd;
    std::vector<const char*> options;
};

const Variant& variant(int index)
{
    static const AsBackEnd hcs12x = brasm12In(MODE_HCS12X);
    static const AsBackEnd xgate = brasm12In(MODE_XGATE);
    static const Variant variants[8] = {
        {&mc6809BackEnd, {}},
        {&hc11BackEnd, {}},
        {&hcs12BackEnd, {}},
        {&hcs12x, {}},
        {&xgate, {}},
        {&cpu32BackEnd, {}},
        {&mc6809BackEnd, {"-Cnocase", "-DFUZZ", "-S3"}},
        {&cpu32BackEnd, {"-Cnocase", "-DFUZZ", "-S1"}},
    };
    return variants[index];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    enterScratchDirectory();
    const Variant& v = variant(data[0] >> 5);
    const std::string source = std::string("fuzz") + v.backEnd->extension;
    FILE* f = std::fopen(source.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    static const char* const options[] = {"-L", "-S", "-g", "-A", "-w"};
    std::vector<std::string> args{"brasm"};
    for (int bit = 0; bit < 5; ++bit)
        if (data[0] & (1 << bit))
            args.push_back(options[bit]);
    args.insert(args.end(), v.options.begin(), v.options.end());
    args.push_back(source);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    asMain(static_cast<int>(args.size()), argv.data(), *v.backEnd);
    return 0;
}
