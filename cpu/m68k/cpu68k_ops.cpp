// MC68000/CPU32 instruction handlers and the opcode table. Each handler holds
// the text and the execution of its encodings; the decoder calls it with one
// of the two switches set.
#include "cpu68k.h"
#include "cpu68k_internal.h"

namespace m68k {

// Indexed directly by the 16-bit opcode word, one entry for each value. buildOpcodeTable must have
// run before the first lookup, since nothing else here fills it.
Handler opcodeTable[0x10000];

namespace {

// An effective address takes the low six bits, mode in bits 5-3 and register in bits 2-0. opReg9
// reads the second register field in bits 11-9. MOVE is the odd one: its destination mode sits in
// bits 8-6, below the register, so those handlers extract it themselves.
inline int opMode(uint16_t op) { return (op >> 3) & 7; }
inline int opReg(uint16_t op) { return op & 7; }
inline int opReg9(uint16_t op) { return (op >> 9) & 7; }

inline void setZN(Cpu68k* s, uint32_t r, int size) { flagsLogic(s, r, size); }

// Words that are no instruction of this processor.
void invalid(Step& m) { m.s->valid = 0; }

// CPU32-only encodings on the MC68000.
inline bool needCpu32(Step& m)
{
    // Callers must return at once on false and ask before reading any extension word. The check
    // runs for text as well as execution, so both agree on whether the word is an instruction.
    if (m.s->cpu32)
        return true;
    m.s->valid = 0;
    return false;
}

// ---- MOVE, MOVEA, MOVEQ ------------------------------------------------------------

template <int Size> void opMove(Step& m)
{
    const uint16_t op = m.s->opcode;
    const int dmode = (op >> 6) & 7, dreg = opReg9(op);
    if (m.dis) {
        putsized(dmode == 1 ? "MOVEA" : "MOVE", Size);
        printea(m, opMode(op), opReg(op), Size);
        putc(',');
        printea(m, dmode, dreg, Size);
        return;
    }
    Cpu68k* s = m.s;
    // get_ea leaves the value in s->operand. When it returns false the handler stops, so neither
    // destination nor flags change; the other handlers follow the same pattern.
    if (!get_ea(m, opMode(op), opReg(op), Size))
        return;
    // Destination mode 1 is MOVEA, which leaves the condition codes alone, so it returns before
    // setZN.
    if (dmode == 1) {
        put_ea(m, 1, dreg, Size);
        return;
    }
    // The value is copied before put_ea so that the flags describe what was moved, whatever
    // happens to s->operand during the write. Flags change only after the write has succeeded.
    const uint32_t value = s->operand;
    if (put_ea(m, dmode, dreg, Size))
        setZN(s, value, Size);
}

// MOVE specialised on size and both modes: the text through opMove.
template <int Size, int SMode, int DMode> void opMoveFast(Step& m)
{
    // SMode and DMode are fixed at compile time and must match the mode fields of the opcode,
    // which moveHandler sees to by picking the instance from the same bits. Only the register
    // numbers are still read from the opcode at run time.
    if (!m.exec) {
        opMove<Size>(m);
        return;
    }
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (!getEaFast<SMode, Size>(m, opReg(op)))
        return;
    if constexpr (DMode == 1) {
        putEaFast<1, Size>(m, opReg9(op));
    } else {
        const uint32_t value = s->operand;
        if (putEaFast<DMode, Size>(m, opReg9(op)))
            setZN(s, value, Size);
    }
}

// Turns the run-time destination mode into a template argument. The argument comes from a
// three-bit field, so the default case stands for mode 7 alone.
template <int Size, int SMode> Handler moveTo(int dmode)
{
    switch (dmode) {
    case 0: return opMoveFast<Size, SMode, 0>;
    case 1: return opMoveFast<Size, SMode, 1>;
    case 2: return opMoveFast<Size, SMode, 2>;
    case 3: return opMoveFast<Size, SMode, 3>;
    case 4: return opMoveFast<Size, SMode, 4>;
    case 5: return opMoveFast<Size, SMode, 5>;
    case 6: return opMoveFast<Size, SMode, 6>;
    default: return opMoveFast<Size, SMode, 7>;
    }
}

// Picks the instance for both modes once, while the table is built, so executing a MOVE needs no
// switch on the mode. The source mode comes from bits 5-3 and the destination mode from bits 8-6;
// 0x2200, MOVE.L D0,D1, gives opMoveFast<4, 0, 0>.
template <int Size> Handler moveHandler(uint16_t op)
{
    const int dmode = (op >> 6) & 7;
    switch ((op >> 3) & 7) {
    case 0: return moveTo<Size, 0>(dmode);
    case 1: return moveTo<Size, 1>(dmode);
    case 2: return moveTo<Size, 2>(dmode);
    case 3: return moveTo<Size, 3>(dmode);
    case 4: return moveTo<Size, 4>(dmode);
    case 5: return moveTo<Size, 5>(dmode);
    case 6: return moveTo<Size, 6>(dmode);
    default: return moveTo<Size, 7>(dmode);
    }
}

// The low byte is sign-extended and fills the whole register, so the flags are taken at size 4.
// Example: 0x70FF loads D0 with 0xFFFFFFFF and the result is negative.
void opMoveq(Step& m)
{
    const uint16_t op = m.s->opcode;
    const uint32_t value = signExtend(op & 0xFF, 1);
    if (m.dis) {
        putd("MOVEQ\t#");
        puthex(value);
        putd(",");
        putdreg(opReg9(op));
        return;
    }
    m.s->d[opReg9(op)] = value;
    setZN(m.s, value, 4);
}

// ---- line 0: immediate group, bit operations, MOVEP, CPU32 system forms ------------

const char* const immedNames[8] = {"ORI", "ANDI", "SUBI", "ADDI", "", "EORI", "CMPI", ""};

// Immediate group; the operation by bits 11-9.
void opImmed(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    // line0 sends only kinds 0, 1, 2, 3, 5 and 6 here. Kinds 4 and 7 belong to the static bit
    // operations and MOVES, which is why immedNames has empty entries there.
    const int kind = (op >> 9) & 7;
    const int size = sizeField(op);
    // Mode 7 register 4 is immediate data and cannot be a destination, so ORI, ANDI and EORI reuse
    // that pattern for the status register. Size then selects the part: 0x003C is ORI to CCR,
    // 0x007C is ORI to SR.
    const bool toCcr = (op & 0x3F) == 0x3C && (kind == 0 || kind == 1 || kind == 5) && size != 4;
    if (m.dis) {
        if (toCcr) {
            putd(immedNames[kind]);
            putd("\t");
        } else {
            putsized(immedNames[kind], size);
        }
        putd("#$");
        // The immediate comes before the extension words of the destination in the instruction
        // stream, so it has to be read before printea takes its own words.
        if (size == 4)
            puthex(dlong(m));
        else
            puthex(size == 1 ? dword(m) & 0xFF : dword(m));
        putc(',');
        if (toCcr)
            putd(size == 1 ? "CCR" : "SR");
        else
            printea(m, opMode(op), opReg(op), size);
        return;
    }
    if (toCcr) {
        // Only the word form, which reaches the whole SR, is privileged. The check comes before
        // the fetch and before any change, so a refused instruction leaves SR to whatever
        // supervisor does.
        if (size == 2 && !supervisor(m))
            return;
        const uint32_t imm = fetch(m, 2);
        uint32_t value = s->sr;
        switch (kind) {
        case 0: value |= imm; break;
        case 1: value &= imm; break;
        default: value ^= imm; break;
        }
        if (size == 1)
            setCCR(s, value);
        else
            setSR(s, static_cast<uint16_t>(value));
        return;
    }
    // The immediate must be fetched before get_ea, because the address words of the destination
    // follow it. A byte immediate still occupies a full word.
    const uint32_t imm = fetch(m, size == 4 ? 4 : 2);
    const int mode = opMode(op), reg = opReg(op);
    if (!get_ea(m, mode, reg, size))
        return;
    const uint32_t dst = s->operand;
    uint32_t r;
    switch (kind) {
    case 0: r = dst | imm; setZN(s, r, size); break;
    case 1: r = dst & imm; setZN(s, r, size); break;
    // The last argument of flagsSub is true where the difference is stored and false for compares.
    // On this processor a subtract copies the borrow into X as well, while a compare must leave X
    // alone.
    case 2: r = dst - imm; flagsSub(s, imm, dst, r, size, true); break;
    case 3: r = dst + imm; flagsAdd(s, imm, dst, r, size); break;
    case 5: r = dst ^ imm; setZN(s, r, size); break;
    // CMPI changes flags only, so it returns before the write-back.
    default: flagsSub(s, imm, dst, dst - imm, size, false); return;
    }
    s->operand = r;
    // Marks the address as already worked out, so put_ea writes to where get_ea read. Without it
    // (An)+ or -(An) would step twice and extension words would be taken twice. Every
    // read-modify-write handler that goes through memory sets it between the two calls.
    s->ea_resolved = 1;
    put_ea(m, mode, reg, size);
}

const char* const bitNames[4] = {"BTST", "BCHG", "BCLR", "BSET"};

// Dynamic (bit number in Dn) and static (bit number in the next word).
void opBit(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const bool dynamic = op & 0x100;
    const int kind = (op >> 6) & 3;
    const int mode = opMode(op), reg = opReg(op);
    // The operand is the whole 32-bit register for Dn and a single byte in memory; the opcode has
    // no size field for these.
    const int size = mode == 0 ? 4 : 1;
    if (m.dis) {
        putd(bitNames[kind]);
        putd(mode == 0 ? ".L\t" : ".B\t");
        if (dynamic) {
            putdreg(opReg9(op));
        } else {
            putc('#');
            puthex(dword(m) & (mode == 0 ? 31 : 7));
        }
        putc(',');
        printea(m, mode, reg, size);
        return;
    }
    // The bit number wraps at the operand width: number 9 tests bit 9 of a data register but bit 1
    // of a memory byte. In the static form this word precedes the address extension words, so it
    // is fetched before get_ea.
    const uint32_t number = (dynamic ? s->d[opReg9(op)] : fetch(m, 2)) & (mode == 0 ? 31 : 7);
    if (!get_ea(m, mode, reg, size))
        return;
    const uint32_t bit = 1u << number;
    const uint32_t value = s->operand;
    // Z reports the bit as it was before the change, and is the only flag touched. BTST ends here
    // without a write, so its operand need not be writable.
    s->sr = static_cast<uint16_t>((value & bit) ? (s->sr & ~srZ) : (s->sr | srZ));
    if (kind == 0)
        return;
    s->operand = kind == 1 ? value ^ bit : kind == 2 ? value & ~bit : value | bit;
    s->ea_resolved = 1;
    put_ea(m, mode, reg, size);
}

void opMovep(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd((op & 0x40) ? "MOVEP.L\t" : "MOVEP.W\t");
        // Bit 7 set means register to memory. The mode field of the opcode holds 1, so mode 5, the
        // d16(An) form, is passed to printea by hand to get the displacement printed.
        if (op & 0x80) {
            putdreg(opReg9(op));
            putc(',');
            printea(m, 5, opReg(op), 2);
        } else {
            printea(m, 5, opReg(op), 2);
            putc(',');
            putdreg(opReg9(op));
        }
        return;
    }
    fetch(m, 2);
    if (m.rec->catch_mode)
        UnimpInstruction(m.rec, "MOVEP");
}

void opMoves(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int size = sizeField(op);
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        putsized("MOVES", size);
        // The extension word names the general register in bits 15-12, with the top bit choosing
        // address registers, and bit 11 gives the direction: set means register to memory. The
        // word comes before the address extension words and so is read first.
        if (ext & 0x800) {
            putreg(ext >> 12);
            putc(',');
            printea(m, opMode(op), opReg(op), size);
        } else {
            printea(m, opMode(op), opReg(op), size);
            putc(',');
            putreg(ext >> 12);
        }
        return;
    }
    s->opcode2 = static_cast<uint16_t>(fetch(m, 2));
    // Nothing is transferred, but the address words still have to be consumed so that the fetch
    // position ends up behind the instruction.
    skip_ea(m, opMode(op), opReg(op), size);
    if (m.rec->catch_mode)
        UnimpInstruction(m.rec, "MOVES");
}

