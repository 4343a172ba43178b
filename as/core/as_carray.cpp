// The C array file: every code byte of pass 2 as one byte array.
#include "as_core.h"

int32_t algofilecount = 0;

void cout_open_header()
{
    if (algofile)
        std::fputs("const unsigned char algo[] = {\n", algofile);
    algofilecount = 0;
}

void cout_byte(int32_t byte)
{
    if (!algofile)
        return;
    std::fprintf(algofile, algofilecount == 0 ? "0x%2.2X" : ",0x%2.2X", static_cast<unsigned>(byte & 0xFF));
    if (++algofilecount == 16) {
        std::fputs(",\n", algofile);
        algofilecount = 0;
    }
}

void cout_close()
{
    if (!algofile)
        return;
    std::fputs(algofilecount ? "\n};\n" : "};\n", algofile);
    // The file is closed, and its writes checked, with the run's other outputs.
    algofile = nullptr;
}
