// Tool names, option texts and default build options per board, the tool
// lookup, and the start page's text.
#include "ide_boards.h"
#include "options.h"
#include "startpage_text.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs with the boards started but none selected. The option and name getters work on the selected
// board, so tests select one before they compare texts.
class Options : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the boards start, because their default linker options contain this path.
        // Only texts are compared, so the directory need not exist.
        StartDirectory = "/opt/orvel8";
        ide::installBoards();
        vpStartPlatform();
        // The option text test relies on this for its "no board" check.
        vpSelectPlatform(0);
    }
    void TearDown() override
    {
        vpStopPlatform();
        vpSelectPlatform(0);
        StartDirectory.clear();
    }
    // Returns the record and also makes that board the current one, which the getters then read.
    static vPlatform* select(int32_t type) { return vpSelectPlatformByType(type); }
};

} // namespace

TEST_F(Options, DefaultBuildOptionsPerBoard)
{
    struct Case {
        int32_t type;
        int usegas, own, gnu, list, warn, sym, nocase, s1, s2, s3;
        const char* gas;
        const char* ld;
        const char* objcopy;
        const char* objdump;
    };
    // Skerry and Brae default to the own assembler with S2 records and empty GNU texts. Cairn has
    // no own toolchain, so its own-assembler flags are all 0.
    const Case cases[] = {
        {vpTypeCairn, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, "-march=armv6-m --gstabs", "-T \"/opt/orvel8/cairn-ram.x\"",
         "-Osrec", "-d -S"},
        {vpTypeHolm, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, "", "-T \"/opt/orvel8/holm-ram.x\"", "-Osrec", "-d -S"},
        {vpTypeSkerry, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, "", "", "", ""},
        {vpTypeBrae, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, "", "", "", ""},
        {vpTypeTarn, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, "", "-T \"/opt/orvel8/tarn-ram.x\"", "-Osrec", "-d -S"},
        {vpTypeFell, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, "-m68hcs12", "-T \"/opt/orvel8/fell-ram.x\"", "-Osrec", "-d -S"},
    };
    for (const Case& c : cases) {
        vPlatform* b = select(c.type);
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->name);
        EXPECT_EQ(b->opt_usegas, c.usegas);
        EXPECT_EQ(b->opt_have_vexa_toolchain, c.own);
        EXPECT_EQ(b->opt_have_gnu_toolchain, c.gnu);
        const vpAssemblerOptions& o = b->asOpt;
        EXPECT_EQ(o.opt_create_listfile, c.list);
        EXPECT_EQ(o.opt_print_warnings, c.warn);
        EXPECT_EQ(o.opt_print_symbol_table, c.sym);
        EXPECT_EQ(o.opt_nocase_sensitive, c.nocase);
        EXPECT_EQ(o.opt_generate_S1, c.s1);
        EXPECT_EQ(o.opt_generate_S2, c.s2);
        EXPECT_EQ(o.opt_generate_S3, c.s3);
        // These getters take no board; they answer for the one selected at the top of the loop.
        EXPECT_STREQ(getAssemblerOptions(), c.gas);
        EXPECT_STREQ(getLinkerOptions(), c.ld);
        EXPECT_STREQ(getObjcopyOptions(), c.objcopy);
        EXPECT_STREQ(getObjdumpOptions(), c.objdump);
    }
}

TEST_F(Options, DefaultsLeaveWhatTheBoardDoesNotSet)
{
    vPlatform* skerry = select(vpTypeSkerry);
    std::strcpy(skerry->asOpt.gas_option_string, "-m68000");
    std::strcpy(skerry->asOpt.ld_option_string, "-Ttext=0");
    // Cleared so that its return to 1 proves the call did its work, while the two GNU texts, for
    // which Skerry has no default, survive.
    skerry->asOpt.opt_generate_S2 = 0;
    setDefaultAssemblerOptions(skerry);
    EXPECT_STREQ(skerry->asOpt.gas_option_string, "-m68000");
    EXPECT_STREQ(skerry->asOpt.ld_option_string, "-Ttext=0");
    EXPECT_EQ(skerry->asOpt.opt_generate_S2, 1);

    vPlatform* cairn = select(vpTypeCairn);
    // Cairn starts with 0 here, so a 1 that survives shows the flag was not written.
    cairn->asOpt.opt_create_listfile = 1;
    setDefaultAssemblerOptions(cairn);
    EXPECT_EQ(cairn->asOpt.opt_create_listfile, 1); // Cairn keeps its own-assembler flags

    // Type 0, a type above 7 and a null record change nothing.
    vPlatform* holm = select(vpTypeHolm);
    // Holm's default is 1, so a 0 that stays 0 shows that the calls below wrote nothing.
    holm->opt_usegas = 0;
    holm->platform_type = 0;
    setDefaultAssemblerOptions(holm);
    EXPECT_EQ(holm->opt_usegas, 0);
    holm->platform_type = 9;
    setDefaultAssemblerOptions(holm);
    EXPECT_EQ(holm->opt_usegas, 0);
    holm->platform_type = vpTypeHolm;
    // Passes if the call simply returns.
    setDefaultAssemblerOptions(nullptr);
}

