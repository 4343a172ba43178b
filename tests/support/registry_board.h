// A board of the simulator's registry for core and board tests: installs the
// simulator's boards, selects one by type and gives its core state, with
// helpers to place bytes, read them back and run the board.
#pragma once

#include "board_table.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// One disassembly case: the bytes placed at an address, the text and the
// length the board's decoder gives for them.
struct TextCase {
    uint16_t at;
    std::vector<uint8_t> bytes;
    const char* text;
    int32_t length;
};

template <class Cpu> struct RegistryBoard : ::testing::Test {
    vPlatform* board = nullptr;
    Cpu* cpu = nullptr;

    explicit RegistryBoard(int32_t type)
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        board = vpSelectPlatformByType(type);
        cpu = board ? vpCpuState<Cpu>(board) : nullptr;
    }
    ~RegistryBoard() override { vpStopPlatform(); }

    void SetUp() override { ASSERT_NE(board, nullptr); }

    void poke(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        for (uint8_t b : bytes)
            write8(board, address++, b);
    }
    uint8_t peek(uint32_t address)
    {
        uint8_t v;
        read8(board, address, &v);
        return v;
    }
    uint16_t peek16(uint32_t address) { return static_cast<uint16_t>(peek(address) << 8 | peek(address + 1)); }
    int32_t execute() { return board->Instruction(board); }

    // The board's disassembly of the instruction at the address.
    std::string decode(uint32_t address, int32_t* length = nullptr)
    {
        char text[600];
        const int32_t n = board->Decode(board, address, text, sizeof text);
        if (length)
            *length = n;
        return text;
    }
    template <size_t N> void expectTexts(const TextCase (&cases)[N])
    {
        for (const TextCase& c : cases) {
            poke(c.at, c.bytes);
            int32_t length = 0;
            EXPECT_EQ(decode(c.at, &length), c.text) << "at " << std::hex << c.at << " first byte " << unsigned(c.bytes[0]);
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
    int32_t step() { return vpStepPlatform(board); }

    // A register by its name, as each board's fixture knows them.
    virtual void set(const std::string& name, unsigned) { ADD_FAILURE() << "unknown register " << name; }
    virtual unsigned read(const std::string& name) const
    {
        ADD_FAILURE() << "unknown register " << name;
        return 0;
    }

    // Register or memory settings written as "A=12 X=2000 M2000=7F W2000=1234":
    // hex values; M followed by a hex address sets or checks one memory byte,
    // W a big-endian word; every other name is a register.
    void apply(const std::string& settings)
    {
        std::istringstream in(settings);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const unsigned value = static_cast<unsigned>(std::strtoul(item.c_str() + eq + 1, nullptr, 16));
            if (name[0] == 'M' && name.size() > 1) {
                write8(board, address(name), static_cast<uint8_t>(value));
            } else if (name[0] == 'W' && name.size() > 1) {
                write8(board, address(name), static_cast<uint8_t>(value >> 8));
                write8(board, address(name) + 1, static_cast<uint8_t>(value));
            } else {
                set(name, value);
            }
        }
    }
    // Differences between the state and the settings, as text.
    std::string check(const std::string& settings)
    {
        std::ostringstream out;
        std::istringstream in(settings);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const unsigned want = static_cast<unsigned>(std::strtoul(item.c_str() + eq + 1, nullptr, 16));
            unsigned got;
            if (name[0] == 'M' && name.size() > 1)
                got = peek(address(name));
            else if (name[0] == 'W' && name.size() > 1)
                got = peek16(address(name));
            else
                got = read(name);
            if (got != want)
                out << name << "=" << std::hex << std::uppercase << got << " (want " << want << ") ";
        }
        return out.str();
    }

private:
    static uint32_t address(const std::string& name)
    {
        return static_cast<uint32_t>(std::strtoul(name.c_str() + 1, nullptr, 16));
    }
};
