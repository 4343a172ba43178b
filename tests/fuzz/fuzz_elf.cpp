// Fuzz target: the ELF loader on the Holm board.
#include "fuzz_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzLoad(data, size, ".elf"); }
