// MC68000/CPU32 instruction-set simulator, the CPU of the Skerry (MC68000)
// and Brae (MC68340, CPU32) lab computers.
//
// One decoder serves both entry points and both processors: the first word of
// an instruction indexes a 64K-entry table of handlers built once, and each
// handler holds both the execution and the disassembly text of its encodings
// under two switches. The board sets `cpu32` to choose the processor. The core
// reaches memory through the platform's read8/16/32 and write8/16/32, and its
// board only through the board record's slots.
//
// Where this core deliberately differs from the real processors
// ---------------------------------------------------------------
// The debugger, the disassembly view and the tests of this system rely on
// each of these; they are not accidents and must not be "fixed":
//  - No clock cycles are counted (the board record's `cycles` stays 0) and no
//    interrupts are taken. STOP and LPSTOP load SR, set `stopped` and go on
//    with the next instruction. RESET resets no device.
//  - Addresses are 32 bits wide on both processors (no 24-bit wrap on the
//    MC68000). Alignment is not checked: the only address error is a word or
//    long access at an odd address of a board's I/O area, which the board
//    raises; the access then ends the instruction. No bus errors: an access
//    that no memory serves ends the instruction quietly, and the program
//    counter still advances past the words fetched so far. An opcode fetch
//    that no memory serves reads FFFF.
//  - A PC-relative operand, (d16,PC) or (d8,PC,Xn), takes the instruction's
//    address + 2 as its base, also where its extension word is not the
//    instruction's first (MOVEM, MULx.L, DIVx.L, CMP2/CHK2, BTST #n,(d16,PC)
//    and the like). Full-format PC operands take their extension word's
//    address, as the chip does.
//  - Memory-indirect forms of the full extension word (CPU32) are decoded and
//    shown but not executed: the operand is read at the computed address.
//  - Index scale: applied on the CPU32 (brief and full forms), ignored on the
//    MC68000 as the chip does.
//  - Exception frames: six bytes (SR, PC) on the MC68000 for every vector,
//    the bus and address error frames included. On the CPU32 the word after
//    the PC holds the vector number itself (not format and vector offset), and
//    for vectors 5, 6 and 9 a long word with the faulting instruction's
//    address follows; RTE reads that word back. Exception entry clears T1 and
//    sets S but leaves T0 and the interrupt mask.
//  - With the board's `catch_mode` nonzero an exception is not processed: the
//    run halts, a message box reports it and PC stays at the instruction.
//  - Decoded but not executed: MOVEP, MOVES, TBLU/TBLUN/TBLS/TBLSN, and on the
//    MC68000 RTD and EXTB.L. With `catch_mode` nonzero they are reported as
//    unimplemented; otherwise they are skipped (PC advances past them).
//  - Words that are no instruction of the processor are skipped (PC + 2 and
//    any extension words already fetched) instead of taking the illegal
//    instruction exception, except line A (vector 10), line F outside F800-
//    FFFF (vector 11), ILLEGAL, and BKPT and BGND on the CPU32 (vector 4).
//    Modes an instruction cannot use are not refused unless the operand
//    reader or writer cannot serve them. F800-FFFF are the CPU32 table and
//    LPSTOP group on both processors; a table word of size 3 (FFFF where no
//    memory is) counts as a table instruction one word long.
//  - Bcc with displacement byte FF takes a 32-bit displacement from the next
//    two words also on the MC68000 (whose text shows the byte as .S 255).
//  - MOVE from SR is privileged on both processors. MOVE to CCR takes the
//    byte at the operand's address; MOVE from CCR (CPU32) writes one byte.
//  - CHK compares the non-negative value with the bound as unsigned 32-bit
//    numbers, so a negative bound never traps; CHK sets only N.
//  - ABCD, SBCD and NBCD leave N and V; DIVU/DIVS overflow leaves N and Z;
//    divide by zero leaves the flags.
//  - With T1 set every instruction is followed by the trace exception; with
//    T0 set (CPU32) every instruction that changed the program counter is.
//    RTE is never traced.
#pragma once

#include "vplatform.h"

#include <cstdint>

