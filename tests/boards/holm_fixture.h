// A Holm board from the simulator's registry, with helpers to place code,
// read memory back and run the core.
#pragma once

#include "board_table.h"
#include "cpu6809.h"
#include "holm.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

struct HolmBoard : ::testing::Test {
    vPlatform* board = nullptr;
    Cpu6809* cpu = nullptr;

    HolmBoard()
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        board = vpSelectPlatformByType(vpTypeHolm);
        cpu = board ? cpu6809State(board) : nullptr;
    }
    ~HolmBoard() override { vpStopPlatform(); }

    void SetUp() override { ASSERT_NE(board, nullptr); }

    void poke(uint32_t address, std::initializer_list<uint8_t> bytes)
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

    // Places the bytes at the address and points the program counter there.
    void code(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        poke(address, bytes);
        cpu->pc = address;
    }
    int32_t execute() { return board->Instruction(board); }

    std::string decode(uint32_t address, int32_t* length = nullptr)
    {
        char text[128];
        const int32_t n = cpu6809_Decode(board, address, text, sizeof text);
        if (length)
            *length = n;
        return text;
    }
    uint16_t d() const { return static_cast<uint16_t>(cpu->a << 8 | cpu->b); }
};
