/*
 * Turns instruction bytes into text and a row's state into colours, keeping no state of its own.
 * The colour choice is a fixed order of tests in which the first that holds decides: a running
 * target, a breakpoint, the program counter, then the goto address.
 */
#include "disassembly_model.h"

#include "userbreak.h"

#include <cstdio>

std::string disassemblyContents(const uint8_t* b, int length, int instructionUnit, bool bigEndian)
{
    char text[64];
    if (instructionUnit == 1) {
        switch (length) {
        case 1: std::snprintf(text, sizeof text, "%2.2X", b[0]); break;
        case 2: std::snprintf(text, sizeof text, "%2.2X %2.2X", b[0], b[1]); break;
        // The last two bytes are joined high byte first: 12 34 56 becomes "12 3456".
        case 3: std::snprintf(text, sizeof text, "%2.2X %4.4X", b[0], b[1] << 8 | b[2]); break;
        case 4: std::snprintf(text, sizeof text, "%4.4X %4.4X", b[0] << 8 | b[1], b[2] << 8 | b[3]); break;
        default: return "?????";
        }
        return text;
    }
    std::string out;
    for (int k = 0; k < length && k < 16; k += 2) {
        // Bytes 12 34 give 1234 in big-endian order and 3412 otherwise. Bytes are taken in pairs,
        // so length must be even.
        const unsigned half = bigEndian ? (b[k] << 8 | b[k + 1]) : (b[k + 1] << 8 | b[k]);
        std::snprintf(text, sizeof text, out.empty() ? "%4.4X" : " %4.4X", half);
        out += text;
    }
    return out;
}

bool disassemblyTargetRuns(const vPlatform* record)
{
    const int32_t mode = record->run_state;
    return mode != 0 && mode != 2 && mode != 3;
}

RowColours disassemblyRowColours(const vPlatform* record, uint64_t address, uint64_t pc)
{
    const RowColours running{{255, 255, 255}, {192, 192, 192}};
    const RowColours atPcEnabled{{255, 255, 0}, {0, 0, 0}};
    const RowColours yellowRow{{0, 0, 0}, {255, 255, 0}};
    const RowColours enabled{{255, 255, 255}, {255, 0, 0}};
    const RowColours disabled{{255, 255, 255}, {0, 0, 255}};
    const RowColours gotoTarget{{0, 0, 0}, {255, 0, 0}};
    const RowColours plain{{0, 0, 0}, {255, 255, 255}};

    if (disassemblyTargetRuns(record))
        return running;
    if (const UserBreakNode* node = GetUserBreak(address)) {
        // A breakpoint at the program counter has colours of its own only while enabled; a
        // disabled one looks like the program counter row without a breakpoint.
        if (address == pc)
            return node->enabled ? atPcEnabled : yellowRow;
        return node->enabled ? enabled : disabled;
    }
    if (address == pc)
        return yellowRow;
    if (record->goto_break && address == record->goto_address)
        return gotoTarget;
    return plain;
}
