// The disassembly view's rules without windows: the "contents" text of a row
// and the colours of a row's state.
#pragma once

#include "vplatform.h"

#include <cstdint>
#include <string>

// The instruction bytes of a row: on the 8-bit boards (unit 1) grouped by
// the instruction's length, else in halfwords of the board's byte order.
std::string disassemblyContents(const uint8_t* bytes, int length, int instructionUnit, bool bigEndian);

struct RowColours {
    uint8_t text[3];
    uint8_t background[3];
};

// True while the target runs: the rows are greyed then.
bool disassemblyTargetRuns(const vPlatform* record);

// The colours of the "decode" cell of the row at address.
RowColours disassemblyRowColours(const vPlatform* record, uint64_t address, uint64_t pc);
