// A Tarn board from the simulator's registry, with helpers to place code,
// set and compare registers written as text, and run the core.
#pragma once

#include "registry_board.h"
#include "cpuhc11.h"
#include "tarn.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// Lets the base's apply() and check() reach the registers of a CpuHC11, so a case can give its
// start and expected state as text such as "D=1234 X=2000". Both pass each name that is not a
// memory item to set() or read() here, which work directly on the state behind cpu.
struct TarnBoard : RegistryBoard<CpuHC11> {
    TarnBoard() : RegistryBoard(vpTypeTarn) {}

    // Places the bytes at the address and points the program counter there.
    void code(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        poke(address, bytes);
        cpu->PC = address;
    }

    // A is the high byte: A=12 and B=34 (hex) give 1234.
    uint16_t d() const { return static_cast<uint16_t>(cpu->A << 8 | cpu->B); }

    // Values are cut to the register's width, so A=1FF stores FF. D overwrites both A and B, so in
    // one settings text the later item wins.
    void set(const std::string& name, unsigned value) override
    {
        if (name == "A") cpu->A = static_cast<uint8_t>(value);
        else if (name == "B") cpu->B = static_cast<uint8_t>(value);
        else if (name == "D") { cpu->A = static_cast<uint8_t>(value >> 8); cpu->B = static_cast<uint8_t>(value); }
        else if (name == "CC") cpu->CC = static_cast<uint8_t>(value);
        else if (name == "X") cpu->X = static_cast<uint16_t>(value);
        else if (name == "Y") cpu->Y = static_cast<uint16_t>(value);
        else if (name == "SP") cpu->SP = static_cast<uint16_t>(value);
        else if (name == "PC") cpu->PC = value;
        else ADD_FAILURE() << "unknown register " << name;
    }
    unsigned read(const std::string& name) const override
    {
        if (name == "A") return cpu->A;
        if (name == "B") return cpu->B;
        if (name == "D") return d();
        if (name == "CC") return cpu->CC;
        if (name == "X") return cpu->X;
        if (name == "Y") return cpu->Y;
        if (name == "SP") return cpu->SP;
        if (name == "PC") return cpu->PC;
        // Read-only: set() has no CYC, so it belongs in check() text, where 10 means sixteen
        // cycles.
        if (name == "CYC") return static_cast<unsigned>(board->cycles);
        // Does not end the test; check() goes on with 0 as the value.
        ADD_FAILURE() << "unknown register " << name;
        return 0;
    }
};
