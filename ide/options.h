// Everything on the build side that differs by lab computer: the board's own
// assembler, the GNU tools and their options, the source extension and file
// filter, and the default build options of every board record. The board
// names, descriptions, settings names and pictures are shared with the
// simulator (vp_boardnames.h, board_pictures.h).
#pragma once

#include "vplatform.h"

#include <cstdint>
#include <string>

// The directory that holds the IDE's executable, without a trailing
// separator: the tools and linker scripts are looked up there. Set once at
// start-up.
extern std::string StartDirectory;

// Fills the record's build options with the defaults of its board type; a
// null record, type 0 and types above 7 change nothing.
void setDefaultAssemblerOptions(vPlatform* record);

// Option text for the selected board's own assembler (" " without a board);
// valid until the next call.
const char* getAssemblerOptionsString();

// The selected board's GNU option strings; empty without a board.
const char* getAssemblerOptions();
const char* getLinkerOptions();
const char* getObjcopyOptions();
const char* getObjdumpOptions();

// Tool file names for a board type. The GNU column applies while the
// selected board builds with the GNU toolchain.
const char* getTargetAssemblerName(int32_t type);
const char* getLinkerName(int32_t type);
const char* getObjcopyName(int32_t type);
const char* getObjdumpName(int32_t type);

// The program directory as narrow text.
const char* getProgramPrefix();

const char* getTargetFilefilter(int32_t type);
const char* getTargetAssemblyExtension(int32_t type);

// Where a tool of the build is run from: the program directory first; a
// cross tool whose name carries a target prefix ("arm-none-eabi-as") also in
// the usual system locations. A bare generic name ("as", "objcopy", "linker")
// is never looked up on the search path, where it would find the host's own
// tools. Empty when the tool is nowhere.
std::string findTool(const std::string& name);
// The message a build shows for a tool that findTool did not find.
std::string toolMissingMessage(const std::string& name);