void opCmp2(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    // Size sits in bits 10-9 here, not in the usual place: 0, 1 and 2 give 1, 2 and 4 bytes. Value
    // 3 also arrives from line0 and is rejected below.
    const int sizeBits = (op >> 9) & 3;
    if (sizeBits == 3) {
        s->valid = 0;
        return;
    }
    const int size = 1 << sizeBits;
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        putsized((ext & 0x800) ? "CHK2" : "CMP2", size);
        printea(m, opMode(op), opReg(op), size);
        putc(',');
        putreg(ext >> 12);
        return;
    }
    const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
    s->opcode2 = ext;
    // Set before get_ea, the flag asks for the address alone. The two bounds are read from s->ea
    // by hand, the lower at the address and the upper one operand size above it.
    s->ea_resolved = 1;
    if (!get_ea(m, opMode(op), opReg(op), size))
        return;
    uint32_t lower, upper;
    if (!simread(m.rec, s->ea, &lower, size) || !simread(m.rec, s->ea + size, &upper, size))
        return;
    const int r = ext >> 12;
    uint32_t value, mask;
    // For an address register the bounds are sign-extended and all 32 bits take part. For a data
    // register only the low bytes of the operand size are compared.
    if (r & 8) {
        value = s->a[r & 7];
        lower = signExtend(lower, size);
        upper = signExtend(upper, size);
        mask = 0xFFFFFFFFu;
    } else {
        mask = sizeMask(size);
        value = s->d[r] & mask;
    }
    const bool equal = value == lower || value == upper;
    // One unsigned comparison of distances from the lower bound serves signed and unsigned ranges.
    // Example with byte bounds F0 and 10: the span is 20 hex; value 05 lies 15 above the lower
    // bound and is inside, value 20 lies 30 above it and is outside.
    const bool outside = ((value - lower) & mask) > ((upper - lower) & mask);
    s->sr = static_cast<uint16_t>((s->sr & ~(srZ | srC)) | (equal ? srZ : 0) | (outside ? srC : 0));
    // CHK2 differs from CMP2 only in this trap. The flags are stored first, so the exception
    // starts with the result already in SR.
    if (outside && (ext & 0x800))
        exception_m68k(m.rec, 6);
}

// ---- line 4 -------------------------------------------------------------------------

void opIllegal(Step& m)
{
    if (m.dis) {
        putd("ILLEGAL");
        return;
    }
    exception_m68k(m.rec, 4);
}

void opBgnd(Step& m)
{
    if (!needCpu32(m))
        return;
    if (m.dis) {
        putd("BGND");
        return;
    }
    exception_m68k(m.rec, 4);
}

void opReset(Step& m)
{
    if (m.dis) {
        putd("RESET");
        return;
    }
    // RESET signals external devices and leaves the processor registers as they are, so the
    // privilege check is all that execution has to do.
    supervisor(m);
}

void opNop(Step& m)
{
    if (m.dis)
        putd("NOP");
}

void opStop(Step& m)
{
    if (m.dis) {
        const uint16_t w = dword(m);
        putd("STOP\t#");
        if (w > 9)
            putc('$');
        puthex(w);
        return;
    }
    if (!supervisor(m))
        return;
    // The new SR value is fetched only after the privilege check. setSR comes before stopped, so
    // the interrupt mask in the new value already holds when the processor halts.
    const uint16_t w = static_cast<uint16_t>(fetch(m, 2));
    setSR(m.s, w);
    m.s->stopped = 1;
}

void opRte(Step& m)
{
    if (m.dis) {
        putd("RTE");
        return;
    }
    if (!supervisor(m))
        return;
    Cpu68k* s = m.s;
    uint32_t sr, pc;
    // SR and PC are both read before A7 moves, so a failed read of either leaves the stack pointer
    // where it was.
    if (!simread(m.rec, s->a[7], &sr, 2))
        return;
    if (!simread(m.rec, s->a[7] + 2, &pc, 4))
        return;
    s->a[7] += 6;
    if (s->cpu32) {
        uint32_t format;
        if (!simread(m.rec, s->a[7], &format, 2))
            return;
        s->a[7] += 2;
        if (format == 5 || format == 6 || format == 9)
            s->a[7] += 4;
    }
    // The popped supervisor stack pointer is saved before setSR, because the restored SR may leave
    // supervisor state, and A7 then has to stand for the user stack.
    s->ssp = s->a[7];
    setSR(s, static_cast<uint16_t>(sr));
    s->pc = pc;
    s->pc_changed = 1;
    s->trace_ok = 0;
}

void opRtd(Step& m)
{
    Cpu68k* s = m.s;
    if (m.dis) {
        putd("RTD\t#");
        puthex(dword(m));
        return;
    }
    // The displacement is fetched on both processors, so the fetch position passes the word even
    // where RTD is only reported as unimplemented.
    const uint32_t disp = signExtend(fetch(m, 2), 2);
    if (!s->cpu32) {
        if (m.rec->catch_mode)
            UnimpInstruction(m.rec, "RTD");
        return;
    }
    uint32_t pc;
    if (!simread(m.rec, s->a[7], &pc, 4))
        return;
    // The return address is popped and the displacement then drops the caller's arguments: with A7
    // at 0x1000 and a displacement of 8, A7 ends at 0x100C.
    m68kSetA(s, 7, s->a[7] + 4 + disp);
    s->pc = pc;
    s->pc_changed = 1;
}

void opRts(Step& m)
{
    if (m.dis) {
        putd("RTS");
        return;
    }
    Cpu68k* s = m.s;
    uint32_t pc;
    if (!simread(m.rec, s->a[7], &pc, 4))
        return;
    m68kSetA(s, 7, s->a[7] + 4);
    // A handler that redirects execution stores the target in s->pc and sets pc_changed along with
    // it. The two belong together in every jump, branch and return here.
    s->pc = pc;
    s->pc_changed = 1;
}

void opTrapv(Step& m)
{
    if (m.dis) {
        putd("TRAPV");
        return;
    }
    if (m.s->sr & srV)
        exception_m68k(m.rec, 7);
}

