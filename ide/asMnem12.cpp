// Syntax predicates of the Fell board, from the HCS12 assembler's tables
// (the XGATE table is not consulted).
#include "asmnem.h"
#include "asmnem_common.h"
#include "optab_fell.h"

namespace {

// The HCS12 assembler's instruction table and directive list.
const OpRow* const* const hc12_optab = optab_fell;
const PseudoRow* const hc12_pseudo = pseudo_hc12;

// Fell's own list; the names are Tarn's.
const char* const register_HCS12[] = {"a", "b", "d", "x", "y", "pc", "sp", nullptr};

} // namespace

int32_t cpuHCS12_IsCommentChar(int32_t c) { return asmnem::motorolaComment(c); }
int32_t cpuHCS12_IsValidMnemonic(const char* word) { return asmnem::tableMnemonic(hc12_optab, word); }
int32_t cpuHCS12_IsValidRegister(const char* word) { return asmnem::listRegister(register_HCS12, word); }
int32_t cpuHCS12_IsValidDirective(const char* word) { return asmnem::listDirective(pseudo_pure, hc12_pseudo, word); }

BoardSyntaxTables fellSyntaxTables() { return {hc12_optab, nullptr, pseudo_pure, hc12_pseudo}; }
