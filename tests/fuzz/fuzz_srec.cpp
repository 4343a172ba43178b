// Fuzz target: the S-record loader on the Holm board.
#include "fuzz_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzLoad(data, size, ".s19"); }