TEST_F(Options, LinkerScriptPathTooLongForTheFieldIsLeftOut)
{
    // With quotes and "-T " the text would be 4 + 261 + 11 + 1 = 277 characters, more than the
    // field takes. The option is then dropped whole, not cut, and the earlier default does not
    // remain.
    StartDirectory = "/" + std::string(260, 'd');
    vPlatform* holm = select(vpTypeHolm);
    setDefaultAssemblerOptions(holm);
    EXPECT_STREQ(holm->asOpt.ld_option_string, "");
    // 217 characters this time, which fit, so the full path must appear.
    StartDirectory = "/" + std::string(200, 'd');
    setDefaultAssemblerOptions(holm);
    EXPECT_EQ(std::string(holm->asOpt.ld_option_string), "-T \"/" + std::string(200, 'd') + "/holm-ram.x\"");
}

// The text starts with one blank and each set flag adds its option and a blank. No flags therefore
// give " ", and list file plus warnings give " -L -w ".
TEST_F(Options, OwnAssemblerOptionTextPerFlag)
{
    EXPECT_STREQ(getAssemblerOptionsString(), " "); // no board
    vPlatform* b = select(vpTypeHolm);
    EXPECT_STREQ(getAssemblerOptionsString(), " -L -w -S -S1 ");
    struct Case {
        // A pointer to member lets one table both set a flag and name the text it must produce.
        uint8_t vpAssemblerOptions::*flag;
        const char* text;
    };
    const Case cases[] = {
        {&vpAssemblerOptions::opt_create_listfile, " -L "},   {&vpAssemblerOptions::opt_print_warnings, " -w "},
        {&vpAssemblerOptions::opt_print_symbol_table, " -S "}, {&vpAssemblerOptions::opt_nocase_sensitive, " -C nocase "},
        {&vpAssemblerOptions::opt_generate_S1, " -S1 "},      {&vpAssemblerOptions::opt_generate_S2, " -S2 "},
        {&vpAssemblerOptions::opt_generate_S3, " -S3 "},
    };
    auto clear = [&] {
        for (const Case& c : cases)
            b->asOpt.*c.flag = 0;
    };
    clear();
    EXPECT_STREQ(getAssemblerOptionsString(), " ");
    for (const Case& c : cases) {
        // Resets the flag of the previous round, so each text stems from a single flag.
        clear();
        b->asOpt.*c.flag = 2; // any non-zero value counts
        EXPECT_STREQ(getAssemblerOptionsString(), c.text);
    }
    for (const Case& c : cases)
        b->asOpt.*c.flag = 1;
    // Fixes the order of the options as well as their presence.
    EXPECT_STREQ(getAssemblerOptionsString(), " -L -w -S -C nocase -S1 -S2 -S3 ");

    select(vpTypeSkerry);
    // Still Skerry's defaults: the flags changed above belong to Holm's record alone.
    EXPECT_STREQ(getAssemblerOptionsString(), " -L -w -S -S2 ");
    select(vpTypeCairn);
    EXPECT_STREQ(getAssemblerOptionsString(), " ");
}

