// The boards' syntax predicates: is a character the start of a comment, is a
// word (lower-cased by the lexer, NUL-terminated) an instruction mnemonic, a
// register name, a directive. The IDE's board allocators store them in the
// syntax slots of the board records; the lexer asks the selected board.
#pragma once

#include "as_tables.h"

#include <cstdint>

// Holm (MC6809): the assembler's own tables.
int32_t cpu6809_IsCommentChar(int32_t c);
int32_t cpu6809_IsValidMnemonic(const char* word);
int32_t cpu6809_IsValidRegister(const char* word);
int32_t cpu6809_IsValidDirective(const char* word);
extern const char* const register_HOLM[];

// Tarn (HC11).
int32_t cpuHC11_IsCommentChar(int32_t c);
int32_t cpuHC11_IsValidMnemonic(const char* word);
int32_t cpuHC11_IsValidRegister(const char* word);
int32_t cpuHC11_IsValidDirective(const char* word);

// Fell (HCS12; the XGATE table is not consulted).
int32_t cpuHCS12_IsCommentChar(int32_t c);
int32_t cpuHCS12_IsValidMnemonic(const char* word);
int32_t cpuHCS12_IsValidRegister(const char* word);
int32_t cpuHCS12_IsValidDirective(const char* word);

// Tarn's and Fell's register names (each board keeps its own list).
extern const char* const register_HC12[];

// Brae and Skerry share one set: the 68000-family table of the CPU32
// assembler, size forms included.
int32_t cpu68k_IsCommentChar(int32_t c);
int32_t cpu68k_IsValidMnemonic(const char* word);
int32_t cpu68k_IsValidRegister(const char* word);
int32_t cpu68k_IsValidDirective(const char* word);
extern const char* const register_MC68000[];
extern const PseudoRow pseudo_skerry[];

// Cairn (ARM Thumb): tables of the IDE's own, condition and width suffixes.
int32_t ARM_IsCommentChar(int32_t c);
int32_t ARM_IsValidMnemonic(const char* word);
int32_t ARM_IsValidRegister(const char* word);
int32_t ARM_IsValidDirective(const char* word);
extern const char* const register_ARM[];
extern const PseudoRow pseudo_gnu[];
extern const PseudoRow pseudo_arm[];
// The ARM instruction table: 26 buckets of mnemonic tails, each list ended by
// a null entry.
extern const char* const* const arm_optab[26];

// The instruction tables and directive lists each board's predicates read
// (null where the board's assembler has not brought its tables yet), for
// tests and tools that walk them.
struct BoardSyntaxTables {
    const OpRow* const* optab;        // 8-bit and 16-bit tables
    const OpRow68k* const* optab68k;  // the 68000-family table
    const PseudoRow* pseudo_first;
    const PseudoRow* pseudo_second;
};
BoardSyntaxTables holmSyntaxTables();
BoardSyntaxTables tarnSyntaxTables();
BoardSyntaxTables fellSyntaxTables();
BoardSyntaxTables m68kSyntaxTables();
