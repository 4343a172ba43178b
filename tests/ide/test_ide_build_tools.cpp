// Real builds through the pipeline: the own assemblers of this build and the
// Debian GNU cross toolchains, each checked with srec_info; an error line that
// leads back to the source; a source path with blanks, quotes and a "$".
#include "build_pipeline.h"
#include "ide_boards.h"
#include "options.h"
#include "run_tool.h"
#include "scratch_dir.h"
#include "vplatform.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the actual tools inside a scratch folder. StartDirectory, the selected board and the
// working directory are process-wide, so SetUp changes them and TearDown puts them back for the
// next test.
class RealBuild : public testing::Test {
protected:
    const ScratchDir scratch{"ide-tools"};
    fs::path root, previous;

    void SetUp() override
    {
        root = scratch.path();
        StartDirectory = std::string(VEXA_BINARY_DIR) + "/bin";
        // Saved before build() first changes the working directory; TearDown needs it to leave the
        // test's folder again.
        previous = fs::current_path();
        ide::installBoards();
        vpStartPlatform();
    }
    void TearDown() override
    {
        vpStopPlatform();
        vpSelectPlatform(0);
        StartDirectory.clear();
        fs::current_path(previous);
    }
    // Writes the source into a folder of its own, makes that folder current
    // and builds it.
    int build(const fs::path& folder, const std::string& name, const std::string& text, std::string& log)
    {
        fs::create_directories(folder);
        fs::current_path(folder);
        // The unnamed stream is destroyed at the end of this statement, so the source is flushed
        // and closed before an assembler opens it.
        std::ofstream(folder / name) << text;
        ProcessRunner runner;
        StringBuildLog output;
        const int code = runBuild(planBuild((folder / name).string()), runner, output);
        // Copied for failed builds too, since the error tests read their messages from it.
        log = output.text;
        return code;
    }
    // srec_info's report of a load file, or "" when it rejects it.
    std::string srecInfo(const fs::path& file)
    {
        const std::string report = (root / "srec_info.txt").string();
        // An empty report contains no "Data:" range, so a rejected load file also fails the
        // callers' search for their start address.
        if (runTool({"srec_info", file.string()}, report, (root / "srec_info.err").string()) != 0)
            return {};
        return readFile(report);
    }
};

struct BoardProgram {
    int32_t type;
    bool gnu;
    const char* tool; // a tool the build needs, skipped when missing
    const char* source;
    const char* text;
    // The trailing " - " ties the match to the start of a range; an address that merely ends one
    // does not fit.
    const char* data; // srec_info's "Data:" range starts here
};

// The own assemblers take their address from ORG. The GNU sources have none, so the address
// expected there has to come from the link step.
const BoardProgram programs[] = {
    {vpTypeHolm, false, "brasm09", "demo.s09", " ORG $1000\nstart LDA #1\n BRA start\n", "1000 - "},
    {vpTypeBrae, false, "brasm32", "demo.s68", " org $1000\nstart move.l #1,d0\n bra start\n", "1000 - "},
    {vpTypeTarn, false, "brasm11", "demo.s11", " ORG $2000\nstart LDAA #1\n BRA start\n", "2000 - "},
    {vpTypeFell, false, "brasm12", "demo.s12", " ORG $1000\nstart LDAA #1\n BRA start\n", "1000 - "},
    {vpTypeCairn, true, "arm-none-eabi-as", "demo.asm",
     " .syntax unified\n .thumb\n .global _start\n_start: movs r0, #1\n b _start\n", "20000000 - "},
    {vpTypeTarn, true, "m68hc11-as", "demo.s11", " .globl _start\n_start: ldaa #1\n bra _start\n", "2000 - "},
    {vpTypeFell, true, "m68hc11-as", "demo.s12", " .globl _start\n_start: ldaa #1\n bra _start\n", "1000 - "},
};

bool toolPresent(const char* tool) { return !findTool(tool).empty(); }

} // namespace

