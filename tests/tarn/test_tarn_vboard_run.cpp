// The headless runner on the Tarn board: its register line and text.
#include "run_tool.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

TEST(VboardRunTarn, StepsAndDumps)
{
    const std::string program = std::string(TARN_PROGRAMS_DIR) + "/arith.s19";
    // The board name works in either case. Without -n nothing is executed, and the instruction
    // printed is the next one, not the last one run. With -n 2 two instructions take PC from 2000
    // to 2004; with -u 0x2008 the run ends on reaching that address after 4 steps, well before the
    // limit of 100.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"TARN", program}, "X=0000 D=0000 Y=0000 SP=3FFF PC=2000 CC=0050\n2000  LDAA  #$58\nsteps 0\n"},
        {{"tarn", program, "-n", "2"}, "X=0000 D=BF00 Y=0000 SP=3FFF PC=2004 CC=005A\n2004  DAA\nsteps 2\n"},
        {{"TARN", program, "-u", "0x2008", "-n", "100"}, "X=0000 D=2500 Y=0000 SP=3FFF PC=2008 CC=0051\n2008  LDAA  #$00\nsteps 4\n"},
    };
    const ScratchDir scratch("vboard-run");
    const std::string out = scratch.file("out.txt");
    for (const auto& c : cases) {
        std::vector<std::string> argv = {std::string(VEXA_BINARY_DIR) + "/bin/vboard_run"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(runTool(argv, out, "/dev/null"), 0);
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // The whole output is compared, so extra or leftover text in the shared file would fail
        // too.
        EXPECT_EQ(text.str(), c.out) << c.args.back();
    }
}

} // namespace
