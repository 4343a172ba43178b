// MC6809 encoding checked against an independent disassembler: a source
// with every row of optab_holm in every addressing mode it allows is
// assembled by brasm09 and disassembled by capstone; each instruction must
// come back as written, with the length of the form the assembler should
// have chosen. Also exact bytes of chosen encodings, branch ranges and the
// sizing of forward references across the passes.
#include "as_run.h"
#include "optab_holm.h"

#include <capstone/capstone.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>

namespace {

// One source line and what the disassembler should print for it. The expected text is a function
// of the address because PC-relative operands are shown as absolute targets, and an instruction's
// address is known only once the image is being walked.
struct Entry {
    std::string line;                               // source operand field included
    std::function<std::string(uint32_t)> expected;  // disassembly at the instruction's address
    int length;
};

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The format must consume exactly one long, since it is passed through to snprintf unchecked.
// Longer results would be cut to 63 characters, and the short operands built here stay well under
// that.
std::string fmt(const char* format, long value)
{
    char b[64];
    std::snprintf(b, sizeof b, format, value);
    return b;
}

// Capstone's name for a mnemonic that has two names.
std::string disasmName(const std::string& m)
{
    // Both names of a pair share one opcode, so the bytes cannot tell which was written and the
    // expected text has to use the disassembler's choice. The keys are lower case, so callers
    // lower the mnemonic first.
    static const std::map<std::string, std::string> alias = {
        {"bhs", "bcc"}, {"blo", "bcs"}, {"lbhs", "lbcc"}, {"lblo", "lbcs"},
        {"asl", "lsl"}, {"asla", "lsla"}, {"aslb", "lslb"}};
    auto it = alias.find(m);
    return it == alias.end() ? m : it->second;
}

// Entry whose disassembly does not depend on its address. An empty text means no operand, so only
// the mnemonic is expected. The source line starts with a space because a word in the first column
// is a label.
Entry fixed(const std::string& mnemonic, const std::string& operand, const std::string& text, int length)
{
    std::string name = disasmName(lower(mnemonic));
    std::string want = text.empty() ? name : name + " " + text;
    return {" " + mnemonic + (operand.empty() ? "" : " " + operand), [want](uint32_t) { return want; }, length};
}

// Entry whose operand is a distance from the start of the instruction, written with * in the
// source. With offset 20 at $4000 the source says *+20 and the expected target is $4014.
Entry relative(const std::string& mnemonic, const std::string& operandFormat, long offset, const std::string& textFormat,
               int length)
{
    std::string name = disasmName(lower(mnemonic));
    std::string operand = fmt(operandFormat.c_str(), offset);
    // The lambda captures by value because it is called long after this function's strings are
    // gone.
    return {" " + mnemonic + " " + operand,
            [=](uint32_t address) { return name + " " + fmt(textFormat.c_str(), static_cast<long>(address) + offset); },
            length};
}

// base is the number of opcode bytes, one or two. The postbyte adds one, an 8-bit offset one more
// and a 16-bit offset two more, so the lengths below run from base + 1 to base + 3.
void indexedForms(std::vector<Entry>& out, const std::string& m, int base)
{
    static const char* const regs[] = {"X", "Y", "U", "S"};
    for (const char* r : regs) {
        std::string rl = lower(r);
        std::string R = r;
        out.push_back(fixed(m, "," + R, ", " + rl, base + 1));
        // A zero offset must collapse to the no-offset form, so the text and length are the same
        // as for the line above.
        out.push_back(fixed(m, "0," + R, ", " + rl, base + 1));
        out.push_back(fixed(m, "," + R + "+", ", " + rl + "+", base + 1));
        out.push_back(fixed(m, "," + R + "++", ", " + rl + "++", base + 1));
        out.push_back(fixed(m, ",-" + R, ", -" + rl, base + 1));
        out.push_back(fixed(m, ",--" + R, ", --" + rl, base + 1));
        // Indirect forms exist only for steps of two, so [,R+] and [,-R] are left out.
        out.push_back(fixed(m, "[," + R + "]", "[, " + rl + "]", base + 1));
        out.push_back(fixed(m, "[," + R + "++]", "[, " + rl + "++]", base + 1));
        out.push_back(fixed(m, "[,--" + R + "]", "[, --" + rl + "]", base + 1));
        out.push_back(fixed(m, "A," + R, "a, " + rl, base + 1));
        out.push_back(fixed(m, "B," + R, "b, " + rl, base + 1));
        out.push_back(fixed(m, "D," + R, "d, " + rl, base + 1));
        out.push_back(fixed(m, "[A," + R + "]", "[a, " + rl + "]", base + 1));
        out.push_back(fixed(m, "[B," + R + "]", "[b, " + rl + "]", base + 1));
        out.push_back(fixed(m, "[D," + R + "]", "[d, " + rl + "]", base + 1));
        // Offsets from -16 to 15 fit in the postbyte itself. The next two rows test both ends of
        // that range.
        out.push_back(fixed(m, "5," + R, "5, " + rl, base + 1));
        out.push_back(fixed(m, "-16," + R, "-16, " + rl, base + 1));
        out.push_back(fixed(m, "15," + R, "15, " + rl, base + 1));
        // Just too big for the postbyte but within -128 to 127, so one offset byte is expected.
        // 300 and -200 below need two.
        out.push_back(fixed(m, "100," + R, "100, " + rl, base + 2));
        out.push_back(fixed(m, "-128," + R, "-128, " + rl, base + 2));
        out.push_back(fixed(m, "300," + R, "300, " + rl, base + 3));
        out.push_back(fixed(m, "-200," + R, "-200, " + rl, base + 3));
        // The indirect form has no 5-bit offset, so even 5 takes a separate byte here, unlike the
        // plain 5,R above.
        out.push_back(fixed(m, "[5," + R + "]", "[5, " + rl + "]", base + 2));
        out.push_back(fixed(m, "[-100," + R + "]", "[-100, " + rl + "]", base + 2));
        out.push_back(fixed(m, "[1000," + R + "]", "[1000, " + rl + "]", base + 3));
    }
    out.push_back(fixed(m, "[$1234]", "[$1234]", base + 3));
    // The stored offset counts from the end of the instruction: with base 1 the length is 3, so
    // *+40 is encoded as 37 and fits a byte. The + flag in the format writes the sign that must
    // follow the *.
    out.push_back(relative(m, "*%+ld,PCR", 40, "$%04lx, pcr", base + 2));
    out.push_back(relative(m, "*%+ld,PCR", -60, "$%04lx, pcr", base + 2));
    out.push_back(relative(m, "*%+ld,PCR", 1000, "$%04lx, pcr", base + 3));
    out.push_back(relative(m, "[*%+ld,PCR]", 40, "[$%04lx, pcr]", base + 2));
    out.push_back(relative(m, "[*%+ld,PCR]", -2000, "[$%04lx, pcr]", base + 3));
}

std::vector<Entry> everyRowInEveryMode()
{
    std::vector<Entry> out;
    static const char* const pair16[] = {"D", "X", "Y", "U", "S", "PC"};
    static const char* const pair8[] = {"A", "B", "CC", "DP"};
    for (int bucket = 0; bucket < 26; ++bucket) {
        // The bucket index supplies the first letter of the mnemonic and the row holds the rest. A
        // null name ends each bucket.
        for (const OpRow* r = optab_holm[bucket]; r->name; ++r) {
            std::string m = std::string(1, static_cast<char>('A' + bucket)) + r->name;
            for (char& c : m)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Opcodes above $FF carry a prefix byte, $10 or $11, so LDY with $10AE gets base 2 and
            // LDA gets base 1.
            const int prefix = (r->opcode >> 8) ? 1 : 0;
            const int base = prefix + 1;
            switch (r->coder) {
            case 0:
            case 2:
                if (r->modes & M09_IMM) {
                    // The operand width follows the register, not the value, so #-2 still takes
                    // two bytes here. Immediates come back in decimal: $1234 is 4660.
                    if (r->flags & F09_IMM16) {
                        out.push_back(fixed(m, "#$1234", "#4660", base + 2));
                        out.push_back(fixed(m, "#-2", "#-2", base + 2));
                    } else {
                        out.push_back(fixed(m, "#$5A", "#90", base + 1));
                        out.push_back(fixed(m, "#-1", "#-1", base + 1));
                    }
                }
                if (r->modes & M09_DIR)
                    out.push_back(fixed(m, "<$5A", "$5a", base + 1));
                if (r->modes & M09_EXT) {
                    // The > on the next row forces the two-byte address although $20 would fit the
                    // direct page. The disassembler keeps the > for such low addresses.
                    out.push_back(fixed(m, "$1234", "$1234", base + 2));
                    out.push_back(fixed(m, ">$20", ">$0020", base + 2));
                }
                if (r->modes & M09_IDX)
                    indexedForms(out, m, base);
                break;
            case 1:
            case 7:
                out.push_back(fixed(m, "", "", base));
                break;
            case 3:
                // The displacement is one byte counted from the end of the two-byte instruction,
                // so *+20 is stored as 18 and *-30 as -32.
                out.push_back(relative(m, "*%+ld", 20, "$%04lx", 2));
                out.push_back(relative(m, "*%+ld", -30, "$%04lx", 2));
                break;
            case 5:
                // Two displacement bytes follow the opcode: LBRA comes to 3 bytes, while a
                // prefixed one such as LBEQ comes to 4.
                out.push_back(relative(m, "*%+ld", 1000, "$%04lx", base + 2));
                out.push_back(relative(m, "*%+ld", -3000, "$%04lx", base + 2));
                break;
            case 4:
                // Registers are paired only with others of the same width, each with itself
                // included, which gives 36 pairs here and 16 below.
                for (const char* a : pair16)
                    for (const char* b : pair16)
                        out.push_back(fixed(m, std::string(a) + "," + b, lower(a) + ", " + lower(b), 2));
                for (const char* a : pair8)
                    for (const char* b : pair8)
                        out.push_back(fixed(m, std::string(a) + "," + b, lower(a) + ", " + lower(b), 2));
                break;
            case 6: {
                // The fourth letter names the stack pointer in use. That register cannot be in its
                // own list, so the other one takes its place. The mnemonic is already upper case
                // at this point.
                const bool user = m[3] == 'U';
                const std::string other = user ? "s" : "u";
                out.push_back(fixed(m, "A,B,X", "a, b, x", 2));
                out.push_back(fixed(m, "D", "a, b", 2));
                // The list is stored as a bit mask, so the order written is lost and the
                // disassembly comes back in a fixed order. D on the line above is the same two
                // bits as A,B.
                out.push_back(fixed(m, "PC,Y,DP,CC", "cc, dp, y, pc", 2));
                out.push_back(fixed(m, user ? "CC,A,B,DP,X,Y,S,PC" : "CC,A,B,DP,X,Y,U,PC",
                                    "cc, a, b, dp, x, y, " + other + ", pc", 2));
                break;
            }
            default:
                // A coder without a case fails the test instead of dropping the row silently.
                ADD_FAILURE() << "row " << m << " has coder " << r->coder;
            }
        }
    }
    return out;
}

// This capstone prints the address of an 8-bit PC-relative operand without
// its offset (the offset itself it decodes right): print it with the offset.
void fixPcr8(const cs_insn& insn, std::string& text)
{
    const cs_m680x& d = insn.detail->m680x;
    for (int i = 0; i < d.op_count; ++i) {
        const cs_m680x_op& op = d.operands[i];
        if (op.type != M680X_OP_INDEXED || op.idx.base_reg != M680X_REG_PC || op.idx.offset_bits != 8)
            continue;
        std::string shown = fmt("$%04lx", op.idx.offset_addr);
        // The target wraps at 16 bits. For LDA *+40,PCR at $4000 it is $4000 + 3 + 37 = $4028.
        std::string right = fmt("$%04lx", static_cast<long>((insn.address + insn.size + op.idx.offset) & 0xFFFF));
        size_t at = text.find(shown);
        if (at != std::string::npos)
            text.replace(at, shown.size(), right);
    }
}

TEST(Mc6809Encoding, EveryRowInEveryModeDisassemblesAsWritten)
{
    std::vector<Entry> entries = everyRowInEveryMode();
    int rows = 0;
    for (const OpRow* const* b = optab_holm; b != optab_holm + 26; ++b)
        for (const OpRow* r = *b; r->name; ++r)
            ++rows;
    // Pins the size of the table, so a lost or added row is noticed even if everything else still
    // matches.
    ASSERT_EQ(rows, 139);

    // Starting at $4000 leaves room below for the backward targets, the farthest being 3000 bytes
    // back.
    std::string source = " ORG $4000\n";
    for (const Entry& e : entries)
        source += e.line + "\n";
    Scratch s("mc6809-table");
    s.write("all.s09", source);
    RunResult r = s.run("brasm09", {"all.s09"});
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
    std::map<uint32_t, uint8_t> image;
    ASSERT_TRUE(parseSrec(s.read("all.s19"), image));
    std::vector<uint8_t> code;
    uint32_t next = 0x4000;
    // The map is ordered by address, so this walk proves the image has no holes. Without that, an
    // index into code would not match an address.
    for (const auto& b : image) {
        ASSERT_EQ(b.first, next) << "gap in the image";
        code.push_back(b.second);
        ++next;
    }

    csh handle;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &handle), CS_ERR_OK);
    // Must come before cs_malloc, which allocates the detail record only when the option is on;
    // fixPcr8 reads that record.
    cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
    cs_insn* insn = cs_malloc(handle);
    const uint8_t* p = code.data();
    size_t left = code.size();
    uint64_t address = 0x4000;
    size_t i = 0;
    int failures = 0;
    // Stops after 20 mismatches to keep the report readable, or when the bytes run out before the
    // entries.
    for (; i < entries.size() && left && failures < 20; ++i) {
        // cs_disasm_iter moves address on to the next instruction, so the start of this one is
        // saved first.
        uint32_t at = static_cast<uint32_t>(address);
        if (!cs_disasm_iter(handle, &p, &left, &address, insn)) {
            ADD_FAILURE() << "capstone cannot decode the bytes of '" << entries[i].line << "'";
            break;
        }
        std::string text = insn->mnemonic;
        if (insn->op_str[0])
            text += std::string(" ") + insn->op_str;
        fixPcr8(*insn, text);
        // Uses the address actually reached, not a sum of expected lengths, so one instruction of
        // the wrong size does not make the relative ones after it fail too.
        std::string want = entries[i].expected(at);
        if (text != want || insn->size != entries[i].length) {
            ++failures;
            ADD_FAILURE() << "'" << entries[i].line << "' at " << std::hex << at << ": disassembled as '" << text
                          << "' (" << std::dec << insn->size << " bytes), expected '" << want << "' ("
                          << entries[i].length << " bytes)";
        }
    }
    cs_free(insn, 1);
    cs_close(&handle);
    // After mismatches the loop may have stopped early, and leftovers would mean nothing.
    // Otherwise every entry must have been used and no byte may remain.
    if (!failures) {
        EXPECT_EQ(i, entries.size());
        EXPECT_EQ(left, 0u);
    }
}

