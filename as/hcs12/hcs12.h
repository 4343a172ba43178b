// The HCS12/HCS12X/XGATE back end of brasm12: token reader, operand
// parsers, the HCS12 coders and the XGATE coders.
#pragma once

#include "as_core.h"
#include "optab_fell.h"

namespace hcs12 {

// Register tokens.
enum : int32_t {
    R12_A = 289,
    R12_B = 290,
    R12_D = 291,
    R12_CCR = 292,
    R12_X = 294,
    R12_Y = 295,
    R12_SP = 297,
    R12_PC = 298,
    R12_XH = 299,
    R12_XL = 300,
    R12_YH = 301,
    R12_YL = 302,
    R12_SPH = 303,
    R12_SPL = 304,
    R12_CCRW = 305,
    R12_CCRL = 306,
    R12_CCRH = 307,
    R12_R = 308, // XGATE R0-R7, the number in yyval
    R12_PCR = 309,
};

struct Hcs12Operand : AsOperand {
    uint16_t reg = 0;      // indexed postbyte; XGATE: the register (Rd, Rb)
    int32_t index = 0;     // XGATE: the index register Ri
    int32_t rr = 0;        // index register field: 0 X, 1 Y, 2 SP, 3 PC
    int32_t offset = 0;    // offset carried by the extension bytes
    bool indirect = false; // written in brackets
};

// Register token of the next word at Col_Ptr without consuming it, or 0.
int peekRegister(int* length);
// Consumes a register token; -1 (nothing consumed) when none follows.
int getreg();

int gettoken(int flag);
int valid_sym();
int IsCommentChar(int c);

// General operand: 0 on success.
int Parse_One_Operand(Hcs12Operand* op);
int Parse_Operand(Hcs12Operand* op);
// Settles a PC-relative indexed operand now that its place in the
// instruction is known: `before` bytes precede its postbyte and the CPU
// counts from `tail` bytes after its own bytes (0: the next instruction for
// an operand at the end). With `postbyteOnly` (HCS12 moves) the 5-bit form
// is the only one tried.
void resolvePcr(Hcs12Operand* op, int32_t before, int32_t tail, bool postbyteOnly = false);
// Postbyte and extension bytes of an indexed operand; -1 after a range error.
int emitIndexed(const Hcs12Operand* op);
bool isIndexedClass(uint32_t mode);
int checkmode(uint32_t mask);

int GetMnem(AsMnemonic* m);
int CodeLine();
int coderXgate(int coder);

} // namespace hcs12

extern const AsBackEnd hcs12BackEnd;