TEST_F(RealBuild, EachBoardBuildsALoadFile)
{
    int built = 0;
    for (const BoardProgram& p : programs) {
        vPlatform* board = vpSelectPlatformByType(p.type);
        // ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(board, nullptr);
        board->opt_usegas = p.gnu;
        if (!toolPresent(p.tool))
            continue;
        // The name needs both parts: m68hc11-as serves two boards, and Tarn and Fell each appear
        // with two tools.
        const fs::path folder = root / (std::string(p.tool) + "-" + std::to_string(p.type));
        std::string log;
        EXPECT_EQ(build(folder, p.source, p.text, log), 0) << p.tool << ": " << log;
        const std::string info = srecInfo(folder / "demo.s19");
        EXPECT_NE(info.find(p.data), std::string::npos) << p.tool << ": " << info;
        EXPECT_TRUE(fs::exists(folder / "demo.lst")) << p.tool;
        if (p.gnu) {
            EXPECT_EQ(log, "No errors") << p.tool;
            EXPECT_TRUE(fs::exists(folder / "demo.elf"));
            // The object file is only a step between assembler and linker and must not stay
            // behind.
            EXPECT_FALSE(fs::exists(folder / "demo.o"));
            EXPECT_NE(readFile(folder / "demo.lst").find("_start"), std::string::npos);
        } else {
            EXPECT_NE(log.find("No errors."), std::string::npos) << log;
        }
        ++built;
    }
    // brasm09, brasm32 and the GNU toolchains of this machine at least.
    EXPECT_GE(built, 2);
}

TEST_F(RealBuild, ErrorLineLeadsBackToTheSource)
{
    for (const BoardProgram& p : programs) {
        vPlatform* board = vpSelectPlatformByType(p.type);
        board->opt_usegas = p.gnu;
        if (!toolPresent(p.tool))
            continue;
        const fs::path folder = root / "errors" / (std::string(p.tool) + "-" + std::to_string(p.type));
        // The faulty instruction stands on line 3 of the program.
        std::string text = p.text;
        const size_t second = text.find('\n', text.find('\n') + 1);
        text.insert(second + 1, " nosuchop 1\n");
        std::string log;
        EXPECT_NE(build(folder, p.source, text, log), 0) << p.tool;
        EXPECT_FALSE(fs::exists(folder / "demo.s19")) << p.tool;
        bool found = false;
        std::istringstream lines(log);
        // Tools print other lines as well; the first one that parses as a message decides.
        for (std::string line; std::getline(lines, line);) {
            MessageLocation where;
            if (parseMessageLine(line, p.gnu, where)) {
                // Compares the files, not the spelling of their paths. build() left the folder
                // current, so a relative name resolves too.
                EXPECT_TRUE(fs::equivalent(where.file, folder / p.source)) << line;
                EXPECT_EQ(where.line, 3u) << line;
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found) << p.tool << ": " << log;
    }
}

TEST_F(RealBuild, SourcePathWithBlanksQuotesAndDollar)
{
    // An unquoted or expanded path would split at the blanks or lose "$HOME". One own and one GNU
    // toolchain are tried.
    const fs::path folder = root / "my \"lab\" $HOME work";
    for (const BoardProgram& p : programs) {
        if (p.type != vpTypeHolm && p.type != vpTypeCairn)
            continue;
        vPlatform* board = vpSelectPlatformByType(p.type);
        board->opt_usegas = p.gnu;
        if (!toolPresent(p.tool))
            continue;
        const std::string name = std::string("it's $x ") + p.source;
        std::string log;
        EXPECT_EQ(build(folder, name, p.text, log), 0) << p.tool << ": " << log;
        // Both builds write this same file name, and the differing start addresses show whose
        // output it is.
        EXPECT_NE(srecInfo(folder / "it's $x demo.s19").find(p.data), std::string::npos) << p.tool;
    }
}

TEST_F(RealBuild, OldLoadFileGoesWhenTheBuildFails)
{
    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    const fs::path folder = root / "stale";
    fs::create_directories(folder);
    // A well-formed S9 end record: count 03 and address 0000 sum to 03, whose complement is the
    // checksum FC. Only the failing build can make it disappear.
    std::ofstream(folder / "demo.s19") << "S9030000FC\n";
    std::string log;
    EXPECT_NE(build(folder, "demo.s09", " ORG $1000\n BOGUS\n", log), 0);
    EXPECT_FALSE(fs::exists(folder / "demo.s19"));
}
