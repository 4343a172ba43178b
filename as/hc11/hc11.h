// The BraeHC11 back end: token reader, operand parsers and coders.
#pragma once

#include "as_core.h"
#include "optab_hc11.h"

namespace hc11 {

// Register tokens.
enum : int32_t {
    R11_A = 289, R11_B = 290, R11_D = 291, R11_CC = 292, R11_X = 294, R11_Y = 295, R11_S = 296,
};

struct Hc11Operand : AsOperand {
    int32_t reg = 0; // indexed: 0 for X, 32 for Y
};

int gettoken(int flag);
int valid_sym();
int IsCommentChar(int c);
int Parse_Operand(Hc11Operand* op);
// Operands of BSET and BCLR (no target) and BRSET and BRCLR (with target);
// 0 on success. The address operand comes back direct or indexed.
int ParseBset(Hc11Operand* address, Hc11Operand* mask, Hc11Operand* target, int with_target);
int GetMnem(AsMnemonic* m);
int CodeLine();

} // namespace hc11

extern const AsBackEnd hc11BackEnd;
