// The special operand parsers of brasm12's coders.
#pragma once

#include "hcs12.h"

namespace hcs12 {

// The general operand; with `trailing`, an address followed by "," and no
// register ends there as an extended operand (bit, CALL and move operands);
// `bitOperand` keeps -256 out of the 9-bit form.
int parseGeneral(Hcs12Operand* op, bool trailing, bool bitOperand);
// BSET, BCLR, BTAS (no target) and BRSET, BRCLR: operand, mask, target.
int ParseExtOperand(Hcs12Operand* op, Hcs12Operand* mask, Hcs12Operand* target, bool withTarget);
// CALL: operand and page (no page for the indirect forms).
int ParseCallOperand(Hcs12Operand* op, Hcs12Operand* page);
// MOVB, MOVW: source and destination.
int ParseMove(Hcs12Operand* source, Hcs12Operand* destination);
// Loop primitives: register code and target.
int Parse9brel(int* code, Hcs12Operand* target);
// Transfers: two register tokens; 1 on success.
int ParseReglist(int* first, int* second);

} // namespace hcs12
