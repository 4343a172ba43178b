/*
 * Maps a board type to its tool names, source extension, file filter and default build options
 * through two tables indexed by that type, and finds the tools on disk. StartDirectory is shared
 * by the linker script options, findTool and its error message, so it must be set before any of
 * them is used. The option getters read the currently selected board, whereas the tool name
 * getters take a type for the row and the selected board's opt_usegas for the column. Text
 * assembled here sits in static buffers that the next call overwrites.
 */
#include "options.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string StartDirectory;

namespace {

// Tool tables by board type (0 to 7). The GNU column names the Debian cross
// tools where Debian has them: Skerry and Brae use the m68k toolchain, Tarn
// and Fell the 68HC1x toolchain (one set of programs for both, Fell's
// assembler switched to HCS12 by its default option). Holm has no GNU
// toolchain in Debian; its names are kept and report a missing tool.
const char m6809AssemblerNameVexa[] = "brasm09";
const char hc11AssemblerNameVexa[] = "brasm11";
const char hc12AssemblerNameVexa[] = "brasm12";
const char braeAssemblerNameVexa[] = "brasm32";
const char mc680x0AssemblerNameVexa[] = "brasm68";
const char armAssemblerNameVexa[] = "brasmarm";
const char riscvAssemblerNameVexa[] = "brasmriscv";

const char armAssemblerNameGnu[] = "arm-none-eabi-as";
const char armLinkerNameGnu[] = "arm-none-eabi-ld";
const char armObjcopyNameGnu[] = "arm-none-eabi-objcopy";
const char armObjdumpNameGnu[] = "arm-none-eabi-objdump";
const char riscvAssemblerNameGnu[] = "riscv64-unknown-elf-as";
const char riscvLinkerNameGnu[] = "riscv64-unknown-elf-ld";
const char riscvObjcopyNameGnu[] = "riscv64-unknown-elf-objcopy";
const char riscvObjdumpNameGnu[] = "riscv64-unknown-elf-objdump";
const char m6809AssemblerNameGnu[] = "m6809-elf-as";
const char m6809LinkerNameGnu[] = "m6809-elf-ld";
const char m6809ObjcopyNameGnu[] = "m6809-elf-objcopy";
const char m6809ObjdumpNameGnu[] = "m6809-elf-objdump";
const char mc680x0AssemblerNameGnu[] = "m68k-linux-gnu-as";
const char mc680x0LinkerNameGnu[] = "m68k-linux-gnu-ld";
const char mc680x0ObjcopyNameGnu[] = "m68k-linux-gnu-objcopy";
const char mc680x0ObjdumpNameGnu[] = "m68k-linux-gnu-objdump";
const char braeAssemblerNameGnu[] = "m68k-linux-gnu-as";
const char hc11AssemblerNameGnu[] = "m68hc11-as";
const char hc11LinkerNameGnu[] = "m68hc11-ld";
const char hc11ObjcopyNameGnu[] = "m68hc11-objcopy";
const char hc11ObjdumpNameGnu[] = "m68hc11-objdump";
const char hc12AssemblerNameGnu[] = "m68hc11-as";
const char hc12LinkerNameGnu[] = "m68hc11-ld";
const char hc12ObjcopyNameGnu[] = "m68hc11-objcopy";
const char hc12ObjdumpNameGnu[] = "m68hc11-objdump";

// Generic names for type 0, for missing GNU tools and for the linker, objcopy and objdump columns
// when the GNU toolchain is off. They have no dash, so findTool looks for them in the program
// directory alone.
const char anyAssemblerName[] = "assembler";
const char anyLinkerName[] = "linker";
const char anyObjcopyName[] = "objcopy";
const char anyObjdumpName[] = "objdump";

const char armAssemblerExtension[] = "asm";
const char riscvAssemblerExtension[] = "asm";
const char m6809AssemblerExtension[] = "s09";
const char mc680x0AssemblerExtension[] = "s68";
const char cpu32AssemblerExtension[] = "s68";
const char hc11AssemblerExtension[] = "s11";
const char hc12AssemblerExtension[] = "s12";
const char anyAssemblerExtension[] = "asm";

// Pairs of description and pattern separated by "|", the wildcard format of wxWidgets file
// dialogs. Only the pattern selects files; the description is shown text.
const char armFileFilterString[] = "ARM assembler file (*.asm)|*.asm|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char riscvFileFilterString[] = "RISCV assembler file (*.asm)|*.asm|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char m6809FileFilterString[] = "mc6809 assembler file (*.s09)|*.s09|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char mc680x0FileFilterString[] =
    "mc68000 assembler file (*.s68)|*.s68|List file (*.lst)|*.lst|Any file (*.*)|*.*";
// Brae's sources end in .s68 although the description names .s32.
const char cpu32FileFilterString[] = "cpu32 assembler file (*.s32)|*.s68|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char hc11FileFilterString[] = "HC11 assembler file (*.s11)|*.s11|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char hc12FileFilterString[] = "HC12 assembler file (*.s12)|*.s12|List file (*.lst)|*.lst|Any file (*.*)|*.*";
const char anyFileFilterString[] = "Any file (*.*)|*.*";

// One board type's names: own is the assembler used without the GNU toolchain, gas to objdump are
// the GNU tools. The rows below are filled by position, so a new field has to be added to each of
// them in the same place.
struct ToolRow {
    const char* own;
    const char* gas;
    const char* ld;
    const char* objcopy;
    const char* objdump;
    const char* extension;
    const char* filter;
};

// Indexed by board type. Row 0 also serves as the fallback for types out of range, so its strings
// must not be null.
const ToolRow toolRows[8] = {
    {anyAssemblerName, anyAssemblerName, anyLinkerName, anyObjcopyName, anyObjdumpName, anyAssemblerExtension,
     anyFileFilterString},
    {armAssemblerNameVexa, armAssemblerNameGnu, armLinkerNameGnu, armObjcopyNameGnu, armObjdumpNameGnu,
     armAssemblerExtension, armFileFilterString},
    {riscvAssemblerNameVexa, riscvAssemblerNameGnu, riscvLinkerNameGnu, riscvObjcopyNameGnu, riscvObjdumpNameGnu,
     riscvAssemblerExtension, riscvFileFilterString},
    {m6809AssemblerNameVexa, m6809AssemblerNameGnu, m6809LinkerNameGnu, m6809ObjcopyNameGnu, m6809ObjdumpNameGnu,
     m6809AssemblerExtension, m6809FileFilterString},
    {mc680x0AssemblerNameVexa, mc680x0AssemblerNameGnu, mc680x0LinkerNameGnu, mc680x0ObjcopyNameGnu,
     mc680x0ObjdumpNameGnu, mc680x0AssemblerExtension, mc680x0FileFilterString},
    // Brae has a GNU assembler but no GNU linker, objcopy or objdump of its own.
    {braeAssemblerNameVexa, braeAssemblerNameGnu, anyLinkerName, anyObjcopyName, anyObjdumpName,
     cpu32AssemblerExtension, cpu32FileFilterString},
    {hc11AssemblerNameVexa, hc11AssemblerNameGnu, hc11LinkerNameGnu, hc11ObjcopyNameGnu, hc11ObjdumpNameGnu,
     hc11AssemblerExtension, hc11FileFilterString},
    {hc12AssemblerNameVexa, hc12AssemblerNameGnu, hc12LinkerNameGnu, hc12ObjcopyNameGnu, hc12ObjdumpNameGnu,
     hc12AssemblerExtension, hc12FileFilterString},
};

// Types are compared unsigned, so a negative type counts as above 7.
const ToolRow& row(int32_t type) { return toolRows[static_cast<uint32_t>(type) <= 7 ? type : 0]; }
// Type 0 is excluded here although it has a table row. A type of -1 becomes 4294967295 and fails
// the upper test.
bool knownType(int32_t type) { return static_cast<uint32_t>(type) >= 1 && static_cast<uint32_t>(type) <= 7; }

// Answers for the selected board, whatever type the caller is asking about. Without a board the
// result is false.
bool selectedUsesGas()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    return board && board->opt_usegas;
}

