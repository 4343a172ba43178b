// CPU32 coders of the MC68000 base set, the mnemonic lookup, the dispatch
// and the back-end record of brasm32.
#include "cpu32.h"

namespace cpu32 {

namespace {

uint16_t opcode() { return mp->opcode; }
// Masking with 7 lets the coders use this for any register form: Dn and An operands keep 0-7 in
// reg, while (An), (An)+ and -(An) keep 0x10 plus the number.
int reg3(const Cpu32Operand& op) { return op.reg & 7; }
bool isDn(const Cpu32Operand& op) { return op.mode == M32_DN; }
bool isAn(const Cpu32Operand& op) { return op.mode == M32_AN; }
bool isCtrl(const Cpu32Operand& op, uint16_t code) { return op.mode == M32_CTRL && op.reg == code; }

// These are the codes after parseOperand has cleared bit 0x1000 of the register table's value, so
// USP, listed there as 0x1800, compares as 0x800.
enum : uint16_t { CTRL_SR = 0x80, CTRL_CCR = 0xC0, CTRL_USP = 0x800 };

// Combines two coder results: an error wins, otherwise the larger class.
int combine(int a, int b)
{
    if (a < 0 || b < 0)
        return -1;
    return a > b ? a : b;
}

bool plainExpression(const Cpu32Operand& op) { return (op.mode & M32_EXPR) != 0; }

// A branch operand: one plain expression.
int branchOperand(Cpu32Operand* op)
{
    // Parse_Operand returns nonzero on failure, the opposite sense of Parse1, Parse2 and this
    // function.
    if (Parse_Operand(op) || !plainExpression(*op)) {
        Error("Bad operand, expression expected");
        return 0;
    }
    return 1;
}

// ABCD, SBCD, ADDX, SUBX.
int coderRegisterPair()
{
    if (!Parse2())
        return -1;
    const bool data = isDn(opnd1) && isDn(opnd2);
    const bool predec = opnd1.mode == M32_PD && opnd2.mode == M32_PD;
    if (!data && !predec) {
        Error("Illegal combination, should be dn,dm or -(an),-(am)");
        return -1;
    }
    // The source register goes into bits 0-2 and the destination into bits 9-11; bit 3 marks the
    // predecrement form. D1,D2 adds 1 | 2<<9 = 0x0401 and -(A1),-(A2) adds 0x0409.
    ecode(opcode() | reg3(opnd1) | reg3(opnd2) << 9 | (predec ? 0x0008 : 0));
    return 0;
}

// ADD, AND, CMP, OR, SUB with a data register on one side.
int coderArithmetic()
{
    if (!Parse2())
        return -1;
    // A data register destination is tested first, so two data registers take the "to register"
    // form: D1,D2 adds 0x0400 | 0x0001. Bit 0x0100, which reverses the direction, is set only when
    // the destination is something else.
    if (isDn(opnd2)) {
        ecode(opcode() | reg3(opnd2) << 9 | opnd1.ea);
        return try_extension(&opnd1);
    }
    if (isDn(opnd1)) {
        ecode(opcode() | 0x0100 | reg3(opnd1) << 9 | opnd2.ea);
        return try_extension(&opnd2);
    }
    Error("At least one dataregister ");
    return -1;
}

// ANDI, EORI, ORI to CCR or SR.
int coderImmediateToStatus()
{
    if (!Parse2())
        return -1;
    uint16_t word;
    // The destination decides the operation size, which has to be stored before make_immed runs
    // because that function chooses the immediate's length from mp->opsize.
    if (isCtrl(opnd2, CTRL_CCR)) {
        mp->opsize = SIZE_B;
        word = static_cast<uint16_t>(opcode() | 0x003C);
    } else if (isCtrl(opnd2, CTRL_SR)) {
        mp->opsize = SIZE_W;
        word = static_cast<uint16_t>(opcode() | 0x007C);
    } else {
        Error("Illegal destination register, should be CCR or SR");
        return -1;
    }
    ecode(word);
    return make_immed(&opnd1);
}

// TRAP and BKPT.
int coderVector()
{
    const bool bkpt = (opcode() & 0xFFF8) == 0x4848;
    if (!Parse1()) {
        // No word is emitted on this path, so the two bytes of the instruction are added to LC by
        // hand. Other coders do the same with their own lengths.
        LC += 2;
        return -1;
    }
    const int32_t v = opnd1.value;
    const char* fault = nullptr;
    // The vector is ORed into the opcode unmasked below, so it must fit its field here: three bits
    // for BKPT, four for TRAP.
    if (v < 0)
        fault = "Illegal vector";
    else if (bkpt && v > 7)
        fault = "Breakpoint vector out of range, should be 0-7";
    else if (!bkpt && v > 15)
        fault = "Trap vector out of range, should be 0-15";
    if (fault) {
        Error(fault);
        LC += 2;
        return -1;
    }
    ecode(opcode() | v);
    // BKPT came after the MC68000, hence the nonzero class. Class 4 passes checkProcessor.
    return bkpt ? 4 : 0;
}

// The accepted addressing modes come from the row's masks, checked in Parse2. Registers 3 and 4 as
// source and destination add 3 | 4<<9 = 0x0803.
int coderCmpm()
{
    if (!Parse2())
        return -1;
    ecode(opcode() | reg3(opnd1) | reg3(opnd2) << 9);
    return 0;
}

int coderExg()
{
    if (!Parse2())
        return -1;
    uint16_t word;
    if (isDn(opnd1) && isDn(opnd2))
        word = static_cast<uint16_t>(opcode() | 0x40 | reg3(opnd1) << 9 | reg3(opnd2));
    else if (isAn(opnd1) && isAn(opnd2))
        word = static_cast<uint16_t>(opcode() | 0x48 | reg3(opnd1) << 9 | reg3(opnd2));
    else {
        // In the mixed form the data register belongs in bits 9-11 whichever way round the
        // operands were written: D2,A1 and A1,D2 both add 0x0088 | 2<<9 | 1 = 0x0489. This branch
        // relies on the masks having left one data and one address register.
        const Cpu32Operand& d = isDn(opnd1) ? opnd1 : opnd2;
        const Cpu32Operand& a = isDn(opnd1) ? opnd2 : opnd1;
        word = static_cast<uint16_t>(opcode() | 0x88 | reg3(d) << 9 | reg3(a));
    }
    ecode(word);
    return 0;
}

int coderStop()
{
    if (!Parse1()) {
        LC += 4;
        return -1;
    }
    ecode(opcode());
    return make_abs(&opnd1, 2) < 0 ? -1 : 0;
}

int coderDbcc()
{
    if (!Parse2() || !plainExpression(opnd2)) {
        // Parse2 has already reported its own failures; the message here is for a second operand
        // that parsed but is no plain expression.
        if (!LineError)
            Error("Bad operand, expression expected");
        LC += 4;
        return -1;
    }
    // The register is merged into mp->opcode instead of being emitted, because this coder never
    // calls ecode itself and leaves the rest to make_rel.
    mp->opcode = static_cast<uint16_t>(opcode() | reg3(opnd1));
    return make_rel(&opnd2, 2) < 0 ? -1 : 0;
}

int coderLink()
{
    // 0x4808 is LINK.L, whose 32-bit displacement makes the instruction six bytes instead of four
    // and puts it outside the MC68000 set.
    const bool isLong = opcode() == 0x4808;
    if (!Parse2()) {
        LC += isLong ? 6 : 4;
        return -1;
    }
    ecode(opcode() | reg3(opnd1));
    if (isLong) {
        make_abs(&opnd2, 4);
        return 4;
    }
    return make_abs(&opnd2, 2) < 0 ? -1 : 0;
}

// ADDA, CMPA, SUBA, MOVEA, LEA.
int coderAddressRegister()
{
    const uint16_t op = opcode();
    bool word;
    // The size sits in different places. With bit 15 set it is in bits 6-8: ADDA.W 0xD0C0 gives
    // 0x00C0, word, and ADDA.L 0xD1C0 gives 0x01C0, long. MOVEA keeps it in bits 12-13: 0x3040 is
    // word, 0x2040 is long. LEA 0x41C0 comes out as long.
    if (op & 0x8000)
        word = (op & 0x01C0) == 0x00C0;
    else
        word = (op & 0x3000) == 0x3000;
    // GetMnem's default from bits 6-7 is no size for these opcodes, so it is replaced before an
    // immediate source is measured.
    mp->opsize = word ? SIZE_W : SIZE_L;
    if (!Parse2())
        return -1;
    ecode(op | reg3(opnd2) << 9 | opnd1.ea);
    return try_extension(&opnd1);
}

int coderShortBranch()
{
    if (!branchOperand(&opnd1)) {
        LC += 2;
        return -1;
    }
    return make_rel(&opnd1, 1) < 0 ? -1 : 0;
}

int coderBranch()
{
    // A low byte of 0xFF announces a 32-bit displacement after the opcode; otherwise one word
    // follows.
    const bool isLong = (opcode() & 0xFF) == 0xFF;
    if (!branchOperand(&opnd1)) {
        LC += isLong ? 6 : 4;
        return -1;
    }
    if (isLong)
        return make_rel(&opnd1, 4) < 0 ? -1 : 12;
    return make_rel(&opnd1, 2) < 0 ? -1 : 0;
}

// Bcc, BRA, BSR without a size: the smallest form that reaches a known
// target; a forward target always gets the long form.
int coderUnsizedBranch()
{
    if (!branchOperand(&opnd1)) {
        LC += 2;
        return -1;
    }
    // Kind 32 measures the distance from LC + 2. With LC at $1000, target $1080 is 126 away and
    // gets a byte, $1100 is 254 away and gets a word, and $1002 gives class 0.
    int size = opnd1.forward_count ? 4 : opndsiz(&opnd1, opnd1.value, 32);
    if (size == 0)
        size = 2; // a short branch cannot encode a zero displacement
    if (size == 4) {
        // The 0xFF marker must be in mp->opcode before make_rel is called, since this coder emits
        // no opcode word of its own.
        mp->opcode = static_cast<uint16_t>(opcode() | 0xFF);
        return make_rel(&opnd1, 4) < 0 ? -1 : 12;
    }
    return make_rel(&opnd1, size) < 0 ? -1 : 0;
}

int coderQuick()
{
    if (!Parse2()) {
        return -1;
    }
    const int32_t data = opnd1.value;
    // The three-bit field holds 1-7 as they are and 8 as 0, which is what data & 7 yields.
    ecode(opcode() | (data & 7) << 9 | opnd2.ea);
    int result = try_extension(&opnd2);
    // The range is tested after the words have been emitted, so a bad value still leaves an
    // instruction of full length.
    if (data < 1 || data > 8) {
        Error("Quick/Immediate data too large");
        return -1;
    }
    return result;
}

int coderImmediate()
{
    if (!Parse2())
        return -1;
    ecode(opcode() | opnd2.ea);
    // The immediate words precede the destination's extension words in the instruction, so the two
    // calls must keep this order. Both run even if the first fails, which keeps the length
    // complete.
    const int a = make_immed(&opnd1);
    const int b = try_extension(&opnd2);
    return (a < 0 || b < 0) ? -1 : 0;
}

int coderShift()
{
    if (!Parse2()) {
        LC += 2;
        return -1;
    }
    uint16_t word = static_cast<uint16_t>(opcode() | reg3(opnd2));
    if (opnd1.mode == M32_IMM) {
        const int32_t count = opnd1.value;
        if (count < 1 || count > 8) {
            Error("Illegal shift count");
            LC += 2;
            return -1;
        }
        // A count of 8 is stored as 0. A count taken from a register is marked by bit 0x0020 in
        // the branch below.
        word = static_cast<uint16_t>(word | (count & 7) << 9);
    } else {
        word = static_cast<uint16_t>(word | 0x0020 | reg3(opnd1) << 9);
    }
    ecode(word);
    return 0;
}

// BCHG, BCLR, BSET, BTST and EOR.
int coderBit()
{
    if (!Parse2())
        return -1;
    if (isDn(opnd1)) {
        ecode(opcode() | 0x0100 | reg3(opnd1) << 9 | opnd2.ea);
        return try_extension(&opnd2);
    }
    // The immediate form carries the bit number in a word of its own, which comes before any
    // extension words of the destination.
    ecode(opcode() | 0x0800 | opnd2.ea);
    // Bit numbers wrap at 32 in a data register and at 8 in a memory byte: 33 becomes 1 for Dn,
    // and 9 becomes 1 in memory.
    ecode(opnd1.value & (isDn(opnd2) ? 31 : 7));
    return try_extension(&opnd2);
}

int coderMovem()
{
    mp->opsize = (opcode() & 0x0040) ? SIZE_L : SIZE_W;
    char* start = Col_Ptr;
    uint16_t mask = 0;
    // A register list in first place means registers to memory. GetRlist also consumes the comma
    // after the list, so the operand is parsed without a call to Skip_Delimiter. A single register
    // counts as a list.
    if (GetRlist(&mask)) {
        if (Parse_Operand(&opnd1)) {
            Error("Bad operand syntax");
            return -1;
        }
        // The mode is checked here because this coder parses its operands itself and so bypasses
        // the mask tests of Parse1 and Parse2.
        if (!(opnd1.mode & 0x1AAB4)) {
            Error("Illegal destination operand");
            return -1;
        }
        // The predecrement form stores the mask in reverse bit order, so D0-D1 changes from 0x0003
        // to 0xC000. Memory to registers below needs no such turn.
        if (opnd1.mode == M32_PD)
            mask = convRlist(mask);
        ecode(opcode() | opnd1.ea);
        ecode(mask);
        return try_extension(&opnd1);
    }
    // No list came first, so the line is read again as memory to registers, which is the direction
    // that bit 0x0400 selects.
    Col_Ptr = start;
    if (Parse_Operand(&opnd1)) {
        Error("Bad operand syntax");
        return -1;
    }
    if (Skip_Delimiter()) {
        Error("Bad delimiter");
        return -1;
    }
    if (!GetRlist(&mask)) {
        Error("Bad source register list");
        return -1;
    }
    if (!(opnd1.mode & 0x1FFEC)) {
        Error("Illegal source operand");
        return -1;
    }
    ecode(opcode() | 0x0400 | opnd1.ea);
    ecode(mask);
    return try_extension(&opnd1);
}

int coderMovep()
{
    mp->opsize = (opcode() & 0x0040) ? SIZE_L : SIZE_W;
    if (!Parse2())
        return -1;
    // One operand has to be a data register and the other memory; equal modes mean that two of a
    // kind were written.
    if (opnd1.mode == opnd2.mode) {
        Error("Bad combination");
        return -1;
    }
    if (isDn(opnd1)) {
        ecode(opcode() | 0x0080 | reg3(opnd1) << 9 | reg3(opnd2));
        return try_extension(&opnd2);
    }
    ecode(opcode() | reg3(opnd2) << 9 | reg3(opnd1));
    return try_extension(&opnd1);
}

int coderMoveq()
{
    if (!Parse2())
        return -1;
    const int32_t data = opnd1.value;
    ecode(opcode() | reg3(opnd2) << 9 | (data & 0xFF));
    // The unsigned comparison accepts 0 to 255 and -128 to -1. 256 fails, and so does -129, which
    // is 0xFFFFFF7F and lies just below the upper limit.
    if (static_cast<uint32_t>(data) >= 256 && static_cast<uint32_t>(data) < 0xFFFFFF80u) {
        Error("Byte sized operand/data truncated");
        return -1;
    }
    return 0;
}

int coderSingle()
{
    if (!Parse1())
        return -1;
    ecode(opcode() | opnd1.ea);
    const int ext = try_extension(&opnd1);
    // The unsigned cast keeps bytes from 0x80 up above the blank test, so they are reported as
    // extra characters instead of ending the operand.
    const unsigned char after = static_cast<unsigned char>(*Col_Ptr);
    if (after > 0x20 && !IsCommentChar(after)) {
        Error("Extra characters after operand");
        return -1;
    }
    if (ext < 0)
        return -1;
    // 0x49C0 is EXTB.L, which the MC68000 does not have.
    return opcode() == 0x49C0 ? 4 : 0;
}

int coderMove()
{
    // MOVE keeps its size in bits 12-13 with an order of its own: 1 byte, 3 word, 2 long. Bits
    // 6-7, GetMnem's default, belong to the destination mode here.
    switch ((opcode() >> 12) & 3) {
    case 1: mp->opsize = SIZE_B; break;
    case 3: mp->opsize = SIZE_W; break;
    case 2: mp->opsize = SIZE_L; break;
    default: Error("(F1021)"); return -1;
    }
    if (!Parse2())
        return -1;
    // The destination field has register and mode swapped compared with the source field. (A3) has
    // ea 0x13, so register 3 goes to bits 9-11 and mode 2 to bits 6-8, giving 0x0680.
    const uint16_t destination = static_cast<uint16_t>((opnd2.ea & 7) << 9 | (opnd2.ea >> 3) << 6);
    ecode(opcode() | destination | opnd1.ea);
    // Source extension words come before those of the destination, and a PC-relative source is
    // measured from LC at the moment of this call.
    const int a = try_extension(&opnd1);
    const int b = try_extension(&opnd2);
    return combine(a, b);
}

// MOVE to and from USP, CCR and SR.
int coderMoveSpecial()
{
    mp->opsize = SIZE_W;
    if (!Parse2())
        return -1;
    const bool ctrl1 = opnd1.mode == M32_CTRL;
    const bool ctrl2 = opnd2.mode == M32_CTRL;
    if (ctrl1 && !ctrl2) {
        if (opnd1.reg == CTRL_USP && isAn(opnd2)) {
            ecode(0x4E68 | reg3(opnd2));
            return 0;
        }
        if ((opnd1.reg == CTRL_CCR || opnd1.reg == CTRL_SR) && (opnd2.mode & 0x1AABD)) {
            // Reading CCR is not an MC68000 instruction and returns class 4, while reading SR
            // keeps the class of its operand.
            const bool ccr = opnd1.reg == CTRL_CCR;
            ecode((ccr ? 0x42C0 : 0x40C0) | opnd2.ea);
            const int ext = try_extension(&opnd2);
            return ext < 0 ? -1 : (ccr ? 4 : ext);
        }
    } else if (ctrl2 && !ctrl1) {
        if (opnd2.reg == CTRL_USP && isAn(opnd1)) {
            ecode(0x4E60 | reg3(opnd1));
            return 0;
        }
        if ((opnd2.reg == CTRL_CCR || opnd2.reg == CTRL_SR) && !isAn(opnd1)) {
            ecode((opnd2.reg == CTRL_CCR ? 0x44C0 : 0x46C0) | opnd1.ea);
            return try_extension(&opnd1);
        }
    }
    // Unmatched pairs end here, such as two control registers, none at all, or USP with anything
    // but an address register.
    Error("Illegal register for \"move\"");
    return -1;
}

// CHK, DIVS, DIVU, MULS, MULU (word forms) and CHK.L.
int coderDataRegister()
{
    mp->opsize = opcode() == 0x4100 ? SIZE_L : SIZE_W;
    if (!Parse2())
        return -1;
    ecode(opcode() | reg3(opnd2) << 9 | opnd1.ea);
    return try_extension(&opnd1);
}

uint16_t generalRegister(const Cpu32Operand& op)
{
    // MOVEC and MOVES share this layout: bit 15 tells An from Dn and bits 12-14 hold the number,
    // so D3 gives 0x3000 and A3 gives 0xB000.
    return static_cast<uint16_t>(reg3(op) << 12 | (isAn(op) ? 0x8000 : 0));
}

int coderMovec()
{
    if (!Parse2())
        return -1;
    const bool ctrl1 = opnd1.mode == M32_CTRL;
    const bool ctrl2 = opnd2.mode == M32_CTRL;
    if (ctrl1 && ctrl2) {
        Error("At least one general register required");
        return -1;
    }
    if (!ctrl1 && !ctrl2) {
        Error("At least one control register required");
        return -1;
    }
    // Bit 0 of the opcode gives the direction: clear when reading a control register, set when
    // writing one. A0 to VBR yields opcode | 1 and then 0x8000 | 0x0801 = 0x8801.
    if (ctrl1) {
        ecode(opcode());
        ecode(opnd1.reg | generalRegister(opnd2));
    } else {
        ecode(opcode() | 1);
        ecode(opnd2.reg | generalRegister(opnd1));
    }
    return 4;
}

int coderMemoryShift()
{
    if (!Parse1())
        return -1;
    ecode(opcode() | opnd1.ea);
    return try_extension(&opnd1);
}

int coderRtd()
{
    if (!Parse1()) {
        LC += 4;
        return -1;
    }
    ecode(opcode());
    return make_abs(&opnd1, 2) < 0 ? -1 : 12;
}

int coderMoves()
{
    if (!Parse2())
        return -1;
    const bool reg1 = isDn(opnd1) || isAn(opnd1);
    const bool reg2 = isDn(opnd2) || isAn(opnd2);
    if (reg1 && reg2) {
        Error("At least one memory alterable operand required");
        return -1;
    }
    if (!reg1 && !reg2) {
        Error("At least one general register required");
        return -1;
    }
    int ext;
    // Bit 0x0800 of the second word marks register to memory, so A2 as source gives 0xA800. That
    // word has to precede the extension words of the memory operand.
    if (reg1) {
        ecode(opcode() | opnd2.ea);
        ecode(generalRegister(opnd1) | 0x0800);
        ext = try_extension(&opnd2);
    } else {
        ecode(opcode() | opnd1.ea);
        ecode(generalRegister(opnd2));
        ext = try_extension(&opnd1);
    }
    return ext < 0 ? -1 : 4;
}

int32_t dispatch()
{
    // The number comes from the matched table row by way of GetMnem. A number without a case ends
    // in an internal error, so a new coder needs both a row and a case.
    switch (mp->coder) {
    case 0: return coderRegisterPair();
    case 1: return coderArithmetic();
    case 2: return coderImmediateToStatus();
    case 3: return coderVector();
    case 4: return coderCmpm();
    case 5: return coderExg();
    case 6: return coderStop();
    case 7: return coderDbcc();
    case 8: return coderLink();
    case 9: return coderAddressRegister();
    case 10: return coderShortBranch();
    case 11: return coderBranch();
    case 12: return coderQuick();
    case 13: return coderImmediate();
    case 14: return coderShift();
    case 15: return coderBit();
    case 16: return coderMovem();
    case 17: return coderMovep();
    case 18: return coderMoveq();
    case 19: return coderSingle();
    case 20: return coderMove();
    case 21: return coderMoveSpecial();
    case 22: return coderDataRegister();
    case 23: return coderMovec();
    case 25: ecode(opcode()); return 0;
    case 27: return coderMemoryShift();
    case 29: return coderRtd();
    case 30: return coderMoves();
    case 41: return coderTrapcc();
    case 43: return coderMulLong();
    case 44:
    case 48: return coderBitField();
    case 45: return coderCallm();
    case 46: return coderCas();
    case 47: return coderCas2();
    case 49: return coderChk2Cmp2();
    case 50: return coderDivLong();
    case 58: return coderTbl();
    case 59: return coderLpstop();
    case 90: return coderUnsizedBranch();
    default:
        Error("(F1016)");
        return -1;
    }
}

// Instructions the CPU32 lacks are assembled, then refused.
void checkProcessor(int32_t result)
{
    // Only positive results are judged, and one must have bit 0 or bit 2 set to pass. Classes 4
    // and 12 both leave 4 and pass; class 8, returned by the CAS coders, leaves 0 and is refused.
    if (result > 0 && !(result & 5))
        Error("Not supported by CPU32");
}

int rparenEndsExpression() { return 1; }

} // namespace

int GetMnem(AsMnemonic* m)
{
    const OpRow68k* r = scanMnemonic(optab_brae);
    if (!r)
        return 0;
    // The row is copied because coders rewrite opcode and opsize while they work; the table itself
    // must stay unchanged for later lines.
    m->opcode = r->opcode;
    m->coder = r->coder;
    m->mask1 = r->source;
    m->mask2 = r->destination;
    m->cpuclass = r->cpuclass;
    // Bits 6-7 are the usual size field. Coders whose opcodes keep the size elsewhere overwrite
    // this before they use it.
    m->opsize = r->opcode & 0xC0;
    return 1;
}

int CodeLine() { return finishCodeLine(dispatch(), true); }

} // namespace cpu32

// The entries are matched by position, so their order has to follow the fields of AsBackEnd.
const AsBackEnd cpu32BackEnd = {
    "BRASM32",  // programName
    "MC683xx",  // cpuText
    "2.9.0",    // version
    ".s68",     // extension
    5,          // initialAssmode: CPU32 for the whole run
    pseudo_brae,
    8,          // listAddressDigits
    8,          // symbolDigits
    4,          // equListBytes
    0x00,       // alignFill
    true,       // wordCode
    false,      // rparenIsOperand
    0,          // recordWindow
    cpu32::GetMnem,
    cpu32::CodeLine,
    cpu32::gettoken,
    cpu32::valid_sym,
    cpu32::IsCommentChar,
    nullptr,    // startPass
    nullptr,    // directive
    nullptr,    // option
    cpu32::rparenEndsExpression,
    cpu32::checkProcessor,
};
