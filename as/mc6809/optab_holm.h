// Instruction and directive tables of the MC6809 assembler.
// Depends only on the table row layouts, so the IDE can compile it alone.
#pragma once

#include "as_tables.h"

// Operand classes of a row's mode mask.
enum : uint32_t {
    M09_IMM = 0x1,  // #expression
    M09_DIR = 0x2,  // <expression
    M09_IDX = 0x4,  // indexed, postbyte
    M09_EXT = 0x8,  // extended address, also a branch target
    M09_INH = 0x10, // no operand
};

// Row flag: the immediate operand is 16 bits wide.
enum : uint32_t { F09_IMM16 = 1 };

// Directive code of SETDP (the direct page the assembler assumes).
enum : int32_t { PS_SETDP = PS_TARGET };

extern const OpRow* const optab_holm[26];
extern const PseudoRow pseudo_holm[];
