// A Cairn board from the simulator's registry, restarted, with the host's
// halt and message hooks recording what the core reports, and helpers to
// place code, set and check registers and memory, and run.
#pragma once

#include "board_table.h"
#include "cairn.h"
#include "cortexm4.h"
#include "vp_host.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// halts counts calls of the halt hook. texts and captions are appended together, so entry i of
// each belongs to the same message.
struct HostRecord {
    int halts = 0;
    std::vector<std::string> texts;
    std::vector<std::string> captions;
};

// The hooks are plain function pointers and cannot carry a fixture pointer, so they write to this
// one shared record. Because the function is inline, every source file that includes the header
// gets the same static object.
inline HostRecord& hostRecord()
{
    static HostRecord record;
    return record;
}

struct CairnBoard : ::testing::Test {
    vPlatform* board = nullptr;
    ArmM4* cpu = nullptr;

    CairnBoard()
    {
        // The record outlives each fixture, so it is emptied before the hooks are installed;
        // otherwise a test would count messages left by the one before it.
        hostRecord() = HostRecord{};
        // Static, because the host is given a pointer to this table and the table must outlive the
        // constructor.
        static const vpHostHooks hooks = {
            [] { ++hostRecord().halts; },
            [](const char* text, const char* caption) {
                hostRecord().texts.push_back(text);
                hostRecord().captions.push_back(caption);
            },
        };
        vpSetHostHooks(&hooks);
        vpInstallSimulatorBoards();
        vpStartPlatform();
        // A failed lookup leaves board and cpu null. SetUp turns that into a fatal failure, which
        // a constructor cannot do because ASSERT macros return from the function.
        board = vpSelectPlatformByType(vpTypeCairn);
        if (board) {
            cpu = armm4State(board);
            board->restart(board);
        }
    }
    ~CairnBoard() override
    {
        // The platform stops first, while the hooks are still installed, so anything reported
        // during the stop still lands in the record.
        vpStopPlatform();
        vpSetHostHooks(nullptr);
    }

    void SetUp() override { ASSERT_NE(board, nullptr); }

    HostRecord& host() { return hostRecord(); }

    // The status of the read is dropped. A test that cares whether an address is mapped calls
    // read32 itself.
    uint32_t peek32(uint32_t address)
    {
        uint32_t v = 0;
        read32(board, address, &v);
        return v;
    }
    void poke32(uint32_t address, uint32_t value) { write32(board, address, value); }

    // Places Thumb code given as hexadecimal halfwords ("f000 f800 4770") and
    // points the program counter at it.
    uint32_t code(uint32_t address, const std::string& halfwords)
    {
        std::istringstream in(halfwords);
        std::string word;
        uint32_t at = address;
        while (in >> word) {
            // Each halfword goes two bytes after the last, so a 32-bit instruction is written
            // first halfword first. "f000 f800 4770" at 20000100 fills 20000100 to 20000105 and
            // the function returns 20000106.
            write16(board, at, static_cast<uint16_t>(std::strtoul(word.c_str(), nullptr, 16)));
            at += 2;
        }
        // Every call moves the program counter, so a test that also places a handler must place
        // the main program last.
        reg(15, address);
        return at;
    }

    uint32_t reg(uint32_t number)
    {
        uint64_t v = 0;
        board->regread(board, number, &v);
        return static_cast<uint32_t>(v);
    }
    void reg(uint32_t number, uint32_t value) { board->regwrite(board, number, value); }

    int32_t step() { return vpStepPlatform(board); }

    // Steps until PC reaches the address; false when limit steps pass first.
    bool runTo(uint32_t pc, uint64_t limit = 10000000)
    {
        // PC is compared before each step, so a PC already at the address returns true without
        // executing anything. The check after the loop covers an arrival on the very last step.
        for (uint64_t i = 0; i < limit; ++i) {
            if (reg(15) == pc)
                return true;
            step();
        }
        return reg(15) == pc;
    }