void opRtr(Step& m)
{
    if (m.dis) {
        putd("RTR");
        return;
    }
    Cpu68k* s = m.s;
    uint32_t ccr, pc;
    if (!simread(m.rec, s->a[7], &ccr, 2))
        return;
    // Only the condition codes are restored, so RTR needs no supervisor state. They are set and A7
    // is stepped before the PC is read; if that second read fails, both changes remain.
    setCCR(s, ccr);
    m68kSetA(s, 7, s->a[7] + 2);
    if (!simread(m.rec, s->a[7], &pc, 4))
        return;
    m68kSetA(s, 7, s->a[7] + 4);
    s->pc = pc;
    s->pc_changed = 1;
}

void opUnlk(Step& m)
{
    Cpu68k* s = m.s;
    const int n = opReg(s->opcode);
    if (m.dis) {
        putd("UNLK\t");
        putareg(n);
        return;
    }
    // Undoes LINK: A7 goes back to the frame pointer, the old An is read from there, and A7 steps
    // over it. A7 has already moved when the read is tried.
    m68kSetA(s, 7, s->a[n]);
    uint32_t value;
    if (!simread(m.rec, s->a[7], &value, 4))
        return;
    m68kSetA(s, n, value);
    m68kSetA(s, 7, s->a[7] + 4);
}

// Gives a null pointer for a control register number that is not known. The text path of opMovec
// takes that as a sign to mark the word invalid.
const char* controlName(uint16_t ext)
{
    switch (ext & 0xFFF) {
    case 0x000: return "SFC";
    case 0x001: return "DFC";
    case 0x800: return "USP";
    case 0x801: return "VBR";
    default: return nullptr;
    }
}

void opMovec(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    // Bit 0 gives the direction: 0x4E7A copies the control register to a general one, 0x4E7B the
    // other way.
    const bool toControl = s->opcode & 1;
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        const char* name = controlName(ext);
        if (!name) {
            s->valid = 0;
            return;
        }
        putd("MOVEC\t");
        if (toControl) {
            putreg(ext >> 12);
            putc(',');
            putd(name);
        } else {
            putd(name);
            putc(',');
            putreg(ext >> 12);
        }
        return;
    }
    if (!supervisor(m))
        return;
    const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
    s->opcode2 = ext;
    const int r = ext >> 12;
    uint32_t* control = nullptr;
    switch (ext & 0xFFF) {
    case 0x000: control = &s->sfc; break;
    case 0x001: control = &s->dfc; break;
    case 0x800: control = &s->usp; break;
    case 0x801: control = &s->vbr; break;
    default: return;
    }
    if (toControl) {
        // SFC and DFC hold three-bit function codes, so only the low three bits are kept. USP and
        // VBR take the full 32 bits.
        const uint32_t value = (r & 8) ? s->a[r & 7] : s->d[r];
        *control = (control == &s->sfc || control == &s->dfc) ? (value & 7) : value;
    } else if (r & 8) {
        m68kSetA(s, r & 7, *control);
    } else {
        s->d[r] = *control;
    }
}

template <int Size> void opLink(Step& m)
{
    Cpu68k* s = m.s;
    const int n = opReg(s->opcode);
    // Only the long form is limited to the CPU32. The test on Size comes first, so the word form
    // never reaches needCpu32, which would mark it invalid on an MC68000.
    if (Size == 4 && !needCpu32(m))
        return;
    if (m.dis) {
        putd(Size == 4 ? "LINK.L\t" : "LINK.W\t");
        putareg(n);
        putd(",#$");
        puthex(Size == 4 ? dlong(m) : dword(m));
        return;
    }
    const uint32_t disp = signExtend(fetch(m, Size), Size);
    // The old An is saved on the stack, An becomes the frame pointer and the displacement,
    // normally negative, makes room for locals. Example: with A7 at 0x1000 and a displacement of
    // -8, An is stored at 0xFFC, An becomes 0xFFC and A7 ends at 0xFF4. If the write fails, An
    // keeps its value but A7 has moved.
    const uint32_t value = s->a[n];
    m68kSetA(s, 7, s->a[7] - 4);
    if (!simwrite(m.rec, s->a[7], value, 4))
        return;
    m68kSetA(s, n, s->a[7]);
    m68kSetA(s, 7, s->a[7] + disp);
}

void opBkpt(Step& m)
{
    if (!needCpu32(m))
        return;
    if (m.dis) {
        putd("BKPT\t#");
        puthex(m.s->opcode & 7);
        return;
    }
    exception_m68k(m.rec, 4);
}

void opSwap(Step& m)
{
    Cpu68k* s = m.s;
    const int n = opReg(s->opcode);
    if (m.dis) {
        putd("SWAP\t");
        putdreg(n);
        return;
    }
    // Exchanges the two halves: 0x12345678 becomes 0x56781234. The flags cover the full 32-bit
    // result, so N follows the old bit 15.
    const uint32_t v = s->d[n];
    s->d[n] = (v << 16) | (v >> 16);
    setZN(s, s->d[n], 4);
}

void opTrap(Step& m)
{
    const int n = m.s->opcode & 15;
    if (m.dis) {
        putd("TRAP\t#");
        if (n > 9)
            putc('$');
        puthex(static_cast<uint32_t>(n));
        return;
    }
    // The sixteen TRAP vectors start at 32, so TRAP #0 uses vector 32 and TRAP #15 vector 47.
    exception_m68k(m.rec, 32 + n);
}

void opMoveUsp(Step& m)
{
    Cpu68k* s = m.s;
    const int n = opReg(s->opcode);
    // Bit 3 set copies USP to An, clear copies An to USP. Both directions are privileged, since in
    // user state the same stack pointer is A7 itself.
    const bool fromUsp = s->opcode & 8;
    if (m.dis) {
        putd("MOVE\t");
        if (fromUsp) {
            putd("USP,");
            putareg(n);
        } else {
            putareg(n);
            putd(",USP");
        }
        return;
    }
    if (!supervisor(m))
        return;
    if (fromUsp)
        m68kSetA(s, n, s->usp);
    else
        s->usp = s->a[n];
}

void opMoveFromSr(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("MOVE\tSR,");
        printea(m, opMode(op), opReg(op), 2);
        return;
    }
    if (!supervisor(m))
        return;
    s->operand = s->sr;
    put_ea(m, opMode(op), opReg(op), 2);
}

void opMoveFromCcr(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("MOVE\tCCR,");
        printea(m, opMode(op), opReg(op), 1);
        return;
    }
    s->operand = s->sr & 0xFF;
    put_ea(m, opMode(op), opReg(op), 1);
}

void opMoveToCcr(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("MOVE\t");
        printea(m, opMode(op), opReg(op), 2);
        putd(",CCR");
        return;
    }
    // Immediate data is a word whose low byte counts; in memory the byte at
    // the operand's address.
    const int mode = opMode(op);
    const bool imm = mode == 7 && opReg(op) == 4;
    if (!get_ea(m, mode, opReg(op), (mode <= 1 || imm) ? 2 : 1))
        return;
    setCCR(s, s->operand);
}

void opMoveToSr(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("MOVE\t");
        printea(m, opMode(op), opReg(op), 2);
        putd(",SR");
        return;
    }
    if (!supervisor(m))
        return;
    if (!get_ea(m, opMode(op), opReg(op), 2))
        return;
    setSR(s, static_cast<uint16_t>(s->operand));
}

// NEGX 0, CLR 1, NEG 2, NOT 3 by bits 10-9.
void opUnary(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int kind = (op >> 9) & 3;
    const int size = sizeField(op);
    const int mode = opMode(op), reg = opReg(op);
    static const char* const names[4] = {"NEGX", "CLR", "NEG", "NOT"};
    if (m.dis) {
        putsized(names[kind], size);
        printea(m, mode, reg, size);
        return;
    }
    if (kind == 1) {
        // CLR does not read the destination here; it writes zero and then sets Z while clearing N,
        // V and C. X is outside the 0x0F mask and survives.
        s->operand = 0;
        if (put_ea(m, mode, reg, size))
            s->sr = static_cast<uint16_t>((s->sr & ~0x0F) | srZ);
        return;
    }
    if (!get_ea(m, mode, reg, size))
        return;
    const uint32_t v = s->operand;
    const uint32_t sign = signBit(size);
    uint32_t r;
    if (kind == 3) {
        r = ~v;
        setZN(s, r, size);
    } else {
        const uint32_t x = (kind == 0 && (s->sr & srX)) ? 1 : 0;
        r = 0u - v - x;
        // The operation is 0 - v - x. V needs both operand and result negative: for a byte, 80
        // gives 80 again. C is set if either has its sign bit: 0 gives 0 without a borrow, 05
        // gives FB with one.
        const bool vs = (v & sign) && (r & sign);
        const bool cs = (v & sign) || (r & sign);
        uint16_t f = s->sr & ~0x1F;
        if (vs)
            f |= srV;
        if (cs)
            f |= srC | srX;
        if (r & sign)
            f |= srN;
        if (kind == 0) {
            // NEGX: Z only cleared, never set.
            if ((s->sr & srZ) && !(r & sizeMask(size)))
                f |= srZ;
        } else if (!(r & sizeMask(size))) {
            f |= srZ;
        }
        s->sr = f;
    }
    s->operand = r;
    s->ea_resolved = 1;
    put_ea(m, mode, reg, size);
}

