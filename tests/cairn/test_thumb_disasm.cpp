// The Thumb disassembler: exact texts of representative instructions, IT
// block tracking, and sweeps of every 16-bit halfword and a large sample of
// 32-bit words compared with GNU objdump after a normalisation of syntax.
#include "thumb_disasm.h"

#include "run_tool.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t codeBase = 0x08000000;
constexpr uint32_t codeSize = 0x800000;

// A bare record with one RAM segment for code.
struct CodeBoard {
    vPlatform* record;
    uint32_t pc = codeBase;
    CodeBoard()
    {
        void* raw = std::calloc(1, sizeof(vPlatform));
        record = new (raw) vPlatform();
        record->platform_type = vpTypeCairn;
        vpAddSegment(record, vpSegmentRAM, codeBase, codeSize, "code");
        record->regread = [](vPlatform* p, uint32_t n, uint64_t* v) {
            if (n == 15)
                std::memcpy(v, p->cpu, sizeof *v);
        };
        print_insn(record, 0, 1);
    }
    ~CodeBoard() { vpFree_platform(record); }
    uint8_t* at(uint32_t address) { return record->segments[0]->buffer + (address - codeBase); }
    void put16(uint32_t address, uint16_t hw)
    {
        at(address)[0] = hw & 0xFF;
        at(address)[1] = hw >> 8;
    }
    // A word of the form written in the manual: first halfword in bits 31-16.
    void put32(uint32_t address, uint32_t word)
    {
        put16(address, word >> 16);
        put16(address + 2, word & 0xFFFF);
    }
    std::string text(uint32_t address, int32_t* length = nullptr)
    {
        char buffer[512];
        const int32_t n = ARM_Decode(record, address, buffer, sizeof buffer);
        if (length)
            *length = n;
        return buffer;
    }
};

struct Case {
    uint32_t address;
    uint32_t code; // 16-bit halfword, or a 32-bit word when above 0xFFFF
    const char* text;
};

