// A Fell board from the simulator's registry, with helpers to place code,
// set and check registers and memory written as short strings, and run the
// core.
#pragma once

#include "registry_board.h"
#include "cpu_hcs12.h"
#include "fell.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct FellBoard : RegistryBoard<CpuHcs12> {
    FellBoard() : RegistryBoard(vpTypeFell) {}

    // Places the bytes at the address and points the program counter there.
    void code(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        poke(address, bytes);
        cpu->pc = address;
    }

    uint16_t d() const { return static_cast<uint16_t>(cpu->a << 8 | cpu->b); }

    void set(const std::string& name, unsigned value) override
    {
        if (name == "A") cpu->a = static_cast<uint8_t>(value);
        else if (name == "B") cpu->b = static_cast<uint8_t>(value);
        else if (name == "D") { cpu->a = static_cast<uint8_t>(value >> 8); cpu->b = static_cast<uint8_t>(value); }
        else if (name == "CC") cpu->ccr = static_cast<uint8_t>(value);
        else if (name == "X") cpu->x = static_cast<uint16_t>(value);
        else if (name == "Y") cpu->y = static_cast<uint16_t>(value);
        else if (name == "SP") cpu->sp = static_cast<uint16_t>(value);
        else if (name == "PC") cpu->pc = value;
        else ADD_FAILURE() << "unknown register " << name;
    }

    unsigned read(const std::string& name) const override
    {
        if (name == "A") return cpu->a;
        if (name == "B") return cpu->b;
        if (name == "D") return d();
        if (name == "CC") return cpu->ccr;
        if (name == "X") return cpu->x;
        if (name == "Y") return cpu->y;
        if (name == "SP") return cpu->sp;
        if (name == "PC") return cpu->pc;
        ADD_FAILURE() << "unknown register " << name;
        return 0;
    }
};
