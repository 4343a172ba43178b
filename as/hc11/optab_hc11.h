// Instruction and directive tables of the BraeHC11 assembler.
// Depends only on the table row layouts, so the IDE can compile it alone.
#pragma once

#include "as_tables.h"

// Operand classes of a row's mode mask.
enum : uint32_t {
    M11_IMM = 0x1,  // #expression
    M11_DIR = 0x2,  // <expression
    M11_IDX = 0x4,  // offset,X or offset,Y
    M11_EXT = 0x8,  // extended address, also a branch target
    M11_INH = 0x10, // no operand
};

// Row flag: the immediate operand is 16 bits wide.
enum : uint32_t { F11_IMM16 = 1 };

extern const OpRow* const optab_hc11[26];
extern const PseudoRow pseudo_hc11[];
