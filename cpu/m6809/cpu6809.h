// MC6809 instruction-set simulator, the CPU of the Holm lab computer.
//
// One decoder serves both entry points: cpu6809_Instruction runs the
// instruction at the program counter, cpu6809_Decode turns the instruction at
// an address into one line of text for the debugger's disassembly. The core
// keeps its registers in the board record's CPU block (Cpu6809 below) and
// reaches memory one byte at a time through read8 and write8.
//
// Where this core deliberately differs from the real MC6809
// ---------------------------------------------------------
// The debugger, the disassembly view and the tests of this system rely on
// each of these; they are not accidents and must not be "fixed":
//  - No clock cycles are counted; the board record's `cycles` stays 0.
//  - No interrupts: nothing raises IRQ, FIRQ or NMI. SYNC does nothing and
//    CWAI pushes the whole register set and then simply goes on with the next
//    instruction, the registers staying pushed.
//  - The instruction-stream address is not wrapped at 0x10000: operand bytes
//    beyond 0xFFFF read as 0xFF (no memory there); the next program counter is
//    the low 16 bits of the address after the instruction. Likewise the second
//    byte of a word operand at 0xFFFF is read from (or written to) 0x10000.
//  - An undefined page-1 opcode executes as nothing and leaves the program
//    counter on itself (length 1, text "FCB   $nn"), so a run repeats it until
//    halted. An undefined second byte behind 0x10 or 0x11 (0x10 0x20 among
//    them) does nothing, has no text and is 2 bytes long.
//  - Indexed postbytes: the indirect forms of ,R+ and ,-R and the
//    non-indirect extended form (postbyte 0x8F and its register variants) are
//    accepted like the legal ones. The undefined low nibbles 7, 0xA and 0xE
//    use R as the effective address and print no operand apart from the
//    brackets of the indirect form.
//  - EXG and TFR accept every register pair: an 8-bit value read for a 16-bit
//    register is zero-extended, a 16-bit value written to an 8-bit register
//    keeps its low byte, undefined register codes read 0 and ignore writes.
//    A PC source reads as the address after the instruction.
//  - SUB and SBC set H (the half carry of A + NOT M + carry-in, where the
//    manual leaves H undefined); SEX sets only N and Z.
//  - Mnemonic text: mnemonics with an operand are padded with blanks to six
//    characters; ROLA and ROLB are padded too although they have none, and
//    PSHS/PULS/PSHU/PULU with an empty register list keep their padding.
#pragma once

#include "vplatform.h"

#include <cstdint>

// The core's state in the board record's CPU block.
struct Cpu6809 {
    vpCpuHeader hdr;
    uint32_t fetch_address; // next instruction-stream byte; not cut to 16 bits
    uint8_t pc_loaded;      // the instruction itself loaded the program counter
    uint8_t address_only;   // the operand decoder yields the effective address
    char cpu_name[64];
    uint64_t pc;
    uint16_t s;
    uint16_t x;
    uint16_t y;
    uint8_t a;
    uint8_t b;
    uint8_t cc;
    uint8_t dp;
    uint16_t u;
};

namespace m6809 {
// Condition-code bits.
enum : uint8_t {
    ccE = 0x80,
    ccF = 0x40,
    ccH = 0x20,
    ccI = 0x10,
    ccN = 0x08,
    ccZ = 0x04,
    ccV = 0x02,
    ccC = 0x01,
};
} // namespace m6809

inline Cpu6809* cpu6809State(vPlatform* record) { return vpCpuState<Cpu6809>(record); }

namespace m6809 {
// The decoder (cpu6809_ops.cpp): one instruction at the address, executed
// (X true) or disassembled; returns its length.
template <bool X> int32_t Instruction(Cpu6809& c, uint32_t address);
extern template int32_t Instruction<true>(Cpu6809&, uint32_t);
} // namespace m6809

// Execute: honours the goto break, runs one instruction. Returns its length
// (never 0). A board wraps it in its own execute slot to tick its chips.
int32_t cpu6809_Instruction(vPlatform* record);
// The same, inline, for a board's execute slot: the step then costs one call
// into the decoder instead of two.
inline int32_t cpu6809_Execute(vPlatform* record)
{
    Cpu6809& c = *cpu6809State(record);
    if (record->ignore_breaks == 0 && record->goto_break && record->goto_address == c.pc) {
        record->goto_break = 0;
        record->break_hit = 1;
        return 1;
    }
    return m6809::Instruction<true>(c, static_cast<uint32_t>(c.pc));
}
// Disassemble slot: the text of the instruction at the address (at most
// size - 1 characters, always terminated) and its length; the address
// 0xFFFFFFFF returns the program counter plus the length of the instruction
// there and writes no text.
int32_t cpu6809_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);
// Registers by number: 0 X, 1 Y, 2 U, 3 S, 4 PC, 5 D, 6 CC, 7 DP; other
// numbers read 0xAAAA and ignore writes.
void cpu6809_regread(vPlatform* record, uint32_t number, uint64_t* value);
void cpu6809_regwrite(vPlatform* record, uint32_t number, uint64_t value);
