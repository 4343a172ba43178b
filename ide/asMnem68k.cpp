// Syntax predicates of the Brae and Skerry boards, shared: every mnemonic of
// the CPU32 assembler's 68000-family table counts on both (the processor
// field is not consulted).
#include "asmnem.h"
#include "asmnem_common.h"
#include "optab_brae.h"

namespace {

const OpRow68k* const* const m68k_optab = optab_brae;

} // namespace

const char* const register_MC68000[] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0",  "a1", "a2",
                                        "a3", "a4", "a5", "a6", "a7", "ccr", "sr", "pc", "sp", "usp", nullptr};

int32_t cpu68k_IsCommentChar(int32_t c) { return asmnem::motorolaComment(c); }
int32_t cpu68k_IsValidMnemonic(const char* word) { return asmnem::tableMnemonic(m68k_optab, word); }
int32_t cpu68k_IsValidRegister(const char* word) { return asmnem::listRegister(register_MC68000, word); }
int32_t cpu68k_IsValidDirective(const char* word) { return asmnem::listDirective(pseudo_pure, pseudo_skerry, word); }

BoardSyntaxTables m68kSyntaxTables() { return {nullptr, m68k_optab, pseudo_pure, pseudo_skerry}; }
