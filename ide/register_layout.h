// The register view's layout of each board: which register every value cell
// shows, its name and its format. The 8-bit boards use one column with the
// names as row labels; the 32-bit boards pairs of name and value columns.
#pragma once

#include <cstdint>
#include <string>

struct RegisterCell {
    const char* name;
    int32_t number; // -1: no register (an empty cell of the layout)
    int digits;     // hexadecimal digits shown
};

struct RegisterLayout {
    int rows;
    int columns;     // grid columns (1 on the 8-bit boards)
    bool rowLabels;  // names as row labels (8-bit boards)
    // The cell in row r of value column v (v counts value columns only).
    const RegisterCell* cells; // rows * valueColumns, row-major
    int valueColumns;
};

// The layout of a board type; null for a type without one.
const RegisterLayout* registerLayout(int32_t boardType);
// The register cell at grid row and column, null for a name cell or a cell
// outside the layout.
const RegisterCell* registerCellAt(const RegisterLayout* layout, int row, int column);
// The grid column of value column v.
inline int registerValueColumn(const RegisterLayout* layout, int v) { return layout->rowLabels ? v : 2 * v + 1; }

std::string formatRegister(const RegisterCell& cell, uint64_t value);

// A value typed into a register or memory cell: leading white space, an
// optional sign, an optional "0x"/"0X", then hexadecimal digits to the end;
// at most 32 bits; a leading minus negates modulo 2^32.
bool parseHexValue(const std::string& text, uint32_t* value);