TEST(ThumbDisasm, RepresentativeTexts)
{
    const Case cases[] = {
        {0x08000000, 0x2005, "MOVS    R0,#5"},
        {0x08000000, 0x4288, "CMP     R0,R1"},
        {0x08000000, 0x1840, "ADDS    R0,R0,R1"},
        {0x08000000, 0xB510, "PUSH    {R4,LR}"},
        {0x08000000, 0xBD10, "POP     {R4,PC}"},
        {0x08000000, 0xC90C, "LDMIA   R1!,{R2,R3}"},
        {0x08000000, 0xC906, "LDMIA   R1,{R1,R2}"},
        {0x08000100, 0x4A02, "LDR     R2,[PC,#8]      ; (0x0800010C)"},
        {0x08000000, 0xBF08, "IT      EQ"},
        {0x08000000, 0xBF0C, "ITE     EQ"},
        {0x08000000, 0xBF1D, "ITTTE   NE"},
        {0x08000010, 0xE7FE, "B       0x08000010"},
        {0x08000010, 0xD0FE, "BEQ     0x08000010"},
        {0x08000000, 0xB100, "CBZ     R0,0x08000004"},
        {0x08000000, 0xBE12, "BKPT    0x0012"},
        {0x08000000, 0xDFF2, "SVC     242     ; 0xf2"},
        {0x08000000, 0xA002, "ADD     R0,PC,#8        ; (ADR R0, 0x0800000C)"},
        {0x08000000, 0xB088, "SUB     SP,#32"},
        {0x08000000, 0xB089, "SUB     SP,#36  ; 0x24"},
        {0x08000000, 0x4685, "MOV     SP,R0"},
        {0x08000000, 0xB662, "CPSIE   I"},
        {0x08000000, 0x8801, "LDRH    R1,[R0,#0]"},
        {0x08000000, 0xB800, "                ; <UNDEFINED> instruction: 0xb800"},
        {0x08000000, 0xF000F87E, "BL      0x08000100"},
        {0x08000000, 0xF8D1012C, "LDR.W   R0,[R1,#300]    ; 0x12c"},
        {0x08000000, 0xF8D1000C, "LDR.W   R0,[R1,#12]"},
        {0x08000000, 0xF8510C04, "LDR.W   R0,[R1,#-4]"},
        {0x08000000, 0xF85F0008, "LDR.W   R0,[PC,#-8]     ; 0x07FFFFFC"},
        {0x08000000, 0xEB010002, "ADD.W   R0,R1,R2"},
        {0x08000000, 0xEB110082, "ADDS.W  R0,R1,R2,LSL #2"},
        {0x08000000, 0xF1010001, "ADD.W   R0,R1,#1"},
        {0x08000000, 0xF04F30FF, "MOV.W   R0,#4294967295  ; 0xffffffff"},
        {0x08000000, 0xF2412334, "MOVW    R3, #4660       ; 0x1234"},
        {0x08000000, 0xFB91F0F2, "SDIV    R0,R1,R2"},
        {0x08000000, 0xF3EF8009, "MRS     R0,PSP"},
        {0x08000000, 0xF3888808, "MSR     MSP,R8"},
        {0x08000000, 0xF3BF8F4F, "DSB     SY"},
        {0x08000000, 0xE92D4010, "STMDB   SP!,{R4,LR}"},
        {0x08000000, 0xE8D0F001, "TBB     [R0,R1]"},
        {0x08000000, 0xF3AF8000, "NOP.W"},
        {0x08000000, 0xF43FAFFE, "BEQ.w   0x08000000"},
        {0x08000000, 0xEE300A81, "VADD.F32        S0,S1,S2"},
        {0x08000000, 0xED2D8A02, "VPUSH.F32       {S16-S17}"},
        {0x08000000, 0xEEF1FA10, "VMRS    APSR_nzcv,FPSCR"},
        {0x08000000, 0xED900A01, "VLDR    S0,[R0,#4]"},
        {0x08000000, 0xFA80F010, "qadd8   R0, R0, R0"},
        {0x08000000, 0xF78F8001, "dcps1"},
        {0x08000000, 0xF78F8003, "dcps3"},
        {0x08000000, 0xFFFFFFFF, "                ; <UNDEFINED> instruction: 0xffffffff"},
    };
    for (const Case& c : cases) {
        CodeBoard board;
        int32_t length = 0;
        if (c.code > 0xFFFF)
            board.put32(c.address, c.code);
        else
            board.put16(c.address, static_cast<uint16_t>(c.code));
        EXPECT_EQ(board.text(c.address, &length), c.text) << std::hex << c.code;
        EXPECT_EQ(length, c.code > 0xFFFF ? 4 : 2) << std::hex << c.code;
    }
}

