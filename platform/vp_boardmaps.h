// The memory maps of the lab computers, shared by the simulator's and the
// IDE's board records so that both see the same segments.
#pragma once

#include "vplatform.h"

#include <cstdint>

struct vpBoardMapRow {
    int32_t kind; // an alias row shares the buffer of the flash row before it
    uint64_t start;
    uint64_t size;
    const char* name;
};

// The rows of a board type's map in map order; null with count 0 for a type
// without a board.
const vpBoardMapRow* vpBoardMap(int32_t type, int* count);

// Adds a board type's segments to a record's map. RAM and ROM get zeroed
// buffers (Cairn's flash reads 0xFF, like erased flash); an alias shares the
// flash buffer and is made only together with it. A buffer that cannot be
// had frees the whole record: the result is then null, otherwise the record.
vPlatform* vpAddBoardMap(vPlatform* record, int32_t type);
