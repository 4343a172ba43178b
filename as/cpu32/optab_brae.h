// Instruction and directive tables of the CPU32 assembler.
// Depends only on the table row layouts, so the IDE can compile it alone.
#pragma once

#include "as_tables.h"

// Addressing-mode classes: the operand parser gives each operand exactly
// one of these (a plain expression also carries M32_EXPR), and a row's
// source and destination masks say which classes it takes.
enum : uint32_t {
    M32_DN = 0x1,          // Dn
    M32_AN = 0x2,          // An, SP
    M32_AI = 0x4,          // (An)
    M32_PI = 0x8,          // (An)+
    M32_PD = 0x10,         // -(An)
    M32_DI = 0x20,         // (d16,An)
    M32_PCD = 0x40,        // (d16,PC)
    M32_IX = 0x80,         // (d8,An,Xn)
    M32_PCIX = 0x100,      // (d8,PC,Xn)
    M32_FULL = 0x200,      // (bd,An,Xn), (bd), (Xn), ()
    M32_PCFULL = 0x400,    // (bd,PC,Xn)
    M32_ABSW = 0x8000,     // (expr).W
    M32_ABSL = 0x10000,    // (expr).L
    M32_IMM = 0x20000,     // #expr
    M32_EXPR = 0x40000,    // plain expression
    M32_CTRL = 0x80000,    // SR, CCR, USP, SFC, DFC, VBR, MSP, ISP, CACR, CAAR
    M32_ANY = 0x3FFFF,
    M32_UNCHECKED = 0xFFFFFFFF,
};

// Processor sets of a row.
enum : uint32_t {
    C32_BASE = 1,   // every 68000-family processor
    C32_CPU32 = 4,  // beyond the MC68000, kept by the CPU32
    C32_68020 = 8,  // MC68020 only
};

extern const OpRow68k* const optab_brae[26];
extern const PseudoRow pseudo_brae[];
// The MC68000 directive set the IDE colours for Skerry sources.
extern const PseudoRow pseudo_skerry[];
