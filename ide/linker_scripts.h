// The GNU linker scripts that the default linker options name: one per board
// with a GNU toolchain, placing the program in the board's RAM so that the
// debugger can load it. Written from the boards' memory maps into the
// program directory when the IDE is built.
#pragma once

#include <cstdint>
#include <string>

// "cairn-ram.x", "voe-ram.x", "holm-ram.x", "tarn-ram.x", "fell-ram.x";
// null for a type without a memory map.
const char* linkerScriptName(int32_t type);
// The script's text; empty for a type without a memory map.
std::string linkerScriptText(int32_t type);
