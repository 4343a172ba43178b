// Thumb, Thumb-2 and floating-point disassembler of the Cortex-M4 core.
//
// Table driven: three tables of {architecture, value, mask, template} rows
// (16-bit, 32-bit, floating point and coprocessor), searched in order; the
// first row whose masked bits equal its value prints the instruction through
// a small template language of %-codes. Mnemonics in upper case are the
// instructions the core executes; lower-case rows are instructions it does
// not (DSP, parallel arithmetic, ARMv8 and ARM-only forms).
//
// IT blocks: the disassembler remembers the IT instruction it printed last
// and where the block's next instruction lies. Instructions printed in
// address order after it carry the block's condition suffixes until the
// block ends; an instruction printed at any other address is outside every
// block, so disassembling one instruction never shows a stale IT state.
#pragma once

#include "vplatform.h"

#include <cstdint>

// Prints the instruction at the address into the text buffer set with
// initfunc. reset non-zero forgets any IT block and returns 0. Otherwise the
// result is the instruction's length, 2 or 4.
int32_t print_insn(vPlatform* record, uint32_t address, int reset);

// Text output of the printers: initfunc selects the buffer (512 characters),
// putbuf appends (a tab pads to the next multiple of 8), endfunc ends it.
void initfunc(char* buffer);
void putbuf(const char* text);
void endfunc();

// The board's disassemble operation. Address 0xFFFFFFFF disassembles at the
// current PC and returns the next instruction's address (no text). Any other
// address returns the instruction's length and copies its text into text
// when the whole text fits in size characters, else an empty string.
int32_t ARM_Decode(vPlatform* record, uint64_t address, char* text, int32_t size);
