// Syntax predicates of the Tarn board, from the HC11 assembler's tables.
#include "asmnem.h"
#include "asmnem_common.h"
#include "optab_hc11.h"

namespace {

// Both names feed the predicates and tarnSyntaxTables alike, so pointing one at another table
// changes the two together and they cannot disagree.
const OpRow* const* const hc11_optab = optab_hc11;
const PseudoRow* const hc11_pseudo = pseudo_hc11;

} // namespace

// New names go before the nullptr, which marks the end since no length is passed.
const char* const register_HC12[] = {"a", "b", "d", "x", "y", "pc", "sp", nullptr};

int32_t cpuHC11_IsCommentChar(int32_t c) { return asmnem::motorolaComment(c); }
int32_t cpuHC11_IsValidMnemonic(const char* word) { return asmnem::tableMnemonic(hc11_optab, word); }
int32_t cpuHC11_IsValidRegister(const char* word) { return asmnem::listRegister(register_HC12, word); }
int32_t cpuHC11_IsValidDirective(const char* word) { return asmnem::listDirective(pseudo_pure, hc11_pseudo, word); }

BoardSyntaxTables tarnSyntaxTables() { return {hc11_optab, nullptr, pseudo_pure, hc11_pseudo}; }