// Holds the text of getAssemblerOptionsString. With every option on, that is 4 + 3 + 3 + 10 + 12 =
// 32 characters and the terminator, so a new option must fit into the 7 bytes left.
char asoptions[40];
std::string programPrefix;

// Takes the array by reference so that only 256-byte fields are accepted. Longer text is cut to
// 255 characters and stays terminated.
void setText(char (&field)[256], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

// -T "<program directory>/<script>". A directory too long for the field
// leaves the option empty rather than naming a cut-off path.
void setLinkerScript(vPlatform* record, const char* script)
{
    char text[256];
    // snprintf returns the length the full text would have had, so 256 or more means it was cut.
    // With "cairn-ram.x" the fixed parts take 17 characters, which leaves 238 for the directory.
    const int n = std::snprintf(text, sizeof text, "-T \"%s/%s\"", StartDirectory.c_str(), script);
    if (n < 0 || n >= static_cast<int>(sizeof text))
        text[0] = '\0';
    setText(record->asOpt.ld_option_string, text);
}

// One board type's defaults. For gas, null and "" differ: null keeps what the record holds, ""
// clears it.
struct Defaults {
    uint8_t usegas, haveOwn, haveGnu;
    bool ownFlags; // listfile, warnings, symtab on, nocase off, S1/S2/S3 below
    uint8_t s1, s2, s3;
    const char* gas;    // null leaves the field
    const char* script; // null leaves ld, objcopy and objdump
};

// Indexed by board type like toolRows. The empty row 0 only keeps the positions right, since
// setDefaultAssemblerOptions turns type 0 away.
const Defaults defaults[8] = {
    {},
    {1, 0, 1, false, 0, 0, 0, "-march=armv6-m --gstabs", "cairn-ram.x"},
    {1, 0, 1, false, 0, 0, 0, nullptr, "voe-ram.x"},
    {1, 1, 1, true, 1, 0, 0, "", "holm-ram.x"},
    {0, 1, 1, true, 0, 1, 0, nullptr, nullptr},
    {0, 1, 1, true, 0, 1, 0, nullptr, nullptr},
    {1, 1, 1, true, 1, 0, 0, "", "tarn-ram.x"},
    // The 68HC1x assembler needs to be told it assembles for the HCS12.
    {1, 1, 1, true, 1, 0, 0, "-m68hcs12", "fell-ram.x"},
};

} // namespace

