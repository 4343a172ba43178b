// The CPU32 back end of brasm32: token reader, operand parser, extension
// words and coders.
#pragma once

#include "as_core.h"
#include "optab_brae.h"

namespace cpu32 {

// Register tokens and their values (yyval).
enum : int32_t {
    R32_ZPC = 289,  // value 64
    R32_PC = 290,   // value 32
    R32_DREG = 291, // value 8 + n
    R32_AREG = 292, // value 16 + n (SP is A7)
    R32_CTRL = 294, // value: SR 0x80, CCR 0xC0, 0x1000 + MOVEC code
};

// Effective-address fields of the special modes.
enum : uint16_t {
    EA_ABSW = 0x38,
    EA_ABSL = 0x39,
    EA_PCD = 0x3A,
    EA_PCIX = 0x3B,
    EA_IMM = 0x3C,
    EA_CTRL = 0x3F,
};

// Operation sizes as in opcode bits 7-6.
enum : uint32_t { SIZE_B = 0x00, SIZE_W = 0x40, SIZE_L = 0x80 };

struct Cpu32Operand : AsOperand {
    uint16_t reg = 0;   // register number (0x10 + n for (An) forms), control code
    uint16_t xreg = 0;  // index register token value: 8 + n Dn, 16 + n An
    uint16_t ea = 0;    // mode in bits 5-3, register in bits 2-0
    uint16_t ext = 0;   // extension word of indexed and full-format operands
    uint16_t scale = 0; // 1, 2, 4, 8; 0 when none was written
    uint16_t xsize = 0; // 4 for a long index
    bool displacement = false; // a displacement was written
    bool zpc = false;   // the base is the suppressed PC
};

extern Cpu32Operand opnd1, opnd2, opnd3;

int gettoken(int flag);
int valid_sym();
int IsCommentChar(int c);

int Parse_Operand(Cpu32Operand* op);
int Parse1();
int Parse2();
int GetRlist(uint16_t* mask);
uint16_t convRlist(uint16_t mask);
int try_extension(Cpu32Operand* op);
int make_extension(Cpu32Operand* op);
int make_immed(Cpu32Operand* op);
// Size class of a value: 0 zero, 1 byte, 2 word, 4 long. Kind 32 measures a
// branch distance from the location counter + 2.
int opndsiz(const Cpu32Operand* op, int32_t value, int kind);
// A data register token at Col_Ptr: its number, or -1 (Col_Ptr unchanged).
int dataRegister();

// Coders of the CPU32 extension instructions.
int coderTrapcc();
int coderMulLong();
int coderCallm();
int coderCas();
int coderCas2();
int coderBitField();
int coderChk2Cmp2();
int coderDivLong();
int coderTbl();
int coderLpstop();

int GetMnem(AsMnemonic* m);
int CodeLine();

} // namespace cpu32

extern const AsBackEnd cpu32BackEnd;