// The core's state in the board record's CPU block.
struct Cpu68k {
    vpCpuHeader hdr;
    uint16_t opcode;     // first word of the instruction being decoded
    uint16_t opcode2;    // second word, where the decoder keeps it
    uint32_t decode_pc;  // next word the text side reads
    uint32_t inst_pc;    // address of the instruction being decoded
    uint32_t fetch_pc;   // next extension word the execution side reads
    uint8_t pc_changed;  // the instruction set pc itself
    uint8_t valid;       // 0: the word is no instruction of this processor
    uint8_t stopped;     // set by STOP and LPSTOP
    uint8_t ea_resolved; // operand reader yields the address only / writer reuses `ea`
    uint8_t cpu32;       // 1 on Brae, 0 on Skerry
    uint8_t trace_ok;    // cleared by RTE (and by a report) so no trace follows
    uint32_t operand;    // value read by the operand reader, written by the writer
    uint32_t ea;         // address of the last resolved operand
    uint8_t z, x, n, v, c;
    char cpu_name[17];
    uint32_t pc;
    uint32_t ssp;
    uint32_t usp;
    uint32_t d[8];
    uint32_t a[8]; // a[7] is the stack pointer in use
    uint16_t sr;
    uint32_t sfc, dfc;
    uint32_t vbr;
    uint32_t mbar; // MC68340 module base (Brae only)
};

namespace m68k {
enum : uint16_t {
    srC = 0x0001,
    srV = 0x0002,
    srZ = 0x0004,
    srN = 0x0008,
    srX = 0x0010,
    srS = 0x2000,
    srT0 = 0x4000,
    srT1 = 0x8000,
};
} // namespace m68k

inline Cpu68k* cpu68kState(vPlatform* record) { return vpCpuState<Cpu68k>(record); }

// Execute slot of both boards: honours the goto break (break_hit, result 1),
// else runs the instruction at pc. Result: the bytes pc advanced by, or 1
// when the instruction set pc itself.
int32_t skerry_Instruction(vPlatform* record);
int32_t brae_Instruction(vPlatform* record);
// Disassemble slot: the text of the instruction at the address (at most
// size - 1 characters, always terminated; size 0 copies nothing) and its
// length (2 for a word that is no instruction). 0xFFFFFFFF is an address
// like any other here.
int32_t skerry_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);
int32_t brae_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);

// The decoder behind both: executes the instruction at the address (execute
// set), or writes its text (disassemble set, execute clear).
int32_t m68kInstruction(uint32_t address, int execute, int disassemble, Cpu68k* cpu, vPlatform* record);

// Exception processing (or, with catch_mode nonzero, the report) for a
// vector; boards call it for the address error (3) of their I/O area.
void exception_m68k(vPlatform* record, int32_t vector);
// Report of an instruction that is decoded but not simulated.
void UnimpInstruction(vPlatform* record, const char* name);

// One access of 1, 2 or 4 bytes, big-endian; 1 on success. A failed read
// gives all ones.
int32_t simread(vPlatform* record, uint32_t address, uint32_t* value, int32_t size);
int32_t simwrite(vPlatform* record, uint32_t address, uint32_t value, int32_t size);

// A7 through the stack-pointer rule of the boards: also ssp or usp by SR.S.
inline void m68kSetA(Cpu68k* cpu, int n, uint32_t value)
{
    cpu->a[n] = value;
    if (n == 7) {
        if (cpu->sr & m68k::srS)
            cpu->ssp = value;
        else
            cpu->usp = value;
    }
}

// The condition tests of Bcc, DBcc, Scc and TRAPcc on an SR value.
int32_t m68kCheckCond(uint16_t sr, int32_t condition);

// Registers by number (both boards; 20-22 only when cpu32 is set):
// 0-7 D0-D7, 8-15 A0-A7, 16 USP, 17 PC, 18 SSP, 19 SR, 20 VBR, 21 SFC, 22 DFC.
void cpu68k_regread(vPlatform* record, uint32_t number, uint64_t* value);
void cpu68k_regwrite(vPlatform* record, uint32_t number, uint64_t value);
void cpu32_regread(vPlatform* record, uint32_t number, uint64_t* value);
void cpu32_regwrite(vPlatform* record, uint32_t number, uint64_t value);