// Inside an IT block the instructions carry its conditions; the block ends
// after its instructions, and printing elsewhere starts outside any block.
TEST(ThumbDisasm, ItBlockConditions)
{
    CodeBoard board;
    const uint16_t code[] = {0xBF1D, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0xE7FE};
    for (size_t i = 0; i < sizeof code / sizeof code[0]; ++i)
        board.put16(codeBase + 2 * i, code[i]);
    EXPECT_EQ(board.text(codeBase), "ITTTE   NE");
    EXPECT_EQ(board.text(codeBase + 2), "MOVNE   R0,#1");
    EXPECT_EQ(board.text(codeBase + 4), "MOVNE   R0,#2");
    EXPECT_EQ(board.text(codeBase + 6), "MOVNE   R0,#3");
    EXPECT_EQ(board.text(codeBase + 8), "MOVEQ   R0,#4");
    EXPECT_EQ(board.text(codeBase + 10), "MOVS    R0,#5");

    // One instruction out of order: no stale condition.
    EXPECT_EQ(board.text(codeBase), "ITTTE   NE");
    EXPECT_EQ(board.text(codeBase + 6), "MOVS    R0,#3");

    // A branch inside the block but not last is flagged; last is fine.
    board.put16(codeBase + 0x20, 0xBF04); // ITT EQ
    board.put16(codeBase + 0x22, 0xE7FE);
    board.put16(codeBase + 0x24, 0xE7FE);
    EXPECT_EQ(board.text(codeBase + 0x20), "ITT     EQ");
    EXPECT_EQ(board.text(codeBase + 0x22), "BEQ     0x08000022      ; unpredictable branch in IT block\n");
    EXPECT_EQ(board.text(codeBase + 0x24), "BEQ     0x08000024");
    EXPECT_EQ(board.text(codeBase + 0x26), "MOVS    R0,R0");

    // A 32-bit instruction inside a block, and an IT inside a block.
    board.put16(codeBase + 0x40, 0xBF18); // IT NE
    board.put32(codeBase + 0x42, 0xF1010001);
    board.put16(codeBase + 0x46, 0xBF08);
    board.put16(codeBase + 0x48, 0xBF08);
    EXPECT_EQ(board.text(codeBase + 0x40), "IT      NE");
    EXPECT_EQ(board.text(codeBase + 0x42), "ADDNE.W R0,R1,#1");
    EXPECT_EQ(board.text(codeBase + 0x46), "IT      EQ");
    EXPECT_EQ(board.text(codeBase + 0x48), "IT      EQ      ; unpredictable <IT:EQ>");

    // The reset call forgets the block.
    EXPECT_EQ(board.text(codeBase), "ITTTE   NE");
    print_insn(board.record, 0, 1);
    EXPECT_EQ(board.text(codeBase + 2), "MOVS    R0,#1");
}

TEST(ThumbDisasm, DecodeOperation)
{
    CodeBoard board;
    board.put32(codeBase + 0x100, 0xF000F87E);
    const uint64_t pc = codeBase + 0x100;
    std::memcpy(board.record->cpu, &pc, sizeof pc);
    char text[512] = "untouched";
    // The next-address query returns PC plus the length and delivers no text.
    EXPECT_EQ(static_cast<uint32_t>(ARM_Decode(board.record, 0xFFFFFFFF, text, sizeof text)), codeBase + 0x104);
    EXPECT_STREQ(text, "untouched");
    // A buffer too small for the text gets an empty string, the length stays.
    char small[6] = "xxxxx";
    EXPECT_EQ(ARM_Decode(board.record, codeBase + 0x100, small, sizeof small), 4);
    EXPECT_STREQ(small, "");
    // Unmapped memory reads as all ones.
    EXPECT_EQ(board.text(0x30000000), "                ; <UNDEFINED> instruction: 0xffffffff");
}

// ---- comparison with objdump ------------------------------------------------------

// Reduces a line of either disassembler to what both must agree on: upper
// case, no comments, no width suffixes, no blanks, numbers in one base.
std::string normalise(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (s.find("UNDEFINED") != std::string::npos)
        return "UNDEFINED";
    const size_t comment = s.find_first_of(";@");
    if (comment != std::string::npos)
        s.erase(comment);
    // Width suffix of the mnemonic.
    size_t end = s.find_first_of(" \t");
    if (end == std::string::npos)
        end = s.size();
    if (end >= 2 && s[end - 2] == '.' && (s[end - 1] == 'W' || s[end - 1] == 'N'))
        s.erase(end - 2, 2);
    std::string out;
    bool afterBlank = true;
    for (size_t i = 0; i < s.size();) {
        const char ch = s[i];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            afterBlank = true;
            ++i;
            continue;
        }
        const bool startsNumber = std::isdigit(static_cast<unsigned char>(ch)) &&
                                  (afterBlank || out.empty() || !std::isalnum(static_cast<unsigned char>(out.back())));
        afterBlank = false;
        if (startsNumber) {
            size_t used = 0;
            const unsigned long long v = std::stoull(s.substr(i), &used, 0);
            out += std::to_string(v);
            i += used;
            continue;
        }
        out += ch;
        ++i;
    }
    // A zero offset may be written or left out.
    for (size_t at; (at = out.find(",#0]!")) != std::string::npos;)
        out.replace(at, 5, "]!");
    for (size_t at; (at = out.find(",#0]")) != std::string::npos;)
        out.replace(at, 4, "]");
    return out;
}

