// gdb-multiarch against the real simulator, for each board it knows that
// this build has (Skerry, Brae, Cairn). Boards that have not been built yet
// are skipped.
#include "board_table.h"
#include "file_text.h"
#include "run_tool.h"
#include "scratch_dir.h"
#include "vantor_process.h"
#include "vplatform.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct GdbBoard {
    int type;
    const char* settings_name;
    const char* architecture; // gdb's name
    const char* pc_register;
    const char* endian; // the board's byte order, which gdb cannot tell without a program file
    const char* cpu_option; // GNU as option of the board's processor; none: no program is loaded
};

const GdbBoard gdbBoards[] = {
    {vpTypeSkerry, "SKERRY", "m68k", "pc", "big", "-m68000"},
    {vpTypeBrae, "BRAE", "m68k:cpu32", "pc", "big", "-mcpu32"},
    {vpTypeCairn, "CAIRN", "armv7e-m", "PC", "little", nullptr},
};

// A counting loop linked at 0x4000 with its data at 0x5000: the program gdb
// loads, breaks in and steps.
const char m68kProgram[] = R"(
    .text
    .globl start
start:
    moveq   #5,%d0
    move.l  #0x12345678,%d1
    lea     0x5000,%a0
    move.l  %d1,(%a0)
loop:
    addq.l  #1,%d0
    cmp.l   #10,%d0
    bne.s   loop
    .globl done
done:
    nop
    nop
    bra.s   done
    .data
    .long   0, 0
)";

// Assembles and links the program; the ELF file's path, or "" when the
// toolchain is missing or fails.
std::string buildM68kProgram(const GdbBoard& board, const std::string& dir)
{
    const std::string source = dir + "/prog.s", object = dir + "/prog.o", elf = dir + "/prog.elf";
    std::ofstream(source) << m68kProgram;
    if (runTool({"m68k-linux-gnu-as", board.cpu_option, "-o", object, source}, "/dev/null", "/dev/null") != 0)
        return "";
    if (runTool({"m68k-linux-gnu-ld", "-Ttext=0x4000", "-Tdata=0x5000", "-e", "start", "-o", elf, object}, "/dev/null",
                "/dev/null") != 0)
        return "";
    return elf;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void PrintTo(const GdbBoard& board, std::ostream* out) { *out << board.settings_name; }

bool boardBuilt(int type)
{
    vpInstallSimulatorBoards();
    vpStartPlatform();
    bool built = vpSelectPlatformByType(type) != nullptr;
    vpStopPlatform();
    vpSelectPlatform(0);
    return built;
}

// Runs gdb-multiarch in batch mode on a command file; its output, or "" when
// it did not end within the time limit.
std::string runGdb(const std::string& commands, const std::string& dir)
{
    std::string script = dir + "/commands.gdb", output = dir + "/gdb.out";
    std::ofstream(script) << commands;
    const std::vector<std::string> args{"gdb-multiarch", "-nx", "-batch", "-x", script};
    const std::vector<char*> argv = execArray(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, "gdb-multiarch", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return "";
    if (exitStatusWithin(pid, 60) < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return "";
    }
    return readFile(output);
}

bool haveGdb() { return runTool({"gdb-multiarch", "--version"}, "/dev/null", "/dev/null") == 0; }

// Starts the simulator on the board (its settings name) and waits until it
// listens on the port.
bool startListening(VantorProcess& vantor, const std::string& board, unsigned short port)
{
    vantor.writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=" + board + "\ngdbPort=" +
                         std::to_string(port) + "\n");
    return vantor.start() && vantor.waitForLine("status|Listening @localhost:" + std::to_string(port) + "|");
}

class GdbMultiarch : public testing::TestWithParam<GdbBoard> {};

} // namespace

TEST_P(GdbMultiarch, ConnectsReadsStepsAndDetaches)
{
    const GdbBoard& board = GetParam();
    if (!boardBuilt(board.type))
        GTEST_SKIP() << board.settings_name << " is not built yet";
    if (!haveGdb())
        GTEST_SKIP() << "gdb-multiarch is not installed";

    const ScratchDir scratch("vantor-gdb");
    const std::string& home = scratch.path();
    unsigned short port = freeLoopbackPort();
    VantorProcess vantor(home);
    ASSERT_TRUE(startListening(vantor, board.settings_name, port)) << vantor.errors();

    if (board.cpu_option) {
        if (!haveTool("m68k-linux-gnu-as") || !haveTool("m68k-linux-gnu-ld"))
            GTEST_SKIP() << "binutils-m68k-linux-gnu is not installed";
        const std::string elf = buildM68kProgram(board, home);
        ASSERT_FALSE(elf.empty());
        // Load, break, continue, step, registers and memory.
        std::string output = runGdb(std::string("set architecture ") + board.architecture + "\n" +
                                        "set endian " + board.endian + "\n" +
                                        "file " + elf + "\n" +
                                        "target remote 127.0.0.1:" + std::to_string(port) + "\n" +
                                        "load\n"
                                        "set $pc = start\n"
                                        "break done\n"
                                        "continue\n"
                                        "info registers\n"
                                        "x/2xw 0x5000\n"
                                        "stepi\n"
                                        "stepi\n"
                                        "print/x $pc\n"
                                        "detach\n",
                                    home);
        const std::string text = lower(output);
        EXPECT_NE(text.find("breakpoint 1, "), std::string::npos) << output;
        EXPECT_NE(text.find("d0             0xa"), std::string::npos) << output;
        EXPECT_NE(text.find("d1             0x12345678"), std::string::npos) << output;
        EXPECT_NE(text.find("0x5000:\t0x12345678\t0x00000000"), std::string::npos) << output;
        // done: nop, nop, bra.s done; two steps from done reach done + 4.
        EXPECT_NE(text.find("$1 = 0x401c"), std::string::npos) << output;
        EXPECT_NE(text.find("detached"), std::string::npos) << output;
        EXPECT_EQ(text.find("remote connection closed"), std::string::npos) << output;
    } else {
        std::string output = runGdb(std::string("set architecture ") + board.architecture + "\n" +
                                        "set endian " + board.endian + "\n" +
                                        "target remote 127.0.0.1:" + std::to_string(port) + "\n" +
                                        // A reset Cairn with erased flash sits at 0xFFFFFFFE, where
                                        // no memory is: start every board as for a loaded program.
                                        "monitor restart\nflushregs\n"
                                        "info registers\n"
                                        "x/4xw $" + board.pc_register + "\n"
                                        "stepi\n"
                                        "monitor help\n"
                                        "detach\n",
                                    home);
        // gdb announces the connection only when it talks to a terminal; the
        // monitor's answer shows the connection in batch mode.
        EXPECT_TRUE(output.find("Remote debugging using") != std::string::npos ||
                    output.find("MON commands") != std::string::npos)
            << output;
        EXPECT_NE(output.find(board.pc_register), std::string::npos) << output;
        EXPECT_TRUE(output.find("Detaching from program") != std::string::npos ||
                    output.find("detached]") != std::string::npos)
            << output;
        EXPECT_EQ(output.find("Remote connection closed"), std::string::npos) << output;
    }
    EXPECT_EQ(vantor.stop(), 0);
}