struct Encoding {
    const char* source;   // assembled at $1000
    // Compared with the end of the output. In the table, LDA fwd,X takes a 16-bit offset although
    // fwd turns out to be 5, while the same operand defined beforehand fits the postbyte.
    const char* bytes;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its source text.
void PrintTo(const Encoding& e, std::ostream* os) { *os << e.source; }

// Forms where the assembler chooses the encoding, and the forward references
// that both passes must size alike.
const Encoding encodings[] = {
    {" LDA $20", "B6 00 20"},
    {" LDA <$20", "96 20"},
    {" LDA ,X+", "A6 80"},
    {" LDA [,X++]", "A6 91"},
    {" LDA 5,Y", "A6 25"},
    {" LDA 20,Y", "A6 A8 14"},
    {" LDA 300,U", "A6 C9 01 2C"},
    {" LDA [$1234]", "A6 9F 12 34"},
    {" LDA [5,X]", "A6 98 05"},
    {" TFR X,Y", "1F 12"},
    {" PSHS A,B,X", "34 16"},
    {" LDD #-1", "CC FF FF"},
    {"near NOP\n LDY near,PCR", "12 10 AE 8C FB"},
    {"near NOP\n LDA near,PCR", "12 A6 8C FC"},
    // The 8-bit offset is taken from the end of the instruction: a target
    // 128 bytes back from the line does not fit it.
    {"back RMB 126\n LDA back,PCR", "A6 8D FF 7E"},
    {"back RMB 125\n LDA back,PCR", "A6 8C 80"},
    {" LDA fwd,X\nfwd EQU 5", "A6 89 00 05"},
    {"bck EQU 5\n LDA bck,X", "A6 05"},
    {" LEAX fwd,PCR\nfwd NOP", "30 8D 00 00 12"},
    {" LDA fwd,X\n LDA fwd,X\nfwd NOP", "A6 89 10 08 A6 89 10 08 12"},
    {" BRA fwd\n LBRA fwd\nfwd NOP", "20 03 16 00 00 12"},
    {" LBEQ *", "10 27 FF FC"},
    {" BSR *", "8D FE"},
    {" LBSR *+3", "17 00 00"},
    {" SWI2\n SWI3", "10 3F 11 3F"},
    {" CMPU <$10\n STS 2,X", "11 93 10 10 EF 02"},
};

class Mc6809Bytes : public ::testing::TestWithParam<Encoding> {};

TEST_P(Mc6809Bytes, ChosenEncoding)
{
    Scratch s = Scratch::forCurrentTest();
    s.write("t.s09", std::string(" ORG $1000\n") + GetParam().source + "\n");
    RunResult r = s.run("brasm09", {"t.s09"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The exact text also rules out warnings that would leave the exit status at 0.
    EXPECT_EQ(r.out, "-- No errors.\n");
    std::vector<uint8_t> bytes = srecBytes(s.read("t.s19"));
    // Reserved storage is in the file as zeros; look at what follows it.
    std::vector<uint8_t> want = hexBytes(GetParam().bytes);
    // Guards the subtraction below, which would step before the start of a shorter output.
    ASSERT_GE(bytes.size(), want.size());
    // With RMB 125 the output is 125 zeros and then the three bytes under test, so only the last
    // three are compared.
    std::vector<uint8_t> tail(bytes.end() - static_cast<long>(want.size()), bytes.end());
    EXPECT_EQ(hexText(tail), hexText(want));
}

INSTANTIATE_TEST_SUITE_P(Brasm09, Mc6809Bytes, ::testing::ValuesIn(encodings));

// Short branches reach -128..127 bytes from the end of the instruction.
TEST(Mc6809Encoding, BranchRange)
{
    // The displacement is the distance from * minus the 2-byte length: *+129 gives 127 and *-126
    // gives -128, the last values that fit. One step further gives 128 and -129.
    const struct {
        const char* target;
        bool fits;
    } rows[] = {{"*+129", true}, {"*+130", false}, {"*-126", true}, {"*-127", false}, {"*+2", true}};
    Scratch s("mc6809-branch");
    for (const auto& row : rows) {
        s.write("t.s09", std::string(" ORG $1000\n BNE ") + row.target + "\n");
        RunResult r = s.run("brasm09", {"t.s09"});
        if (row.fits) {
            EXPECT_EQ(r.status, 0) << row.target << "\n" << r.out;
        } else {
            EXPECT_EQ(r.status, 1) << row.target;
            // The line number is 2 because the ORG takes the first line.
            EXPECT_EQ(r.err, s.dir() + "/t.s09 (2) Error: 8-bit displacement truncated\n1 error(s).\n");
            // All rows share one directory, so this also requires that the output of an earlier
            // passing row is gone after a failed run.
            EXPECT_FALSE(s.exists("t.s19"));
        }
    }
}

} // namespace
