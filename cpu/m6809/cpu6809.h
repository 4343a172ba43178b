// MC6809 instruction-set simulator, the CPU of the Holm lab computer.
//
// One opcode map serves both entry points: cpu6809_Instruction runs the
// instruction at the program counter, cpu6809_Decode turns the instruction at
// an address into one line of text for the debugger's disassembly. The core
// keeps its registers in the board record's CPU block (Cpu6809 below) and
// reaches memory one byte at a time through read8 and write8; instruction
// bytes in a page of the platform's memory cache are read straight from its
// host bytes, which are the bytes read8 would return.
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

#include <array>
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

#if defined(__GNUC__)
#define M6809_INLINE __attribute__((always_inline)) inline
#define M6809_NOINLINE __attribute__((noinline))
#else
#define M6809_INLINE inline
#define M6809_NOINLINE
#endif

namespace m6809 {
// The executing decoder is one handler per opcode byte (cpu6809_ops.cpp), each
// the opcode map specialised to its byte, so that a step costs one indirect
// call and no second dispatch. A handler runs the instruction at the address
// when the longest instruction there (5 bytes) lies in one page of the memory
// cache; `stream` is the host byte of that address, never null. Returns the
// instruction's length.
using Handler = int32_t (*)(Cpu6809& c, uint32_t address, const uint8_t* stream);
extern const std::array<Handler, 256> handlers;

// The longest instruction: page byte, opcode, indexed postbyte, two offset bytes.
constexpr uint32_t longestInstruction = 5;

// The instruction at an address whose bytes are not all in one cached page (at
// a page's end, in I/O or unmapped space): the same map with the opcode read
// at run time, every byte through read8 as the instruction asks for it.
int32_t executeUncached(Cpu6809& c, uint32_t address);

// Runs the instruction at the program counter.
M6809_INLINE int32_t execute(vPlatform* record, Cpu6809& c)
{
    const uint32_t address = static_cast<uint32_t>(c.pc);
    if (const uint8_t* stream = vpCachedBytes(record, address, longestInstruction))
        return handlers[*stream](c, address, stream);
    return executeUncached(c, address);
}
} // namespace m6809

// Execute: honours the goto break, runs one instruction. Returns its length
// (never 0). A board wraps it in its own execute slot to tick its chips.
int32_t cpu6809_Instruction(vPlatform* record);
// The same, inline, for a board's execute slot: the step then costs one call
// into the instruction's handler.
M6809_INLINE int32_t cpu6809_Execute(vPlatform* record)
{
    Cpu6809& c = *cpu6809State(record);
    if (record->goto_break && record->ignore_breaks == 0 && record->goto_address == c.pc) {
        record->goto_break = 0;
        record->break_hit = 1;
        return 1;
    }
    return m6809::execute(record, c);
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