TEST_F(Options, ToolNamesPerBoardAndToolchain)
{
    struct Case {
        int32_t type;
        const char *own, *gas, *ld, *objcopy, *objdump, *extension;
    };
    // Types outside 1 to 7 fall back to generic names. Type 5 has a GNU assembler but generic
    // names for the other three tools, even in the GNU column.
    const Case cases[] = {
        {0, "assembler", "assembler", "linker", "objcopy", "objdump", "asm"},
        {1, "brasmarm", "arm-none-eabi-as", "arm-none-eabi-ld", "arm-none-eabi-objcopy", "arm-none-eabi-objdump", "asm"},
        {2, "brasmriscv", "riscv64-unknown-elf-as", "riscv64-unknown-elf-ld", "riscv64-unknown-elf-objcopy",
         "riscv64-unknown-elf-objdump", "asm"},
        {3, "brasm09", "m6809-elf-as", "m6809-elf-ld", "m6809-elf-objcopy", "m6809-elf-objdump", "s09"},
        {4, "brasm68", "m68k-linux-gnu-as", "m68k-linux-gnu-ld", "m68k-linux-gnu-objcopy", "m68k-linux-gnu-objdump",
         "s68"},
        {5, "brasm32", "m68k-linux-gnu-as", "linker", "objcopy", "objdump", "s68"},
        {6, "brasm11", "m68hc11-as", "m68hc11-ld", "m68hc11-objcopy", "m68hc11-objdump", "s11"},
        {7, "brasm12", "m68hc11-as", "m68hc11-ld", "m68hc11-objcopy", "m68hc11-objdump", "s12"},
        {8, "assembler", "assembler", "linker", "objcopy", "objdump", "asm"},
        {-1, "assembler", "assembler", "linker", "objcopy", "objdump", "asm"},
    };
    // The selected board's toolchain flag decides the column, whatever type
    // is asked about; no selected board means the own column.
    vPlatform* holm = vpGetPlatformHandle(vpIndexHolm);
    // 0 is no board, 1 is Holm with the GNU toolchain, 2 is Holm with its own. Holm stays selected
    // while the other types are asked about, which shows that the type picks the row and the flag
    // the column.
    for (int selected : {0, 1, 2}) {
        if (selected == 0)
            vpSelectPlatform(0);
        else {
            vpSelectPlatformByType(vpTypeHolm);
            holm->opt_usegas = selected == 1 ? 1 : 0;
        }
        const bool gnu = selected == 1;
        for (const Case& c : cases) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " selection " + std::to_string(selected));
            EXPECT_STREQ(getTargetAssemblerName(c.type), gnu ? c.gas : c.own);
            // The own toolchain has no separate linker, so that column holds the generic name; the
            // same goes for the next two.
            EXPECT_STREQ(getLinkerName(c.type), gnu ? c.ld : "linker");
            EXPECT_STREQ(getObjcopyName(c.type), gnu ? c.objcopy : "objcopy");
            EXPECT_STREQ(getObjdumpName(c.type), gnu ? c.objdump : "objdump");
            // The extension depends on the type alone, not on the toolchain.
            EXPECT_STREQ(getTargetAssemblyExtension(c.type), c.extension);
        }
    }
}

TEST_F(Options, FileFilters)
{
    EXPECT_STREQ(getTargetFilefilter(3), "mc6809 assembler file (*.s09)|*.s09|List file (*.lst)|*.lst|Any file (*.*)|*.*");
    EXPECT_STREQ(getTargetFilefilter(5), "cpu32 assembler file (*.s32)|*.s68|List file (*.lst)|*.lst|Any file (*.*)|*.*");
    // Types without a board offer only the catch-all entry.
    for (int32_t type : {0, 8, 9, -1})
        EXPECT_STREQ(getTargetFilefilter(type), "Any file (*.*)|*.*") << type;
    // Each board's pattern is its own source extension.
    for (int32_t type = 1; type <= 7; ++type) {
        const std::string filter = getTargetFilefilter(type);
        // The bars on both sides make this match the pattern field; the label shows its extension
        // in brackets instead.
        EXPECT_NE(filter.find(std::string("|*.") + getTargetAssemblyExtension(type) + "|"), std::string::npos) << type;
    }
    StartDirectory = "/somewhere/bin";
    EXPECT_STREQ(getProgramPrefix(), "/somewhere/bin");
}

// Uses a real directory as StartDirectory, since findTool checks files and their permissions.
// Boards are not started here; a test that needs them does so itself.
class ToolLookup : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("ide-tools-" + std::to_string(::getpid()));
        // Removes what an earlier process with the same id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        StartDirectory = dir.string();
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        StartDirectory.clear();
    }
    // The file is only looked up, never run, so its mode is what matters. fs::permissions replaces
    // the mode, so the result does not depend on the umask.
    void make(const std::string& name, bool executable)
    {
        std::ofstream(dir / name) << "#!/bin/sh\n";
        fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
};