// Packed decimal: d - s - x digit by digit; also NBCD (d = 0).
uint32_t bcdSub(Cpu68k* s, uint32_t dst, uint32_t src)
{
    const int x = (s->sr & srX) ? 1 : 0;
    // A digit that goes negative is corrected by 6 and borrows from the next. Example: 42 - 15
    // with X clear gives 2 - 5 = -3, corrected to -9 whose low four bits are 7; the high digit is
    // 4 - 1 - 1 = 2, so the result is 27.
    int lo = static_cast<int>(dst & 0xF) - static_cast<int>(src & 0xF) - x;
    int borrow = 0;
    if (lo < 0) {
        lo -= 6;
        borrow = 1;
    }
    int hi = static_cast<int>((dst >> 4) & 0xF) - static_cast<int>((src >> 4) & 0xF) - borrow;
    bool carry = false;
    if (hi < 0) {
        hi -= 6;
        carry = true;
    }
    const uint32_t r = static_cast<uint32_t>(((hi & 0xF) << 4) | (lo & 0xF));
    uint16_t f = static_cast<uint16_t>(s->sr & ~(srC | srX));
    if (carry)
        f |= srC | srX;
    // Z is cleared by a non-zero byte and otherwise left alone, so a chain over several bytes ends
    // with Z telling whether the whole number is zero. Software has to set Z before the first
    // byte.
    if (r)
        f &= static_cast<uint16_t>(~srZ);
    s->sr = f;
    return r;
}

uint32_t bcdAdd(Cpu68k* s, uint32_t dst, uint32_t src)
{
    const int x = (s->sr & srX) ? 1 : 0;
    int lo = static_cast<int>(dst & 0xF) + static_cast<int>(src & 0xF) + x;
    int carryLo = 0;
    // A digit above 9 is raised by 6 to skip the six unused codes, and carries. Example: 28 + 15
    // gives 13, then 19, whose low four bits are 3; the high digit is 2 + 1 + 1 = 4, so the result
    // is 43. For 99 + 01 the byte is 00 with C and X set.
    if (lo > 9) {
        lo += 6;
        carryLo = 1;
    }
    int hi = static_cast<int>((dst >> 4) & 0xF) + static_cast<int>((src >> 4) & 0xF) + carryLo;
    bool carry = false;
    if (hi > 9) {
        hi += 6;
        carry = true;
    }
    const uint32_t r = static_cast<uint32_t>(((hi & 0xF) << 4) | (lo & 0xF));
    uint16_t f = static_cast<uint16_t>(s->sr & ~(srC | srX));
    if (carry)
        f |= srC | srX;
    if (r)
        f &= static_cast<uint16_t>(~srZ);
    s->sr = f;
    return r;
}

void opNbcd(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int mode = opMode(op), reg = opReg(op);
    if (m.dis) {
        putd("NBCD\t");
        printea(m, mode, reg, 1);
        return;
    }
    if (!get_ea(m, mode, reg, 1))
        return;
    // Negation is a subtraction from zero, with X as borrow: 25 with X clear becomes 75 with C and
    // X set, the ten's complement.
    s->operand = bcdSub(s, 0, s->operand & 0xFF);
    s->ea_resolved = 1;
    put_ea(m, mode, reg, 1);
}

void opPea(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("PEA\t");
        printea(m, opMode(op), opReg(op), 4);
        return;
    }
    // Only the address is wanted, so ea_resolved is set before get_ea. The address is worked out
    // before A7 is decremented, so PEA (A7) pushes the stack pointer as it was before the
    // instruction.
    s->ea_resolved = 1;
    if (!get_ea(m, opMode(op), opReg(op), 4))
        return;
    m68kSetA(s, 7, s->a[7] - 4);
    simwrite(m.rec, s->a[7], s->ea, 4);
}

void opTas(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int mode = opMode(op), reg = opReg(op);
    if (m.dis) {
        putd("TAS\t");
        printea(m, mode, reg, 1);
        return;
    }
    if (!get_ea(m, mode, reg, 1))
        return;
    // The flags show the byte as it was read; bit 7 is set afterwards. Setting them from the new
    // value would make N always true and lose the test.
    setZN(s, s->operand, 1);
    s->operand |= 0x80;
    s->ea_resolved = 1;
    put_ea(m, mode, reg, 1);
}

void opExt(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int n = opReg(op);
    const int kind = (op >> 6) & 7; // 2 EXT.W, 3 EXT.L, 7 EXTB.L
    if (m.dis) {
        putd(kind == 2 ? "EXT.W\t" : kind == 3 ? "EXT.L\t" : "EXTB.L\t");
        putdreg(n);
        return;
    }
    if (kind == 2) {
        // EXT.W replaces only the low word: 0x12345680 becomes 0x1234FF80, with flags taken from
        // the word. The two long forms overwrite the whole register.
        s->d[n] = (s->d[n] & 0xFFFF0000u) | (signExtend(s->d[n], 1) & 0xFFFF);
        setZN(s, s->d[n], 2);
    } else if (kind == 3) {
        s->d[n] = signExtend(s->d[n], 2);
        setZN(s, s->d[n], 4);
    } else if (s->cpu32) {
        s->d[n] = signExtend(s->d[n], 1);
        setZN(s, s->d[n], 4);
    } else if (m.rec->catch_mode) {
        UnimpInstruction(m.rec, "EXTB.L");
    }
}

void opMulL(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        putd((ext & 0x800) ? "MULS.L\t" : "MULU.L\t");
        printea(m, opMode(op), opReg(op), 4);
        putc(',');
        if (ext & 0x400) {
            putdreg(ext & 7);
            putc(':');
        }
        putdreg((ext >> 12) & 7);
        return;
    }
    const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
    s->opcode2 = ext;
    if (!get_ea(m, opMode(op), opReg(op), 4))
        return;
    // Dl supplies one factor and receives the low half. Bit 10 of the extension word asks for the
    // full 64-bit product, whose high half goes to Dh.
    const int dl = (ext >> 12) & 7, dh = ext & 7;
    const bool isSigned = ext & 0x800;
    uint64_t product;
    bool overflow;
    if (isSigned) {
        const int64_t p = static_cast<int64_t>(static_cast<int32_t>(s->d[dl])) *
                          static_cast<int64_t>(static_cast<int32_t>(s->operand));
        product = static_cast<uint64_t>(p);
        // The signed product overflows when its low 32 bits, sign-extended, no longer equal it.
        // Only the 32-bit form reports this: 0x10000 times 0x10000 leaves Dl zero with Z and V
        // set, while the 64-bit form stores 1 in Dh and 0 in Dl without V.
        overflow = p != static_cast<int64_t>(static_cast<int32_t>(p));
    } else {
        product = static_cast<uint64_t>(s->d[dl]) * s->operand;
        overflow = (product >> 32) != 0;
    }
    uint16_t f = s->sr & ~0x0F;
    if (ext & 0x400) {
        // Dh is written first. If both fields name the same register, the low half stored
        // afterwards is what stays.
        s->d[dh] = static_cast<uint32_t>(product >> 32);
        s->d[dl] = static_cast<uint32_t>(product);
        if (product >> 63)
            f |= srN;
        if (!product)
            f |= srZ;
    } else {
        s->d[dl] = static_cast<uint32_t>(product);
        if (s->d[dl] & 0x80000000u)
            f |= srN;
        if (!s->d[dl])
            f |= srZ;
        if (overflow)
            f |= srV;
    }
    s->sr = f;
}

void opDivL(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        const int dq = (ext >> 12) & 7, dr = ext & 7;
        const bool sgn = ext & 0x800;
        const bool quad = ext & 0x400;
        // The names with an extra L stand for a 32-bit dividend with a separate remainder
        // register. The 64-bit dividend form keeps the plain name and is told apart by its
        // register pair.
        if (!quad && dr != dq)
            putd(sgn ? "DIVSL.L\t" : "DIVUL.L\t");
        else
            putd(sgn ? "DIVS.L\t" : "DIVU.L\t");
        printea(m, opMode(op), opReg(op), 4);
        putc(',');
        putdreg(dr);
        if (dr != dq) {
            putc(':');
            putdreg(dq);
        }
        return;
    }
    const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
    s->opcode2 = ext;
    if (!get_ea(m, opMode(op), opReg(op), 4))
        return;
    const uint32_t divisor = s->operand;
    // A zero divisor raises vector 5 before any register or flag is changed here, and keeps the
    // host from dividing by zero.
    if (!divisor) {
        exception_m68k(m.rec, 5);
        return;
    }
    const int dq = (ext >> 12) & 7, dr = ext & 7;
    const bool quad = ext & 0x400;
    uint32_t quotient, remainder;
    bool overflow = false;
    if (ext & 0x800) {
        // The 64-bit dividend has its high half in Dr and its low half in Dq. Otherwise Dq alone
        // is sign-extended to 64 bits.
        int64_t dividend = quad ? static_cast<int64_t>((static_cast<uint64_t>(s->d[dr]) << 32) | s->d[dq])
                                : static_cast<int64_t>(static_cast<int32_t>(s->d[dq]));
        const int64_t d = static_cast<int32_t>(divisor);
        int64_t q, r;
        if (d == -1) {
            // Negating the most negative dividend overflows; no host division.
            if (dividend == INT64_MIN) {
                overflow = true;
                q = 0;
            } else {
                q = -dividend;
            }
            r = 0;
        } else {
            // Host division truncates toward zero, so the remainder takes the sign of the
            // dividend, as this processor requires: -7 / 2 gives -3 and remainder -1.
            q = dividend / d;
            r = dividend % d;
        }
        if (overflow || q < INT32_MIN || q > INT32_MAX)
            overflow = true;
        quotient = static_cast<uint32_t>(q);
        remainder = static_cast<uint32_t>(r);
    } else {
        const uint64_t dividend = quad ? ((static_cast<uint64_t>(s->d[dr]) << 32) | s->d[dq]) : s->d[dq];
        const uint64_t q = dividend / divisor;
        if (q > 0xFFFFFFFFull)
            overflow = true;
        quotient = static_cast<uint32_t>(q);
        remainder = static_cast<uint32_t>(dividend % divisor);
    }
    // When the quotient does not fit in 32 bits both registers keep their contents. Only V and C
    // are changed, so a program can test V and still find its dividend.
    if (overflow) {
        s->sr = static_cast<uint16_t>((s->sr & ~srC) | srV);
        return;
    }
    // With one register named for both results the quotient is kept and the remainder dropped.
    if (dr != dq)
        s->d[dr] = remainder;
    s->d[dq] = quotient;
    uint16_t f = s->sr & ~0x0F;
    if (quotient & 0x80000000u)
        f |= srN;
    if (!quotient)
        f |= srZ;
    s->sr = f;
}

