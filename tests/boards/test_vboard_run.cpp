// The headless runner: load, restart, step, dump.
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct RunResult {
    int status;
    std::string out;
};

RunResult runner(const std::vector<std::string>& args)
{
    const std::string out = ::testing::TempDir() + "vboard_run_" + std::to_string(getpid()) + ".txt";
    std::vector<std::string> argv = {std::string(VEXA_BINARY_DIR) + "/bin/vboard_run"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult run{runTool(argv, out, "/dev/null"), ""};
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    std::remove(out.c_str());
    return run;
}

const std::string program = std::string(HOLM_PROGRAMS_DIR) + "/branches.s19";
const std::string fellProgram = std::string(VEXA_SOURCE_DIR) + "/bench/programs/fell_loop.s19";

TEST(VboardRun, StepsAndDumps)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"HOLM", program}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1000 D=0000 CC=50 DP=00\n1000  CLRA\nsteps 0\n"},
        {{"HOLM", program, "-n", "2"}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1003 D=000A CC=50 DP=00\n1003  PSHS  B\nsteps 2\n"},
        {{"HOLM", program, "-u", "0x1003", "-n", "100"}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1003 D=000A CC=50 DP=00\n1003  PSHS  B\nsteps 2\n"},
        {{"HOLM", program, "-u", "0x9999", "-n", "1"}, 2,
         "X=0000 Y=0000 U=0000 S=0100 PC=1001 D=0000 CC=54 DP=00\n1001  LDB   #$0A\nsteps 1\n"},
        {{"FELL", fellProgram, "-n", "20"}, 0,
         "X=1004 Y=0000 SP=3C80 PC=200C D=0100 CCR=D9\n200C  BNE   $2003\nsteps 20\n"},
        {{"FELL", fellProgram, "-u", "0x200E", "-n", "100000"}, 0,
         "X=2000 Y=0000 SP=3C80 PC=200E D=0100 CCR=D4\n200E  BRA   $2000\nsteps 20481\n"},
        {{"holm", "/no/such/file.s19"}, 1, ""},
        {{"VOE", program}, 1, ""},
        {{"HOLM", program, "-n", "ten"}, 1, ""},
        {{"HOLM"}, 1, ""},
    };
    for (const auto& c : cases) {
        const RunResult run = runner(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.out, c.out) << c.args.back();
    }
}

} // namespace
