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

struct TarnBoard : RegistryBoard<CpuHC11> {
    TarnBoard() : RegistryBoard(vpTypeTarn) {}

    // Places the bytes at the address and points the program counter there.
    void code(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        poke(address, bytes);
        cpu->PC = address;
    }

    std::string decode(uint32_t address, int32_t* length = nullptr)
    {
        char text[128];
        const int32_t n = cpuHC11_Decode(board, address, text, sizeof text);
        if (length)
            *length = n;
        return text;
    }
    uint16_t d() const { return static_cast<uint16_t>(cpu->A << 8 | cpu->B); }

    // Register or memory settings written as "A=12 X=2000 M2000=7F": hex
    // values; M followed by a hex address names one memory byte; CYC is the
    // record's cycle count.
    void apply(const std::string& spec)
    {
        std::istringstream in(spec);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const unsigned value = static_cast<unsigned>(std::strtoul(item.c_str() + eq + 1, nullptr, 16));
            if (name[0] == 'M' && name.size() > 1)
                write8(board, std::strtoul(name.c_str() + 1, nullptr, 16), static_cast<uint8_t>(value));
            else
                set(name, value);
        }
    }
    // Differences between the state and the settings, as text.
    std::string check(const std::string& spec)
    {
        std::ostringstream out;
        std::istringstream in(spec);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const unsigned want = static_cast<unsigned>(std::strtoul(item.c_str() + eq + 1, nullptr, 16));
            const unsigned got = (name[0] == 'M' && name.size() > 1) ? peek(std::strtoul(name.c_str() + 1, nullptr, 16)) : read(name);
            if (got != want)
                out << name << "=" << std::hex << std::uppercase << got << " (want " << want << ") ";
        }
        return out.str();
    }
    void set(const std::string& name, unsigned value)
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
    unsigned read(const std::string& name) const
    {
        if (name == "A") return cpu->A;
        if (name == "B") return cpu->B;
        if (name == "D") return d();
        if (name == "CC") return cpu->CC;
        if (name == "X") return cpu->X;
        if (name == "Y") return cpu->Y;
        if (name == "SP") return cpu->SP;
        if (name == "PC") return cpu->PC;
        if (name == "CYC") return static_cast<unsigned>(board->cycles);
        ADD_FAILURE() << "unknown register " << name;
        return 0;
    }
};
