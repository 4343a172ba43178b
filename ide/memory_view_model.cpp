/*
 * Holds the memory view's arithmetic: row states, cell texts and the movement of the display base.
 * memoryCellText and memoryCellBytes are inverses for the same width and byte order, so an edited
 * cell is written back the way it was shown. The MemoryWindow methods share the limits and the
 * base, and recalc has to run after the limits change because it sets the scroll range and pulls
 * the base back inside.
 */
#include "memory_view_model.h"

#include <cstdio>

MemoryRowState memoryRowState(vPlatform* record, uint32_t address, bool readOk, bool protectReadOnly)
{
    if (!readOk || !record)
        return MemoryRowState::unreadable;
    const vpMemorySegment* holder = vpMemoryType(record, address);
    if (!holder)
        return MemoryRowState::unreadable;
    // Tested before the writable bit, so a segment with both bits counts as io.
    if (holder->kind & 0x10)
        return MemoryRowState::io;
    if (holder->kind & 0x04)
        return MemoryRowState::writable;
    return protectReadOnly ? MemoryRowState::readOnlyProtected : MemoryRowState::readOnlyAllowed;
}

// column counts cells, not bytes: column 3 at width 2 starts at byte 6. Bytes 12 34 read as 1234
// on a big-endian board and as 3412 on a little-endian one, where the loop takes the last byte
// first.
std::string memoryCellText(const uint8_t* row, int column, int cellWidth, bool bigEndian, bool readable)
{
    if (!readable)
        return std::string(static_cast<size_t>(cellWidth) * 2, '?');
    uint32_t value = 0;
    const uint8_t* bytes = row + column * cellWidth;
    for (int i = 0; i < cellWidth; ++i) {
        const int index = bigEndian ? i : cellWidth - 1 - i;
        value = value << 8 | bytes[index];
    }
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", cellWidth * 2, value);
    return text;
}

void memoryCellBytes(uint32_t value, int cellWidth, bool bigEndian, uint8_t* out)
{
    for (int i = 0; i < cellWidth; ++i) {
        const int shift = bigEndian ? 8 * (cellWidth - 1 - i) : 8 * i;
        out[i] = static_cast<uint8_t>(value >> shift);
    }
}

std::string memoryRowLabel(uint32_t address, int addressBytes)
{
    char text[16];
    switch (addressBytes) {
    case 2: std::snprintf(text, sizeof text, "0x%4.4X", address); break;
    case 3: std::snprintf(text, sizeof text, "0x%6.6X", address); break;
    case 4: std::snprintf(text, sizeof text, "0x%8.8X", address); break;
    default: return "";
    }
    return text;
}

void MemoryWindow::recalc()
{
    if (loLimit < hiLimit) {
        if (displayBase < loLimit)
            displayBase = loLimit;
        if (displayBase > hiLimit)
            displayBase = hiLimit - 128;
        // An upper limit of 0xFFFF gives 4095.
        rowCount = hiLimit / 16;
    } else {
        hiLimit = 0xFFFFFFFF;
        loLimit = 0;
        rowCount = 0x0FFFFFFF;
    }
    displayBase &= ~0xFu;
    if (displayBase >= 0xFFFFFF80u)
        displayBase = hiLimit - 127;
}

bool MemoryWindow::setBase(uint32_t value)
{
    // Rounding comes before the limit tests, so with a lower limit of 0x1008 a typed 0x100C
    // becomes 0x1000 and is refused. The test for 128 keeps the subtraction from wrapping; with an
    // upper limit of 0xFFFF the highest base taken is 0xFF70.
    value &= ~0xFu;
    if (hiLimit < 128 || value < loLimit || value > hiLimit - 128)
        return false;
    displayBase = value;
    return true;
}

// No step wraps around: a sum past 32 bits or a difference below 0 leaves
// the base where it is.
void MemoryWindow::lineUp()
{
    if (displayBase < 16 || displayBase - 16 <= loLimit)
        return;
    displayBase -= 16;
}

void MemoryWindow::lineDown()
{
    if (uint64_t(displayBase) + 255 >= hiLimit || uint64_t(displayBase) + 16 > 0xFFFFFFFFull)
        return;
    displayBase += 16;
}

void MemoryWindow::pageUp()
{
    if (displayBase < 128 || displayBase - 128 <= loLimit)
        return;
    displayBase -= 128;
}

void MemoryWindow::pageDown()
{
    if (uint64_t(displayBase) + 255 > hiLimit || uint64_t(displayBase) + 128 > 0xFFFFFFFFull)
        return;
    displayBase += 128;
}

void MemoryWindow::thumbRelease(uint32_t position)
{
    // With an upper limit of 0xFFFF, positions below 4087 give 16 times the position; from there
    // on the base is 0xFF80, which leaves the last 128 bytes in view.
    if (hiLimit >= 129 && position < (hiLimit - 129) / 16)
        displayBase = 16 * position;
    else if (hiLimit >= 127)
        displayBase = hiLimit - 127;
}

void MemoryWindow::thumbTrack(uint32_t position)
{
    // The same scheme with 256 bytes kept below the base: for 0xFFFF, positions from 4079 on give
    // 0xFF00.
    if (hiLimit >= 256 && position < (hiLimit - 256) / 16)
        displayBase = 16 * position;
    else if (hiLimit >= 255)
        displayBase = hiLimit - 255;
}