    // Steps until the instruction at PC is a BKPT; false when limit steps
    // pass first.
    bool runToBreakpoint(uint64_t limit = 10000000)
    {
        for (uint64_t i = 0; i < limit; ++i) {
            uint16_t hw = 0;
            read16(board, reg(15), &hw);
            // The low byte of BKPT is its immediate, so BE00 to BEFF all match. The breakpoint
            // itself is not executed; PC stays on it.
            if ((hw & 0xFF00) == 0xBE00)
                return true;
            step();
        }
        return false;
    }

    // Register or memory settings written as "R0=12 SP=20001000 M20000100=7":
    // hexadecimal values; Mxxxxxxxx is a memory word, NZCV four binary digits,
    // S0-S31, XPSR, CONTROL, PRIMASK, BASEPRI, FAULTMASK, MSP, PSP, FPSCR,
    // CCR (the SCB's), CPACR.
    void apply(const std::string& spec)
    {
        // Items take effect from left to right, so a later one can overwrite an earlier one: an
        // XPSR item after NZCV replaces the flags just set.
        std::istringstream in(spec);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const std::string text = item.substr(eq + 1);
            if (name == "NZCV") {
                const uint32_t flags = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 2));
                // Only the top four bits change, which keeps the Thumb bit, IT state and exception
                // number. NZCV=0110 parses to 6 and becomes 60000000.
                reg(armRegXPSR, (reg(armRegXPSR) & 0x0FFFFFFFu) | flags << 28);
                continue;
            }
            const uint32_t value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
            // MSP also begins with M, so it is excluded here and reaches number() below. CCR and
            // CPACR are stored straight into the core's state instead of going through a bus
            // write.
            if (name[0] == 'M' && name.size() > 1 && name != "MSP")
                poke32(static_cast<uint32_t>(std::strtoul(name.c_str() + 1, nullptr, 16)), value);
            else if (name == "CCR")
                cpu->sys->scb.ccr = value;
            else if (name == "CPACR")
                cpu->cpacr = value;
            else
                reg(number(name), value);
        }
    }

    // Differences between the state and the expected values, as text.
    std::string check(const std::string& spec)
    {
        // An empty string means everything matched, so tests compare the result with "" and a
        // failure prints the differences, such as "R0=5 (want 7)".
        std::ostringstream out;
        std::istringstream in(spec);
        std::string item;
        while (in >> item) {
            const size_t eq = item.find('=');
            const std::string name = item.substr(0, eq);
            const std::string text = item.substr(eq + 1);
            uint32_t want, got;
            if (name == "NZCV") {
                want = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 2));
                got = reg(armRegXPSR) >> 28;
            } else {
                // The names are those of apply plus CFSR and ICSR, which can be checked here but
                // not set there.
                want = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
                if (name[0] == 'M' && name.size() > 1 && name != "MSP")
                    got = peek32(static_cast<uint32_t>(std::strtoul(name.c_str() + 1, nullptr, 16)));
                else if (name == "CCR")
                    got = cpu->sys->scb.ccr;
                else if (name == "CFSR")
                    got = cpu->sys->scb.cfsr;
                else if (name == "ICSR")
                    got = cpu->sys->scb.icsr;
                else
                    got = reg(number(name));
            }
            if (got != want)
                out << name << "=" << std::hex << std::uppercase << got << " (want " << want << ") ";
        }
        return out.str();
    }

    // SP has to be matched before the single-letter test for S, or it would be taken for S0. The
    // digits after R and S are decimal, unlike the values: R12 is register twelve.
    static uint32_t number(const std::string& name)
    {
        if (name == "SP") return 13;
        if (name == "LR") return 14;
        if (name == "PC") return 15;
        if (name == "XPSR") return armRegXPSR;
        if (name == "MSP") return armRegMSP;
        if (name == "PSP") return armRegPSP;
        if (name == "CONTROL") return armRegCONTROL;
        if (name == "FAULTMASK") return armRegFAULTMASK;
        if (name == "BASEPRI") return armRegBASEPRI;
        if (name == "PRIMASK") return armRegPRIMASK;
        if (name == "FPSCR") return armRegFPSCR;
        if (name[0] == 'R') return static_cast<uint32_t>(std::atoi(name.c_str() + 1));
        if (name[0] == 'S') return armRegS0 + static_cast<uint32_t>(std::atoi(name.c_str() + 1));
        ADD_FAILURE() << "unknown register " << name;
        return 1000;
    }
};
