// Thumb, Thumb-2 and floating-point disassembler (see thumb_disasm.h).
#include "thumb_disasm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Turns one Thumb instruction read from memory into a line of assembler text. ARM_Decode prepares
// the shared text buffer and calls print_insn, which fetches one or two halfwords and picks the
// 16-bit printer or, for wide instructions, the coprocessor printer with the 32-bit table as its
// fallback. Each printer takes the first row whose masked bits match and walks that row's
// template, copying plain characters and expanding percent codes. The buffer position and the IT
// block state are file-wide, so calls must not overlap, and a block must be printed in address
// order for its conditions to appear.
struct Opcode16 {
    uint32_t arch;
    // A row matches when (word & mask) == value, so value may hold no bit outside mask; such a row
    // could not match. 0xBF00 with mask 0xFF00 takes every halfword from 0xBF00 to 0xBFFF that no
    // earlier row has claimed.
    uint16_t value, mask;
    // Template text with percent codes. A null pointer here marks the end of the table and stops
    // the search.
    const char* assembler;
};

// Row type of both the general 32-bit table and the coprocessor table. The two are searched by
// different rules: the coprocessor search treats the top four bits separately, the general one
// compares the whole word.
struct Opcode32 {
    uint32_t arch;
    uint32_t value, mask;
    const char* assembler;
};

// The architecture column is kept for the row layout; the search ignores it.
enum : uint32_t { T1 = 1, T2 = 2, DSP = 4, VFP = 8, V8 = 16, ARMONLY = 32 };