// Overwrites the record's current choices, so it belongs before any saved settings are applied to
// the same record. StartDirectory is copied into the linker option at this moment; a later change
// of it does not reach the record.
void setDefaultAssemblerOptions(vPlatform* record)
{
    if (!record || !knownType(record->platform_type))
        return;
    const Defaults& d = defaults[record->platform_type];
    record->opt_usegas = d.usegas;
    record->opt_have_vexa_toolchain = d.haveOwn;
    record->opt_have_gnu_toolchain = d.haveGnu;
    vpAssemblerOptions& o = record->asOpt;
    // Types 1 and 2 have no own assembler, and their listing, warning and S-record flags stay as
    // they are.
    if (d.ownFlags) {
        o.opt_create_listfile = 1;
        o.opt_print_warnings = 1;
        o.opt_print_symbol_table = 1;
        o.opt_nocase_sensitive = 0;
        o.opt_generate_S1 = d.s1;
        o.opt_generate_S2 = d.s2;
        o.opt_generate_S3 = d.s3;
    }
    if (d.gas)
        setText(o.gas_option_string, d.gas);
    // Types 4 and 5 have no script, so their linker, objcopy and objdump options are left
    // untouched.
    if (d.script) {
        setLinkerScript(record, d.script);
        // -Osrec makes objcopy write S-records; -d -S makes objdump disassemble with the source
        // lines mixed in where debug information allows.
        setText(o.objcopy_option_string, "-Osrec");
        setText(o.objdump_option_string, "-d -S");
    }
}