void opJsr(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const bool jsr = !(op & 0x40);
    if (m.dis) {
        putd(jsr ? "JSR\t" : "JMP\t");
        printea(m, opMode(op), opReg(op), 4);
        return;
    }
    s->ea_resolved = 1;
    if (!get_ea(m, opMode(op), opReg(op), 4))
        return;
    // The target is taken before the push moves A7, so a jump through A7 uses its old value.
    const uint32_t target = s->ea;
    if (jsr) {
        m68kSetA(s, 7, s->a[7] - 4);
        // After get_ea has taken its extension words, fetch_pc points behind the instruction,
        // which is the return address. A failed push leaves the program counter alone.
        if (!simwrite(m.rec, s->a[7], s->fetch_pc, 4))
            return;
    }
    s->pc = target;
    s->pc_changed = 1;
}

void opLea(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        putd("LEA\t");
        printea(m, opMode(op), opReg(op), 4);
        putc(',');
        putareg(opReg9(op));
        return;
    }
    // With the flag set, get_ea only works out the address and LEA needs no access to the memory
    // it points at. No flags change, and the register keeps its value if the address mode is
    // refused.
    s->ea_resolved = 1;
    if (get_ea(m, opMode(op), opReg(op), 4))
        m68kSetA(s, opReg9(op), s->ea);
}

void opChk(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    // Bits 8-7 are 2 for long and 3 for word. line4 lets only these two values through, as it
    // requires bit 8 to be set.
    const int size = ((op >> 7) & 3) == 2 ? 4 : 2;
    if (m.dis) {
        putsized("CHK", size);
        printea(m, opMode(op), opReg(op), size);
        putc(',');
        putdreg(opReg9(op));
        return;
    }
    if (size == 4 && !s->cpu32) {
        exception_m68k(m.rec, 4);
        return;
    }
    if (!get_ea(m, opMode(op), opReg(op), size))
        return;
    const uint32_t bound = signExtend(s->operand, size);
    const uint32_t value = signExtend(s->d[opReg9(op)], size);
    if (value & 0x80000000u) {
        s->sr |= srN;
        exception_m68k(m.rec, 6);
    } else if (value > bound) {
        s->sr &= static_cast<uint16_t>(~srN);
        exception_m68k(m.rec, 6);
    }
}

void opTst(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int size = sizeField(op);
    if (m.dis) {
        putsized("TST", size);
        printea(m, opMode(op), opReg(op), size);
        return;
    }
    if (get_ea(m, opMode(op), opReg(op), size))
        setZN(s, s->operand, size);
}

void opMovem(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int size = (op & 0x40) ? 4 : 2;
    const bool toRegs = op & 0x400;
    const int mode = opMode(op), reg = opReg(op);
    if (m.dis) {
        const uint16_t mask = dword(m);
        putsized("MOVEM", size);
        if (toRegs) {
            printea(m, mode, reg, size);
            putc(',');
            put_smask(mask);
        } else {
            // With -(An) the mask is stored in reverse, bit 0 for A7 and bit 15 for D0, so the
            // list needs another printer. In every other mode bit 0 is D0.
            if (mode == 4)
                put_rmask(mask);
            else
                put_smask(mask);
            putc(',');
            printea(m, mode, reg, size);
        }
        return;
    }
    const uint16_t mask = static_cast<uint16_t>(fetch(m, 2));
    uint32_t address;
    // These modes step the address register once per transferred register. get_ea would step it
    // for a single operand, so the address is taken straight from An and written back after the
    // loop.
    if (mode == 3 || mode == 4) {
        address = s->a[reg];
    } else {
        s->ea_resolved = 1;
        if (!get_ea(m, mode, reg, size))
            return;
        address = s->ea;
    }
    if (toRegs) {
        for (int i = 0; i < 16; ++i) {
            if (!(mask & (1u << i)))
                continue;
            uint32_t value;
            if (!simread(m.rec, address, &value, size))
                return;
            // Word loads are sign-extended to 32 bits for data registers too, so unlike MOVE.W
            // they replace the upper half.
            value = signExtend(value, size);
            address += size;
            if (i < 8)
                s->d[i] = value;
            else
                m68kSetA(s, i - 8, value);
        }
        // Written last, so if An is itself in the list the value loaded into it is replaced by the
        // final address. A read that fails returns earlier and leaves An without the increment.
        if (mode == 3)
            m68kSetA(s, reg, address);
        return;
    }
    if (mode == 4) {
        // The address register itself is stored with its value before the
        // instruction (MC68000) or decremented by the size (CPU32).
        const uint32_t initial = s->cpu32 ? s->a[reg] - size : s->a[reg];
        for (int i = 0; i < 16; ++i) {
            if (!(mask & (1u << i)))
                continue;
            // Registers are stored from A7 down to D0 at falling addresses, so memory ends up in
            // the same order as in the other modes. Example: MOVEM.L D0-D1,-(A7) with A7 at 0x1000
            // has mask 0xC000; D1 goes to 0xFFC, D0 to 0xFF8, and A7 becomes 0xFF8.
            const int r = 15 - i;
            uint32_t value = r < 8 ? s->d[r] : s->a[r - 8];
            if (r - 8 == reg)
                value = initial;
            address -= size;
            if (!simwrite(m.rec, address, value, size))
                return;
        }
        // An changes only after all writes have succeeded.
        m68kSetA(s, reg, address);
        return;
    }
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const uint32_t value = i < 8 ? s->d[i] : s->a[i - 8];
        if (!simwrite(m.rec, address, value, size))
            return;
        address += size;
    }
}

// ---- line 5 ------------------------------------------------------------------------------

void opQuick(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int size = sizeField(op);
    const bool sub = op & 0x100;
    // The three-bit field holds 1 to 7 directly, and 0 stands for 8.
    const uint32_t data = ((op >> 9) & 7) ? ((op >> 9) & 7) : 8;
    const int mode = opMode(op), reg = opReg(op);
    if (m.dis) {
        putsized(sub ? "SUBQ" : "ADDQ", size);
        putc('#');
        puthex(data);
        putc(',');
        printea(m, mode, reg, size);
        return;
    }
    // On an address register the operation covers all 32 bits whatever size is encoded, and leaves
    // the flags alone.
    if (mode == 1) {
        m68kSetA(s, reg, sub ? s->a[reg] - data : s->a[reg] + data);
        return;
    }
    if (mode == 0) {
        // A data register: no operand reader needed.
        const uint32_t dst = s->d[reg];
        const uint32_t r = sub ? dst - data : dst + data;
        if (sub)
            flagsSub(s, data, dst, r, size, true);
        else
            flagsAdd(s, data, dst, r, size);
        // Only the bytes of the operand size are replaced: ADDQ.B #1 on 0x123456FF gives
        // 0x12345600, and the carry appears in the flags but not in the next byte.
        const uint32_t mask = sizeMask(size);
        s->d[reg] = (dst & ~mask) | (r & mask);
        return;
    }
    if (!get_ea(m, mode, reg, size))
        return;
    const uint32_t dst = s->operand;
    uint32_t r;
    if (sub) {
        r = dst - data;
        flagsSub(s, data, dst, r, size, true);
    } else {
        r = dst + data;
        flagsAdd(s, data, dst, r, size);
    }
    s->operand = r;
    s->ea_resolved = 1;
    put_ea(m, mode, reg, size);
}

