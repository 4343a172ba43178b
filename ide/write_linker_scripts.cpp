// Writes the boards' GNU linker scripts into the folder given as the only
// argument (the program directory of the build).
#include "linker_scripts.h"
#include "vplatform.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_linker_scripts <folder>\n");
        return 2;
    }
    for (int32_t type = 1; type <= 7; ++type) {
        const char* name = linkerScriptName(type);
        if (!name)
            continue;
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << linkerScriptText(type);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
