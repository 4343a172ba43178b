// HCS12 (CPU12) instruction-set simulator, the CPU of the Fell lab computer
// (MC9S12DG256).
//
// One decoder serves both entry points: cpuHCS12_Instruction runs the
// instruction at the program counter, cpuHCS12_Decode turns the instruction
// at an address into one line of text for the debugger's disassembly. The
// core keeps its registers in the board record's CPU block (CpuHcs12 below)
// and reaches memory one byte at a time through read8 and write8.
//
// Where this core deliberately differs from the real HCS12
// --------------------------------------------------------
// The debugger, the disassembly view, the assembler's fixtures and the tests
// rely on each of these; they are not accidents and must not be "fixed":
//  - The direct page is fixed at 0x3000: a direct operand dd addresses
//    0x3000 + dd, never the zero page (the register block lives there).
//  - No paging: CALL pushes the return address and the page byte 0x30 and
//    jumps to the operand address; the page operand is ignored and the three
//    flash windows of the board are fixed. RTC discards the page byte.
//  - Interrupts are never taken by a step. WAI and STOP (with S clear) stack
//    the registers, mark them stacked and go straight on with the next
//    instruction; there is no wait or stop state. STOP with S set does
//    nothing. The board's interrupt query and entry exist but nobody calls
//    them from the run loop.
//  - REV, REVW, WAV, WAVR, TBL, ETBL and EMACS decode to their length and do
//    nothing (text marked "ui"). BGND and MEM do nothing.
//  - The HCS12X additions are not part of this core: their page-2 opcodes
//    are TRAP opcodes.
//  - Cycle counts come from a table of our own (one per fetched byte, a fixed
//    amount per addressing form and per instruction family), not from the
//    manual's cycle-by-cycle tables.
//  - The division instructions set their flags by their own rule: IDIV and
//    FDIV by zero give X = 0xFFFF and D = 0; IDIVS, EDIV and EDIVS by zero set
//    C and change neither quotient nor remainder register; EDIV and EDIVS
//    keep the low 16 bits of a quotient that does not fit and report no
//    overflow; IDIVS, EDIV and EDIVS leave N alone. EDIVS of -2^31 by -1
//    gives Y = 0 (the low half of 2^31) and D = 0.
//  - DAA leaves V unchanged and keeps C once set.
//  - ORCC, PULC, RTI and TFR/EXG with CCR as destination write all eight
//    bits, X included (the chip never sets X from software).
//  - TFR/EXG with the source code 3 or a destination code of 8 to 15 other
//    than 11 is not decoded: the instruction is one byte long, shown as
//    "FCB   $B7", and the program counter stays on it, so a run repeats it
//    until halted. The destination codes 3 and 11 do nothing and have no
//    text.
//  - The loop-primitive kinds 110 and 111 execute as DBEQ (text "????  ");
//    the register codes 2 and 3 read 0 and write nothing back.
//  - The instruction-stream address is not wrapped at 0x10000: operand bytes
//    beyond 0xFFFF read as 0xFF; the second byte of a word at 0xFFFF is read
//    from (or written to) 0x10000, which no segment holds.
//  - MOVB and MOVW with a 9-bit, 16-bit or indirect indexed operand (S12X
//    forms) decode the operand with its extension bytes, but an immediate or
//    extended source with an indexed destination steps over the postbyte
//    alone.
#pragma once

#include "vplatform.h"

#include <cstdint>

// The core's state in the board record's CPU block; the board's own register
// bytes (ports, INITxx, breakpoint module) follow the CPU registers.
struct CpuHcs12 {
    vpCpuHeader hdr;
    int32_t inst_cycles;    // cycles of the instruction being decoded
    uint32_t fetch_address; // next instruction-stream byte; not cut to 16 bits
    uint8_t pc_loaded;      // the instruction itself loaded the program counter
    uint8_t illegal;        // the instruction could not be decoded
    uint8_t irq_stacked;    // WAI or STOP stacked the registers
    uint8_t postbyte;       // last indexed postbyte fetched
    uint8_t rmw;            // read pass of a read-modify-write operand
    uint8_t address_only;   // the operand decoder yields the effective address
    char cpu_name[64];
    uint32_t pc;
    uint16_t sp;
    uint16_t x;
    uint16_t y;
    uint8_t a;
    uint8_t b;
    uint8_t ccr;

    // Register bytes of the MCU that the board serves.
    uint8_t porta_in, porta_out, portb_in, portb_out;
    uint8_t ddra, ddrb;
    uint8_t initrm, initrg, initee;
    uint8_t memsiz0, partidh, partidl;
    uint8_t ppage;
    uint8_t bkp[8]; // BKPCT0, BKPCT1, BKP0X, BKP0H, BKP0L, BKP1X, BKP1H, BKP1L
    uint8_t reg_window;
};

namespace hcs12 {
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
} // namespace hcs12

inline CpuHcs12* cpuHcs12State(vPlatform* record) { return vpCpuState<CpuHcs12>(record); }

// Execute slot: honours the goto break, runs one instruction and stores its
// cycles in the record. Returns its length (never 0).
int32_t cpuHCS12_Instruction(vPlatform* record);
// Disassemble slot: the text of the instruction at the address (at most
// size - 1 characters, always terminated) and its length; the address
// 0xFFFFFFFF returns the program counter plus the length of the instruction
// there and writes no text.
int32_t cpuHCS12_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);
// Registers by number: 0 X, 1 Y, 2 SP, 3 PC, 4 D, 5 CCR; other numbers read
// 0xAAAA and ignore writes.
void cpuHCS12_regread(vPlatform* record, uint32_t number, uint64_t* value);
void cpuHCS12_regwrite(vPlatform* record, uint32_t number, uint64_t value);
// Stacks the return address, Y, X, A, B and CCR (the interrupt frame).
void hcs12_push_all(CpuHcs12& c, uint16_t returnAddress);