// Builds the text from the record's flags on each call. The defaults of type 6 give " -L -w -S -S1
// ".
const char* getAssemblerOptionsString()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    if (!board) {
        std::strcpy(asoptions, " ");
        return asoptions;
    }
    const vpAssemblerOptions& o = board->asOpt;
    // strcpy starts the text afresh, dropping the previous call's; the rest is appended. Each
    // piece ends in a blank, so the next one can follow directly.
    std::strcpy(asoptions, o.opt_create_listfile ? " -L " : " ");
    if (o.opt_print_warnings)
        std::strcat(asoptions, "-w ");
    if (o.opt_print_symbol_table)
        std::strcat(asoptions, "-S ");
    if (o.opt_nocase_sensitive)
        std::strcat(asoptions, "-C nocase ");
    if (o.opt_generate_S1)
        std::strcat(asoptions, "-S1 ");
    if (o.opt_generate_S2)
        std::strcat(asoptions, "-S2 ");
    if (o.opt_generate_S3)
        std::strcat(asoptions, "-S3 ");
    return asoptions;
}

// This getter and the three below return a pointer into the board's record, not a copy: it shows
// later edits and is valid as long as the record is. Without a board it points to an empty
// literal.
const char* getAssemblerOptions()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    return board ? board->asOpt.gas_option_string : "";
}
const char* getLinkerOptions()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    return board ? board->asOpt.ld_option_string : "";
}
const char* getObjcopyOptions()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    return board ? board->asOpt.objcopy_option_string : "";
}
const char* getObjdumpOptions()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    return board ? board->asOpt.objdump_option_string : "";
}

// For type 4 this is "m68k-linux-gnu-as" while the selected board uses the GNU toolchain,
// otherwise "brasm68".
const char* getTargetAssemblerName(int32_t type) { return selectedUsesGas() ? row(type).gas : row(type).own; }
// The own toolchain has no per-board name for this step, so the type matters only in the GNU case;
// the same holds for objcopy and objdump.
const char* getLinkerName(int32_t type) { return selectedUsesGas() ? row(type).ld : anyLinkerName; }
const char* getObjcopyName(int32_t type) { return selectedUsesGas() ? row(type).objcopy : anyObjcopyName; }
const char* getObjdumpName(int32_t type) { return selectedUsesGas() ? row(type).objdump : anyObjdumpName; }

// Copied into a buffer of its own, so the returned pointer is valid until the next call.
const char* getProgramPrefix()
{
    programPrefix = StartDirectory;
    return programPrefix.c_str();
}

const char* getTargetFilefilter(int32_t type) { return row(type).filter; }
const char* getTargetAssemblyExtension(int32_t type) { return row(type).extension; }

namespace {

// The regular-file test is needed because directories usually pass the execute check too. stat
// follows symbolic links, so a link to a program counts.
bool isProgram(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A cross tool's name is a target prefix and the tool ("m68hc11-objcopy").
bool hasTargetPrefix(const std::string& name)
{
    // Both sides of the last dash must hold text: "m68k-linux-gnu-as" has it at position 14 and
    // passes, while "as", "-as" and "as-" fail.
    const size_t dash = name.rfind('-');
    return dash != std::string::npos && dash > 0 && dash + 1 < name.size();
}

// Searched in this order, so a tool installed locally is preferred to the distribution's.
const char* const systemLocations[] = {"/usr/local/bin", "/usr/bin"};

} // namespace

std::string findTool(const std::string& name)
{
    // A name with a slash could lead outside the directories searched here, so it counts as not
    // found.
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    // With an empty StartDirectory the path would become "/" plus the name and look in the root
    // directory.
    if (!StartDirectory.empty() && isProgram(StartDirectory + "/" + name))
        return StartDirectory + "/" + name;
    if (hasTargetPrefix(name))
        for (const char* dir : systemLocations)
            if (isProgram(std::string(dir) + "/" + name))
                return std::string(dir) + "/" + name;
    return {};
}

std::string toolMissingMessage(const std::string& name)
{
    // Lists the same places in the same order as findTool, and must change along with it. For
    // "brasm68" it names the program directory alone; for "m68hc11-as" it adds both system
    // locations.
    std::string where = StartDirectory.empty() ? std::string("the program directory") : StartDirectory;
    if (hasTargetPrefix(name)) {
        for (const char* dir : systemLocations)
            where += std::string(", ") + dir;
    }
    return "Tool \"" + name + "\" not found (looked in " + where + ")";
}