void opDbcc(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int cc = (op >> 8) & 15;
    const int n = opReg(op);
    if (m.dis) {
        putd("DB");
        putd(dbcondText[cc]);
        putd("\t");
        putdreg(n);
        putd(",$");
        const uint32_t at = s->decode_pc;
        puthex(at + signExtend(dword(m), 2));
        return;
    }
    // The displacement counts from its own word, so that address is saved before the fetch moves
    // past it. The text branch does the same with decode_pc.
    const uint32_t at = s->fetch_pc;
    const uint32_t disp = signExtend(fetch(m, 2), 2);
    // A true condition ends the loop without touching the counter. The displacement has been
    // fetched by then, so execution goes on behind it.
    if (checkCond(s->sr, cc))
        return;
    // Only the low word counts, and the loop ends when it wraps to 0xFFFF, not at zero. A counter
    // of 2 branches with 1 and 0 left and then falls through, so a body closed by DBcc runs one
    // time more than the count. The upper word is kept.
    const uint16_t count = static_cast<uint16_t>(s->d[n] - 1);
    s->d[n] = (s->d[n] & 0xFFFF0000u) | count;
    if (count != 0xFFFF) {
        s->pc = at + disp;
        s->pc_changed = 1;
    }
}

void opTrapcc(Step& m)
{
    if (!needCpu32(m))
        return;
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int cc = (op >> 8) & 15;
    const int form = op & 0xFF;
    if (m.dis) {
        putd("TRAP");
        putd(dbcondText[cc]);
        if (form == 0xFA) {
            putd(".W\t#");
            puthex(dword(m));
        } else if (form == 0xFB) {
            putd(".L\t#");
            puthex(dlong(m));
        }
        return;
    }
    if (form == 0xFD) {
        exception_m68k(m.rec, 4);
        return;
    }
    // The optional operand is data for the trap handler and is not used here, but it must be
    // consumed even if the condition is false, or it would be executed as the next instruction.
    if (form == 0xFA)
        fetch(m, 2);
    else if (form == 0xFB)
        fetch(m, 4);
    if (checkCond(s->sr, cc))
        exception_m68k(m.rec, 7);
}

void opScc(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int cc = (op >> 8) & 15;
    if (m.dis) {
        putd("S");
        putd(dbcondText[cc]);
        putd("\t");
        printea(m, opMode(op), opReg(op), 1);
        return;
    }
    // Scc writes a full byte of ones or zeros without reading the old one. It only tests the flags
    // and leaves them as they were.
    s->operand = checkCond(s->sr, cc) ? 0xFF : 0x00;
    put_ea(m, opMode(op), opReg(op), 1);
}

// ---- line 6 ------------------------------------------------------------------------------

void opBranch(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int cc = (op >> 8) & 15;
    const uint8_t byte = static_cast<uint8_t>(op);
    if (m.dis) {
        putc('B');
        putd(bcondText[cc]);
        // Displacements count from the word after the opcode, whatever their length, so the base
        // comes from inst_pc and not from the current decode position.
        const uint32_t base = s->inst_pc + 2;
        uint32_t target;
        if (byte == 0) {
            target = base + signExtend(dword(m), 2);
            if (s->cpu32)
                putd(".W");
        } else if (byte == 0xFF && s->cpu32) {
            target = base + dlong(m);
            putd(".L");
        } else if (byte == 0xFF) {
            target = base + 255;
            putd(".S");
        } else {
            target = base + signExtend(byte, 1);
            putd(s->cpu32 ? ".B" : ".S");
        }
        putd("\t$");
        puthex(target);
        return;
    }
    uint32_t disp;
    if (byte == 0)
        disp = signExtend(fetch(m, 2), 2);
    else if (byte == 0xFF)
        disp = fetch(m, 4);
    else
        disp = signExtend(byte, 1);
    // Condition code 1 would mean never, so the encoding is used for BSR. The displacement has
    // already been fetched, which makes fetch_pc the return address. Code 0, always true, is BRA
    // and goes through checkCond.
    if (cc == 1) {
        m68kSetA(s, 7, s->a[7] - 4);
        if (!simwrite(m.rec, s->a[7], s->fetch_pc, 4))
            return;
    } else if (!checkCond(s->sr, cc)) {
        return;
    }
    // Based on inst_pc, so a long or short displacement gives the same target. Example: 0x60FE has
    // displacement -2 and branches to itself.
    s->pc = s->inst_pc + 2 + disp;
    s->pc_changed = 1;
}

// ---- dyadic lines 8, 9, 11, 12, 13 ----------------------------------------------------------

enum Dyadic { dOr = 1, dSub, dAdda, dEor, dCmp, dAnd, dAdd, dCmpa, dSuba };

template <int Operation> void opDyadic(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int mode = opMode(op), reg = opReg(op), n = opReg9(op);
    // The address register forms take their size from bit 8 and always work on all 32 bits of An.
    // A word source is sign-extended first, so ADDA.W with 0xFFFF subtracts 1. ADDA and SUBA set
    // no flags; CMPA compares at size 4 even with a word source.
    if (Operation == dAdda || Operation == dSuba || Operation == dCmpa) {
        const int size = (op & 0x100) ? 4 : 2;
        if (m.dis) {
            putsized(Operation == dAdda ? "ADDA" : Operation == dSuba ? "SUBA" : "CMPA", size);
            printea(m, mode, reg, size);
            putc(',');
            putareg(n);
            return;
        }
        if (!get_ea(m, mode, reg, size))
            return;
        const uint32_t src = size == 2 ? signExtend(s->operand, 2) : s->operand;
        const uint32_t dst = s->a[n];
        if (Operation == dAdda)
            m68kSetA(s, n, dst + src);
        else if (Operation == dSuba)
            m68kSetA(s, n, dst - src);
        else
            flagsSub(s, src, dst, dst - src, 4, false);
        return;
    }
    const int size = sizeField(op);
    const bool toEa = op & 0x100;
    if (m.dis) {
        // Indexed by the Dyadic value, so the order must follow the enum, which starts at 1. The
        // address register forms have returned above and need no name here.
        static const char* const names[] = {"", "OR", "SUB", "", "EOR", "CMP", "AND", "ADD"};
        putsized(names[Operation], size);
        if (toEa) {
            putdreg(n);
            putc(',');
            printea(m, mode, reg, size);
        } else {
            printea(m, mode, reg, size);
            putc(',');
            putdreg(n);
        }
        return;
    }
    uint32_t src, dst;
    // Bit 8 decides which side is the destination: set means Dn is the source and the effective
    // address receives the result. It matters for SUB and CMP, which compute destination minus
    // source.
    if (toEa) {
        src = s->d[n];
        if (!get_ea(m, mode, reg, size))
            return;
        dst = s->operand;
    } else {
        if (!get_ea(m, mode, reg, size))
            return;
        src = s->operand;
        dst = s->d[n];
    }
    uint32_t r;
    switch (Operation) {
    case dOr: r = dst | src; setZN(s, r, size); break;
    case dAnd: r = dst & src; setZN(s, r, size); break;
    case dEor: r = dst ^ src; setZN(s, r, size); break;
    case dAdd: r = dst + src; flagsAdd(s, src, dst, r, size); break;
    case dSub: r = dst - src; flagsSub(s, src, dst, r, size, true); break;
    default: flagsSub(s, src, dst, dst - src, size, false); return;
    }
    s->operand = r;
    if (toEa) {
        s->ea_resolved = 1;
        put_ea(m, mode, reg, size);
    } else {
        // The result goes to Dn as mode 0 through put_ea with the operand size, so the size
        // handling is the same as for any other register destination.
        put_ea(m, 0, n, size);
    }
}

// ADDX (line 13), SUBX (line 9), CMPM (line 11).
void opExtended(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int line = op >> 12;
    const int size = sizeField(op);
    const int x = opReg9(op), y = opReg(op);
    const bool memory = op & 8;
    if (m.dis) {
        putsized(line == 13 ? "ADDX" : line == 9 ? "SUBX" : "CMPM", size);
        const int mode = line == 11 ? 3 : (memory ? 4 : 0);
        printea(m, mode, y, size);
        putc(',');
        printea(m, mode, x, size);
        return;
    }
    if (line == 11) {
        // CMPM reads (Ay)+ before (Ax)+ and both reads step their register. Nothing is stored and
        // X is not taken in.
        if (!get_ea(m, 3, y, size))
            return;
        const uint32_t src = s->operand;
        if (!get_ea(m, 3, x, size))
            return;
        const uint32_t dst = s->operand;
        flagsSub(s, src, dst, dst - src, size, false);
        return;
    }
    const int mode = memory ? 4 : 0;
    if (!get_ea(m, mode, y, size))
        return;
    const uint32_t src = s->operand;
    // The source is read before the destination. This order matters for -(Ay),-(Ax), because the
    // later write-back with ea_resolved set relies on the address left by the last get_ea, that of
    // the destination.
    if (!get_ea(m, mode, x, size))
        return;
    const uint32_t dst = s->operand;
    // X and Z are saved before flagsAdd or flagsSub replaces them. X enters the sum, and the old Z
    // is needed for the rule below.
    const uint32_t xbit = (s->sr & srX) ? 1 : 0;
    const bool z = s->sr & srZ;
    uint32_t r;
    if (line == 13) {
        r = dst + src + xbit;
        flagsAdd(s, src, dst, r, size);
    } else {
        r = dst - src - xbit;
        flagsSub(s, src, dst, r, size, true);
    }
    // Z is only ever cleared, so multi-precision results test zero as a whole.
    if (!z || (r & sizeMask(size)))
        s->sr &= static_cast<uint16_t>(~srZ);
    else
        s->sr |= srZ;
    s->operand = r;
    s->ea_resolved = 1;
    put_ea(m, mode, x, size);
}

