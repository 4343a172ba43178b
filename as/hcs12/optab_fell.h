// Instruction and directive tables of the HCS12/HCS12X/XGATE assembler.
// Depends only on the table row layouts, so the IDE can compile it alone.
#pragma once

#include "as_tables.h"

// Operand classes; the same bits form the mode masks of the rows.
enum : uint32_t {
    M12_IMM = 0x1,      // #expression
    M12_DIR = 0x2,      // <expression
    M12_EXT = 0x8,      // extended address, also a branch target
    M12_INH = 0x10,     // no operand (masks only)
    M12_IDX = 0x40,     // indexed, postbyte alone
    M12_IDX9 = 0x80,    // indexed, 9-bit offset
    M12_IDX16 = 0x100,  // indexed, 16-bit offset
    M12_IDXD = 0x200,   // [D,r]
    M12_IDXI = 0x800,   // [n16,r]
    M12_S12X = 0x1000,  // the instruction exists on the HCS12X only (masks only)
    M12_XGATE = 0x2000, // refused in HCS12 and HCS12X mode (masks only)
};

// XGATE operand classes.
enum : uint32_t {
    MXG_IMM = 0x1,
    MXG_EXPR = 0x8,
    MXG_REG = 0x4000,
    MXG_OFFSET = 0x8000,   // (Rb,#offset)
    MXG_INDEX = 0x10000,   // (Rb,Ri)
    MXG_POSTINC = 0x20000, // (Rb,Ri+)
    MXG_PREDEC = 0x40000,  // (Rb,-Ri)
    MXG_CCR = 0x80000,
    MXG_PC = 0x100000,
};

// Row flag: 16-bit immediate data.
enum : uint32_t { F12_WORD = 1 };

// Assembly modes (assmode).
enum : int32_t { MODE_HCS12 = 1, MODE_HCS12X = 2, MODE_XGATE = 3 };

extern const OpRow* const optab_fell[26];
extern const OpRow* const xoptab_fell[26];
extern const PseudoRow pseudo_hc12[];
