// BraeHC11 instruction-set simulator, the CPU of the Tarn lab computer.
//
// One decoder serves both entry points: cpuHC11_Instruction runs the
// instruction at the program counter, cpuHC11_Decode turns the instruction at
// an address into one line of text for the debugger's disassembly. The core
// keeps its registers in the board record's CPU block (CpuHC11 below) and
// reaches memory one byte at a time through read8 and write8.
//
// Where this core deliberately differs from the real chip
// -------------------------------------------------------
// The debugger, the disassembly view and the tests of this system rely on
// each of these; they are not accidents and must not be "fixed":
//  - Effective addresses are not reduced to 16 bits: an indexed address
//    beyond 0xFFFF, and the second byte of a word at 0xFFFF, lie at 0x10000
//    and above, where no Tarn memory is (reads give 0xFF, writes are lost).
//    The next program counter and branch and jump targets are 16 bits.
//  - Cycles are a model, not the chip's bus cycles: 1 for every byte fetched
//    from the instruction stream, plus 1 for a direct, 2 for an extended, 2
//    for an indexed-X and 3 for an indexed-Y operand; read-modify-write
//    instructions on memory count their operand twice; FDIV adds 10. An
//    undefined page-1 opcode counts 0, an undefined byte behind a prebyte 2.
//  - No interrupts: CLI and SEI only change the I bit. TEST and STOP do
//    nothing; WAI stacks the registers and goes on with the next instruction.
//  - SWI stacks the registers, sets I and jumps through 0xFFF6/0xFFF7.
//  - TAP copies all eight bits of A into CC, X included.
//  - IDIV by 0 gives X = 0xFFFF, D = 0, Z and V clear, C set. FDIV with X = 0
//    or X not above D gives X = 0xFFFF and D = 0 (flags as the chip sets them).
//  - DAA sets N, Z and C and leaves V as it was.
//  - An undefined page-1 opcode executes as nothing and leaves the program
//    counter on itself (length 1, text "FCB   $nn"), so a run repeats it until
//    halted. An undefined byte behind a prebyte (0x18, 0x1A, 0xCD) is a 2-byte
//    instruction that does nothing and has no text.
//  - The goto break is checked after the instruction: reaching the goto
//    address sets break_hit (the instruction there has not run yet).
//  - On the Tarn board a restart starts every program at 0x2000 with SP
//    0x3FFF, whatever entry its load file names (tarn_target_restart).
#pragma once

#include "vplatform.h"

#include <cstdint>

// The core's state in the board record's CPU block.
struct CpuHC11 {
    vpCpuHeader hdr;
    int32_t inst_cycles;    // cycles of the instruction being decoded
    uint32_t fetch_address; // next instruction-stream byte; not cut to 16 bits
    uint8_t pc_loaded;      // the instruction itself loaded the program counter
    uint8_t address_only;   // the operand decoder yields the effective address
    uint32_t PC;            // 16-bit value
    uint16_t SP;
    uint16_t X;
    uint16_t Y;
    uint8_t A;
    uint8_t B;
    uint8_t CC;
};

namespace hc11 {
// Condition-code bits.
enum : uint8_t {
    ccS = 0x80,
    ccX = 0x40,
    ccH = 0x20,
    ccI = 0x10,
    ccN = 0x08,
    ccZ = 0x04,
    ccV = 0x02,
    ccC = 0x01,
};
} // namespace hc11

inline CpuHC11* cpuHC11State(vPlatform* record) { return vpCpuState<CpuHC11>(record); }

// Execute slot: runs one instruction, stores its cycles in the record, then
// sets break_hit when the new program counter is the goto address. Returns
// the instruction's length (never 0).
int32_t cpuHC11_Instruction(vPlatform* record);
// Disassemble slot: the text of the instruction at the address (at most
// size - 1 characters, always terminated) and its length; the address
// 0xFFFFFFFF returns the program counter plus the length of the instruction
// there and writes no text.
int32_t cpuHC11_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);
// Registers by number: 0 X, 1 D, 2 Y, 3 SP, 4 PC, 7 CC; other numbers leave
// the value untouched and ignore writes.
void cpuHC11_regread(vPlatform* record, uint32_t number, uint64_t* value);
void cpuHC11_regwrite(vPlatform* record, uint32_t number, uint64_t value);