// Runs objdump over the bytes (loaded at codeBase) and returns its text per
// address.
std::map<uint32_t, std::string> objdump(const std::vector<uint8_t>& bytes, const std::string& name)
{
    const ScratchDir dir("thumb-" + name);
    const std::string bin = dir.file(name + ".bin"), out = dir.file(name + ".txt");
    std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ostringstream vma;
    vma << "--adjust-vma=0x" << std::hex << codeBase;
    const int rc = runTool({"arm-none-eabi-objdump", "-D", "-b", "binary", "-marm", "-M", "force-thumb,reg-names-std", vma.str(), bin},
                           out);
    std::map<uint32_t, std::string> lines;
    if (rc != 0)
        return lines;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // " 8000000:\t2005      \tmovs\tr0, #5"
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos)
            continue;
        const size_t text = line.find('\t', colon + 2);
        if (text == std::string::npos)
            continue;
        lines[static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = line.substr(text + 1);
    }
    return lines;
}

// Known differences of syntax between the two texts, applied to objdump's
// normalised line: (pattern at the start, replacement).
std::string objdumpAlias(uint32_t code, std::string s)
{
    if (code == 0x46C0 && s == "NOP")
        return "MOVR8,R8";
    auto startsWith = [&](const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; };
    // ADR.W is written as ADDW from the PC.
    if (startsWith("ADDW") && s.find(",PC,") != std::string::npos)
        s = "ADR" + s.substr(4).replace(s.substr(4).find(",PC,"), 4, ",");
    // A doubleword transfer with write-back and a zero offset loses its "!".
    if ((startsWith("STRD") || startsWith("LDRD")) && (code & 0x01200000) == 0x01200000 && s.find('!') == std::string::npos &&
        s.find(']') != std::string::npos)
        s.insert(s.find(']') + 1, "!");
    // MRC to the flags.
    if (startsWith("MRC") && s.find("APSR_NZCV") != std::string::npos)
        s.replace(s.find("APSR_NZCV"), 9, "PC");
    return s;
}

// Our side: the coprocessor number is written p<n>; multiple loads and
// stores of floating-point registers carry their size.
std::string ourAlias(std::string s)
{
    static const char* const coprocessor[] = {"MCRR2", "MRRC2", "CDP2", "MRC2", "MCR2", "LDC2L", "STC2L", "LDC2",
                                              "STC2",  "MCRR",  "MRRC", "CDP",  "MRC",  "MCR",  "LDCL",  "STCL",
                                              "LDC",   "STC"};
    for (const char* name : coprocessor) {
        const size_t n = std::strlen(name);
        if (s.compare(0, n, name) == 0 && s.size() > n && s[n] == 'P') {
            s.erase(n, 1);
            break;
        }
    }
    static const char* const multiple[] = {"VPUSH", "VPOP", "VLDMIA", "VLDMDB", "VSTMIA", "VSTMDB"};
    for (const char* name : multiple) {
        const size_t n = std::strlen(name);
        if (s.compare(0, n, name) == 0 && (s.compare(n, 4, ".F32") == 0 || s.compare(n, 4, ".F64") == 0)) {
            s.erase(n, 4);
            break;
        }
    }
    return s;
}

