/*
 * Holds the register description and memory map of each board type as constant XML, and sends XML
 * documents to the client in chunks. initRegisterDescription copies the selected board's register
 * text into targetRegsXML and sets targetLastRegIndex, which readRegs uses to bound its walk. The
 * texts must agree with the layouts of gdb_registers.cpp in field order, width and numbers, or the
 * client would assign the bytes of a register block to the wrong registers. sendXML knows nothing
 * of boards: it cuts whatever document it is given.
 */
#include "gdb_target_xml.h"
#include "gdb_command.h"
#include "gdb_registers.h"

#include "vplatform.h"

#include <cstring>

char targetRegsXML[gdbRegsXMLSize];
uint32_t targetRegsXMLSize = 0;
uint32_t targetLastRegIndex = 0;

namespace {

const void* describedBoard = nullptr;

#define XML_HEAD "<?xml version=\"1.0\"?>\n<!DOCTYPE target SYSTEM \"gdb-target.dtd\">\n<target version=\"1.0\">\n"
#define REG(name, bits, num, type) "<reg name=\"" name "\" bitsize=\"" #bits "\" regnum=\"" #num "\" type=\"" type "\" group=\"general\"/>\n"

// Registers without a regnum take the number after the previous one, so the
// numbers follow the block: 0-15, then 25-64.
#define AREG(name, type) "<reg name=\"" name "\" bitsize=\"32\" type=\"" type "\"/>\n"
// Has no regnum, like AREG, so the place in the list decides the number; inserting a line shifts
// the later ones up to the next explicit regnum.
#define AGEN(name) "<reg name=\"" name "\" bitsize=\"32\" type=\"data_ptr\" group=\"general\"/>\n"
#define AFLT(name) "<reg name=\"" name "\" bitsize=\"32\" type=\"float\" group=\"float\"/>\n"

// Two explicit numbers anchor the list. XPSR is set to 25, which jumps the empty positions 16 to
// 24 and makes MSP to PRIMASK 26 to 31; S0 is set to 32, so S31 comes to 63 and FPSCR to 64, the
// last entry of the Cairn map.
const char target_description_F4[] =
    XML_HEAD
    "<architecture>arm</architecture>\n"
    "<feature name=\"org.gnu.gdb.arm.m-profile\">\n"
    AREG("R0", "data_ptr") AREG("R1", "data_ptr") AREG("R2", "data_ptr") AREG("R3", "data_ptr")
    AREG("R4", "data_ptr") AREG("R5", "data_ptr") AREG("R6", "data_ptr") AREG("R7", "data_ptr")
    AREG("R8", "data_ptr") AREG("R9", "data_ptr") AREG("R10", "data_ptr") AREG("R11", "data_ptr")
    AREG("R12", "data_ptr") AREG("SP", "data_ptr") AREG("LR", "code_ptr") AREG("PC", "code_ptr")
    "<reg name=\"XPSR\" bitsize=\"32\" regnum=\"25\" type=\"data_ptr\"/>\n"
    AGEN("MSP") AGEN("PSP") AGEN("CONTROL") AGEN("FAULTMASK") AGEN("BASEPRI") AGEN("PRIMASK")
    "<reg name=\"S0\" bitsize=\"32\" regnum=\"32\" type=\"float\" group=\"float\"/>\n"
    "<reg name=\"S1\" bitsize=\"32\" type=\"ieee_single\" group=\"float\"/>\n"
    AFLT("S2") AFLT("S3") AFLT("S4") AFLT("S5") AFLT("S6") AFLT("S7") AFLT("S8") AFLT("S9")
    AFLT("S10") AFLT("S11") AFLT("S12") AFLT("S13") AFLT("S14") AFLT("S15") AFLT("S16") AFLT("S17")
    AFLT("S18") AFLT("S19") AFLT("S20") AFLT("S21") AFLT("S22") AFLT("S23") AFLT("S24") AFLT("S25")
    AFLT("S26") AFLT("S27") AFLT("S28") AFLT("S29") AFLT("S30") AFLT("S31")
    "<reg name=\"FPSCR\" bitsize=\"32\" group=\"data_ptr\"/>\n"
    "</feature>\n</target>\n";

#undef AFLT
#undef AGEN
#undef AREG

// The 8-bit boards carry every register in a 16-bit field.
const char target_description_holm[] =
    XML_HEAD
    "<feature name=\"org.gnu.gdb.holm\">\n"
    REG("X", 16, 0, "data_ptr") REG("Y", 16, 1, "data_ptr") REG("U", 16, 2, "data_ptr") REG("S", 16, 3, "data_ptr")
    REG("PC", 16, 4, "code_ptr") REG("D", 16, 5, "int") REG("CC", 16, 6, "int") REG("DP", 16, 7, "int")
    "</feature>\n</target>\n";

// Fields 6 and 7 of the block repeat D.
const char target_description_tarn[] =
    XML_HEAD
    "<feature name=\"org.gnu.gdb.hc11\">\n"
    REG("X", 16, 0, "data_ptr") REG("D", 16, 1, "int") REG("Y", 16, 2, "data_ptr") REG("SP", 16, 3, "data_ptr")
    REG("PC", 16, 4, "code_ptr") REG("D_copy1", 16, 5, "int") REG("D_copy2", 16, 6, "int") REG("CC", 16, 7, "int")
    "</feature>\n</target>\n";

const char target_description_fell[] =
    XML_HEAD
    "<feature name=\"org.gnu.gdb.hc12\">\n"
    REG("X", 16, 0, "data_ptr") REG("Y", 16, 1, "data_ptr") REG("SP", 16, 2, "data_ptr") REG("PC", 16, 3, "code_ptr")
    REG("D", 16, 4, "int") REG("CCR", 16, 5, "int")
    "</feature>\n</target>\n";

// Stops after PS with the feature and target elements still open, so that each user can add
// registers before closing them. The flags type stands before the registers because PS refers to
// it by its id, ps.type; its size of 4 bytes matches the 32-bit field.
#define M68K_CORE(arch)                                                                                      \
    XML_HEAD                                                                                                 \
    "<architecture>" arch "</architecture>\n"                                                                \
    "<feature name=\"org.gnu.gdb.m68k.core\">\n"                                                             \
    "<flags id=\"ps.type\" size=\"4\">\n"                                                                    \
    "<field name=\"C\" start=\"0\" end=\"0\"/>\n<field name=\"V\" start=\"1\" end=\"1\"/>\n"                 \
    "<field name=\"Z\" start=\"2\" end=\"2\"/>\n<field name=\"N\" start=\"3\" end=\"3\"/>\n"                 \
    "<field name=\"X\" start=\"4\" end=\"4\"/>\n<field name=\"I0\" start=\"8\" end=\"8\"/>\n"                \
    "<field name=\"I1\" start=\"9\" end=\"9\"/>\n<field name=\"I2\" start=\"10\" end=\"10\"/>\n"             \
    "<field name=\"M\" start=\"12\" end=\"12\"/>\n<field name=\"S\" start=\"13\" end=\"13\"/>\n"             \
    "<field name=\"T0\" start=\"14\" end=\"14\"/>\n<field name=\"T1\" start=\"15\" end=\"15\"/>\n"           \
    "</flags>\n"                                                                                             \
    REG("D0", 32, 0, "data_ptr") REG("D1", 32, 1, "data_ptr") REG("D2", 32, 2, "data_ptr") REG("D3", 32, 3, "data_ptr") \
    REG("D4", 32, 4, "data_ptr") REG("D5", 32, 5, "data_ptr") REG("D6", 32, 6, "data_ptr") REG("D7", 32, 7, "data_ptr") \
    REG("A0", 32, 8, "data_ptr") REG("A1", 32, 9, "data_ptr") REG("A2", 32, 10, "data_ptr") REG("A3", 32, 11, "data_ptr") \
    REG("A4", 32, 12, "data_ptr") REG("A5", 32, 13, "data_ptr") REG("FP", 32, 14, "data_ptr") REG("SP", 32, 15, "data_ptr") \
    REG("USP", 32, 16, "data_ptr") REG("PC", 32, 17, "code_ptr") REG("SSP", 32, 18, "data_ptr") REG("PS", 32, 19, "ps.type")

const char target_description_skerry[] =
    M68K_CORE("m68k")
    "</feature>\n</target>\n";

// Three more registers carry on at 20, which makes 23 fields and 92 bytes, as braeLayout has it.
const char target_description_brae[] =
    M68K_CORE("m68k:cpu32")
    REG("VBR", 32, 20, "data_ptr") REG("SFC", 32, 21, "int") REG("DFC", 32, 22, "int")
    "</feature>\n</target>\n";

#undef M68K_CORE
#undef REG
#undef XML_HEAD

#define MAP_HEAD                                                                                          \
    "<?xml version=\"1.0\"?>\n"                                                                           \
    "<!DOCTYPE memory-map PUBLIC \"+//IDN gnu.org//DTD GDB Memory Map V1.0//EN\" "                        \
    "\"http://sourceware.org/gdb/gdb-memory-map.dtd\">\n"                                                 \
    "<memory-map>\n"
#define MEM(type, start, length) "<memory type=\"" type "\" start=\"" start "\" length=\"" length "\"/>\n"
#define MAP_TAIL "</memory-map>\n"

// The regions are not in address order. The one at 0x08000000 is declared ram, so a GDB client
// writes it with ordinary memory packets instead of flash commands.
const char memory_map_template_F4_HD[] =
    MAP_HEAD
    MEM("rom", "0x00000000", "0x100000") MEM("rom", "0x1ffff000", "0x1000") MEM("ram", "0x20000000", "0x20000")
    MEM("ram", "0x08000000", "0x100000") MEM("ram", "0x40000000", "0x1fffffff") MEM("ram", "0xe0000000", "0x1fffffff")
    MEM("rom", "0x1fff0000", "0x7800") MEM("rom", "0x1fffc000", "0x10")
    MAP_TAIL;

// The regions meet at 0xE000 and end at 0xE000 + 0x2000 = 0x10000, the full 16-bit address range.
const char memory_map_template_holm[] =
    MAP_HEAD MEM("ram", "0x0000", "0xE000") MEM("flash", "0xE000", "0x2000") MAP_TAIL;

const char memory_map_template_tarn[] =
    MAP_HEAD MEM("ram", "0x0000", "0x2000") MEM("ram", "0x2000", "0x2000") MEM("ram", "0x4000", "0xC000") MAP_TAIL;

// The flash element is written out because MEM has no place for the nested blocksize property. Its
// length makes 0xC0000 / 0x4000 = 48 blocks and ends at 0xC4000, beyond a 16-bit address.
const char memory_map_template_fell[] =
    MAP_HEAD MEM("ram", "0x0000", "0x1000") MEM("ram", "0x1000", "0x3000")
    "<memory type=\"flash\" start=\"0x4000\" length=\"0xC0000\">\n"
    "<property name=\"blocksize\">0x4000</property>\n"
    "</memory>\n"
    MAP_TAIL;

// The rom ends at 0x300000 + 0xC0000 = 0x3C0000; the range from 0x10000 up to 0x300000 belongs to
// no region.
const char memory_map_template_skerry[] =
    MAP_HEAD MEM("ram", "0x00", "0x10000") MEM("rom", "0x300000", "0xC0000") MAP_TAIL;

const char memory_map_template_brae[] =
    MAP_HEAD MEM("ram", "0x00", "0x10000") MEM("rom", "0x300000", "0xC0000") MAP_TAIL;

#undef MAP_TAIL
#undef MEM
#undef MAP_HEAD

} // namespace

