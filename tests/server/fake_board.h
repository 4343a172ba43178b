// A small stand-in board for the server's tests: one record per board type
// with that board's name, byte order, register numbering and program-counter
// number, a toy instruction set and a memory map with an I/O window.
//
// Memory: RAM 0x0000-0xDFFF, I/O 0xE000-0xE0FF, RAM 0xE100-0xFFFF.
// Instructions (opcode byte at PC):
//   01        NOP        2 cycles
//   02        LDIO       reads 0xE000 (an I/O access), 4 cycles
//   03        BAD        the core cannot go on (returns 0)
//   04 nn     BRA nn     PC := PC + 2 + signed nn, 3 cycles
//   05        INCX       register 0 += 1, 2 cycles
//   06        FAULT      shows a message and halts the target, as a 32-bit
//                        core does for a caught exception, 5 cycles
// any other byte behaves as BAD.
#pragma once

#include "vplatform.h"

#include <cstdint>

struct FakeCpu {
    vpCpuHeader hdr;
    uint64_t regs[72];
    int32_t resets;
    int32_t restarts;
    int32_t executed;
    int32_t pre;
    int32_t post;
};

constexpr uint64_t fakeResetPC = 0x0100;

// Installs the fake allocators for every board type and starts the registry.
void fakeBoardsStart();
void fakeBoardsStop();

FakeCpu* fakeCpu(vPlatform* record);
// The register numbers a fake board of this type has.
bool fakeHasRegister(int32_t platformType, uint32_t number);
