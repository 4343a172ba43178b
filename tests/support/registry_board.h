// A board of the simulator's registry for core and board tests: installs the
// simulator's boards, selects one by type and gives its core state, with
// helpers to place bytes, read them back and run the board.
#pragma once

#include "board_table.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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
    int32_t step() { return vpStepPlatform(board); }
};
