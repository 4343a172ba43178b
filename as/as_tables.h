// Row layouts of the assemblers' instruction and directive tables.
//
// The tables are plain static data: the assemblers drive instruction
// assembly and directive recognition from them, and the IDE compiles the
// same table files on their own to colour source text. So this header and
// the table files depend on nothing else of the assembler.
#pragma once

#include <cstdint>

// Directive row: lower-case name and a non-zero directive code. A table ends
// with a row whose name is null.
struct PseudoRow {
    const char* name;
    int32_t code;
};

// Instruction row of the 8-bit and 16-bit targets. The name is the mnemonic
// without its first letter, in lower case (the first letter selects one of 26
// buckets). The opcode keeps a prefix byte, if any, in its high byte.
struct OpRow {
    const char* name;
    uint16_t opcode;
    uint32_t modes;
    uint32_t flags;
    uint16_t coder;
};

// Instruction row of the 68000-family target.
struct OpRow68k {
    const char* name;
    uint16_t opcode;
    uint32_t source;
    uint32_t destination;
    uint16_t coder;
    uint32_t cpuclass;
};

// Directive codes shared by every directive table.
enum PseudoCode : int32_t {
    PS_USE = 1,
    PS_LIST = 2,
    PS_LISTCOND = 3,
    PS_NOLIST = 4,
    PS_NOLISTCOND = 5,
    PS_ORG = 6,
    PS_EQU = 7,
    PS_SET = 8,
    PS_END = 9,
    PS_DATA1 = 10,
    PS_DATA2 = 11,
    PS_DATA4 = 12,
    PS_FLOAT = 13,
    PS_DOUBLE = 14,
    PS_SPACE1 = 15,
    PS_SPACE2 = 16,
    PS_SPACE4 = 17,
    PS_STRING = 19,
    PS_STRINGZ = 20,
    PS_ENTRY = 21,
    PS_EXIT = 22,
    PS_FUNCTION = 23,
    PS_FILE = 24,
    PS_EXPORT = 25,
    PS_XDEF = 26,
    PS_IMPORT = 27,
    PS_XREF = 28,
    PS_PUBLIC = 29,
    PS_SEGMENT = 30,
    PS_BSS = 31,
    PS_DATA = 32,
    PS_TEXT = 33,
    PS_RODATA = 35,
    PS_FARSEG = 36,
    PS_ALIGN = 38,
    PS_ALIGN_GNU = 40,
    PS_OPTION = 41,
    PS_PRAGMA = 42,
    PS_IF = 43,
    PS_ELSE = 44,
    PS_ENDIF = 45,
    PS_ELIF = 46,
    PS_IFDEF = 47,
    PS_DEFINE = 48,
    PS_IFNDEF = 49,
    PS_ERROR = 50,
    // Codes from here up belong to one target's own directives.
    PS_TARGET = 60,
};

// Tables of the shared core.
extern const PseudoRow pseudo_pure[];
extern const PseudoRow macro_pure[];
extern const PseudoRow pseudo_native[];
extern const PseudoRow macro_native[];
