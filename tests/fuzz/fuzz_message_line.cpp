// Fuzz target: the reading of the build's message lines. The input is what
// the tools wrote; it is split into lines as the build splits its captured
// streams, and each line is read as the Output page reads a double-clicked
// line, in the GNU tools' form and in the own assemblers' form.
#include "build_pipeline.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : splitLines(bytes)) {
        MessageLocation where;
        parseMessageLine(line, true, where);
        parseMessageLine(line, false, where);
    }
    return 0;
}