const char* gdbRegisterDescription(int32_t platformType)
{
    switch (platformType) {
    case vpTypeCairn: return target_description_F4;
    case vpTypeHolm: return target_description_holm;
    case vpTypeTarn: return target_description_tarn;
    case vpTypeFell: return target_description_fell;
    case vpTypeSkerry: return target_description_skerry;
    case vpTypeBrae: return target_description_brae;
    default: return nullptr;
    }
}

const char* gdbMemoryMap(int32_t platformType)
{
    switch (platformType) {
    case vpTypeCairn: return memory_map_template_F4_HD;
    case vpTypeHolm: return memory_map_template_holm;
    case vpTypeTarn: return memory_map_template_tarn;
    case vpTypeFell: return memory_map_template_fell;
    case vpTypeSkerry: return memory_map_template_skerry;
    case vpTypeBrae: return memory_map_template_brae;
    default: return nullptr;
    }
}

// Without a selected board everything stays as the last call left it, including the text and the
// described board.
void initRegisterDescription()
{
    vPlatform* record = vpGetCurrentPlatformHandle();
    if (!record)
        return;
    // Recorded before the lookup, so a board with no description counts as described too.
    describedBoard = record;
    const char* description = gdbRegisterDescription(record->platform_type);
    const GdbRegisterLayout* layout = gdbRegisterLayout(record->platform_type);
    if (!description || !layout) {
        targetRegsXML[0] = '\0';
        // Given a size of 0, sendXML answers with a bare 'l' at any offset.
        targetRegsXMLSize = 0;
        targetLastRegIndex = 0;
        return;
    }
    std::strncpy(targetRegsXML, description, sizeof targetRegsXML - 1);
    targetRegsXML[sizeof targetRegsXML - 1] = '\0';
    // The size counts the closing NUL, so a text of 10 characters gives 11.
    targetRegsXMLSize = static_cast<uint32_t>(std::strlen(targetRegsXML)) + 1;
    // Last position of the map, not a register count: 64 for Cairn, 7 for Holm.
    targetLastRegIndex = static_cast<uint32_t>(layout->entries - 1);
}