// ABCD (line 12), SBCD (line 8).
void opDecimal(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const bool add = op & 0x4000;
    const int x = opReg9(op), y = opReg(op);
    const int mode = (op & 8) ? 4 : 0;
    if (m.dis) {
        putd(add ? "ABCD\t" : "SBCD\t");
        printea(m, mode, y, 1);
        putc(',');
        printea(m, mode, x, 1);
        return;
    }
    if (!get_ea(m, mode, y, 1))
        return;
    const uint32_t src = s->operand & 0xFF;
    if (!get_ea(m, mode, x, 1))
        return;
    const uint32_t dst = s->operand & 0xFF;
    s->operand = add ? bcdAdd(s, dst, src) : bcdSub(s, dst, src);
    s->ea_resolved = 1;
    put_ea(m, mode, x, 1);
}

void opExg(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int x = opReg9(op), y = opReg(op);
    const int kind = (op >> 3) & 0x1F; // 0x08 Dx,Dy; 0x09 Ax,Ay; 0x11 Dx,Ay
    if (m.dis) {
        putd("EXG\t");
        if (op & 0x80) {
            putdreg(x);
            putc(',');
            putareg(y);
        } else if (op & 8) {
            putareg(x);
            putc(',');
            putareg(y);
        } else {
            putdreg(x);
            putc(',');
            putdreg(y);
        }
        return;
    }
    // Bit 7 has to be tested first, because the Dx,Ay form also has bit 3 set and would otherwise
    // be taken for Ax,Ay. All 32 bits are exchanged and no flags change.
    if (op & 0x80) {
        const uint32_t t = s->d[x];
        s->d[x] = s->a[y];
        m68kSetA(s, y, t);
    } else if (op & 8) {
        const uint32_t t = s->a[x];
        m68kSetA(s, x, s->a[y]);
        m68kSetA(s, y, t);
    } else {
        const uint32_t t = s->d[x];
        s->d[x] = s->d[y];
        s->d[y] = t;
    }
    (void)kind;
}

// MULU, MULS (line 12), DIVU, DIVS (line 8), word forms.
void opMulDiv(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const bool mul = (op >> 12) == 12;
    const bool sgn = op & 0x100;
    const int n = opReg9(op);
    if (m.dis) {
        putd(mul ? (sgn ? "MULS\t" : "MULU\t") : (sgn ? "DIVS\t" : "DIVU\t"));
        printea(m, opMode(op), opReg(op), 2);
        putc(',');
        putdreg(n);
        return;
    }
    if (!get_ea(m, opMode(op), opReg(op), 2))
        return;
    const uint32_t src = s->operand & 0xFFFF;
    if (mul) {
        // Both factors are the low 16 bits and the product replaces the whole register. It cannot
        // overflow 32 bits: the largest unsigned product is 0xFFFE0001 and the largest signed one
        // 0x40000000.
        const uint32_t r = sgn ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s->d[n])) *
                                                       static_cast<int32_t>(static_cast<int16_t>(src)))
                               : (s->d[n] & 0xFFFF) * src;
        s->d[n] = r;
        setZN(s, r, 4);
        return;
    }
    if (!src) {
        exception_m68k(m.rec, 5);
        return;
    }
    uint32_t quotient, remainder;
    bool overflow;
    if (sgn) {
        // Done in 64 bits, because 0x80000000 divided by -1 would overflow a 32-bit host division.
        // Here the quotient is simply too large for a word and ends as an overflow.
        const int64_t dividend = static_cast<int32_t>(s->d[n]);
        const int64_t divisor = static_cast<int16_t>(src);
        const int64_t q = dividend / divisor;
        overflow = q < -32768 || q > 32767;
        quotient = static_cast<uint32_t>(q);
        remainder = static_cast<uint32_t>(dividend % divisor);
    } else {
        const uint32_t q = s->d[n] / src;
        overflow = q > 0xFFFF;
        quotient = q;
        remainder = s->d[n] % src;
    }
    // A quotient too large for 16 bits leaves Dn as it was and sets V, so the dividend is still
    // there for a longer division.
    if (overflow) {
        s->sr = static_cast<uint16_t>((s->sr & ~srC) | srV);
        return;
    }
    // The remainder goes to the upper word and the quotient to the lower: 100007 / 10 stores
    // 0x00072710. The flags look only at the quotient.
    s->d[n] = (remainder << 16) | (quotient & 0xFFFF);
    setZN(s, quotient, 2);
}

// ---- line 14 -------------------------------------------------------------------------------

// One shift or rotate of `count` steps at the size; the flags into sr.
// Counts are walked bit by bit, so no host shift ever reaches the width.
uint32_t shift(Cpu68k* s, int type, bool left, uint32_t value, int count, int size)
{
    const uint32_t mask = sizeMask(size), sign = signBit(size);
    value &= mask;
    bool c = false, v = false;
    bool x = s->sr & srX;
    for (int i = 0; i < count; ++i) {
        const bool out = left ? (value & sign) : (value & 1);
        uint32_t in = 0;
        switch (type) {
        case 0: in = left ? 0 : (value & sign); break; // AS
        case 1: in = 0; break;                          // LS
        // The rotate through X feeds in the old X, and the bit shifted out becomes the new X.
        // Example: ROXL.B of 80 with X set gives 01 with C and X set.
        case 2: in = x ? (left ? 1 : sign) : 0; break;  // ROX
        default: in = out ? (left ? 1 : sign) : 0; break; // RO
        }
        const uint32_t before = value;
        value = left ? (((value << 1) & mask) | in) : ((value >> 1) | in);
        // V records a change of sign at any step, not just between start and end. ASL.B of 40 by 2
        // goes through 80 to 00, so V is set although both ends are positive.
        if (type == 0 && left && ((before ^ value) & sign))
            v = true;
        c = out;
        // Plain rotates set C but must leave X as it was.
        if (type != 3)
            x = out;
    }
    uint16_t f = static_cast<uint16_t>(s->sr & ~0x1F);
    // With a count of zero no bit left the operand, so C is cleared, except that the rotate
    // through X copies X into it. X itself is kept, and N and Z still follow the value.
    if (count == 0) {
        c = type == 2 ? (s->sr & srX) : false;
        x = s->sr & srX;
    }
    if (c)
        f |= srC;
    if (v)
        f |= srV;
    if (x)
        f |= srX;
    if (value & sign)
        f |= srN;
    if (!value)
        f |= srZ;
    s->sr = f;
    return value;
}

const char* const shiftNames[8] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};

void opShiftMemory(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    // The low bit of this field is the direction and the two above it the type, the same order as
    // in shiftNames. Memory operands are always words shifted by one place.
    const int kind = (op >> 8) & 7;
    const int mode = opMode(op), reg = opReg(op);
    if (m.dis) {
        putd(shiftNames[kind]);
        putd("\t");
        printea(m, mode, reg, 2);
        return;
    }
    if (!get_ea(m, mode, reg, 2))
        return;
    s->operand = shift(s, kind >> 1, kind & 1, s->operand, 1, 2);
    s->ea_resolved = 1;
    put_ea(m, mode, reg, 2);
}

void opShiftRegister(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    const int type = (op >> 3) & 3;
    const bool left = op & 0x100;
    const int size = sizeField(op);
    const int n = opReg(op), c = opReg9(op);
    if (m.dis) {
        putsized(shiftNames[type * 2 + (left ? 1 : 0)], size);
        if (op & 0x20) {
            putdreg(c);
        } else {
            putc('#');
            puthex(c ? static_cast<uint32_t>(c) : 8u);
        }
        putc(',');
        putdreg(n);
        return;
    }
    // Bit 5 set takes the count from a register modulo 64, so it may be zero or exceed the operand
    // width. Otherwise the field itself is the count, with 0 standing for 8.
    const int count = (op & 0x20) ? static_cast<int>(s->d[c] & 63) : (c ? c : 8);
    const uint32_t r = shift(s, type, left, s->d[n], count, size);
    const uint32_t mask = sizeMask(size);
    // shift returns a value already cut to the operand size, so it can be merged below the kept
    // upper bits without another mask.
    s->d[n] = (s->d[n] & ~mask) | r;
}

// ---- lines 10 and 15 ---------------------------------------------------------------------------

void opLineA(Step& m)
{
    // The word is marked invalid for the text as well, but the exception, vector 10, must come
    // only when executing. opLineF does the same with vector 11.
    m.s->valid = 0;
    if (m.exec)
        exception_m68k(m.rec, 10);
}

void opLineF(Step& m)
{
    m.s->valid = 0;
    if (m.exec)
        exception_m68k(m.rec, 11);
}

