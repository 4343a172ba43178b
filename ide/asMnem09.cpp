// Syntax predicates of the Holm board, from the MC6809 assembler's tables.
#include "asmnem.h"
#include "asmnem_common.h"
#include "optab_holm.h"

// Answers syntax questions by passing each word to a shared asmnem helper with this board's
// tables; the register list ends at its nullptr.
const char* const register_HOLM[] = {"a", "b", "d", "x", "y", "u", "pc", "s", "ccr", nullptr};

int32_t cpu6809_IsCommentChar(int32_t c) { return asmnem::motorolaComment(c); }
int32_t cpu6809_IsValidMnemonic(const char* word) { return asmnem::tableMnemonic(optab_holm, word); }
int32_t cpu6809_IsValidRegister(const char* word) { return asmnem::listRegister(register_HOLM, word); }
int32_t cpu6809_IsValidDirective(const char* word) { return asmnem::listDirective(pseudo_pure, pseudo_holm, word); }

// The second slot takes an OpRow68k table, which this board does not use.
BoardSyntaxTables holmSyntaxTables() { return {optab_holm, nullptr, pseudo_pure, pseudo_holm}; }
