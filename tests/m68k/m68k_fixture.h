// A Skerry or Brae board from the simulator's registry, with helpers to place
// code, read memory back, run the core and record the host's reports.
#pragma once

#include "board_table.h"
#include "cpu68k.h"
#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// What the core told the host: halts and message boxes.
struct HostRecorder {
    // The hooks are plain function pointers and cannot capture a recorder, so they find it through
    // this static pointer. One recorder may exist at a time: a second would take over the reports.
    static HostRecorder*& current()
    {
        static HostRecorder* r = nullptr;
        return r;
    }
    int halts = 0;
    std::vector<std::string> texts, captions;

    HostRecorder()
    {
        current() = this;
        // Static because its address is handed on and must stay valid after the constructor. The
        // lambdas look up current() at each call, so later recorders can share it.
        static const vpHostHooks hooks{[] { ++current()->halts; },
                                       [](const char* text, const char* caption) {
                                           current()->texts.push_back(text);
                                           current()->captions.push_back(caption);
                                       }};
        vpSetHostHooks(&hooks);
    }
    ~HostRecorder()
    {
        // The hooks go first, so none can run with current() already null.
        vpSetHostHooks(nullptr);
        current() = nullptr;
    }
};

struct M68kBoard {
    vPlatform* board = nullptr;
    Cpu68k* cpu = nullptr;

    explicit M68kBoard(vpPlatformType type)
    {
        vpInstallSimulatorBoards();
        vpStartPlatform();
        board = vpSelectPlatformByType(type);
        // An unknown type leaves both pointers null; SetUp() checks this.
        cpu = board ? cpu68kState(board) : nullptr;
    }
    ~M68kBoard() { vpStopPlatform(); }

    void words(uint32_t address, std::initializer_list<uint16_t> list)
    {
        for (uint16_t w : list) {
            write16(board, address, w);
            address += 2;
        }
    }
    // Places the words at the address and points the program counter there.
    void code(uint32_t address, std::initializer_list<uint16_t> list)
    {
        words(address, list);
        cpu->pc = address;
    }
    uint8_t peek(uint32_t address)
    {
        // Goes through the board's decoding, so a device address reads a chip register.
        uint8_t v;
        read8(board, address, &v);
        return v;
    }
    uint16_t peek16(uint32_t address)
    {
        uint16_t v;
        read16(board, address, &v);
        return v;
    }
    uint32_t peek32(uint32_t address)
    {
        uint32_t v;
        read32(board, address, &v);
        return v;
    }
    // Tests that need devices served call vpStepPlatform() instead.
    int32_t execute() { return board->Instruction(board); }
    std::string decode(uint32_t address, int32_t* length = nullptr)
    {
        char text[600];
        const int32_t n = board->Decode(board, address, text, sizeof text);
        if (length)
            *length = n;
        return text;
    }
};

struct SkerryBoard : ::testing::Test, M68kBoard {
    SkerryBoard() : M68kBoard(vpTypeSkerry) {}
    // A fatal failure here skips the test body, which can therefore use board unchecked.
    void SetUp() override { ASSERT_NE(board, nullptr); }
};

struct BraeBoard : ::testing::Test, M68kBoard {
    BraeBoard() : M68kBoard(vpTypeBrae) {}
    // ASSERT_NE cannot be used in a constructor, hence the check in SetUp().
    void SetUp() override { ASSERT_NE(board, nullptr); }
};
