// The headless runner: load, restart, step, dump.
#include "run_tool.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the vboard_run binary as a separate process and compares its exit status and its whole text
// output with a table. Each row passes its arguments to runner, which sends the output to a
// scratch file, reads it back and returns both results in a RunResult. Nothing carries over
// between rows, because each one starts a new process. The match is exact, so any change to the
// register dump, disassembly or step count format breaks these rows.
struct RunResult {
    int status;
    std::string out;
};

RunResult runner(const std::vector<std::string>& args)
{
    const ScratchDir scratch("vboard-run");
    const std::string out = scratch.file("out.txt");
    // The binary's path comes first as argv[0]; the caller's arguments follow in order.
    std::vector<std::string> argv = {std::string(VEXA_BINARY_DIR) + "/bin/vboard_run"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult run{runTool(argv, out, "/dev/null"), ""};
    // Opened only after runTool has returned the status. A file that cannot be opened leaves the
    // text empty.
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

const std::string program = std::string(HOLM_PROGRAMS_DIR) + "/branches.s19";
const std::string fellProgram = std::string(VEXA_SOURCE_DIR) + "/bench/programs/fell_loop.s19";
// Loaded on both SKERRY and BRAE; the expected dumps differ only in BRAE's extra VBR, SFC and DFC.
const std::string m68kProgram = std::string(VEXA_SOURCE_DIR) + "/bench/programs/m68k_loop.s19";
const std::string cairnProgram = std::string(VEXA_SOURCE_DIR) + "/bench/programs/cairn_loop.S19";

// Cairn's single-precision registers, all still zero.
std::string cairnFloatRegisters()
{
    // Every entry begins with a space, so the string can follow PRIMASK directly.
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += " S" + std::to_string(i) + "=00000000";
    return text + " FPSCR=00000000";
}

TEST(VboardRun, StepsAndDumps)
{
    // With -u, -n is the upper limit: stopping at 0x1003 takes 2 of 100 steps and gives 0, while
    // missing 0x9999 gives 2 and still dumps. Rows with status 1 print nothing. The disassembled
    // line is the next instruction, not yet executed. In the FELL loop, X goes from 1004 at step
    // 20 to 2000 at step 20480, five steps for each of 4092 passes, and step 20481 leaves it.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"HOLM", program}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1000 D=0000 CC=0050 DP=0000\n1000  CLRA\nsteps 0\n"},
        {{"HOLM", program, "-n", "2"}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1003 D=000A CC=0050 DP=0000\n1003  PSHS  B\nsteps 2\n"},
        {{"HOLM", program, "-u", "0x1003", "-n", "100"}, 0,
         "X=0000 Y=0000 U=0000 S=0100 PC=1003 D=000A CC=0050 DP=0000\n1003  PSHS  B\nsteps 2\n"},
        {{"HOLM", program, "-u", "0x9999", "-n", "1"}, 2,
         "X=0000 Y=0000 U=0000 S=0100 PC=1001 D=0000 CC=0054 DP=0000\n1001  LDB   #$0A\nsteps 1\n"},
        {{"FELL", fellProgram, "-n", "20"}, 0,
         "X=1004 Y=0000 SP=3C80 PC=200C D=0100 CCR=00D9\n200C  BNE   $2003\nsteps 20\n"},
        {{"FELL", fellProgram, "-u", "0x200E", "-n", "100000"}, 0,
         "X=2000 Y=0000 SP=3C80 PC=200E D=0100 CCR=00D4\n200E  BRA   $2000\nsteps 20481\n"},
        {{"SKERRY", m68kProgram, "-n", "3"}, 0,
         "D0=00000000 D1=00000000 D2=00000000 D3=00000000 D4=00000000 D5=00000000 D6=00000000 D7=000003E8 "
         "A0=00008001 A1=00000000 A2=00000000 A3=00000000 A4=00000000 A5=00000000 FP=00000000 SP=00004000 "
         "USP=00000000 PC=0000400E SSP=00004000 PS=00002704\n400E  ADDQ.B    #1,D0\nsteps 3\n"},
        {{"BRAE", m68kProgram, "-n", "3"}, 0,
         "D0=00000000 D1=00000000 D2=00000000 D3=00000000 D4=00000000 D5=00000000 D6=00000000 D7=000003E8 "
         "A0=00008001 A1=00000000 A2=00000000 A3=00000000 A4=00000000 A5=00000000 FP=00000000 SP=00004000 "
         "USP=00000000 PC=0000400E SSP=00004000 PS=00002704 VBR=00000000 SFC=00000000 DFC=00000000\n"
         "400E  ADDQ.B    #1,D0\nsteps 3\n"},
        {{"CAIRN", cairnProgram, "-n", "3"}, 0,
         "R0=00000000 R1=00000000 R2=00000000 R3=00000000 R4=00000000 R5=00000000 R6=00000000 R7=00000000 "
         "R8=00000000 R9=00000000 R10=00000000 R11=00000000 R12=20000464 SP=2001C000 LR=FFFFFFFF PC=20000010 "
         "XPSR=01000000 MSP=2001C000 PSP=00000000 CONTROL=00000000 FAULTMASK=00000000 BASEPRI=00000000 "
         "PRIMASK=00000000" + cairnFloatRegisters() + "\n20000010  PUSH    {R4,R5,R6,R7,LR}\nsteps 3\n"},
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