// Words that objdump reads as instructions of other architectures than
// ARMv7-M (its FPA, Maverick and XScale coprocessors, Advanced SIMD, ARMv8
// floating point, ARMv8-M security, branch-future and MVE forms, half
// precision); they are compared only by the tables above.
bool otherArchitecture(uint32_t code, const std::string& theirs)
{
    if (code > 0xFFFF) {
        const uint32_t first = code >> 16;
        const bool coprocessor = (first & 0xEC00) == 0xEC00;
        const uint32_t cp = (code >> 8) & 15;
        if (coprocessor && (cp < 10 || cp > 11 || first >= 0xFC00))
            return true;
        if ((first & 0xEF00) == 0xEF00 || (first & 0xFF10) == 0xF900) // Advanced SIMD
            return true;
        if ((first & 0xFF10) == 0xF800 && (first & 15) == 15) // stores to a PC base
            return true;
        if ((first & 0xFE0F) == 0xF80F && (code & 0x0F00) == 0x0E00) // unprivileged, PC base
            return true;
    }
    const std::string mnemonic = theirs.substr(0, theirs.find('\t'));
    // An empty register list (UNPREDICTABLE) objdump writes backwards.
    if ((code & 0xFF) == 0 && (mnemonic == "vpush" || mnemonic == "vpop" || mnemonic.compare(0, 4, "vldm") == 0 ||
                               mnemonic.compare(0, 4, "vstm") == 0))
        return true;
    static const char* const names[] = {"bxns", "blxns", "setpan", "clrm", "vscclrm", "vlldm", "vlstm", "sg", "tt",
                                        "ttt", "tta", "ttat", "smc", "esb", "csdb", "pssbb", "ssbb", "sb", "aut", "autg", "pac", "pacg", "pacbti", "bti", "bxaut", "dfb"};
    for (const char* name : names)
        if (mnemonic == name)
            return true;
    static const char* const prefixes[] = {"bf", "wls", "dls", "le", "lctp", "cs", "cinc", "cinv", "cneg", "vrint",
                                           "vsel", "vminnm", "vmaxnm", "vcvta", "vcvtn", "vcvtp", "vcvtm", "vins",
                                           "vmovx", "vjcvt", "crc32"};
    for (const char* prefix : prefixes)
        if (mnemonic.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    static const char* const inside[] = {".16", ".f16", "FPSCR_nzcvqc", "VPR", "P0", "<illegal", "Deprecated",
                                         "(UNDEF:", "vmov.s8", "vmov.u8", "vmov.8", "vmov.s16", "vmov.u16", "MSPLIM", "PSPLIM", "_NS", "-s-1}", "-d-1}"};
    for (const char* text : inside)
        if (theirs.find(text) != std::string::npos)
            return true;
    return false;
}

struct Mismatch {
    uint32_t code;
    std::string ours, theirs;
};

void compareStream(CodeBoard& board, const std::vector<uint8_t>& bytes, const std::string& name,
                   std::vector<Mismatch>* mismatches, size_t* compared)
{
    const std::map<uint32_t, std::string> reference = objdump(bytes, name);
    ASSERT_LE(bytes.size(), codeSize);
    ASSERT_FALSE(reference.empty()) << "arm-none-eabi-objdump gave no output";
    std::memcpy(board.at(codeBase), bytes.data(), bytes.size());
    print_insn(board.record, 0, 1);
    for (uint32_t address = codeBase; address < codeBase + bytes.size();) {
        int32_t length = 0;
        const std::string ours = board.text(address, &length);
        const auto it = reference.find(address);
        uint32_t code = static_cast<uint32_t>(bytes[address - codeBase] | bytes[address - codeBase + 1] << 8);
        if (length == 4)
            code = code << 16 | bytes[address - codeBase + 2] | bytes[address - codeBase + 3] << 8;
        if (it == reference.end()) {
            mismatches->push_back({code, ours, "(no line)"});
        } else if (!otherArchitecture(code, it->second)) {
            ++*compared;
            // objdump names some words of the floating-point coprocessors'
            // space as generic coprocessor transfers; ARMv7-M leaves them undefined.
            const std::string theirs = it->second.substr(0, it->second.find('\t'));
            const bool genericInFpSpace =
                normalise(ours) == "UNDEFINED" &&
                (theirs == "mcrr" || theirs == "mrrc" || theirs == "mcr" || theirs == "mrc" || theirs == "cdp" ||
                 theirs == "ldc" || theirs == "stc" || theirs == "ldcl" || theirs == "stcl" || theirs == "vmov.32");
            const bool transferAsMove = ours.compare(0, 2, "MR") == 0 || ours.compare(0, 2, "MC") == 0;
            if (!genericInFpSpace && ours.find("<overflow") == std::string::npos && !(transferAsMove && it->second.compare(0, 4, "vmov") == 0) &&
                ourAlias(normalise(ours)) != objdumpAlias(code, normalise(it->second)))
                mismatches->push_back({code, ours, it->second});
        }
        address += static_cast<uint32_t>(length);
    }
}

// One example per objdump mnemonic, so that a wrong row shows once.
void report(const std::vector<Mismatch>& mismatches)
{
    std::map<std::string, size_t> seen;
    for (const Mismatch& m : mismatches) {
        const std::string key = m.theirs.substr(0, m.theirs.find('\t'));
        if (seen[key]++)
            continue;
        ADD_FAILURE() << std::hex << m.code << ": ours \"" << m.ours << "\" objdump \"" << m.theirs << "\"";
    }
}

TEST(ThumbDisasmObjdump, EveryHalfword)
{
    if (!haveTool("arm-none-eabi-objdump"))
        GTEST_SKIP() << "arm-none-eabi-objdump not installed";
    // Every 16-bit halfword in one stream. IT instructions are left out so
    // that no other halfword is printed inside a block (their texts are
    // checked above); first halfwords of 32-bit instructions get a second
    // halfword each and go to the 32-bit comparison below.
    std::vector<uint8_t> bytes;
    for (uint32_t hw = 0; hw < 0xE800; ++hw) {
        if ((hw & 0xFF00) == 0xBF00 && (hw & 0xF))
            continue;
        bytes.push_back(hw & 0xFF);
        bytes.push_back(static_cast<uint8_t>(hw >> 8));
    }
    CodeBoard board;
    std::vector<Mismatch> mismatches;
    size_t compared = 0;
    compareStream(board, bytes, "halfwords", &mismatches, &compared);
    EXPECT_GT(compared, 59000u);
    report(mismatches);
    EXPECT_EQ(mismatches.size(), 0u);
}

TEST(ThumbDisasmObjdump, SampleOfWords)
{
    if (!haveTool("arm-none-eabi-objdump"))
        GTEST_SKIP() << "arm-none-eabi-objdump not installed";
    std::mt19937 random(12);
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t word) {
        bytes.push_back(static_cast<uint8_t>(word >> 16));
        bytes.push_back(static_cast<uint8_t>(word >> 24));
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    };
    // Every first halfword with several second halfwords, then random words.
    for (uint32_t first = 0xE800; first <= 0xFFFF; ++first)
        for (int i = 0; i < 8; ++i)
            put(first << 16 | (random() & 0xFFFF));
    // Every second halfword after first halfwords whose rows are told apart
    // by the second (hints, barriers, special registers, table branches,
    // extends and reverses, DSP multiplies, floating point, loads).
    for (uint32_t first : {0xF3AFu, 0xF3BFu, 0xF3EFu, 0xF381u, 0xE8D1u, 0xFA91u, 0xFA0Fu, 0xFB12u, 0xEEB1u, 0xEEF1u,
                           0xED2Du, 0xF851u, 0xF911u})
        for (uint32_t second = 0; second <= 0xFFFF; ++second)
            put(first << 16 | second);
    for (int i = 0; i < 200000; ++i)
        put((0xE8000000u + static_cast<uint32_t>(random() % 0x18000000u)) | 0xE8000000u);
    CodeBoard board;
    std::vector<Mismatch> mismatches;
    size_t compared = 0;
    compareStream(board, bytes, "words", &mismatches, &compared);
    EXPECT_GT(compared, 700000u);
    report(mismatches);
    EXPECT_EQ(mismatches.size(), 0u) << "of " << compared;
}

} // namespace