// F800-FFFF: LPSTOP and the table instructions.
void opTable(Step& m)
{
    Cpu68k* s = m.s;
    const uint16_t op = s->opcode;
    if (m.dis) {
        const uint16_t ext = dword(m);
        s->opcode2 = ext;
        // This test must precede the size check. The word has 3 in its size field, for which
        // sizeField gives 0, so LPSTOP would otherwise be refused as a table form.
        if (ext == 0x01C0) {
            putd("LPSTOP\t#");
            puthex(dword(m));
            return;
        }
        const int size = sizeField(ext);
        if (!size) {
            s->valid = 0;
            return;
        }
        // Bit 11 of the extension word selects the signed form and bit 10 the one without
        // rounding, marked N.
        putd((ext & 0x800) ? ((ext & 0x400) ? "TBLSN" : "TBLS") : ((ext & 0x400) ? "TBLUN" : "TBLU"));
        putsize(size);
        putd("\t");
        // Bit 8 set means the table is in memory at the effective address. Clear means that the
        // two entries are in registers, named by the low bits of the opcode and of the extension
        // word.
        if (ext & 0x100) {
            printea(m, opMode(op), opReg(op), size);
        } else {
            putreg(op & 7);
            putc(':');
            putreg(ext & 7);
        }
        putc(',');
        putreg(ext >> 12);
        return;
    }
    const uint16_t ext = static_cast<uint16_t>(fetch(m, 2));
    s->opcode2 = ext;
    if (ext == 0x01C0) {
        // LPSTOP is privileged like STOP. Its new SR value is a third word, fetched only once the
        // check has passed.
        if (!supervisor(m))
            return;
        const uint16_t w = static_cast<uint16_t>(fetch(m, 2));
        setSR(s, w);
        s->stopped = 1;
        return;
    }
    const int size = sizeField(ext);
    if (!size) {
        // A table word of size 3 (FFFF where no memory is) is reported as a
        // table instruction but skipped as one word.
        s->fetch_pc = s->inst_pc + 2;
        if (m.rec->catch_mode)
            UnimpInstruction(m.rec, "TBLxx");
        return;
    }
    // Only the memory form has address extension words to pass over; the register form ends after
    // the second word.
    if (ext & 0x100)
        skip_ea(m, opMode(op), opReg(op), size);
    if (m.rec->catch_mode)
        UnimpInstruction(m.rec, "TBLxx");
}

// ---- classification -----------------------------------------------------------------------------

Handler line0(uint16_t op)
{
    // MOVEP uses the dynamic bit pattern with mode 1, an address register, which bit operations
    // cannot take. It has to be picked out before the wider test on bit 8.
    if ((op & 0x0138) == 0x0108)
        return opMovep;
    if (op & 0x0100)
        return opBit;
    if ((op & 0x0F00) == 0x0800)
        return opBit;
    if ((op & 0x0F00) == 0x0E00)
        return sizeField(op) ? opMoves : invalid;
    // CMP2 and CHK2 occupy size value 3 of the immediate group. They must be caught here, because
    // the switch below treats that size as invalid.
    if (!(op & 0x0800) && (op & 0x01C0) == 0x00C0)
        return opCmp2;
    switch ((op >> 8) & 0xF) {
    case 0: case 2: case 4: case 6: case 10: case 12:
        return sizeField(op) ? opImmed : invalid;
    default: return invalid;
    }
}

Handler line4(uint16_t op)
{
    // Single words come first because several lie inside wider patterns below: 0x4AFA and 0x4AFC
    // would otherwise match TAS.
    switch (op) {
    case 0x4AFA: return opBgnd;
    case 0x4AFC: return opIllegal;
    case 0x4E70: return opReset;
    case 0x4E71: return opNop;
    case 0x4E72: return opStop;
    case 0x4E73: return opRte;
    case 0x4E74: return opRtd;
    case 0x4E75: return opRts;
    case 0x4E76: return opTrapv;
    case 0x4E77: return opRtr;
    case 0x4E7A: case 0x4E7B: return opMovec;
    default: break;
    }
    // Forms with only a register number go before the effective address patterns that contain
    // them: SWAP and BKPT lie inside PEA, and LINK.L inside NBCD.
    if ((op & 0xFFF8) == 0x4E58) return opUnlk;
    if ((op & 0xFFF8) == 0x4808) return opLink<4>;
    if ((op & 0xFFF8) == 0x4E50) return opLink<2>;
    if ((op & 0xFFF8) == 0x4848) return opBkpt;
    if ((op & 0xFFF8) == 0x4840) return opSwap;
    if ((op & 0xFFF0) == 0x4E40) return opTrap;
    if ((op & 0xFFF0) == 0x4E60) return opMoveUsp;
    // The moves to and from SR and CCR use size value 3 of the NEGX, CLR, NEG and NOT codes, so
    // they must be sorted out before opUnary takes the whole group.
    if ((op & 0xFFC0) == 0x40C0) return opMoveFromSr;
    if ((op & 0xFFC0) == 0x42C0) return opMoveFromCcr;
    if ((op & 0xFFC0) == 0x44C0) return opMoveToCcr;
    if ((op & 0xFFC0) == 0x46C0) return opMoveToSr;
    switch ((op >> 8) & 0xF) {
    case 0: case 2: case 4: case 6: return opUnary;
    default: break;
    }
    if ((op & 0xFFC0) == 0x4800) return opNbcd;
    if ((op & 0xFFC0) == 0x4840) return opPea;
    if ((op & 0xFFC0) == 0x4AC0) return opTas;
    // EXT has to come before MOVEM and LEA. It is their pattern with mode 0, a data register,
    // which neither of them can use as an address.
    if ((op & 0xFFF8) == 0x4880 || (op & 0xFFF8) == 0x48C0 || (op & 0xFFF8) == 0x49C0) return opExt;
    if ((op & 0xFFC0) == 0x4C00) return opMulL;
    if ((op & 0xFFC0) == 0x4C40) return opDivL;
    if ((op & 0xFFC0) == 0x4E80 || (op & 0xFFC0) == 0x4EC0) return opJsr;
    if ((op & 0x01C0) == 0x01C0) return opLea;
    if ((op & 0x0140) == 0x0100) return opChk;
    if ((op & 0x0F00) == 0x0A00) return opTst;
    if ((op & 0x0B80) == 0x0880) return opMovem;
    return invalid;
}

Handler line5(uint16_t op)
{
    // Size value 3 is no ADDQ or SUBQ and is shared by three others. Mode 1 is DBcc, four of the
    // mode 7 codes that Scc cannot write to are TRAPcc, and the rest is Scc.
    if (sizeField(op))
        return opQuick;
    if ((op & 0x38) == 0x08)
        return opDbcc;
    const int low = op & 0xFF;
    if (low == 0xFA || low == 0xFB || low == 0xFC || low == 0xFD)
        return opTrapcc;
    return opScc;
}

Handler line8(uint16_t op)
{
    if ((op & 0x1C0) == 0x1C0 || (op & 0x1C0) == 0x0C0)
        return opMulDiv;
    // Modes 0 and 1 with bit 8 set would be an OR into a register, which the other direction
    // already covers, so the encoding serves SBCD.
    if ((op & 0x1F0) == 0x100)
        return opDecimal;
    return opDyadic<dOr>;
}

Handler line9D(uint16_t op, bool add)
{
    if ((op & 0xC0) == 0xC0)
        return add ? opDyadic<dAdda> : opDyadic<dSuba>;
    // Modes 0 and 1 in the direction to the effective address are ADDX and SUBX. The mask ignores
    // bit 3, so both the register and the -(An) forms match, at all three sizes.
    if ((op & 0x130) == 0x100)
        return opExtended;
    return add ? opDyadic<dAdd> : opDyadic<dSub>;
}

Handler lineB(uint16_t op)
{
    if ((op & 0xC0) == 0xC0)
        return opDyadic<dCmpa>;
    // The mask includes bit 3, unlike the ADDX test: only mode 1 is CMPM, while mode 0 is a real
    // EOR into a data register and must fall through.
    if ((op & 0x138) == 0x108)
        return opExtended;
    if (op & 0x100)
        return opDyadic<dEor>;
    return opDyadic<dCmp>;
}

Handler lineC(uint16_t op)
{
    if ((op & 0x1C0) == 0x1C0 || (op & 0x1C0) == 0x0C0)
        return opMulDiv;
    if ((op & 0x1F0) == 0x100)
        return opDecimal;
    // EXG is tested after MULS and ABCD, as the wider mask here would match ABCD too.
    if ((op & 0x130) == 0x100)
        return opExg;
    return opDyadic<dAnd>;
}

Handler classify(uint16_t op)
{
    switch (op >> 12) {
    case 0: return line0(op);
    case 1: return moveHandler<1>(op);
    case 2: return moveHandler<4>(op);
    case 3: return moveHandler<2>(op);
    case 4: return line4(op);
    case 5: return line5(op);
    case 6: return opBranch;
    case 7: return opMoveq;
    case 8: return line8(op);
    case 9: return line9D(op, false);
    case 10: return opLineA;
    case 11: return lineB(op);
    case 12: return lineC(op);
    case 13: return line9D(op, true);
    // Size value 3 marks the memory shifts; the register forms use 0 to 2 for their size.
    case 14: return (op & 0xC0) == 0xC0 ? opShiftMemory : opShiftRegister;
    default: return op >= 0xF800 ? opTable : opLineF;
    }
}

} // namespace

// Must run once before any opcode is looked up. The order of tests in the line functions is
// settled here for good, so decoding is a single array access. The counter is 32 bits wide because
// a 16-bit one would wrap to 0 and never reach 0x10000.
void buildOpcodeTable()
{
    for (uint32_t op = 0; op < 0x10000; ++op)
        opcodeTable[op] = classify(static_cast<uint16_t>(op));
}

} // namespace m68k
