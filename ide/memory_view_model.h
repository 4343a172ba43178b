// The memory view's rules without windows: the state of a row from its
// segment, the text of a cell, the display base and its scrolling.
#pragma once

#include "vplatform.h"

#include <cstdint>
#include <string>

enum class MemoryRowState { unreadable, io, writable, readOnlyAllowed, readOnlyProtected };

// The state of the 16-byte row at address: readOk is whether the read
// request brought the whole row.
MemoryRowState memoryRowState(vPlatform* record, uint32_t address, bool readOk, bool protectReadOnly);

// The text of the cell at column (cellWidth 1, 2 or 4 bytes) of a row of 16
// bytes, composed in the board's byte order; question marks when unreadable.
std::string memoryCellText(const uint8_t* row, int column, int cellWidth, bool bigEndian, bool readable);
// The bytes of an edited cell's value, in the board's byte order.
void memoryCellBytes(uint32_t value, int cellWidth, bool bigEndian, uint8_t* out);
std::string memoryRowLabel(uint32_t address, int addressBytes);

// The view's limits and base, and the scroll bar they give.
struct MemoryWindow {
    uint32_t hiLimit;
    uint32_t loLimit;
    uint32_t displayBase;
    uint32_t rowCount; // scroll range in rows, before the thumb size is added

    // Keeps the base inside the limits on a row boundary (the scroll bar's
    // recalculation); limits that are not in order widen to the whole space.
    void recalc();
    // A typed base: rounded down to a row, taken when the view fits below
    // the upper limit. Returns whether it was taken.
    bool setBase(uint32_t value);
    void lineUp();
    void lineDown();
    void pageUp();
    void pageDown();
    // The base for a thumb position (release) and while tracking.
    void thumbRelease(uint32_t position);
    void thumbTrack(uint32_t position);
};
