// A Holm board from the simulator's registry, with helpers to place code,
// read memory back and run the core.
#pragma once

#include "registry_board.h"
#include "cpu6809.h"
#include "holm.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

struct HolmBoard : RegistryBoard<Cpu6809> {
    HolmBoard() : RegistryBoard(vpTypeHolm) {}

    // Places the bytes at the address and points the program counter there.
    void code(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        poke(address, bytes);
        cpu->pc = address;
    }

    uint16_t d() const { return static_cast<uint16_t>(cpu->a << 8 | cpu->b); }
};