#ifdef CAIRN_PROGRAMS_DIR
// A compiled program on Cairn: gdb loads it, stops at a breakpoint, steps,
// shows registers and memory, and writes a register that reads back as set.
TEST(GdbMultiarchCairn, LoadsBreaksStepsAndWritesRegisters)
{
    if (!boardBuilt(vpTypeCairn))
        GTEST_SKIP() << "CAIRN is not built yet";
    if (!haveGdb())
        GTEST_SKIP() << "gdb-multiarch is not installed";
    const std::string program = std::string(CAIRN_PROGRAMS_DIR) + "/systick.elf";
    ASSERT_TRUE(fs::exists(program)) << program;

    const ScratchDir scratch("vantor-gdb");
    const std::string& home = scratch.path();
    unsigned short port = freeLoopbackPort();
    VantorProcess vantor(home);
    ASSERT_TRUE(startListening(vantor, "CAIRN", port)) << vantor.errors();

    const std::string output = runGdb("set architecture armv7e-m\n"
                                      "file " + program + "\n"
                                      "target remote 127.0.0.1:" + std::to_string(port) + "\n"
                                      "monitor restart\n"
                                      "load\n"
                                      "break main\n"
                                      "continue\n"
                                      "stepi\n"
                                      "info registers\n"
                                      "x/2xw 0x20000000\n"
                                      "set $r0 = 0x12345678\n"
                                      "flushregs\n"
                                      "p/x $r0\n"
                                      "detach\n",
                                      home);
    EXPECT_NE(output.find("Transfer rate"), std::string::npos) << output;       // load
    EXPECT_NE(output.find("Breakpoint 1 at 0x"), std::string::npos) << output;  // break
    EXPECT_NE(output.find("Breakpoint 1, "), std::string::npos) << output;      // continue stopped there
    EXPECT_NE(output.find("main ()"), std::string::npos) << output;
    EXPECT_NE(output.find("XPSR           0x1000000"), std::string::npos) << output; // info registers
    EXPECT_NE(output.find("0x20000000 <_start>:"), std::string::npos) << output; // x
    EXPECT_NE(output.find("= 0x12345678"), std::string::npos) << output;        // the register write
    EXPECT_EQ(output.find("Remote connection closed"), std::string::npos) << output;
    EXPECT_EQ(vantor.stop(), 0);
}
#endif

// gdb's kill and detach end the connection, and a target remote right after
// either is served every time.
TEST(GdbMultiarchReconnect, TargetRemoteRightAfterKillOrDetach)
{
    if (!boardBuilt(vpTypeCairn))
        GTEST_SKIP() << "CAIRN is not built yet";
    if (!haveGdb())
        GTEST_SKIP() << "gdb-multiarch is not installed";
    const ScratchDir scratch("vantor-gdb");
    const std::string& home = scratch.path();
    unsigned short port = freeLoopbackPort();
    VantorProcess vantor(home);
    ASSERT_TRUE(startListening(vantor, "CAIRN", port)) << vantor.errors();

    constexpr int cycles = 20;
    std::string commands = "set architecture armv7e-m\nset confirm off\n";
    for (const char* ending : {"kill", "detach"})
        for (int cycle = 0; cycle < cycles; ++cycle)
            commands += "target remote 127.0.0.1:" + std::to_string(port) + "\nmonitor help\n" + ending + "\n";
    // A connection refused ends gdb's batch run, so every cycle that was
    // served shows the monitor's answer.
    const std::string output = runGdb(commands, home);
    int served = 0;
    for (size_t at = output.find("MON commands"); at != std::string::npos; at = output.find("MON commands", at + 1))
        ++served;
    EXPECT_EQ(served, 2 * cycles) << output;
    for (const std::string& line : vantor.trace())
        EXPECT_EQ(line.find("while busy"), std::string::npos) << line;
    EXPECT_EQ(vantor.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, GdbMultiarch, testing::ValuesIn(gdbBoards),
                         [](const testing::TestParamInfo<GdbBoard>& info) { return std::string(info.param.settings_name); });