TEST_F(ToolLookup, ProgramDirectoryFirstThenSystemForCrossToolsOnly)
{
    make("brasm09", true);
    make("brasm11", false);
    make("arm-none-eabi-ld", true);
    EXPECT_EQ(findTool("brasm09"), (dir / "brasm09").string());
    EXPECT_EQ(findTool("brasm11"), "");                                   // not executable
    EXPECT_EQ(findTool("arm-none-eabi-ld"), (dir / "arm-none-eabi-ld").string()); // beside the IDE wins
    // Generic names never come from the search path, even where the host has them.
    for (const char* name : {"as", "ld", "objcopy", "objdump", "linker", "assembler", "sh"})
        EXPECT_EQ(findTool(name), "") << name;
    // Joined to /usr/bin this would reach sh, so a name that carries a path must find nothing.
    EXPECT_EQ(findTool("../bin/sh"), "");
    EXPECT_EQ(findTool(""), "");
    // Holds only on a host without a 6809 cross toolchain in the search path.
    EXPECT_EQ(findTool("m6809-elf-as"), "");
    const std::string message = toolMissingMessage("m6809-elf-as");
    EXPECT_NE(message.find("m6809-elf-as"), std::string::npos);
    EXPECT_NE(message.find(dir.string()), std::string::npos);
    EXPECT_NE(message.find("/usr/bin"), std::string::npos);
    // The message lists just the places searched, and own tools are looked for only beside the
    // IDE.
    EXPECT_EQ(toolMissingMessage("brasm09").find("/usr/bin"), std::string::npos);
}

// The GNU column names tools that the Debian cross toolchains install.
TEST_F(ToolLookup, GnuColumnFindsTheDebianCrossTools)
{
    ide::installBoards();
    vpStartPlatform();
    for (int32_t type : {vpTypeCairn, vpTypeSkerry, vpTypeTarn, vpTypeFell}) {
        vPlatform* board = vpSelectPlatformByType(type);
        // Without this flag the getters would return the names of the own column.
        board->opt_usegas = 1;
        // The list holds four returned pointers at once, so the getters must not share one static
        // buffer.
        for (const char* name : {getTargetAssemblerName(type), getLinkerName(type), getObjcopyName(type),
                                 getObjdumpName(type)}) {
            if (!fs::exists(std::string("/usr/bin/") + name))
                continue; // that toolchain is not installed here
            // The program directory is empty in this test, so the lookup has to go on to the
            // system directory.
            EXPECT_EQ(findTool(name), std::string("/usr/bin/") + name);
        }
    }
    vPlatform* holm = vpSelectPlatformByType(vpTypeHolm);
    holm->opt_usegas = 1;
    EXPECT_EQ(findTool(getTargetAssemblerName(vpTypeHolm)), ""); // no 6809 toolchain in Debian
    // The fixture's TearDown does not stop the boards, so the test undoes its own start.
    vpStopPlatform();
    vpSelectPlatform(0);
}

TEST(StartPage, HeadingsSectionsAndLinks)
{
    const std::string page = GetIntroText();
    for (const char* part : {"<h1>ORVEL8</h1>", "<h4>IDE for computers in education</h4>", "<h4>Support</h4>",
                             "developed for training on embedded systems and machine-oriented programming.",
                             ">Vexa</a>", ">Vexa studies</a>", ">Vexa archives</a>", "Cairn (ARM ST32F407)",
                             "Get errata for the textbook print 6.2", "collection of examples ",
                             ">Vexa Holm archive</a>", ">Vexa Fell archive</a>"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
    // The board sections in their order.
    size_t at = 0;
    // The bracket after the name selects the section titles and passes over link texts such as
    // "Vexa Holm archive".
    for (const char* board : {"Cairn (", "Holm (", "Skerry (", "Brae (", "Tarn (", "Fell ("}) {
        // Searches on from the previous match, so a section that comes too early is not found and
        // the test fails.
        const size_t next = page.find(board, at);
        ASSERT_NE(next, std::string::npos) << board;
        at = next;
    }
    // A named object, because the iterator refers to the regex during the whole loop. Only https
    // links match, so one with another scheme would lower the count.
    const std::regex href("href=\"(https://[^\"]+)\"");
    int links = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), href); it != std::sregex_iterator(); ++it)
        ++links;
    EXPECT_EQ(links, 3 + 3 + 5);
    EXPECT_EQ(page.find("<img"), std::string::npos);
}
