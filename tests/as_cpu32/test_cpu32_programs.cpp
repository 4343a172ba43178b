// Programs assembled by brasm32 and run on the Skerry (MC68000) and Brae
// (CPU32) boards to a known state.
#include "as_run.h"
#include "board_table.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Proves the assembler and both boards together: brasm32 turns this source into sum.s19, the
// platform loads it, and the board is stepped until the program counter stands still. The program
// adds 10+9+...+1 = 55, fetches the table's second word and doubles the sum in a subroutine to
// 110. Its three results then sit in consecutive longs at result, where the test reads them back.
const char* const program = R"(* sum 1..10, a table read through a displacement, a subroutine
        org     $4000
start   moveq   #0,d0
        moveq   #10,d1
loop    add.l   d1,d0
        subq.l  #1,d1
        bne     loop
        move.l  d0,result
        lea     table,a0
        move.w  (2,a0),d2
        move.w  d2,result+4
        bsr     twice
        move.l  d3,result+8
done    bra     done
twice   move.l  d0,d3
        add.l   d3,d3
        rts
table   dc.w    1,$1234,3
result  ds.l    3
        end     start
)";

uint32_t peek32(vPlatform* board, uint32_t address)
{
    uint32_t v = 0;
    read32(board, address, &v);
    return v;
}

} // namespace

class Cpu32Programs : public testing::TestWithParam<const char*> {};

TEST_P(Cpu32Programs, RunToTheirEnd)
{
    Scratch s = Scratch::forCurrentTest();
    s.write("sum.s68", program);
    RunResult r = s.run("brasm32", {"-S", "sum.s68"});
    ASSERT_EQ(r.status, 0) << r.out;

    vpInstallSimulatorBoards();
    vpStartPlatform();
    vPlatform* board = vpSelectPlatformByName(GetParam());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(vpLoadFile(s.path("sum.s19").c_str(), 0), 1);
    board->restart(board);
    uint64_t pc = 0, before = 1;
    // The starting values 0 and 1 differ so that the loop is entered. A branch to itself leaves
    // register 17, the program counter, unchanged, which ends the loop; 10000 steps bound a
    // program that never parks.
    for (int n = 0; n < 10000 && pc != before; ++n) {
        board->regread(board, 17, &before);
        vpStepPlatform(board);
        board->regread(board, 17, &pc);
    }
    ASSERT_EQ(pc, before) << "the program parks on its last branch";
    uint64_t d0 = 0;
    board->regread(board, 0, &d0);
    EXPECT_EQ(d0, 55u);
    // The result area's address from the symbol table brasm32 printed.
    const size_t at = r.out.find("\tresult");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The eight hex digits directly before the tab are the symbol's address.
    const uint32_t result = static_cast<uint32_t>(std::stoul(r.out.substr(at - 8, 8), nullptr, 16));
    EXPECT_EQ(peek32(board, result), 55u);
    // The program stores only a word at result+4, which is the upper half of the big-endian long.
    EXPECT_EQ(peek32(board, result + 4) >> 16, 0x1234u);
    EXPECT_EQ(peek32(board, result + 8), 110u);
    vpStopPlatform();
}

INSTANTIATE_TEST_SUITE_P(Boards, Cpu32Programs, testing::Values("SKERRY", "BRAE"));
