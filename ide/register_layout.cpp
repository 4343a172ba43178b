/*
 * Turns a board type into a constant grid layout, a grid position into a register, and register
 * values into hexadecimal text and back. A caller takes a layout from registerLayout, hands it to
 * registerCellAt with a row and column, and passes the cell found to formatRegister for its digit
 * count. parseHexValue knows no layout, so it limits a value to 32 bits and not to the width of a
 * cell. The pointers returned lead into static tables and must not be freed.
 */
#include "register_layout.h"

#include "vplatform.h"

#include <cctype>
#include <cstdio>

namespace {

// The position in the table sets the row, the number names the register: PC stands in row 0 but is
// register 4.
const RegisterCell holmCells[8] = {{"PC", 4, 4}, {"SP", 3, 4}, {"X", 0, 4},  {"Y", 1, 4},
                                   {"U", 2, 4},  {"D(A:B)", 5, 4}, {"CCR", 6, 2}, {"DP", 7, 2}};
const RegisterCell tarnCells[6] = {{"PC", 4, 4}, {"SP", 3, 4}, {"X", 0, 4},
                                   {"Y", 2, 4},  {"D(A:B)", 1, 4}, {"CCR", 7, 2}};
const RegisterCell fellCells[6] = {{"PC", 3, 4}, {"SP", 2, 4}, {"X", 0, 4},
                                   {"Y", 1, 4},  {"D(A:B)", 4, 4}, {"CCR", 5, 2}};

#define D(n) {"D" #n, n, 8}
#define A(n) {"A" #n, 8 + n, 8}
// Three cells make one grid row. The fillers numbered -1 keep that stride where the third column
// has run out of registers.
const RegisterCell skerryCells[8 * 3] = {
    D(0), A(0), {"PC", 17, 8}, D(1), A(1), {"SP", 18, 8}, D(2), A(2), {"USP", 16, 8}, D(3), A(3), {"SR", 19, 4},
    D(4), A(4), {"", -1, 0},   D(5), A(5), {"", -1, 0},   D(6), A(6), {"", -1, 0},    D(7), A(7), {"", -1, 0},
};
const RegisterCell braeCells[8 * 3] = {
    D(0), A(0), {"PC", 17, 8},  D(1), A(1), {"SP", 18, 8},  D(2), A(2), {"USP", 16, 8}, D(3), A(3), {"SR", 19, 4},
    D(4), A(4), {"VBR", 20, 8}, D(5), A(5), {"SFC", 21, 3}, D(6), A(6), {"DFC", 22, 3}, D(7), A(7), {"", -1, 0},
};
#undef D
#undef A

#define R(name, n) {name, n, 8}
const RegisterCell cairnCells[8 * 7] = {
    R("R0", 0), R("R8", 8),   R("PSR", 25),      R("S0", 32), R("S8", 40),  R("S16", 48), R("S24", 56),
    R("R1", 1), R("R9", 9),   R("FPSR", 64),     R("S1", 33), R("S9", 41),  R("S17", 49), R("S25", 57),
    R("R2", 2), R("R10", 10), R("MSP", 26),      R("S2", 34), R("S10", 42), R("S18", 50), R("S26", 58),
    R("R3", 3), R("R11", 11), R("PSP", 27),      R("S3", 35), R("S11", 43), R("S19", 51), R("S27", 59),
    R("R4", 4), R("R12", 12), R("PRIMASK", 31),  R("S4", 36), R("S12", 44), R("S20", 52), R("S28", 60),
    R("R5", 5), R("SP", 13),  R("FAULTMASK", 29), R("S5", 37), R("S13", 45), R("S21", 53), R("S29", 61),
    R("R6", 6), R("LR", 14),  R("BASEPRI", 30),  R("S6", 38), R("S14", 46), R("S22", 54), R("S30", 62),
    R("R7", 7), R("PC", 15),  R("CONTROL", 28),  R("S7", 39), R("S15", 47), R("S23", 55), R("S31", 63),
};
#undef R

// registerCellAt trusts these sizes, so they must match the tables. Without row labels there are
// two grid columns per value column: 3 give 6, 7 give 14.
const RegisterLayout holm{8, 1, true, holmCells, 1};
const RegisterLayout tarn{6, 1, true, tarnCells, 1};
const RegisterLayout fell{6, 1, true, fellCells, 1};
const RegisterLayout skerry{8, 6, false, skerryCells, 3};
const RegisterLayout brae{8, 6, false, braeCells, 3};
const RegisterLayout cairn{8, 14, false, cairnCells, 7};

} // namespace

const RegisterLayout* registerLayout(int32_t boardType)
{
    switch (boardType) {
    case vpTypeHolm: return &holm;
    case vpTypeTarn: return &tarn;
    case vpTypeFell: return &fell;
    case vpTypeSkerry: return &skerry;
    case vpTypeBrae: return &brae;
    case vpTypeCairn: return &cairn;
    default: return nullptr;
    }
}

const RegisterCell* registerCellAt(const RegisterLayout* layout, int row, int column)
{
    if (!layout || row < 0 || row >= layout->rows || column < 0 || column >= layout->columns)
        return nullptr;
    int v = column;
    if (!layout->rowLabels) {
        if (column % 2 == 0)
            return nullptr; // a name cell
        v = column / 2;
    }
    // Row 1, column 5 of skerry gives v = 2 and index 1 * 3 + 2 = 5, the SP cell.
    const RegisterCell* cell = &layout->cells[row * layout->valueColumns + v];
    return cell->number < 0 ? nullptr : cell;
}

std::string formatRegister(const RegisterCell& cell, uint64_t value)
{
    char text[16];
    // The digit count is a minimum: 0x1F with 4 digits gives "001F", while a wider value is not
    // cut. The cast keeps the low 32 bits, at most 8 digits, which fits the buffer.
    std::snprintf(text, sizeof text, "%0*X", cell.digits, static_cast<uint32_t>(value));
    return text;
}

bool parseHexValue(const std::string& text, uint32_t* value)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    // A sign or prefix with no digit after it is refused, as is empty text.
    if (i >= text.size())
        return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v << 4 | static_cast<uint64_t>(d);
        // Tested after each digit, so v cannot overflow and leading zeros do no harm; "100000000"
        // fails at its ninth digit.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    *value = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return true;
}
