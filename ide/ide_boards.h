// The IDE's board records. The IDE never simulates: its allocators give each
// board its identity, byte order, register operations, memory map and
// memory-view defaults, default build options and syntax operations, and
// leave every simulation slot empty. The registry itself is the platform's.
#pragma once

#include "vplatform.h"

#include <cstdint>

namespace ide {

// The allocators by board; each fills the zeroed record it is given and
// returns it, or frees it and returns null when a buffer cannot be had.
vPlatform* holm_allocate_platform(vPlatform* record);
vPlatform* tarn_allocate_platform(vPlatform* record);
vPlatform* fell_allocate_platform(vPlatform* record);
vPlatform* brae_allocate_platform(vPlatform* record);
vPlatform* skerry_allocate_platform(vPlatform* record);
vPlatform* cairn_allocate_platform(vPlatform* record);

// Installs the six allocators into the registry (before vpStartPlatform).
void installBoards();

} // namespace ide

// Syntax questions to the registry's selected board; 0 with no board selected
// or with the board's slot empty. IsValidDirective answers 1 for any
// directive (not its code).
int32_t IsValidDirective(const char* word);
int32_t IsValidMnemonic(const char* word);
int32_t IsValidRegister(const char* word);
int32_t IsCommentChar(int32_t character);
