// Names of the boards as the programs show and store them: the short name of
// the settings dialogs and window titles, the description, and the name in
// the settings files. Shared by the simulator and the IDE.
#pragma once

#include <cstdint>

// Short name of the board at a registry slot; "No target" for slot 0 or an
// empty slot.
const char* getTargetName(int32_t slot);
// Multi-line description of the board at a registry slot; the text asking for
// a target for slot 0 or an empty slot.
const char* getTargetDescription(int32_t slot);
// Settings name of a board type ("CAIRN" ... "FELL"); null for 0 and types
// above 7 (types are compared unsigned, so negative types give null too).
const char* getPlatformConfigName(int32_t type);