const void* gdbDescribedBoard() { return describedBoard; }

void sendXML(uint32_t length, uint32_t offset, const char* document, uint32_t size)
{
    GdbInOut* out = gdbInOut;
    if (!out)
        return;
    out->putGdbPreamble('$');
    if (offset >= size) {
        out->putGdbChar('l');
    } else {
        const uint32_t remaining = size - offset;
        uint32_t count = length;
        // Strictly less: when the rest exactly fills the request, 'm' is sent and the end follows
        // with the next request. Take a size of 1000 with the NUL counted, offset 900 and length
        // 100, within the chunk limit: remaining is 100, so 'm' goes out with 99 characters; the
        // client asks again at 999, where remaining is 1, and gets 'l' with no text.
        if (remaining < length && remaining <= gdbXMLChunkLimit) {
            out->putGdbChar('l');
            count = remaining;
        } else {
            // A chunk too long for one reply is sent shorter; qXfer allows it.
            if (count > remaining)
                count = remaining;
            // If remaining was below length, it must exceed the limit to get here, so this cut
            // leaves more to fetch and 'm' is right.
            if (count > gdbXMLChunkLimit)
                count = gdbXMLChunkLimit;
            out->putGdbChar('m');
        }
        // Up to the document's NUL: the NUL counted in a size is never sent.
        out->putGdbString(document + offset, static_cast<int32_t>(count));
    }
    out->sendGdbBuffer();
}
