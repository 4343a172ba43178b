// The MC6809 back end: token reader, operand parser and coders.
#pragma once

#include "as_core.h"
#include "optab_holm.h"

namespace mc6809 {

// Register tokens.
enum : int32_t {
    R09_A = 289, R09_B, R09_D, R09_CC, R09_DP, R09_X, R09_Y, R09_U, R09_S, R09_PC, R09_PCR,
};

struct Mc6809Operand : AsOperand {
    int32_t ext = 0;       // indexed postbyte
    int32_t indirect = 0;
};

// Direct page assumed for direct addressing (SETDP), reset at each pass.
extern int32_t MC6809_anticipated_dp;

int gettoken(int flag);
int valid_sym();
int IsCommentChar(int c);
int getreg();
int setreg(int token);
int Parse_Operand(Mc6809Operand* op);
int parse_regpair();
int parse_reglist();
int GetMnem(AsMnemonic* m);
int CodeLine();

} // namespace mc6809

extern const AsBackEnd mc6809BackEnd;