// Template codes. Bitfields are "a", "a-b" or comma-separated lists of them
// (first part lowest) in the halfword, or in the word whose first halfword
// is bits 31-16. See the printers below for every code.
const Opcode16 thumb_opcodes[] = {
    // Hints and other fixed words come before the IT row that shares their bits.
    {V8, 0xBF50, 0xFFFF, "SEVL%c"},
    {V8, 0xBA80, 0xFFC0, "HLT\t%0-5x"},
    {T1, 0xBF00, 0xFFFF, "NOP%c"},
    {T1, 0xBF10, 0xFFFF, "YIELD%c"},
    {T1, 0xBF20, 0xFFFF, "WFE%c"},
    {T1, 0xBF30, 0xFFFF, "WFI%c"},
    {T1, 0xBF40, 0xFFFF, "SEV%c"},
    {T1, 0xBF00, 0xFF0F, "NOP%c\t{%4-7d}"},
    {T2, 0xB900, 0xFD00, "CBNZ\t%0-2r,%b%X"},
    {T2, 0xB100, 0xFD00, "CBZ\t%0-2r,%b%X"},
    {T2, 0xBF00, 0xFF00, "IT%I%X"},
    {T1, 0xB660, 0xFFF8, "CPSIE\t%2'A%1'I%0'F%X"},
    {T1, 0xB670, 0xFFF8, "CPSID\t%2'A%1'I%0'F%X"},
    {T1, 0x4600, 0xFF00, "MOV%c\t%D,%S"},
    {T1, 0xBA00, 0xFFC0, "REV%c\t%0-2r,%3-5r"},
    {T1, 0xBA40, 0xFFC0, "REV16%c\t%0-2r,%3-5r"},
    {T1, 0xBAC0, 0xFFC0, "REVSH%c\t%0-2r,%3-5r"},
    {ARMONLY, 0xB650, 0xFFF7, "SETEND\t%3?BLE%X"},
    {T1, 0xB200, 0xFFC0, "SXTH%c\t%0-2r,%3-5r"},
    {T1, 0xB240, 0xFFC0, "SXTB%c\t%0-2r,%3-5r"},
    {T1, 0xB280, 0xFFC0, "UXTH%c\t%0-2r,%3-5r"},
    {T1, 0xB2C0, 0xFFC0, "UXTB%c\t%0-2r,%3-5r"},
    {T1, 0xBE00, 0xFF00, "BKPT\t%0-7x"},
    {T1, 0x4780, 0xFF87, "BLX%c\t%3-6r%x"},
    {T1, 0x4000, 0xFFC0, "AND%C\t%0-2r,%3-5r"},
    {T1, 0x4040, 0xFFC0, "EOR%C\t%0-2r,%3-5r"},
    {T1, 0x4080, 0xFFC0, "LSL%C\t%0-2r,%3-5r"},
    {T1, 0x40C0, 0xFFC0, "LSR%C\t%0-2r,%3-5r"},
    {T1, 0x4100, 0xFFC0, "ASR%C\t%0-2r,%3-5r"},
    {T1, 0x4140, 0xFFC0, "ADC%C\t%0-2r,%3-5r"},
    {T1, 0x4180, 0xFFC0, "SBC%C\t%0-2r,%3-5r"},
    {T1, 0x41C0, 0xFFC0, "ROR%C\t%0-2r,%3-5r"},
    {T1, 0x4200, 0xFFC0, "TST%c\t%0-2r,%3-5r"},
    {T1, 0x4240, 0xFFC0, "NEG%C\t%0-2r,%3-5r"},
    {T1, 0x4280, 0xFFC0, "CMP%c\t%0-2r,%3-5r"},
    {T1, 0x42C0, 0xFFC0, "CMN%c\t%0-2r,%3-5r"},
    {T1, 0x4300, 0xFFC0, "ORR%C\t%0-2r,%3-5r"},
    {T1, 0x4340, 0xFFC0, "MUL%C\t%0-2r,%3-5r"},
    {T1, 0x4380, 0xFFC0, "BIC%C\t%0-2r,%3-5r"},
    {T1, 0x43C0, 0xFFC0, "MVN%C\t%0-2r,%3-5r"},
    {T1, 0x0000, 0xFFC0, "MOV%C\t%0-2r,%3-5r"},
    {T1, 0x4500, 0xFF00, "CMP%c\t%D,%S"},
    {T1, 0x4400, 0xFF00, "ADD%c\t%D,%S"},
    {T1, 0x4700, 0xFF80, "BX%c\t%S%x"},
    {T1, 0xB000, 0xFF80, "ADD%c\tSP,#%0-6W"},
    {T1, 0xB080, 0xFF80, "SUB%c\tSP,#%0-6W"},
    {T1, 0xB400, 0xFE00, "PUSH%c\t%N"},
    {T1, 0xBC00, 0xFE00, "POP%c\t%O"},
    {T1, 0x1800, 0xFE00, "ADD%C\t%0-2r,%3-5r,%6-8r"},
    {T1, 0x1A00, 0xFE00, "SUB%C\t%0-2r,%3-5r,%6-8r"},
    {T1, 0x1C00, 0xFE00, "ADD%C\t%0-2r,%3-5r,#%6-8d"},
    {T1, 0x1E00, 0xFE00, "SUB%C\t%0-2r,%3-5r,#%6-8d"},
    {T1, 0x5200, 0xFE00, "STRH%c\t%0-2r,[%3-5r,%6-8r]"},
    {T1, 0x5A00, 0xFE00, "LDRH%c\t%0-2r,[%3-5r,%6-8r]"},
    {T1, 0x5600, 0xF600, "LDRS%11?HB%c\t%0-2r,[%3-5r,%6-8r]"},
    {T1, 0x5000, 0xFA00, "STR%10'B%c\t%0-2r,[%3-5r,%6-8r]"},
    {T1, 0x5800, 0xFA00, "LDR%10'B%c\t%0-2r,[%3-5r,%6-8r]"},
    {T1, 0x0000, 0xF800, "LSL%C\t%0-2r,%3-5r,%s"},
    {T1, 0x0800, 0xF800, "LSR%C\t%0-2r,%3-5r,%s"},
    {T1, 0x1000, 0xF800, "ASR%C\t%0-2r,%3-5r,%s"},
    {T1, 0x2000, 0xF800, "MOV%C\t%8-10r,#%0-7d"},
    {T1, 0x2800, 0xF800, "CMP%c\t%8-10r,#%0-7d"},
    {T1, 0x3000, 0xF800, "ADD%C\t%8-10r,#%0-7d"},
    {T1, 0x3800, 0xF800, "SUB%C\t%8-10r,#%0-7d"},
    {T1, 0x4800, 0xF800, "LDR%c\t%8-10r,[PC,#%0-7W]\t; (%0-7a)"},
    {T1, 0x6000, 0xF800, "STR%c\t%0-2r,[%3-5r,#%6-10W]"},
    {T1, 0x6800, 0xF800, "LDR%c\t%0-2r,[%3-5r,#%6-10W]"},
    {T1, 0x7000, 0xF800, "STRB%c\t%0-2r,[%3-5r,#%6-10d]"},
    {T1, 0x7800, 0xF800, "LDRB%c\t%0-2r,[%3-5r,#%6-10d]"},
    {T1, 0x8000, 0xF800, "STRH%c\t%0-2r,[%3-5r,#%6-10H]"},
    {T1, 0x8800, 0xF800, "LDRH%c\t%0-2r,[%3-5r,#%6-10H]"},
    {T1, 0x9000, 0xF800, "STR%c\t%8-10r,[SP,#%0-7W]"},
    {T1, 0x9800, 0xF800, "LDR%c\t%8-10r,[SP,#%0-7W]"},
    {T1, 0xA000, 0xF800, "ADD%c\t%8-10r,PC,#%0-7W\t; (ADR %8-10r, %0-7a)"},
    {T1, 0xA800, 0xF800, "ADD%c\t%8-10r,SP,#%0-7W"},
    {T1, 0xC000, 0xF800, "STMIA%c\t%8-10r!,%M"},
    {T1, 0xC800, 0xF800, "LDMIA%c\t%8-10r%W,%M"},
    {T1, 0xDF00, 0xFF00, "SVC%c\t%0-7d"},
    {T1, 0xDE00, 0xFF00, "UDF%c\t#%0-7d"},
    {T1, 0xD000, 0xF000, "B%8-11c\t%0-7B%X"},
    {T1, 0xE000, 0xF800, "B%c\t%0-10B%x"},
    {T1, 0x0000, 0x0000, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {0, 0, 0, nullptr},
};

// Parallel add and subtract: one row per prefix and operation.
#define PARALLEL(pfx, pv)                                                                                              \
    {DSP, 0xFA80F000u | (pv) << 4, 0xFFF0F0F0, pfx "add8%c\t%8-11r, %16-19r, %0-3r"},                                 \
        {DSP, 0xFA90F000u | (pv) << 4, 0xFFF0F0F0, pfx "add16%c\t%8-11r, %16-19r, %0-3r"},                             \
        {DSP, 0xFAA0F000u | (pv) << 4, 0xFFF0F0F0, pfx "asx%c\t%8-11r, %16-19r, %0-3r"},                               \
        {DSP, 0xFAC0F000u | (pv) << 4, 0xFFF0F0F0, pfx "sub8%c\t%8-11r, %16-19r, %0-3r"},                              \
        {DSP, 0xFAD0F000u | (pv) << 4, 0xFFF0F0F0, pfx "sub16%c\t%8-11r, %16-19r, %0-3r"},                             \
        {DSP, 0xFAE0F000u | (pv) << 4, 0xFFF0F0F0, pfx "sax%c\t%8-11r, %16-19r, %0-3r"}

// The first match wins, so a special case must stand above the general row that also covers it.
// TST.W is AND with the S bit set and destination 15, MUL is MLA with addend register 15, and
// ADR.W is ADDW with base 15; moved below their general rows they would print under the wrong
// name. The last row has mask 0 and matches any word, so a search here does not run into the null
// row.
const Opcode32 thumb32_opcodes[] = {
    // ARMv8 additions.
    {V8, 0xF3AF8005, 0xFFFFFFFF, "sevl%c.w"},
    {V8, 0xF78F8000, 0xFFFFFFFC, "dcps%0-1d"},
    {V8, 0xE8C00F8F, 0xFFF00FFF, "stlb%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8C00F9F, 0xFFF00FFF, "stlh%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8C00FAF, 0xFFF00FFF, "stl%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8C00FC0, 0xFFF00FF0, "stlexb%c\t%0-3r, %12-15r, [%16-19R]"},
    {V8, 0xE8C00FD0, 0xFFF00FF0, "stlexh%c\t%0-3r, %12-15r, [%16-19R]"},
    {V8, 0xE8C00FE0, 0xFFF00FF0, "stlex%c\t%0-3r, %12-15r, [%16-19R]"},
    {V8, 0xE8C000F0, 0xFFF000F0, "stlexd%c\t%0-3r, %12-15r, %8-11r, [%16-19R]"},
    {V8, 0xE8D00F8F, 0xFFF00FFF, "ldab%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D00F9F, 0xFFF00FFF, "ldah%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D00FAF, 0xFFF00FFF, "lda%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D00FCF, 0xFFF00FFF, "ldaexb%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D00FDF, 0xFFF00FFF, "ldaexh%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D00FEF, 0xFFF00FFF, "ldaex%c\t%12-15r, [%16-19R]"},
    {V8, 0xE8D000FF, 0xFFF000FF, "ldaexd%c\t%12-15r, %8-11r, [%16-19R]"},
    {V8, 0xFAC0F080, 0xFFF0F0F0, "crc32b\t%8-11R, %16-19R, %0-3R"},
    {V8, 0xFAC0F090, 0xFFF0F0F0, "crc32h\t%8-11R, %16-19R, %0-3R"},
    {V8, 0xFAC0F0A0, 0xFFF0F0F0, "crc32w\t%8-11R, %16-19R, %0-3R"},
    {V8, 0xFAD0F080, 0xFFF0F0F0, "crc32cb\t%8-11R, %16-19R, %0-3R"},
    {V8, 0xFAD0F090, 0xFFF0F0F0, "crc32ch\t%8-11R, %16-19R, %0-3R"},
    {V8, 0xFAD0F0A0, 0xFFF0F0F0, "crc32cw\t%8-11R, %16-19R, %0-3R"},

    // Hints, barriers and other system instructions.
    {T2, 0xF910F000, 0xFF70F000, "PLI%c\t%a"},
    {T2, 0xF3AF80F0, 0xFFFFFFF0, "DBG%c\t#%0-3d"},
    {T2, 0xF3BF8F40, 0xFFFFFFF0, "DSB%c\t%U"},
    {T2, 0xF3BF8F50, 0xFFFFFFF0, "DMB%c\t%U"},
    {T2, 0xF3BF8F60, 0xFFFFFFF0, "ISB%c\t%U"},
    {T2, 0xFB90F0F0, 0xFFF0F0F0, "SDIV%c\t%8-11r,%16-19r,%0-3r"},
    {T2, 0xFBB0F0F0, 0xFFF0F0F0, "UDIV%c\t%8-11r,%16-19r,%0-3r"},
    {ARMONLY, 0xF7E08000, 0xFFF0F000, "hvc%c\t%V"},
    {T2, 0xF830F000, 0xFF70F000, "pldw%c\t%a"},
    {ARMONLY, 0xF7F08000, 0xFFF0F000, "smc%c\t%K"},
    {T2, 0xF3AF8000, 0xFFFFFFFF, "NOP%c.W"},
    {T2, 0xF3AF8001, 0xFFFFFFFF, "YIELD%c.W"},
    {T2, 0xF3AF8002, 0xFFFFFFFF, "WFE%c.W"},
    {T2, 0xF3AF8003, 0xFFFFFFFF, "WFI%c.W"},
    {T2, 0xF3AF8004, 0xFFFFFFFF, "SEV%c.W"},
    {T2, 0xF3AF8000, 0xFFFFFF00, "nop%c.w\t{%0-7d}"},
    {T2, 0xF7F0A000, 0xFFF0F000, "udf%c.w\t%H"},
    {T2, 0xF3BF8F2F, 0xFFFFFFFF, "CLREX%c"},
    {ARMONLY, 0xF3AF8400, 0xFFFFFF1F, "cpsie.w\t%7'A%6'I%5'F%X"},
    {ARMONLY, 0xF3AF8600, 0xFFFFFF1F, "cpsid.w\t%7'A%6'I%5'F%X"},
    {ARMONLY, 0xF3C08F00, 0xFFF0FFFF, "bxj%c\t%16-19r%x"},
    {ARMONLY, 0xE810C000, 0xFFD0FFFF, "rfedb%c\t%16-19r%21'!"},
    {ARMONLY, 0xE990C000, 0xFFD0FFFF, "rfeia%c\t%16-19r%21'!"},
    {T2, 0xF3E08000, 0xFFE0F000, "MRS%c\t%8-11r,%D"},
    {ARMONLY, 0xF3AF8100, 0xFFFFFFE0, "cps\t#%0-4d%X"},
    {T2, 0xE8D0F000, 0xFFF0FFF0, "TBB%c\t[%16-19r,%0-3r]%x"},
    {T2, 0xE8D0F010, 0xFFF0FFF0, "TBH%c\t[%16-19r,%0-3r,LSL #1]%x"},
    {ARMONLY, 0xF3AF8500, 0xFFFFFF00, "cpsie\t%7'A%6'I%5'F,#%0-4d%X"},
    {ARMONLY, 0xF3AF8700, 0xFFFFFF00, "cpsid\t%7'A%6'I%5'F,#%0-4d%X"},
    {ARMONLY, 0xF3DE8F00, 0xFFFFFF00, "subs%c\tPC, LR, #%0-7d"},
    {T2, 0xF3808000, 0xFFE0F000, "MSR%c\t%C,%16-19r"},
    {T2, 0xE8500F00, 0xFFF00FFF, "LDREX%c\t%12-15r,[%16-19r]"},
    {T2, 0xE8500F00, 0xFFF00F00, "LDREX%c\t%12-15r,[%16-19r,#%0-7W]"},
    {T2, 0xE8D00F4F, 0xFFF00FEF, "LDREX%4?HB%c\t%12-15r,[%16-19r]"},
    {ARMONLY, 0xE80DC000, 0xFFDFFFE0, "srsdb%c\tSP%21'!, #%0-4d"},
    {ARMONLY, 0xE98DC000, 0xFFDFFFE0, "srsia%c\tSP%21'!, #%0-4d"},

    // Extends (the forms without an addend first).
    {T2, 0xFA0FF080, 0xFFFFF0C0, "SXTH%c.W\t%8-11r,%0-3r%R"},
    {T2, 0xFA1FF080, 0xFFFFF0C0, "UXTH%c.W\t%8-11r,%0-3r%R"},
    {DSP, 0xFA2FF080, 0xFFFFF0C0, "SXTB16%c\t%8-11r,%0-3r%R"},
    {DSP, 0xFA3FF080, 0xFFFFF0C0, "UXTB16%c\t%8-11r,%0-3r%R"},
    {T2, 0xFA4FF080, 0xFFFFF0C0, "SXTB%c.W\t%8-11r,%0-3r%R"},
    {T2, 0xFA5FF080, 0xFFFFF0C0, "UXTB%c.W\t%8-11r,%0-3r%R"},
    {T2, 0xE8400000, 0xFFF00000, "STREX%c\t%8-11r,%12-15r,[%16-19r,#%0-7W]"},
    {ARMONLY, 0xE8D0007F, 0xFFF000FF, "ldrexd%c\t%12-15r, %8-11r, [%16-19r]"},
    PARALLEL("s", 0), PARALLEL("q", 1), PARALLEL("sh", 2), PARALLEL("u", 4), PARALLEL("uq", 5), PARALLEL("uh", 6),
    {DSP, 0xFA80F080, 0xFFF0F0F0, "qadd%c\t%8-11r, %0-3r, %16-19r"},
    {DSP, 0xFA80F090, 0xFFF0F0F0, "qdadd%c\t%8-11r, %0-3r, %16-19r"},
    {DSP, 0xFA80F0A0, 0xFFF0F0F0, "qsub%c\t%8-11r, %0-3r, %16-19r"},
    {DSP, 0xFA80F0B0, 0xFFF0F0F0, "qdsub%c\t%8-11r, %0-3r, %16-19r"},
    {T2, 0xFA90F080, 0xFFF0F0F0, "REV%c.W\t%8-11r,%16-19r"},
    {T2, 0xFA90F090, 0xFFF0F0F0, "REV16%c.W\t%8-11r,%16-19r"},
    {T2, 0xFA90F0A0, 0xFFF0F0F0, "RBIT%c\t%8-11r,%16-19r"},
    {T2, 0xFA90F0B0, 0xFFF0F0F0, "REVSH%c.W\t%8-11r,%16-19r"},
    {DSP, 0xFAA0F080, 0xFFF0F0F0, "sel%c\t%8-11r, %16-19r, %0-3r"},
    {T2, 0xFAB0F080, 0xFFF0F0F0, "CLZ%c\t%8-11r,%16-19r"},
    {T2, 0xFB00F000, 0xFFF0F0F0, "MUL%c.W\t%8-11r,%16-19r,%0-3r"},
    {DSP, 0xFB70F000, 0xFFF0F0F0, "usad8%c\t%8-11r, %16-19r, %0-3r"},
    {T2, 0xFA00F000, 0xFFE0F0F0, "LSL%20'S%c.W\t%8-11r,%16-19r,%0-3r"},
    {T2, 0xFA20F000, 0xFFE0F0F0, "LSR%20'S%c.W\t%8-11r,%16-19r,%0-3r"},
    {T2, 0xFA40F000, 0xFFE0F0F0, "ASR%20'S%c.W\t%8-11r,%16-19r,%0-3r"},
    {T2, 0xFA60F000, 0xFFE0F0F0, "ROR%20'S%c.W\t%8-11r,%16-19r,%0-3r"},
    {T2, 0xE8C00F40, 0xFFF00FE0, "STREX%4?HB%c\t%0-3r,%12-15r,[%16-19r]"},
    {DSP, 0xF3200000, 0xFFF0F0E0, "ssat16%c\t%8-11r, #%0-4P, %16-19r"},
    {DSP, 0xF3A00000, 0xFFF0F0E0, "usat16%c\t%8-11r, #%0-4d, %16-19r"},
    {DSP, 0xFB20F000, 0xFFF0F0E0, "smuad%4'x%c\t%8-11r, %16-19r, %0-3r"},
    {DSP, 0xFB30F000, 0xFFF0F0E0, "smulw%4?tb%c\t%8-11r, %16-19r, %0-3r"},
    {DSP, 0xFB40F000, 0xFFF0F0E0, "smusd%4'x%c\t%8-11r, %16-19r, %0-3r"},
    {DSP, 0xFB50F000, 0xFFF0F0E0, "smmul%4'r%c\t%8-11r, %16-19r, %0-3r"},
    {T2, 0xFA00F080, 0xFFF0F0C0, "SXTAH%c\t%8-11r,%16-19r,%0-3r%R"},
    {T2, 0xFA10F080, 0xFFF0F0C0, "UXTAH%c\t%8-11r,%16-19r,%0-3r%R"},
    {DSP, 0xFA20F080, 0xFFF0F0C0, "SXTAB16%c\t%8-11r,%16-19r,%0-3r%R"},
    {DSP, 0xFA30F080, 0xFFF0F0C0, "UXTAB16%c\t%8-11r, %16-19r,%0-3r%R"},
    {T2, 0xFA40F080, 0xFFF0F0C0, "SXTAB%c\t%8-11r,%16-19r,%0-3r%R"},
    {T2, 0xFA50F080, 0xFFF0F0C0, "UXTAB%c\t%8-11r,%16-19r,%0-3r%R"},
    {DSP, 0xFB10F000, 0xFFF0F0C0, "smul%5?tb%4?tb%c\t%8-11r, %16-19r, %0-3r"},
    {T2, 0xF36F0000, 0xFFFF8020, "BFC%c\t%8-11r,%E"},
    {T2, 0xEA100F00, 0xFFF08F00, "TST%c.W\t%16-19r,%S"},
    {T2, 0xEA900F00, 0xFFF08F00, "TEQ%c\t%16-19r,%S"},
    {T2, 0xEB100F00, 0xFFF08F00, "CMN%c.W\t%16-19r,%S"},
    {T2, 0xEBB00F00, 0xFFF08F00, "CMP%c.W\t%16-19r,%S"},
    {T2, 0xF0100F00, 0xFBF08F00, "TST%c.W\t%16-19r,%M"},
    {T2, 0xF0900F00, 0xFBF08F00, "TEQ%c\t%16-19r,%M"},
    {T2, 0xF1100F00, 0xFBF08F00, "CMN%c.W\t%16-19r,%M"},
    {T2, 0xF1B00F00, 0xFBF08F00, "CMP%c.W\t%16-19r,%M"},
    {T2, 0xEA4F0000, 0xFFEF8000, "MOV%20'S%c.W\t%8-11r,%S"},
    {T2, 0xEA6F0000, 0xFFEF8000, "MVN%20'S%c.W\t%8-11r,%S"},
    {ARMONLY, 0xE8C00070, 0xFFF000F0, "strexd%c\t%0-3r, %12-15r, %8-11r, [%16-19r]"},
    {T2, 0xFB000000, 0xFFF000F0, "MLA%c\t%8-11r,%16-19r,%0-3r,%12-15r"},
    {T2, 0xFB000010, 0xFFF000F0, "MLS%c\t%8-11r,%16-19r,%0-3r,%12-15r"},
    {DSP, 0xFB700000, 0xFFF000F0, "usada8%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {T2, 0xFB800000, 0xFFF000F0, "SMULL%c\t%12-15R,%8-11R,%16-19R,%0-3R"},
    {T2, 0xFBA00000, 0xFFF000F0, "UMULL%c\t%12-15R,%8-11R,%16-19R,%0-3R"},
    {T2, 0xFBC00000, 0xFFF000F0, "SMLAL%c\t%12-15R,%8-11R,%16-19R,%0-3R"},
    {T2, 0xFBE00000, 0xFFF000F0, "UMLAL%c\t%12-15R,%8-11R,%16-19R,%0-3R"},
    {DSP, 0xFBE00060, 0xFFF000F0, "umaal%c\t%12-15R, %8-11R, %16-19R, %0-3R"},
    {T2, 0xF810F000, 0xFF70F000, "PLD%c\t%a"},
    {DSP, 0xFB200000, 0xFFF000E0, "smlad%4'x%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {DSP, 0xFB300000, 0xFFF000E0, "smlaw%4?tb%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {DSP, 0xFB400000, 0xFFF000E0, "smlsd%4'x%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {DSP, 0xFB500000, 0xFFF000E0, "smmla%4'r%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {DSP, 0xFB600000, 0xFFF000E0, "smmls%4'r%c\t%8-11R, %16-19R, %0-3R, %12-15R"},
    {DSP, 0xFBC000C0, 0xFFF000E0, "smlald%4'x%c\t%12-15R, %8-11R, %16-19R, %0-3R"},
    {DSP, 0xFBD000C0, 0xFFF000E0, "smlsld%4'x%c\t%12-15R, %8-11R, %16-19R, %0-3R"},
    {DSP, 0xEAC00000, 0xFFF08030, "pkhbt%c\t%8-11r, %16-19r, %S"},
    {DSP, 0xEAC00020, 0xFFF08030, "pkhtb%c\t%8-11r, %16-19r, %S"},
    {T2, 0xF3400000, 0xFFF08020, "SBFX%c\t%8-11r,%16-19r,%F"},
    {T2, 0xF3C00000, 0xFFF08020, "UBFX%c\t%8-11r,%16-19r,%F"},
    {T2, 0xF8000E00, 0xFF900F00, "STR%wT%c\t%12-15r,[%16-19r,#%0-7d]"},
    {DSP, 0xFB100000, 0xFFF000C0, "smla%5?tb%4?tb%c\t%8-11r, %16-19r, %0-3r, %12-15r"},
    {DSP, 0xFBC00080, 0xFFF000C0, "smlal%5?tb%4?tb%c\t%12-15r, %8-11r, %16-19r, %0-3r"},
    {T2, 0xF3600000, 0xFFF08020, "BFI%c\t%8-11r,%16-19r,%E"},
    {T2, 0xF8100E00, 0xFE900F00, "LDR%wT%c\t%12-15r,[%16-19r,#%0-7d]"},
    {T2, 0xF3000000, 0xFFD08020, "SSAT%c\t%8-11r,#%0-4P,%16-19r%s"},
    {T2, 0xF3800000, 0xFFD08020, "USAT%c\t%8-11r,#%0-4d,%16-19r%s"},
    {T2, 0xF20F0000, 0xFBFF8000, "ADR%c.W\t%8-11r,%I"},
    {T2, 0xF2000000, 0xFBF08000, "ADDW%c\t%8-11r,%16-19r,%I"},
    {T2, 0xF2400000, 0xFBF08000, "MOVW%c\t%8-11r, %J"},
    {T2, 0xF2A00000, 0xFBF08000, "subw%c\t%8-11r, %16-19r, %I"},
    {T2, 0xF2C00000, 0xFBF08000, "MOVT%c\t%8-11r,%J"},
    {T2, 0xF04F0000, 0xFBEF8000, "MOV%20'S%c.W\t%8-11r,%M"},
    {T2, 0xF06F0000, 0xFBEF8000, "MVN%20'S%c.W\t%8-11r,%M"},

    // Data processing: shifted register, then modified immediate.
    {T2, 0xEA000000, 0xFFE08000, "AND%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEA200000, 0xFFE08000, "BIC%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEA400000, 0xFFE08000, "ORR%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEA600000, 0xFFE08000, "ORN%20'S%c\t%8-11r,%16-19r,%S"},
    {T2, 0xEA800000, 0xFFE08000, "EOR%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEB000000, 0xFFE08000, "ADD%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEB400000, 0xFFE08000, "ADC%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEB600000, 0xFFE08000, "SBC%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEBA00000, 0xFFE08000, "SUB%20'S%c.W\t%8-11r,%16-19r,%S"},
    {T2, 0xEBC00000, 0xFFE08000, "RSB%20'S%c\t%8-11r,%16-19r,%S"},
    {T2, 0xF0000000, 0xFBE08000, "AND%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF0200000, 0xFBE08000, "BIC%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF0400000, 0xFBE08000, "ORR%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF0600000, 0xFBE08000, "ORN%20'S%c\t%8-11r,%16-19r,%M"},
    {T2, 0xF0800000, 0xFBE08000, "EOR%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF1000000, 0xFBE08000, "ADD%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF1400000, 0xFBE08000, "ADC%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF1600000, 0xFBE08000, "SBC%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF1A00000, 0xFBE08000, "SUB%20'S%c.W\t%8-11r,%16-19r,%M"},
    {T2, 0xF1C00000, 0xFBE08000, "RSB%20'S%c.W\t%8-11r,%16-19r,%M"},

    // Load and store multiple, dual, single.
    {T2, 0xE8800000, 0xFFD00000, "STMIA%c.W\t%16-19r%21'!,%m"},
    {T2, 0xE8900000, 0xFFD00000, "LDMIA%c.W\t%16-19r%21'!,%m"},
    {T2, 0xE9000000, 0xFFD00000, "STMDB%c\t%16-19r%21'!,%m"},
    {T2, 0xE9100000, 0xFFD00000, "LDMDB%c\t%16-19r%21'!,%m"},
    {T2, 0xE9400000, 0xFF500000, "STRD%c\t%12-15r, %8-11r,[%16-19r,#%23`-%0-7W]%21'!%L"},
    {T2, 0xE8600000, 0xFF700000, "STRD%c\t%12-15r, %8-11r,[%16-19r],#%23`-%0-7W%L"},
    {T2, 0xE9500000, 0xFF500000, "LDRD%c\t%12-15r,%8-11r,[%16-19r,#%23`-%0-7W]%21'!%L"},
    {T2, 0xE8700000, 0xFF700000, "LDRD%c\t%12-15r,%8-11r,[%16-19r],#%23`-%0-7W%L"},
    {T2, 0xF8000000, 0xFF100000, "STR%w%c.W\t%12-15r,%a"},
    {T2, 0xF8100000, 0xFE100000, "LDR%w%c.W\t%12-15r,%a"},

    // Branches: conditional forms whose condition field reaches into the
    // system space come first.
    {T2, 0xF3C08000, 0xFBC0D000, "UNDEFINED (bcc, cond=0xF)"},
    {T2, 0xF3808000, 0xFBC0D000, "UNDEFINED (bcc, cond=0xE)"},
    {T2, 0xF0008000, 0xF800D000, "B%22-25c.w\t%b%X"},
    {T2, 0xF0009000, 0xF800D000, "B%c.W\t%B%x"},
    {T2, 0xF000C000, 0xF800D001, "BLX%c\t%B%x"},
    {T2, 0xF000D000, 0xF800D000, "BL%c\t%B%x"},

    {T1, 0x00000000, 0x00000000, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {0, 0, 0, nullptr},
};
#undef PARALLEL

// Floating point and coprocessor instructions. Rows are written with the
// condition field 0; a word whose top four bits are 1111 must match them
// exactly (the unconditional forms), otherwise the top bits are ignored.
const Opcode32 coprocessor_opcodes[] = {
    {VFP, 0x0D2D0B00, 0x0FBF0F01, "VPUSH.F64%c\t%B"},
    {VFP, 0x0D2D0A00, 0x0FBF0F00, "VPUSH.F32%c\t%y3"},
    {VFP, 0x0D200B00, 0x0FB00F01, "VSTMDB.F64%c\t%16-19r!,%B"},
    {VFP, 0x0D200A00, 0x0FB00F00, "VSTMDB.F32%c\t%16-19r!,%y3"},
    {VFP, 0x0D300B00, 0x0FB00F01, "VLDMDB.F64%c\t%16-19r!,%B"},
    {VFP, 0x0D300A00, 0x0FB00F00, "VLDMDB.F32%c\t%16-19r!,%y3"},
    {VFP, 0x0CBD0B00, 0x0FBF0F01, "VPOP.F64%c\t%B"},
    {VFP, 0x0CBD0A00, 0x0FBF0F00, "VPOP.F32%c\t%y3"},
    {VFP, 0x0C800B00, 0x0F900F01, "VSTMIA.F64%c\t%16-19r%21'!,%B"},
    {VFP, 0x0C800A00, 0x0F900F00, "VSTMIA.F32%c\t%16-19r%21'!,%y3"},
    {VFP, 0x0C900B00, 0x0F900F01, "VLDMIA.F64%c\t%16-19r%21'!,%B"},
    {VFP, 0x0C900A00, 0x0F900F00, "VLDMIA.F32%c\t%16-19r%21'!,%y3"},
    {VFP, 0x0D000B00, 0x0F300F00, "VSTR%c\t%z1,%A"},
    {VFP, 0x0D000A00, 0x0F300F00, "VSTR%c\t%y1,%A"},
    {VFP, 0x0D100B00, 0x0F300F00, "VLDR%c\t%z1,%A"},
    {VFP, 0x0D100A00, 0x0F300F00, "VLDR%c\t%y1,%A"},

    {VFP, 0x0EE00A10, 0x0FFF0FFF, "VMSR%c\tFPSID,%12-15r"},
    {VFP, 0x0EE10A10, 0x0FFF0FFF, "VMSR%c\tFPSCR,%12-15r"},
    {VFP, 0x0EE60A10, 0x0FFF0FFF, "VMSR%c\tMVFR1,%12-15r"},
    {VFP, 0x0EE70A10, 0x0FFF0FFF, "VMSR%c\tMVFR0,%12-15r"},
    {VFP, 0x0EE80A10, 0x0FFF0FFF, "VMSR%c\tFPEXC,%12-15r"},
    {VFP, 0x0EE90A10, 0x0FFF0FFF, "VMSR%c\tFPINST,%12-15r\t; Impl def"},
    {VFP, 0x0EEA0A10, 0x0FFF0FFF, "VMSR%c\tFPINST2,%12-15r\t; Impl def"},
    {VFP, 0x0EF00A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,FPSID"},
    {VFP, 0x0EF1FA10, 0x0FFFFFFF, "VMRS%c\tAPSR_nzcv,FPSCR"},
    {VFP, 0x0EF10A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,FPSCR"},
    {VFP, 0x0EF60A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,MVFR1"},
    {VFP, 0x0EF70A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,MVFR0"},
    {VFP, 0x0EF80A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,FPEXC"},
    {VFP, 0x0EF90A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,FPINST\t; Impl def"},
    {VFP, 0x0EFA0A10, 0x0FFF0FFF, "VMRS%c\t%12-15r,FPINST2\t; Impl def"},
    {VFP, 0x0EE00A10, 0x0FF00FFF, "VMSR%c\t<impl def %16-19x>,%12-15r"},
    {VFP, 0x0EF00A10, 0x0FF00FFF, "VMRS%c\t%12-15r,<impl def %16-19x>"},

    {VFP, 0x0E000B10, 0x0FD00F70, "VMOV%c.32\t%z2[%21d],%12-15r"},
    {VFP, 0x0E100B10, 0x0FD00F70, "VMOV%c.32\t%12-15r,%z2[%21d]"},
    {VFP, 0x0E000A10, 0x0FF00F7F, "VMOV%c\t%y2,%12-15r"},
    {VFP, 0x0E100A10, 0x0FF00F7F, "VMOV%c\t%12-15r,%y2"},
    {VFP, 0x0C400A10, 0x0FF00FD0, "VMOV%c\t%y4,%12-15r,%16-19r"},
    {VFP, 0x0C500A10, 0x0FF00FD0, "VMOV%c\t%12-15r,%16-19r,%y4"},
    {VFP, 0x0C400B10, 0x0FF00FD0, "VMOV%c\t%z0,%12-15r,%16-19r"},
    {VFP, 0x0C500B10, 0x0FF00FD0, "VMOV%c\t%12-15r,%16-19r,%z0"},
    {VFP, 0x0EB00A00, 0x0FB00FF0, "VMOV%c.F32\t%y1,#%0-3,16-19d"},
    {VFP, 0x0EB00B00, 0x0FB00FF0, "VMOV%c.F64\t%z1,#%0-3,16-19d"},
    {VFP, 0x0EB00A40, 0x0FBF0FD0, "VMOV%c.F32\t%y1,%y0"},
    {VFP, 0x0EB00B40, 0x0FBF0FD0, "VMOV%c.F64\t%z1,%z0"},
    {VFP, 0x0EB00AC0, 0x0FBF0FD0, "VABS%c.F32\t%y1,%y0"},
    {VFP, 0x0EB00BC0, 0x0FBF0FD0, "VABS%c.F64\t%z1,%z0"},
    {VFP, 0x0EB10A40, 0x0FBF0FD0, "VNEG%c.F32\t%y1,%y0"},
    {VFP, 0x0EB10B40, 0x0FBF0FD0, "VNEG%c.F64\t%z1,%z0"},
    {VFP, 0x0EB10AC0, 0x0FBF0FD0, "VSQRT%c.F32\t%y1,%y0"},
    {VFP, 0x0EB10BC0, 0x0FBF0FD0, "VSQRT%c.F64\t%z1,%z0"},
    {VFP, 0x0EB20A40, 0x0FBF0F50, "VCVT%7?TB%c.F32.F16\t%y1,%y0"},
    {VFP, 0x0EB30A40, 0x0FBF0F50, "VCVT%7?TB%c.F16.F32\t%y1,%y0"},
    {VFP, 0x0EB40A40, 0x0FBF0FD0, "VCMP%c.F32\t%y1,%y0"},
    {VFP, 0x0EB40AC0, 0x0FBF0FD0, "VCMPE%c.F32\t%y1,%y0"},
    {VFP, 0x0EB40B40, 0x0FBF0FD0, "VCMP%c.F64\t%z1,%z0"},
    {VFP, 0x0EB40BC0, 0x0FBF0FD0, "VCMPE%c.F64\t%z1,%z0"},
    {VFP, 0x0EB50A40, 0x0FBF0FF0, "VCMP%c.F32\t%y1,#0.0"},
    {VFP, 0x0EB50AC0, 0x0FBF0FF0, "VCMPE%c.F32\t%y1,#0.0"},
    {VFP, 0x0EB50B40, 0x0FBF0FF0, "VCMP%c.F64\t%z1,#0.0"},
    {VFP, 0x0EB50BC0, 0x0FBF0FF0, "VCMPE%c.F64\t%z1,#0.0"},
    {VFP, 0x0EB70AC0, 0x0FBF0FD0, "VCVT%c.F64.F32\t%z1,%y0"},
    {VFP, 0x0EB70BC0, 0x0FBF0FD0, "VCVT%c.F32.F64\t%y1,%z0"},
    {VFP, 0x0EB80A40, 0x0FBF0F50, "VCVT%c.F32.%7?SU32\t%y1,%y0"},
    {VFP, 0x0EB80B40, 0x0FBF0F50, "VCVT%c.F64.%7?SU32\t%z1,%y0"},
    {VFP, 0x0EBA0A40, 0x0FBE0FD0, "VCVT%c.F32.%16?US16\t%y1,%y1,#%5,0-3k"},
    {VFP, 0x0EBA0AC0, 0x0FBE0FD0, "VCVT%c.F32.%16?US32\t%y1,%y1,#%5,0-3k"},
    {VFP, 0x0EBA0B40, 0x0FBE0FD0, "VCVT%c.F64.%16?US16\t%z1,%z1,#%5,0-3k"},
    {VFP, 0x0EBA0BC0, 0x0FBE0FD0, "VCVT%c.F64.%16?US32\t%z1,%z1,#%5,0-3k"},
    {VFP, 0x0EBC0A40, 0x0FBE0F50, "VCVT%7`R%c.%16?SU32.F32\t%y1,%y0"},
    {VFP, 0x0EBC0B40, 0x0FBE0F50, "VCVT%7`R%c.%16?SU32.F64\t%y1,%z0"},
    {VFP, 0x0EBE0A40, 0x0FBE0FD0, "VCVT%c.%16?US16.F32\t%y1,%y1,#%5,0-3k"},
    {VFP, 0x0EBE0AC0, 0x0FBE0FD0, "VCVT%c.%16?US32.F32\t%y1,%y1,#%5,0-3k"},
    {VFP, 0x0EBE0B40, 0x0FBE0FD0, "VCVT%c.%16?US16.F64\t%z1,%z1,#%5,0-3k"},
    {VFP, 0x0EBE0BC0, 0x0FBE0FD0, "VCVT%c.%16?US32.F64\t%z1,%z1,#%5,0-3k"},
    {VFP, 0x0E000A00, 0x0FB00F50, "VMLA%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E000B00, 0x0FB00F50, "VMLA%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E000A40, 0x0FB00F50, "VMLS%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E000B40, 0x0FB00F50, "VMLS%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E100A00, 0x0FB00F50, "VNMLS%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E100B00, 0x0FB00F50, "VNMLS%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E100A40, 0x0FB00F50, "VNMLA%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E100B40, 0x0FB00F50, "VNMLA%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E200A00, 0x0FB00F50, "VMUL%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E200B00, 0x0FB00F50, "VMUL%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E200A40, 0x0FB00F50, "VNMUL%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E200B40, 0x0FB00F50, "VNMUL%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E300A00, 0x0FB00F50, "VADD%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E300B00, 0x0FB00F50, "VADD%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E300A40, 0x0FB00F50, "VSUB%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E300B40, 0x0FB00F50, "VSUB%c.F64\t%z1,%z2,%z0"},
    {VFP, 0x0E800A00, 0x0FB00F50, "VDIV%c.F32\t%y1,%y2,%y0"},
    {VFP, 0x0E800B00, 0x0FB00F50, "VDIV%c.F64\t%z1,%z2,%z0"},
    // Fused multiply-add: printed, not executed by the core.
    {VFP, 0x0EA00A00, 0x0FB00F50, "vfma%c.f32\t%y1, %y2, %y0"},
    {VFP, 0x0EA00A40, 0x0FB00F50, "vfms%c.f32\t%y1, %y2, %y0"},
    {VFP, 0x0E900A40, 0x0FB00F50, "vfnma%c.f32\t%y1, %y2, %y0"},
    {VFP, 0x0E900A00, 0x0FB00F50, "vfnms%c.f32\t%y1, %y2, %y0"},
    {VFP, 0x0EA00B00, 0x0FB00F50, "vfma%c.f64\t%z1, %z2, %z0"},
    {VFP, 0x0EA00B40, 0x0FB00F50, "vfms%c.f64\t%z1, %z2, %z0"},
    {VFP, 0x0E900B40, 0x0FB00F50, "vfnma%c.f64\t%z1, %z2, %z0"},
    {VFP, 0x0E900B00, 0x0FB00F50, "vfnms%c.f64\t%z1, %z2, %z0"},

    // Whatever else lies in the floating-point coprocessors' space is undefined.
    {VFP, 0x0E000A00, 0x0F000E00, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {VFP, 0x0C000A00, 0x0E000E00, "\t\t; <UNDEFINED> instruction: %0-31x"},

    // Generic coprocessor instructions; the unconditional forms first.
    {T2, 0xFC400000, 0xFFF00000, "MCRR2%c\tp%8-11d, %4-7d, %12-15R, %16-19r, cr%0-3d"},
    {T2, 0xFC500000, 0xFFF00000, "MRRC2%c\tp%8-11d, %4-7d, %12-15Ru, %16-19Ru, cr%0-3d"},
    {T2, 0xFC000000, 0xFFA00000, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {T2, 0xFC100000, 0xFE100000, "LDC2%22'L%c\tp%8-11d, cr%12-15d, %A"},
    {T2, 0xFC000000, 0xFE100000, "STC2%22'L%c\tp%8-11d, cr%12-15d, %A"},
    {T2, 0xFE000000, 0xFF000010, "CDP2%c\tp%8-11d, %20-23d, cr%12-15d, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0xFE000010, 0xFF100010, "MCR2%c\tp%8-11d, %21-23d, %12-15R, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0xFE100010, 0xFF100010, "MRC2%c\tp%8-11d, %21-23d, %12-15r, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0x0C400000, 0x0FF00000, "MCRR%c\tp%8-11d, %4-7d, %12-15R, %16-19r, cr%0-3d"},
    {T2, 0x0C500000, 0x0FF00000, "MRRC%c\tp%8-11d, %4-7d, %12-15Ru, %16-19Ru, cr%0-3d"},
    {T2, 0x0E000000, 0x0F000010, "CDP%c\tp%8-11d, %20-23d, cr%12-15d, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0x0E100010, 0x0F100010, "MRC%c\tp%8-11d, %21-23d, %12-15r, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0x0E000010, 0x0F100010, "MCR%c\tp%8-11d, %21-23d, %12-15R, cr%16-19d, cr%0-3d, {%5-7d}"},
    {T2, 0x0C000000, 0x0FA00000, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {T2, 0x0C200A00, 0x0FA00E00, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {T2, 0x0DA00A00, 0x0FA00E00, "\t\t; <UNDEFINED> instruction: %0-31x"},
    {T2, 0x0C000000, 0x0E100000, "STC%22'L%c\tp%8-11d, cr%12-15d, %A"},
    {T2, 0x0C100000, 0x0E100000, "LDC%22'L%c\tp%8-11d, cr%12-15d, %A"},
    {0, 0, 0, nullptr},
};

// Indexed by a four-bit register number. There is no range check, so users mask with 15 or loop
// below 16.
const char* const regnames[16] = {"R0", "R1", "R2",  "R3",  "R4",  "R5", "R6", "R7",
                                  "R8", "R9", "R10", "R11", "R12", "SP", "LR", "PC"};

// Indexed by the four-bit condition field, plus entry 16, an empty string that stands for "print
// no condition".
const char* const arm_conditional[17] = {"EQ", "NE", "CS", "CC", "MI", "PL", "VS",  "VC", "HI",
                                         "LS", "GE", "LT", "GT", "LE", "AL", "<U>", ""};

// ---- output ---------------------------------------------------------------------

constexpr int disabuffSize = 512;
// Borrowed from the caller of initfunc and not freed here. It must hold at least disabuffSize
// bytes, since that constant is the only limit putbuf knows. While it is null, output is dropped.
char* disabuff = nullptr;
// Index of the next character, which is also the column used for tab stops. putbuf keeps it at
// disabuffSize - 1 or below, which leaves one byte for the terminator.
int pos = 0;

// Formats a short piece of text and hands it to putbuf, so tabs in the format are expanded and the
// buffer limit applies as for plain text.
void func(const char* format, ...)
{
    char local[128];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a piece longer than 127 characters and still terminates it. The formats used
    // here stay short; long output such as register lists is sent in several pieces.
    std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    putbuf(local);
}

void print_address(uint32_t address) { func("0x%8.8X", static_cast<unsigned>(address)); }

// ---- IT state ---------------------------------------------------------------------

// ITSTATE of the instruction being printed (bits 7-4 its condition, bits 3-0
// the rest of the block) and of the one after it. The block continues only
// at it_next_address, the address after the last printed instruction.
uint32_t ifthen_state = 0;
uint32_t ifthen_next_state = 0;
// IT state carried from one print_insn call to the next. It is loaded into ifthen_state when a
// call begins and refilled from ifthen_next_state when it ends; zero means outside any block.
uint32_t it_held = 0;
uint32_t it_next_address = 0;

// Steps the IT state past one instruction. ITE EQ starts as 0x0C (condition 0, EQ); one step gives
// 0x18 (condition 1, NE); the next step gives 0 and the block is over.
uint32_t itAdvance(uint32_t state)
{
    // With the low three bits clear, only the end marker of the mask is left, so the current
    // instruction was the last of the block.
    if ((state & 7) == 0)
        return 0;
    // Bits 7-5 hold the part of the condition shared by the whole block and stay put. The shift
    // moves the next mask bit into bit 4, the lowest condition bit, which is what switches between
    // a condition and its opposite.
    return (state & 0xE0) | ((state << 1) & 0x1F);
}

// Meaningful while ifthen_state is nonzero. Callers test that first, because state 0 would read as
// condition 0 and print "EQ" outside a block.
const char* itCondition() { return arm_conditional[(ifthen_state >> 4) & 0xF]; }

// ---- helpers ------------------------------------------------------------------------

// Parses a bitfield "a", "a-b" or a comma-separated list of them at p and
// collects the bits of the word, the first part lowest. Returns the position
// after the bitfield.
const char* arm_decode_bitfield(const char* p, uint32_t given, uint32_t* valuep, int* widthp)
{
    // For "5,0-3" the result is bit 5 in position 0 and bits 0-3 in positions 1-4, width 5. A word
    // with bits 0-3 equal to 8 and bit 5 clear therefore gives 16.
    uint32_t value = 0;
    int width = 0;
    do {
        // When no digit stands at p, start and end stay 0 and the field is bit 0 alone. That is
        // how an unknown letter passes through here and reaches the default case of a printer,
        // which steps over it.
        int start = 0, end;
        while (*p >= '0' && *p <= '9')
            start = start * 10 + (*p++ - '0');
        // A lone number such as "21" is a one-bit field, so the end equals the start unless a dash
        // follows.
        end = start;
        if (*p == '-') {
            ++p;
            end = 0;
            while (*p >= '0' && *p <= '9')
                end = end * 10 + (*p++ - '0');
        }
        const int bits = end - start + 1;
        // Shifting a 32-bit value by 32 is undefined in C++, so a full-width field such as "0-31"
        // takes the word as it is instead of building a mask.
        const uint32_t field = bits >= 32 ? given : (given >> start) & ((1u << bits) - 1);
        // Each further part is placed above the bits gathered so far. A part that would start at
        // bit 32 or higher adds nothing, again to avoid an oversized shift.
        value |= width >= 32 ? 0 : field << width;
        width += bits;
    } while (*p == ',' && ++p);
    *valuep = value;
    *widthp = width;
    // The returned position is that of the code letter following the bitfield, which the caller
    // then interprets.
    return p;
}

// Maps the special register number of MRS and MSR to a name. Numbers without an entry give a
// printable placeholder, so callers can print the result without a null test, unlike that of
// banked_regname.
const char* psr_name(uint32_t sysm)
{
    switch (sysm) {
    case 0: return "APSR";
    case 1: return "IAPSR";
    case 2: return "EAPSR";
    case 3: return "PSR";
    case 5: return "IPSR";
    case 6: return "EPSR";
    case 7: return "IEPSR";
    case 8: return "MSP";
    case 9: return "PSP";
    case 16: return "PRIMASK";
    case 17: return "BASEPRI";
    case 18: return "BASEPRI_MAX";
    case 19: return "FAULTMASK";
    case 20: return "CONTROL";
    default: return "<unknown>";
    }
}

// Banked registers of the ARM architecture's MRS/MSR (banked) forms:
// number = R bit (0x20) plus the 5-bit SYSm.
const char* banked_regname(uint32_t number)
{
    // Names for numbers 0-31, where the R bit is clear. Null entries are numbers without a
    // register; callers replace null by "<unknown>".
    static const char* const plain[32] = {
        "R8_usr", "R9_usr", "R10_usr", "R11_usr", "R12_usr", "SP_usr", "LR_usr", nullptr,
        "R8_fiq", "R9_fiq", "R10_fiq", "R11_fiq", "R12_fiq", "SP_fiq", "LR_fiq", nullptr,
        "LR_irq", "SP_irq", "LR_svc", "SP_svc", "LR_abt", "SP_abt", "LR_und", "SP_und",
        nullptr,  nullptr,  nullptr,   nullptr,   "LR_mon",  "SP_mon", "ELR_hyp", "SP_hyp"};
    // Names for numbers 32-63, where the R bit is set. These are the saved status registers, so
    // just one number for each mode has a name.
    static const char* const saved[32] = {
        nullptr,    nullptr, nullptr,    nullptr, nullptr,    nullptr, nullptr,    nullptr,
        nullptr,    nullptr, nullptr,    nullptr, nullptr,    nullptr, "SPSR_fiq", nullptr,
        "SPSR_irq", nullptr, "SPSR_svc", nullptr, "SPSR_abt", nullptr, "SPSR_und", nullptr,
        nullptr,    nullptr, nullptr,    nullptr, "SPSR_mon", nullptr, "SPSR_hyp", nullptr};
    if (number < 32)
        return plain[number];
    if (number < 64)
        return saved[number - 32];
    return nullptr;
}

// Prints a brace-enclosed list in ascending register order, one bit of list for each register. The
// PUSH halfword 0xB510 has list 0x10 and its extra bit set, which prints {R4,LR}. An empty list
// with no extra prints {}.
void registerList(uint32_t list, int extra, const char* extraName)
{
    putbuf("{");
    // Tracks whether a comma is due; it is shared by the loop and the extra name so that an extra
    // register standing alone gets no leading comma.
    bool first = true;
    for (int r = 0; r < 16; ++r) {
        if (list & (1u << r)) {
            if (!first)
                putbuf(",");
            putbuf(regnames[r]);
            first = false;
        }
    }
    // Any nonzero value counts as set, which lets callers pass the isolated bit 0x100 without
    // shifting it down. The extra name comes last because it is LR or PC, both above the low
    // registers in the list.
    if (extra) {
        if (!first)
            putbuf(",");
        putbuf(extraName);
    }
    putbuf("}");
}

// Expands the modified immediate of the data processing instructions into the 32-bit constant they
// operate on. The twelve-bit code is split over the word: bit 26, then bits 14-12, then bits 7-0.
uint32_t thumbExpandImm(uint32_t word)
{
    const uint32_t imm12 = ((word >> 26) & 1) << 11 | ((word >> 12) & 7) << 8 | (word & 0xFF);
    const uint32_t imm8 = imm12 & 0xFF;
    // With the top two bits of the code clear, the next two select how the byte is repeated. For
    // byte 0xAB the four results are 0x000000AB, 0x00AB00AB, 0xAB00AB00 and 0xABABABAB.
    if ((imm12 >> 10) == 0) {
        switch ((imm12 >> 8) & 3) {
        case 0: return imm8;
        case 1: return imm8 << 16 | imm8;
        case 2: return imm8 << 24 | imm8 << 8;
        default: return imm8 << 24 | imm8 << 16 | imm8 << 8 | imm8;
        }
    }
    // Otherwise the constant is an eight-bit value with its top bit implied, rotated right. The
    // code stores only the lower seven bits; the eighth is added here.
    const uint32_t unrotated = 0x80 | (imm12 & 0x7F);
    // The code is at least 0x400 on this path, so the rotation is 8 to 31 and neither shift below
    // reaches 32. Code 0x4FF gives value 0xFF and rotation 9, hence 0x7F800000.
    const uint32_t rot = (imm12 >> 7) & 0x1F;
    return (unrotated >> rot) | (unrotated << ((32 - rot) & 31));
}

// State of one instruction's printing.
struct Printer {
    // The instruction bits. A 16-bit instruction sits in the low half with the upper half zero.
    uint32_t given;
    // Address of the instruction itself. The 4 bytes by which the Thumb PC runs ahead are added
    // wherever a target is computed, so they must not be included here.
    uint32_t pc;
    int cond; // coprocessor printer: the word's condition (16 = none)
    bool haveComment = false;
    // The last number printed, kept for the hexadecimal note that finish may append.
    long comment = 0;
    // Set when a register operand is one the encoding forbids. The text is still printed in full
    // and finish adds the warning after it.
    bool unpredictable = false;
    // Register printed just before, used by the coprocessor printer to spot two equal
    // destinations. The start value -1 equals no register number.
    int previousReg = -1;

    // Remembers a printed number for finish. A later call replaces an earlier one, so an
    // instruction with several numbers gets a note for the last of them.
    void valueComment(long v)
    {
        haveComment = true;
        comment = v;
    }
    // Appends the trailing notes and must run after the whole template has been walked, or they
    // would land in the middle of the operands.
    void finish()
    {
        // Small numbers read the same without help, so only values above 32 or below -16 get a
        // note. 100 adds "; 0x64". The cast through uint32_t keeps negative values to eight digits
        // whatever the size of long: -20 shows as 0xffffffec.
        if (haveComment && (comment > 32 || comment < -16))
            func("\t; 0x%lx", static_cast<unsigned long>(static_cast<uint32_t>(comment)));
        if (unpredictable)
            putbuf("\t; <UNPREDICTABLE>");
    }
};

// Codes common to the three printers; returns the position after the code,
// or nullptr when the code is not a common one.
const char* commonBitfieldCode(Printer& pr, const char* c, uint32_t value, int width, int kind)
{
    // c points at the letter after a decoded bitfield, and value and width come from that
    // bitfield. kind is 16, 32 or 0 for the three printers and changes only how 'd' and 'x' format
    // the number.
    switch (*c) {
    case 'r': putbuf(regnames[value & 15]); return c + 1;
    case 'd':
        if (kind == 32)
            func("%lu", static_cast<unsigned long>(value));
        else
            func("%ld", static_cast<long>(value));
        // Decimal fields feed the hexadecimal note as well; the 'x' case does not, since it is
        // hexadecimal already.
        pr.valueComment(static_cast<long>(value));
        return c + 1;
    case 'x':
        if (kind == 16)
            func("0x%04lx", static_cast<unsigned long>(value));
        else
            func("0x%lx", static_cast<unsigned long>(value));
        return c + 1;
    case 'c': putbuf(arm_conditional[value & 15]); return c + 1;
    // Prints the following character when every bit of the field is set. "%20'S" adds the S suffix
    // when bit 20 is 1. The character is consumed either way, so it does not show up as plain
    // text.
    case '\'':
        ++c;
        // The width test avoids a shift by 32 when the all-ones value is built for a full word.
        if (value == (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1))
            func("%c", *c);
        return c + 1;
    // The reverse of the quote code: the following character appears when the field is zero.
    // "%23`-" prints a minus sign when the add bit is clear.
    case '`':
        ++c;
        if (value == 0)
            func("%c", *c);
        return c + 1;
    // Picks one of the characters that follow, listed from the highest field value down to zero.
    // In "%11?HB" a set bit 11 prints H and a clear one prints B.
    case '?': {
        const uint32_t all = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        func("%c", c[1 + (all - value)]);
        // Steps over the question mark and all 2^width choices. A template with too few characters
        // after the mark would lose part of the text behind it.
        return c + 1 + all + 1;
    }
    default: return nullptr;
    }
}

// ---- 16-bit printer ---------------------------------------------------------------------

void print_insn_thumb16(uint32_t pc, uint32_t given)
{
    // Linear search for the first matching row. The table closes with a row of mask 0, so
    // row->assembler is not null when the loop ends and the template can be read without a test.
    const Opcode16* row = thumb_opcodes;
    while (row->assembler && (given & row->mask) != row->value)
        ++row;
    Printer pr{given, pc, 16};
    for (const char* c = row->assembler; *c;) {
        if (*c != '%') {
            // Plain characters go out one at a time as a tiny string, because putbuf expands a tab
            // from the current column.
            char one[2] = {*c++, 0};
            putbuf(one);
            continue;
        }
        ++c;
        // Codes made of a letter alone are handled here, before any bitfield is parsed. The same
        // letter can mean something else after digits: %W is the write-back mark of LDMIA, while
        // %0-7W is a number times four.
        switch (*c) {
        case '%': putbuf("%"); ++c; continue;
        // Inside an IT block the mnemonic takes the condition of the block; outside it takes
        // nothing.
        case 'c':
            if (ifthen_state)
                putbuf(itCondition());
            ++c;
            continue;
        // For instructions that set the flags outside an IT block but not inside one: the same
        // halfword prints as ADDS outside and, for example, as ADDEQ inside.
        case 'C':
            putbuf(ifthen_state ? itCondition() : "S");
            ++c;
            continue;
        // Marks an instruction that is not allowed anywhere in an IT block, such as CBZ or a
        // nested IT.
        case 'X':
            if (ifthen_state)
                func("\t; unpredictable <IT:%s>", itCondition());
            ++c;
            continue;
        // Marks a branch that is allowed in an IT block only as its last instruction. A nonzero
        // next state means more instructions of the block follow, so the warning is due.
        case 'x':
            if (ifthen_next_state)
                putbuf("\t; unpredictable branch in IT block\n");
            ++c;
            continue;
        case 'I': {
            // Replaces the next state that print_insn worked out, since this instruction opens a
            // new block. print_insn saves it afterwards, which is how the condition reaches the
            // next call.
            ifthen_next_state = given & 0xFF;
            const uint32_t firstcond = (given >> 4) & 0xF;
            // Prints a T or E for each instruction after the first. The lowest set bit of the mask
            // is the end marker, so the loop stops once only bit 3 can be left. With first
            // condition EQ, mask 0x8 gives IT, 0x4 gives ITT and 0xC gives ITE.
            for (uint32_t mask = given & 0xF; mask & 7; mask = (mask << 1) & 0xF)
                putbuf(((mask >> 3) & 1) == (firstcond & 1) ? "T" : "E");
            putbuf("\t");
            putbuf(arm_conditional[firstcond]);
            ++c;
            continue;
        }
        // The destination number is split: bits 2-0 are its low part and bit 7 its top bit. 0x4685
        // gives 5 + 8 = 13 here and 0 for the source below, so it reads MOV SP,R0.
        case 'D': putbuf(regnames[(given & 7) | ((given >> 4) & 8)]); ++c; continue;
        case 'S': putbuf(regnames[(given >> 3) & 15]); ++c; continue;
        case 'M': registerList(given & 0xFF, 0, ""); ++c; continue;
        case 'N': registerList(given & 0xFF, given & 0x100, "LR"); ++c; continue;
        case 'O': registerList(given & 0xFF, given & 0x100, "PC"); ++c; continue;
        case 'W':
            // LDMIA writes the base back unless the base is itself loaded. With base R0, the list
            // {R0,R1} prints no mark and {R1,R2} prints "R0!".
            if (!((given & 0xFF) & (1u << ((given >> 8) & 7))))
                putbuf("!");
            ++c;
            continue;
        case 'b': {
            // The offset of CBZ and CBNZ is unsigned and even: bits 7-3 become offset bits 5-1 and
            // bit 9 becomes bit 6. It reaches 0 to 126 bytes forward and not backward. 0xB108
            // gives 2, a target of pc + 6.
            const uint32_t offset = ((given & 0x00F8) >> 2) | ((given & 0x0200) >> 3);
            print_address(pc + 4 + offset);
            ++c;
            continue;
        }
        case 's': {
            const uint32_t amount = (given >> 6) & 0x1F;
            // A shift field of 0 means 32 for LSR and ASR. LSL by 0 does not get here, because the
            // MOV row above it in the table takes that encoding.
            func("#%ld", static_cast<long>(amount ? amount : 32));
            ++c;
            continue;
        }
        default: break;
        }
        uint32_t value;
        int width;
        // From here on the code starts with a bitfield. c moves to the letter after it, and the
        // shared codes get the first chance at that letter.
        c = arm_decode_bitfield(c, given, &value, &width);
        if (const char* next = commonBitfieldCode(pr, c, value, width, 16)) {
            c = next;
            continue;
        }
        switch (*c) {
        case 'H':
            func("%ld", static_cast<long>(value * 2));
            pr.valueComment(static_cast<long>(value * 2));
            break;
        // Word offsets are stored divided by four, halfword offsets in the case above divided by
        // two. The scaled value is what goes into the hexadecimal note.
        case 'W':
            func("%ld", static_cast<long>(value * 4));
            pr.valueComment(static_cast<long>(value * 4));
            break;
        // PC-relative data addresses use the PC rounded down to a word. At pc 0x102 with field 1
        // the base is 0x104, not 0x106, and the address is 0x108.
        case 'a': print_address(((pc + 4) & ~3u) + value * 4); break;
        case 'B': {
            // Sign extension by exclusive-or and subtraction: the field's own top bit is flipped
            // and then taken off again. For 0xE7FE the field is 0x7FE, which becomes -2 and a byte
            // offset of -4, so the branch prints its own address.
            const uint32_t sign = 1u << (width - 1);
            const int32_t offset = static_cast<int32_t>((value ^ sign) - sign) * 2;
            print_address(pc + 4 + static_cast<uint32_t>(offset));
            break;
        }
        default: break; // unknown code: nothing printed
        }
        // Steps over the code letter for every case that broke out of the switch; without it an
        // unknown letter would be printed as plain text.
        ++c;
    }
    pr.finish();
}

// ---- 32-bit printer ----------------------------------------------------------------------

void shiftedRegister(uint32_t given)
{
    const uint32_t type = (given >> 4) & 3;
    // The shift amount is split into bits 14-12 (upper three) and bits 7-6 (lower two): 1 and 2
    // make 6.
    const uint32_t amount = ((given >> 12) & 7) << 2 | ((given >> 6) & 3);
    putbuf(regnames[given & 15]);
    // An amount of 0 has its own meaning for each type: no shift for LSL, a shift by 32 for LSR
    // and ASR, and RRX in place of ROR.
    switch (type) {
    case 0:
        if (amount)
            func(",LSL #%u", amount);
        break;
    case 1: func(",LSR #%u", amount ? amount : 32); break;
    case 2: func(",ASR #%u", amount ? amount : 32); break;
    default:
        if (amount)
            func(",ROR #%u", amount);
        else
            putbuf(",RRX");
        break;
    }
}

// Addressing mode of the single loads and stores.
void loadStoreAddress(Printer& pr, uint32_t given)
{
    const uint32_t rn = (given >> 16) & 15;
    const bool up = given & 0x00800000;
    func("[%s", regnames[rn]);
    // With base PC the offset is twelve bits in both directions, signed by bit 23, so this test
    // has to come before the one on that bit. The resolved address is added as a note.
    if (rn == 15) {
        const int32_t offset = up ? static_cast<int32_t>(given & 0xFFF) : -static_cast<int32_t>(given & 0xFFF);
        func(",#%d]", offset);
        putbuf("\t; ");
        // The base is the word-aligned PC plus 4. At pc 0x102 with offset 8 the address is 0x10C.
        print_address((pr.pc & ~3u) + static_cast<uint32_t>(offset) + 4);
        pr.valueComment(offset);
        return;
    }
    // With bit 23 set the whole low twelve bits are a positive offset, and there is no write-back
    // form. A zero offset is left out of the text.
    if (up) {
        const int32_t offset = static_cast<int32_t>(given & 0xFFF);
        if (offset)
            func(",#%d]", offset);
        else
            putbuf("]");
        pr.valueComment(offset);
        return;
    }
    // Bits 11-8 equal to zero select a register offset, shifted left by 0 to 3. The remaining
    // forms use those bits as their mode.
    if (((given >> 8) & 15) == 0) {
        func(",%s", regnames[given & 15]);
        const uint32_t shift = (given >> 4) & 3;
        if (shift)
            func(",LSL #%u", shift);
        putbuf("]");
        return;
    }
    const int32_t imm = static_cast<int32_t>(given & 0xFF);
    // Bit 10 selects indexing before the access, bit 9 adding instead of subtracting, bit 8
    // write-back. Mode 0xB closes the bracket first, so 0xF8450B04 prints [R5],#4; mode 0xD ends
    // with a mark, so 0xF84D0D04 prints [SP,#-4]!.
    switch ((given >> 8) & 15) {
    case 0x9: func("],#%d", -imm); pr.valueComment(-imm); break;
    case 0xB: func("],#%d", imm); pr.valueComment(imm); break;
    case 0xC: func(",#%d]", -imm); pr.valueComment(-imm); break;
    case 0xE: func(",#%d]", imm); pr.valueComment(imm); break;
    case 0xD: func(",#%d]!", -imm); pr.valueComment(-imm); break;
    case 0xF: func(",#%d]!", imm); pr.valueComment(imm); break;
    default: putbuf(", <undefined>]"); break;
    }
}

const char* loadStoreWidth(uint32_t given)
{
    const bool sign = given & 0x01000000;
    switch ((given >> 21) & 3) {
    case 0: return sign ? "SB" : "B";
    case 1: return sign ? "SH" : "H";
    case 2: return sign ? "??" : "";
    default: return "??";
    }
}

void print_insn_thumb32_table(uint32_t pc, uint32_t given)
{
    // Reached once the coprocessor table has refused the word. As with the 16-bit table, the
    // closing row of mask 0 guarantees a template.
    const Opcode32* row = thumb32_opcodes;
    while (row->assembler && (given & row->mask) != row->value)
        ++row;
    Printer pr{given, pc, 16};
    for (const char* c = row->assembler; *c;) {
        if (*c != '%') {
            char one[2] = {*c++, 0};
            putbuf(one);
            continue;
        }
        ++c;
        switch (*c) {
        case '%': putbuf("%"); ++c; continue;
        case 'c':
            if (ifthen_state)
                putbuf(itCondition());
            ++c;
            continue;
        case 'X':
            if (ifthen_state)
                func("\t; unpredictable <IT:%s>", itCondition());
            ++c;
            continue;
        case 'x':
            if (ifthen_next_state)
                putbuf("\t; unpredictable branch in IT block\n");
            ++c;
            continue;
        // A plain twelve-bit number for ADDW, subw and ADR.W. It uses the same bits as the
        // modified immediate but must not go through thumbExpandImm.
        case 'I': {
            const uint32_t imm = ((given >> 26) & 1) << 11 | ((given >> 12) & 7) << 8 | (given & 0xFF);
            func("#%u", imm);
            pr.valueComment(imm);
            ++c;
            continue;
        }
        case 'J': {
            // The sixteen-bit constant of MOVW and MOVT comes in four pieces: bits 19-16, bit 26,
            // bits 14-12 and bits 7-0, highest first. 0xF2412034 gives 1, 0, 2 and 0x34, so it
            // prints #4660 with the note 0x1234.
            const uint32_t imm =
                ((given >> 16) & 15) << 12 | ((given >> 26) & 1) << 11 | ((given >> 12) & 7) << 8 | (given & 0xFF);
            func("#%u", imm);
            pr.valueComment(imm);
            ++c;
            continue;
        }
        case 'K': func("#%u", (given >> 16) & 15); ++c; continue;
        case 'H': func("#%u", ((given >> 16) & 15) << 12 | (given & 0xFFF)); ++c; continue;
        case 'V': func("#%u", ((given >> 16) & 15) << 12 | (given & 0xFFF)); ++c; continue;
        // Prints the expanded constant, that is the value the instruction works with, not the
        // twelve-bit code.
        case 'M': {
            const uint32_t imm = thumbExpandImm(given);
            func("#%u", imm);
            pr.valueComment(static_cast<long>(imm));
            ++c;
            continue;
        }
        case 'S': shiftedRegister(given); ++c; continue;
        // The extend instructions rotate their source by whole bytes, so the two-bit field stands
        // for 0, 8, 16 or 24 and zero is not shown.
        case 'R': {
            const uint32_t rot = (given >> 4) & 3;
            if (rot)
                func(", ror #%u", rot * 8);
            ++c;
            continue;
        }
        case 's': {
            const uint32_t amount = ((given >> 12) & 7) << 2 | ((given >> 6) & 3);
            // Bit 21 selects the arithmetic shift. Its amount is not 0 here, because a word with
            // bit 21 set and amount 0 matches the ssat16 or usat16 row earlier in the table.
            if (given & 0x00200000)
                func(",ASR #%u", amount);
            else if (amount)
                func(",LSL #%u", amount);
            ++c;
            continue;
        }
        case 'E': {
            const uint32_t lsb = ((given >> 12) & 7) << 2 | ((given >> 6) & 3);
            const uint32_t msb = given & 0x1F;
            // BFI and BFC store the lowest and highest bit of the target field, while the syntax
            // wants lowest bit and width. Bits 4 to 11 print as #4,#8.
            func("#%u,#%u", lsb, msb + 1 - lsb);
            ++c;
            continue;
        }
        case 'F': {
            const uint32_t lsb = ((given >> 12) & 7) << 2 | ((given >> 6) & 3);
            // SBFX and UBFX store the width less one instead of a highest bit, so they need this
            // code and cannot share the one above.
            func("#%u,#%u", lsb, (given & 0x1F) + 1);
            ++c;
            continue;
        }
        case 'a': loadStoreAddress(pr, given); ++c; continue;
        case 'w': putbuf(loadStoreWidth(given)); ++c; continue;
        case 'L':
            // LDRD and STRD print their operands through the template; this code just adds the
            // resolved address when the base is PC. The sign comes from bit 23, and the base is
            // the aligned PC plus 4.
            if (((given >> 16) & 15) == 15) {
                const int32_t offset = static_cast<int32_t>((given & 0xFF) * 4);
                const uint32_t base = (pc & ~3u) + 4;
                putbuf("\t@ ");
                print_address((given & 0x00800000) ? base + offset : base - offset);
            }
            ++c;
            continue;
        case 'm': registerList(given & 0xFFFF, 0, ""); ++c; continue;
        case 'B': {
            const uint32_t s = (given >> 26) & 1;
            const uint32_t j1 = (given >> 13) & 1, j2 = (given >> 11) & 1;
            // J1 and J2 are stored combined with the sign bit, and the real offset bits are NOT(J
            // XOR S). This makes both of them 1 for short forward and short backward branches
            // alike.
            const uint32_t i1 = (~(j1 ^ s)) & 1, i2 = (~(j2 ^ s)) & 1;
            uint32_t offset = s << 24 | i1 << 23 | i2 << 22 | ((given >> 16) & 0x3FF) << 12 | (given & 0x7FF) << 1;
            // Sign extension from bit 24, giving a range of about 16 MB each way. 0xF7FFFFFE
            // assembles to 0x1FFFFFC, which becomes -4, so this BL prints its own address.
            offset = (offset ^ 0x01000000u) - 0x01000000u;
            uint32_t target = pc + 4 + offset;
            if (!(given & 0x1000)) // BLX: to ARM state, word aligned
                target &= ~3u;
            print_address(target);
            ++c;
            continue;
        }
        case 'b': {
            const uint32_t s = (given >> 26) & 1;
            // The conditional form has a shorter offset because the condition takes four bits.
            // Here J2 and J1 are used directly as bits 19 and 18, without the combination with the
            // sign that the other form needs.
            uint32_t offset = s << 20 | ((given >> 11) & 1) << 19 | ((given >> 13) & 1) << 18 |
                              ((given >> 16) & 0x3F) << 12 | (given & 0x7FF) << 1;
            // Sign extension from bit 20, so the range is about 1 MB each way.
            offset = (offset ^ 0x00100000u) - 0x00100000u;
            print_address(pc + 4 + offset);
            ++c;
            continue;
        }
        case 'C': {
            const uint32_t sysm = given & 0xFF;
            // Bit 5 marks the banked forms. Their register number is gathered from bit 20, bit 4
            // and, for MSR, bits 11-8.
            if (given & 0x20) {
                const char* name = banked_regname(((given >> 15) & 0x20) | ((given >> 4) & 1) << 4 | ((given >> 8) & 15));
                putbuf(name ? name : "<unknown>");
            } else if (sysm == 0) {
                // Number 0 is printed as a whole status register followed by a letter for each
                // group of fields to be written, in the order f, s, x, c. Bits 11-8 select the
                // groups.
                func("%cPSR_", (given & 0x00100000) ? 'S' : 'C');
                if (given & 0x800)
                    putbuf("f");
                if (given & 0x400)
                    putbuf("s");
                if (given & 0x200)
                    putbuf("x");
                if (given & 0x100)
                    putbuf("c");
            } else {
                putbuf(psr_name(sysm));
            }
            ++c;
            continue;
        }
        case 'D': {
            const uint32_t sysm = given & 0xFF;
            if (given & 0x20) {
                // The same number as in the MSR case, except that MRS keeps its low four bits in
                // 19-16, since bits 11-8 hold the destination register there.
                const char* name = banked_regname(((given >> 15) & 0x20) | ((given >> 4) & 1) << 4 | ((given >> 16) & 15));
                putbuf(name ? name : "<unknown>");
            } else if (sysm == 0) {
                putbuf((given & 0x00100000) ? "SPSR" : "CPSR");
            } else {
                putbuf(psr_name(sysm));
            }
            ++c;
            continue;
        }
        case 'U': {
            const uint32_t option = given & 15;
            if ((given & 0xF0) == 0x60) { // ISB names only SY
                if (option == 15)
                    putbuf("SY");
                else
                    func("#%d", static_cast<int>(option));
            } else {
                static const char* const names[16] = {nullptr, "OSHLD", "OSHST", "OSH", nullptr, "NSHLD", "UNST",
                                                      "UN",   nullptr, "ISHLD", "ISHST", "ISH", nullptr, "LD",
                                                      "ST",    "SY"};
                // Options with a null entry have no name and are printed as a plain number.
                if (names[option])
                    putbuf(names[option]);
                else
                    func("#%d", static_cast<int>(option));
            }
            ++c;
            continue;
        }
        default: break;
        }
        uint32_t value;
        int width;
        // No letter code applied, so a bitfield stands here. Its letters are again a separate set:
        // %S alone is a shifted register, while a letter after digits applies to the decoded
        // value.
        c = arm_decode_bitfield(c, given, &value, &width);
        if (const char* next = commonBitfieldCode(pr, c, value, width, 32)) {
            c = next;
            continue;
        }
        switch (*c) {
        // Like 'r', but register 15 is not allowed in this place, so the line gets the warning at
        // its end. The name PC is still printed.
        case 'R':
            if (value == 15)
                pr.unpredictable = true;
            putbuf(regnames[value & 15]);
            break;
        case 'S':
            if (value == 13 || value == 15)
                pr.unpredictable = true;
            putbuf(regnames[value & 15]);
            break;
        // Word-scaled offset: field 3 prints as 12, and that value is also offered to finish.
        case 'W':
            func("%lu", static_cast<unsigned long>(value * 4));
            pr.valueComment(static_cast<long>(value * 4));
            break;
        case 'P': // saturation bit position: the field plus one
            func("%lu", static_cast<unsigned long>(value + 1));
            break;
        default: break;
        }
        ++c;
    }
    pr.finish();
}

// ---- coprocessor printer ---------------------------------------------------------------------

void singleList(uint32_t first, uint32_t count, char letter)
{
    if (count <= 1)
        func("{%c%u}", letter, first);
    else
        func("{%c%u-%c%u}", letter, first, letter, first + count - 1);
}

// Prints the base and offset of the coprocessor loads and stores. Bit 24 selects indexing before
// the access, bit 23 adding, bit 21 write-back; the eight-bit offset counts words.
void coprocessorAddress(Printer& pr, uint32_t given)
{
    const uint32_t rn = (given >> 16) & 15;
    const bool up = given & 0x00800000;
    const bool pre = given & 0x01000000;
    const bool wb = given & 0x00200000;
    const int32_t imm = static_cast<int32_t>((given & 0xFF) * 4);
    const int32_t offset = up ? imm : -imm;
    func("[%s", regnames[rn]);
    if (pre) {
        // A zero offset with the add bit clear is a different encoding from one with it set, so it
        // prints as #-0 to keep the two apart.
        if (imm == 0 && up)
            putbuf("]");
        else if (imm == 0)
            putbuf(",#-0]");
        else
            func(",#%d]", offset);
        if (wb)
            putbuf("!");
    } else {
        putbuf("]");
        if (wb) {
            if (imm == 0 && !up)
                putbuf(",#-0");
            else
                func(",#%d", offset);
        } else {
            // Neither indexed nor written back: the low byte is an option for the coprocessor, not
            // an offset, so it is printed unscaled in braces.
            func(",{%d}", static_cast<int>(given & 0xFF));
        }
    }
    if (rn == 15) {
        putbuf("\t; ");
        // Resolved address for base PC. VLDR as 0xED9F0A02 at 0x100 has offset 8 and shows
        // 0x0000010C.
        print_address((pr.pc & ~3u) + static_cast<uint32_t>(offset) + 4);
    }
    pr.valueComment(offset);
}

// Prints the word and returns true when a coprocessor row matches. Otherwise it returns false
// before any output, which lets the caller try the other table on a clean line.
bool print_insn_coprocessor(uint32_t pc, uint32_t given)
{
    const Opcode32* row = coprocessor_opcodes;
    int cond = 16;
    for (; row->assembler; ++row) {
        // Words starting with 1111 may match only rows written with 1111. The second test is
        // needed because the masks of the other rows ignore the top bits and could accept such a
        // word.
        if ((given & 0xF0000000) == 0xF0000000) {
            if ((given & row->mask) == row->value && (row->value & 0xF0000000) == 0xF0000000)
                break;
        } else if ((given & row->mask & 0x0FFFFFFF) == row->value) {
            const uint32_t top = given >> 28;
            // Condition 14 means "always" and is shown as nothing. print_insn passes words from
            // 0xE8000000 up, whose top bits are 14 or 15, so from there the index ends up as 16 in
            // both cases.
            cond = top == 0xE ? 16 : static_cast<int>(top);
            break;
        }
    }
    // This table has no row of mask 0, so running into the null row is the normal outcome for an
    // instruction that is not a coprocessor one.
    if (!row->assembler)
        return false;
    Printer pr{given, pc, cond};
    for (const char* c = row->assembler; *c;) {
        if (*c != '%') {
            char one[2] = {*c++, 0};
            putbuf(one);
            continue;
        }
        ++c;
        switch (*c) {
        case '%': putbuf("%"); ++c; continue;
        // The condition of an IT block takes precedence; without a block the one found during the
        // search is used.
        case 'c':
            if (ifthen_state)
                putbuf(itCondition());
            else
                putbuf(arm_conditional[cond]);
            ++c;
            continue;
        case 'X':
            if (ifthen_state)
                func("\t; unpredictable <IT:%s>", itCondition());
            ++c;
            continue;
        case 'x':
            if (ifthen_next_state)
                putbuf("\t; unpredictable branch in IT block\n");
            ++c;
            continue;
        case 'A': coprocessorAddress(pr, given); ++c; continue;
        case 'B': {
            // Double registers are numbered 0-31, with bit 22 as the top bit above bits 15-12. The
            // low byte counts words, two for each register: 0xED2D8B02 has first 8 and count 1, so
            // it prints {D8}.
            const uint32_t first = ((given >> 18) & 0x10) | ((given >> 12) & 15);
            const uint32_t count = (given & 0xFF) / 2;
            if (count <= 1)
                func("{D%u}", first);
            else if (first + count > 32)
                func("{D%u-<overflow reg D%u>}", first, first + count - 1);
            else
                func("{D%u-D%u}", first, first + count - 1);
            ++c;
            continue;
        }
        case 'y':
        case 'z': {
            // The letter chooses single (y) or double (z) registers, and the digit after it
            // chooses the operand field. Both characters are consumed at once, so the lines below
            // look back two places to see the letter again.
            const char letter = *c == 'y' ? 'S' : 'D';
            const char which = c[1];
            c += 2;
            uint32_t reg = 0;
            // Digit 0 reads bits 3-0 with bit 5, digits 1 and 3 bits 15-12 with bit 22, digit 2
            // bits 19-16 with bit 7. The extra bit is the lowest for S registers and the highest
            // for D registers: field 1 with the extra bit set is S3 or D17.
            switch (which) {
            case '0':
                reg = *(c - 2) == 'y' ? ((given & 15) << 1 | ((given >> 5) & 1))
                                      : (((given >> 5) & 1) << 4 | (given & 15));
                break;
            case '1':
            case '3':
                reg = *(c - 2) == 'y' ? (((given >> 12) & 15) << 1 | ((given >> 22) & 1))
                                      : (((given >> 22) & 1) << 4 | ((given >> 12) & 15));
                break;
            case '2':
                reg = *(c - 2) == 'y' ? (((given >> 16) & 15) << 1 | ((given >> 7) & 1))
                                      : (((given >> 7) & 1) << 4 | ((given >> 16) & 15));
                break;
            case '4':
                reg = (given & 15) << 1 | ((given >> 5) & 1);
                // Two consecutive single registers moved together with two core registers; only
                // the first number is encoded.
                func("%c%u,%c%u", letter, reg, letter, reg + 1);
                continue;
            default: continue;
            }
            // Digit 3 prints a list starting at the register of digit 1. The low byte counts
            // words, so it is the count for S registers and twice the count for D registers.
            if (which == '3')
                singleList(reg, letter == 'S' ? (given & 0xFF) : (given & 0xFF) / 2, letter);
            else
                func("%c%u", letter, reg);
            continue;
        }
        default: break;
        }
        uint32_t value;
        int width;
        c = arm_decode_bitfield(c, given, &value, &width);
        // Core registers are handled here instead of in commonBitfieldCode because this printer
        // has to remember each one for the comparison below.
        if (*c == 'r' || *c == 'R') {
            if (*c == 'R' && value == 15)
                pr.unpredictable = true;
            // A trailing u demands a register different from the one printed just before. MRRC
            // marks both destinations this way, so equal ones give the warning; the first has
            // nothing to compare with unless a register came earlier.
            if (c[1] == 'u') {
                if (static_cast<int>(value) == pr.previousReg)
                    pr.unpredictable = true;
                ++c;
            }
            pr.previousReg = static_cast<int>(value);
            putbuf(regnames[value & 15]);
            ++c;
            continue;
        }
        if (const char* next = commonBitfieldCode(pr, c, value, width, 0)) {
            c = next;
            continue;
        }
        switch (*c) {
        case 'D': func("D%ld", static_cast<long>(value)); break;
        // Fixed-point conversions store the operand size less the number of fraction bits. Bit 7
        // gives the size: with 32 bits and field 16 the text shows 16.
        case 'k': func("%ld", ((given & 0x80) ? 32L : 16L) - static_cast<long>(value)); break;
        default: break;
        }
        ++c;
    }
    pr.finish();
    return true;
}

// The coprocessor table must be asked first, since the general table accepts every word through
// its closing row and would report a floating-point instruction as undefined.
void print_insn_thumb32(uint32_t pc, uint32_t given)
{
    if (!print_insn_coprocessor(pc, given))
        print_insn_thumb32_table(pc, given);
}

} // namespace

// Starts a new line of text in the given buffer. It comes before print_insn, and endfunc after it;
// a null buffer turns the output off.
void initfunc(char* buffer)
{
    disabuff = buffer;
    pos = 0;
    if (disabuff)
        disabuff[0] = 0;
}

// The single place where text enters the buffer. Characters that no longer fit are dropped without
// a sign, so the callers need no length checks.
void putbuf(const char* text)
{
    if (!disabuff)
        return;
    for (; *text; ++text) {
        if (*text == '\t') {
            // A tab writes at least one blank and then fills up to the next multiple of 8: from
            // column 3 to 8, and from column 8 to 16. The limit is tested in the loop condition
            // too, or a full buffer would keep it running forever.
            do {
                if (pos < disabuffSize - 1)
                    disabuff[pos++] = ' ';
            } while (pos % 8 && pos < disabuffSize - 1);
        } else if (pos < disabuffSize - 1) {
            disabuff[pos++] = *text;
        }
    }
}

// Terminates the text. putbuf does not do this as it goes, so the buffer is not a proper string
// until this has run.
void endfunc()
{
    if (disabuff)
        disabuff[pos < disabuffSize ? pos : disabuffSize - 1] = 0;
}

// Prints one instruction into the current buffer and returns its length, 2 or 4 bytes. A nonzero
// reset forgets the IT block, prints nothing and returns 0.
int32_t print_insn(vPlatform* record, uint32_t address, int reset)
{
    if (reset) {
        ifthen_state = ifthen_next_state = it_held = 0;
        return 0;
    }
    // An instruction is inside the block only when it follows the last one
    // printed; printing anywhere else starts outside every block.
    if (address != it_next_address)
        it_held = 0;
    // Both states are set before printing: the first gives the condition of this instruction, the
    // second tells the printers whether the block goes on after it.
    ifthen_state = it_held;
    ifthen_next_state = itAdvance(it_held);

    // The value decoded if the read leaves the variable untouched; its result is not examined
    // here. 0xFFFF counts as the first half of a wide instruction.
    uint16_t first = 0xFFFF;
    read16(record, address, &first);
    int32_t length = 2;
    // First halfwords from 0xE800 up begin a 32-bit instruction. 0xE000 to 0xE7FF is the 16-bit
    // branch and stays with the short printer.
    if (first >= 0xE800) {
        uint16_t second = 0xFFFF;
        read16(record, address + 2, &second);
        // The first halfword goes into the upper half, which is the layout all 32-bit table values
        // and bit numbers assume.
        print_insn_thumb32(address, static_cast<uint32_t>(first) << 16 | second);
        length = 4;
    } else {
        print_insn_thumb16(address, first);
    }
    // Must follow the printing, because an IT instruction sets ifthen_next_state while it is being
    // printed.
    it_held = ifthen_next_state;
    it_next_address = address + static_cast<uint32_t>(length);
    return length;
}

namespace {
// One static buffer for every call of ARM_Decode, so the text of one call is overwritten by the
// next.
char disass_ptr[disabuffSize];
// Length of the last text, taken from pos once the line is finished.
int disass_index = 0;
} // namespace

// Has two modes with different results. For an ordinary address it returns the instruction length
// and copies the text out; for 0xFFFFFFFF it decodes at the current PC and returns the address of
// the next instruction, leaving the text in disass_ptr and the caller's buffer unwritten.
int32_t ARM_Decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    initfunc(disass_ptr);
    if (address == 0xFFFFFFFFu) {
        // Stays 0 when no regread callback is set, so decoding then takes place at address 0.
        uint64_t pc = 0;
        if (record->regread)
            record->regread(record, 15, &pc);
        const int32_t length = print_insn(record, static_cast<uint32_t>(pc), 0);
        endfunc();
        disass_index = pos;
        // The sum is formed unsigned, so it wraps at the top of the address space instead of
        // overflowing a signed type.
        return static_cast<int32_t>(static_cast<uint32_t>(pc) + static_cast<uint32_t>(length));
    }
    const int32_t length = print_insn(record, static_cast<uint32_t>(address), 0);
    endfunc();
    disass_index = pos;
    if (text && size > 0) {
        // The text is copied whole or not at all: it has to be shorter than size to leave room for
        // the terminator. Ten characters need a size of 11; with 10 the caller gets an empty
        // string.
        if (static_cast<int32_t>(std::strlen(disass_ptr)) < size)
            std::memcpy(text, disass_ptr, std::strlen(disass_ptr) + 1);
        else
            text[0] = 0;
    }
    return length;
}
