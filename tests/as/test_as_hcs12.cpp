// brasm12 encoding checked byte for byte against GNU as for the 68HC12
// family: a source with every row of the HCS12 table in every addressing
// form it takes (all indexed postbyte forms, auto increment and decrement,
// accumulator offsets, indirect, PC-relative; branches, loop primitives,
// bit instructions, MOVB/MOVW combinations, transfers), the HCS12X
// additions after OPTION HCS12X and the whole XGATE table after OPTION
// XGATE, each assembled by brasm12 and by m68hc11-as (-m68hcs12, -mm9s12x,
// -mm9s12xg). The listing gives each line's address and bytes, GNU as's
// object the bytes at that address. Capstone's CPU12 mode checks the length
// of every HCS12 instruction on top.
//
// Left out of the comparison, each for a reason: GNU as relaxes forward
// PC-relative operands to the shortest form (brasm12 keeps forward
// references 16 bits wide, like every forward operand), cannot place
// symbolic PC-relative operands in moves, encodes "tfr ccr,Rn" of the
// XGATE as the reverse transfer and extended GSTS with the indexed opcode.
#include "as_run.h"
#include "optab_fell.h"
#include "run_tool.h"

#include <capstone/capstone.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Both members go to the same position of their source. Comparing by address works only while each
// pair yields the same number of bytes.
struct Line {
    std::string ours; // brasm12 statement
    std::string gas;  // the same for GNU as
};

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Statements are indented because a name in the first column is a label. An empty operand adds no
// blank. For example, stmt("LDAA", "<$20", "*0x20") gives "LDAA <$20" for brasm12 and "ldaa *0x20"
// for GNU as.
Line stmt(const std::string& mnemonic, const std::string& ours, const std::string& gas)
{
    return {"        " + upper(mnemonic) + (ours.empty() ? "" : " " + ours), "\t" + lower(mnemonic) + (gas.empty() ? "" : " " + gas)};
}

// Labels start in the first column on both sides; only GNU as needs the colon.
Line label(const std::string& name) { return {name, name + ":"}; }

// A fresh local label name.
std::string fresh()
{
    // The counter is shared by all tests of the process and never reset, so a label cannot occur
    // twice in one source, whichever rows ask for one.
    static int count = 0;
    return "L" + std::to_string(++count);
}

std::string hex(const char* format, long v)
{
    char b[32];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

// An indexed operand written the same way for both (decimal numbers).
struct Indexed {
    std::string text;
    // True when the postbyte alone encodes the operand, with no extension bytes after it. Some
    // rows accept only these forms, and formsOfRow filters by this flag.
    bool postbyteOnly; // 5-bit, auto increment/decrement, accumulator
};

std::vector<Indexed> representativeIndexed()
{
    // 23 forms, 12 of them postbyte-only. The offsets sit at the limits between encodings: -16 and
    // 15 are the ends of the 5-bit range, -17 is the first value that needs 9 bits, -256 and 255
    // end that range, and 1000 needs 16 bits.
    return {
        {"0,X", true},      {"-16,Y", true},    {"15,SP", true},   {"7,PC", true},      {"1,X+", true},     {"8,-Y", true},
        {"3,SP-", true},    {"2,+X", true},     {"A,X", true},     {"B,Y", true},       {"D,SP", true},     {"A,PC", true},
        {"[D,X]", false},   {"[D,PC]", false},  {"100,X", false},  {"-256,Y", false},   {"255,PC", false},  {"-17,SP", false},
        {"1000,SP", false}, {"-1000,X", false}, {"[4,Y]", false},  {"[1000,PC]", false}, {"[0,SP]", false},
    };
}

std::vector<Indexed> everyIndexed()
{
    // The loops give 51 forms for each of the four registers and 32 auto increment and decrement
    // forms for each of X, Y and SP: 4 * 51 + 3 * 32 = 300 in total.
    std::vector<Indexed> all;
    const char* regs[] = {"X", "Y", "SP", "PC"};
    for (const char* r : regs) {
        // The complete 5-bit range, whose offsets are held in the postbyte itself.
        for (int v = -16; v <= 15; ++v)
            all.push_back({std::to_string(v) + "," + r, true});
        for (const char* a : {"A", "B", "D"})
            all.push_back({std::string(a) + "," + r, true});
        all.push_back({std::string("[D,") + r + "]", false});
        // Offsets with one extension byte: both ends of the 9-bit range, the first value past the
        // 5-bit range on either side, and 128, which is too large for a signed byte.
        for (int v : {-256, -255, -17, 16, 128, 255})
            all.push_back({std::to_string(v) + "," + r, false});
        // Offsets with two extension bytes: the 16-bit ends and the first values outside the 9-bit
        // range, -257 and 256.
        for (int v : {-32768, -257, 256, 4660, 32767})
            all.push_back({std::to_string(v) + "," + r, false});
        // The indirect form has only a 16-bit offset, so even 0 and -1 take two extension bytes
        // here.
        for (int v : {0, 4, -1, 4660})
            all.push_back({"[" + std::to_string(v) + "," + r + "]", false});
        // PC has no auto increment or decrement form; brasm12 answers "LDAA 2,+PC" with a syntax
        // error.
        if (std::string(r) == "PC")
            continue;
        // The step runs from 1 to 8; brasm12 refuses 9. A sign before the register changes it
        // before the access, a sign after it changes it afterwards.
        for (int v = 1; v <= 8; ++v)
            for (const char* form : {"%d,+%s", "%d,-%s", "%d,%s+", "%d,%s-"}) {
                char b[32];
                std::snprintf(b, sizeof b, form, v, r);
                all.push_back({b, true});
            }
    }
    return all;
}

// Bit instructions take no indirect operand; their PC-relative offsets
// count from another byte in GNU as, and brasm12 keeps -256 16 bits wide
// there.
bool bitOperand(const Indexed& f)
{
    // rfind with position 0 is a prefix test, so only an offset starting with -256 is dropped. Of
    // the 23 representative forms 14 remain: five are indirect, three more use PC and one is
    // "-256,Y".
    return f.text[0] != '[' && f.text.find("PC") == std::string::npos && f.text.rfind("-256", 0) != 0;
}

// The bucket supplies the first letter and the row the rest, so bucket 11 with "daa" gives LDAA.
std::string rowName(int bucket, const OpRow& row) { return std::string(1, static_cast<char>('A' + bucket)) + upper(row.name); }

// Every form of one HCS12/HCS12X row.
void formsOfRow(const std::string& name, const OpRow& row, std::vector<Line>& out)
{
    // The flag gives the operand size of the row. It decides the width of the immediate value here
    // and of the move data below.
    const bool word = row.flags & F12_WORD;
    const std::string imm = word ? "#$1234" : "#$12", gasImm = word ? "#0x1234" : "#0x12";
    // The same text serves both assemblers apart from the case of its letters, because the indexed
    // forms use decimal numbers and no prefixes.
    auto indexedLines = [&](const std::vector<Indexed>& forms, bool postbyteOnly) {
        for (const Indexed& f : forms)
            if (!postbyteOnly || f.postbyteOnly)
                out.push_back(stmt(name, f.text, lower(f.text)));
    };
    const std::vector<Indexed> rep = representativeIndexed();
    switch (row.coder) {
    case 0:
    case 1: out.push_back(stmt(name, "", "")); break;
    case 2:
        out.push_back(stmt(name, imm, gasImm));
        out.push_back(stmt(name, "<$20", "*0x20"));
        out.push_back(stmt(name, "$1234", "0x1234"));
        // Only LDAA gets all 300 indexed forms. The other rows of this coder get the 23
        // representative ones, which keeps the source and the distances in it moderate.
        indexedLines(name == "LDAA" ? everyIndexed() : rep, false);
        // The label back is defined ahead of all statements, so both assemblers know the distance
        // and can choose its width. The distance grows along the source, so different rows
        // exercise different widths.
        out.push_back(stmt(name, "back,PCR", "back,pc"));
        {
            // A label directly before the instruction gives the shortest backward offset. A 2-byte
            // LDAA needs -2, which fits into the postbyte: A6 DE.
            const std::string near = fresh();
            out.push_back(label(near));
            out.push_back(stmt(name, near + ",PCR", near + ",pc"));
        }
        break;
    case 3:
    case 4: {
        // One branch goes backward and one forward. The label after directly follows the second
        // branch, so that displacement is 0.
        const std::string before = fresh(), after = fresh();
        out.push_back(label(before));
        out.push_back(stmt(name, before, before));
        out.push_back(stmt(name, after, after));
        out.push_back(label(after));
        // These rows have 16-bit displacements. The target far lies behind the 2000 reserved
        // bytes, out of reach of an 8-bit displacement.
        if (row.coder == 4) {
            out.push_back(stmt(name, "far", "far"));
            out.push_back(stmt(name, "back", "back"));
        }
        break;
    }
    case 5:
        // Each register gets a loop onto itself and a forward one of distance 0. The asterisk is
        // the current address in brasm12 and the dot is the same in GNU as. DBNE X,* is 3 bytes
        // long, so its displacement is -3: 04 35 FD.
        for (const char* r : {"A", "B", "D", "X", "Y", "SP"}) {
            const std::string after = fresh();
            out.push_back(stmt(name, std::string(r) + ",*", lower(r) + ",."));
            out.push_back(stmt(name, std::string(r) + "," + after, lower(r) + "," + after));
            out.push_back(label(after));
        }
        break;
    case 6:
    case 20:
        // Coder 20 has a direct form in addition to what coder 6 takes. The rows of coder 6 get no
        // direct line here.
        if (row.coder == 20)
            out.push_back(stmt(name, "<$20", "*0x20"));
        out.push_back(stmt(name, "$1234", "0x1234"));
        indexedLines(rep, false);
        out.push_back(stmt(name, "back,PCR", "back,pc"));
        break;
    case 7: out.push_back(stmt(name, "#$AF", "#0xaf")); break;
    case 8:
        // In brasm12 the page may be written with or without "#", and both spellings are covered.
        // GNU as gets it without.
        out.push_back(stmt(name, "$8000,$30", "0x8000, 0x30"));
        out.push_back(stmt(name, "$4000,#$3D", "0x4000, 0x3d"));
        for (const Indexed& f : rep) {
            // An indirect CALL reads the page from memory together with the address, so it has no
            // page operand.
            if (f.text[0] == '[')
                out.push_back(stmt(name, f.text, lower(f.text)));
            else
                out.push_back(stmt(name, f.text + ",$31", lower(f.text) + ", 0x31"));
        }
        break;
    case 9:
        // The low byte of the flags separates two groups within this coder: values up to 0x17 get
        // a single extended operand, higher ones get indexed operands.
        if ((row.flags & 0xFF) <= 0x17)
            out.push_back(stmt(name, "$1234", "0x1234"));
        else
            indexedLines(rep, name == "ETBL"); // ETBL, like TBL, takes the postbyte forms only
        break;
    case 10:
    case 11: {
        const std::vector<Indexed> sources = rep;
        const std::string data = word ? "#$1234" : "#$12", gasData = word ? "#0x1234" : "#0x12";
        // The plain HCS12 moves take only postbyte forms, so other destinations are skipped here
        // and other sources below. Each of the 12 destinations gives 3 lines and 12
        // register-to-register pairs. With the two lines after the loop that makes 12 * 15 + 2 =
        // 182 lines for a row.
        for (const Indexed& d : rep) {
            if (!d.postbyteOnly)
                continue;
            out.push_back(stmt(name, data + "," + d.text, gasData + ", " + lower(d.text)));
            out.push_back(stmt(name, "$1234," + d.text, "0x1234, " + lower(d.text)));
            out.push_back(stmt(name, d.text + ",$1234", lower(d.text) + ", 0x1234"));
            for (const Indexed& s : rep)
                if (s.postbyteOnly)
                    out.push_back(stmt(name, s.text + "," + d.text, lower(s.text) + ", " + lower(d.text)));
        }
        out.push_back(stmt(name, data + ",$1234", gasData + ", 0x1234"));
        out.push_back(stmt(name, "$1234,$5678", "0x1234, 0x5678"));
        break;
    }
    case 12:
        out.push_back(stmt(name, "<$20,#$0F", "*0x20, #0x0f"));
        out.push_back(stmt(name, "$1234,#$F0", "0x1234, #0xf0"));
        // Two lines with fixed addresses and the 14 forms that pass bitOperand cover the operand;
        // the mask is immediate in all of them.
        for (const Indexed& f : rep)
            if (bitOperand(f))
                out.push_back(stmt(name, f.text + ",#$81", lower(f.text) + ", #0x81"));
        break;
    case 13: {
        const std::string before = fresh(), after = fresh();
        out.push_back(label(before));
        out.push_back(stmt(name, "<$20,#$0F," + before, "*0x20, #0x0f, " + before));
        out.push_back(stmt(name, "$1234,#$F0," + after, "0x1234, #0xf0, " + after));
        out.push_back(label(after));
        // These lines branch to themselves, so the displacement is minus the instruction's own
        // length. It therefore changes with the number of extension bytes, and a wrong length
        // shows up in the last byte too.
        for (const Indexed& f : rep)
            if (bitOperand(f))
                out.push_back(stmt(name, f.text + ",#$81,*", lower(f.text) + ", #0x81, ."));
        break;
    }
    case 14: {
        // Seven sources and seven destinations make 49 pairs. SEX widens an 8-bit register to a
        // 16-bit one, so just 3 * 4 = 12 pairs remain for it.
        const char* regs[] = {"A", "B", "CCR", "D", "X", "Y", "SP"};
        for (const char* a : regs)
            for (const char* b : regs) {
                const std::string sa = a, sb = b;
                const bool narrow = sa == "A" || sa == "B" || sa == "CCR";
                const bool wide = sb == "D" || sb == "X" || sb == "Y" || sb == "SP";
                if (name == "SEX" && !(narrow && wide))
                    continue;
                out.push_back(stmt(name, sa + "," + sb, lower(sa) + "," + lower(sb)));
            }
        break;
    }
    case 15:
    case 16:
        // Coder 16 rows also take an extended address and, below, the indirect forms. Coder 15
        // rows take neither. JSR is singled out for its direct form.
        if (row.coder == 16) {
            out.push_back(stmt(name, "$1234", "0x1234"));
            if (name == "JSR")
                out.push_back(stmt(name, "<$20", "*0x20"));
        }
        for (const Indexed& f : rep)
            if (row.coder == 16 || f.text[0] != '[')
                out.push_back(stmt(name, f.text, lower(f.text)));
        out.push_back(stmt(name, "back,PCR", "back,pc"));
        break;
    case 17: indexedLines(rep, true); break;
    case 18:
        // The valid trap numbers form two ranges, $30 to $39 and $40 to $FF, and these are their
        // four ends.
        for (int v : {0x30, 0x39, 0x40, 0xFF})
            out.push_back(stmt(name, hex("#$%02X", v), hex("#0x%02x", v)));
        break;
    // A coder without a case here is reported as a failure, so a new kind of row cannot drop out
    // of the comparison unnoticed. The run goes on with the other rows.
    default: ADD_FAILURE() << "no forms for coder " << row.coder; break;
    }
}

struct Listed {
    // The address as listed, which includes the ORG. The text is the whole listing line, kept for
    // failure messages and for finding TRAP.
    uint32_t address;
    std::vector<uint8_t> bytes;
    std::string text;
};

// Lines of a brasm12 listing that carry code: address, bytes, source text.
std::vector<Listed> parseListing(const std::string& text)
{
    std::vector<Listed> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The length test makes the accesses to columns 6 and 7 valid. The first column is tested
        // because sscanf skips leading blanks and would otherwise read a number from an indented
        // line as an address.
        if (line.size() < 8 || !std::isxdigit(static_cast<unsigned char>(line[0])))
            continue;
        unsigned address = 0;
        if (std::sscanf(line.c_str(), "%6x", &address) != 1 || line[6] != ' ')
            continue;
        Listed entry{address, {}, line};
        size_t i = 7;
        // After the address come groups of 2 or 4 hexadecimal digits, each followed by a blank; a
        // group of 4 gives two bytes. The first group of another length, or one without the blank,
        // ends the code. From "003FF0 00 " the result is address $3FF0 with the single byte 0.
        for (;;) {
            size_t j = i;
            while (j < line.size() && std::isxdigit(static_cast<unsigned char>(line[j])))
                ++j;
            const size_t n = j - i;
            if ((n != 2 && n != 4) || j >= line.size() || line[j] != ' ')
                break;
            for (size_t k = i; k < j; k += 2)
                entry.bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(k, 2), nullptr, 16)));
            i = j + 1;
        }
        // Lines that show an address but no code, such as a label alone, are dropped. Callers can
        // therefore rely on bytes not being empty.
        if (!entry.bytes.empty())
            result.push_back(entry);
    }
    return result;
}

// Assembles the lines with both assemblers and compares the bytes of every
// line. Returns the listed lines for further checks.
std::vector<Listed> compareWithGas(const std::string& name, const std::vector<Line>& lines, const std::string& option,
                                   const std::string& gasFlag)
{
    // Both sources get the same frame: the label back, the lines, fwd, a gap of 2000 bytes and
    // far. The statements therefore sit at equal distances on both sides, and lines may refer to
    // back and far without defining them.
    Scratch s(name);
    std::string ours = "        ORG $1000\n";
    if (!option.empty())
        ours += "        OPTION " + option + "\n";
    std::string gas;
    ours += "back\n";
    gas += "back:\n";
    for (const Line& l : lines) {
        ours += l.ours + "\n";
        gas += l.gas + "\n";
    }
    ours += "fwd\n        DS 2000\nfar\n        END\n";
    gas += "fwd:\n\t.skip 2000\nfar:\n";
    s.write("t.s12", ours);
    s.write("t.s", gas);
    const RunResult r = s.run("brasm12", {"-L", "t.s12"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const int as = runTool({"m68hc11-as", gasFlag, "-o", s.path("t.o"), s.path("t.s")}, s.path("as.out"), s.path("as.err"));
    EXPECT_EQ(as, 0) << s.read("as.err");
    // The result is a raw image of the text section without addresses. Its first byte corresponds
    // to $1000 in the brasm12 source.
    EXPECT_EQ(runTool({"m68hc11-objcopy", "-O", "binary", "-j", ".text", s.path("t.o"), s.path("t.bin")}), 0);
    const std::string image = s.read("t.bin");
    const std::vector<Listed> listed = parseListing(s.read("t.lst"));
    // Without this, a listing the parser cannot read would give an empty list and the loop below
    // would pass. Half is enough because the label lines carry no code.
    EXPECT_GT(listed.size(), lines.size() / 2);
    int failures = 0;
    for (const Listed& l : listed) {
        // GNU as counts from 0 and brasm12 from $1000, so the code listed at $1005 is compared
        // with image[5].
        const size_t at = l.address - 0x1000;
        std::vector<uint8_t> theirs;
        // If the image ends early, the copy is shorter than the listed bytes and the comparison
        // fails, with no access past the end.
        for (size_t i = 0; i < l.bytes.size() && at + i < image.size(); ++i)
            theirs.push_back(static_cast<uint8_t>(image[at + i]));
        // One instruction of a different length shifts everything behind it, so only the first 30
        // mismatches are reported. The first of them is the one to look at.
        if (theirs != l.bytes && ++failures <= 30)
            ADD_FAILURE() << l.text << "\n   GNU as: " << hexText(theirs);
    }
    return listed;
}

bool haveGas()
{
    return haveTool("m68hc11-as") && haveTool("m68hc11-objcopy");
}

TEST(Hcs12Encoding, EveryHcs12RowMatchesGnuAs)
{
    if (!haveGas())
        GTEST_SKIP() << "m68hc11-as not installed";
    std::vector<Line> lines;
    std::set<std::string> seen;
    for (int b = 0; b < 26; ++b)
        for (const OpRow* row = optab_fell[b]; row->name; ++row) {
            // Rows of the extended model would be refused without OPTION HCS12X; the next test
            // covers them. They are skipped before the name is recorded.
            if (row->modes & M12_S12X)
                continue;
            const std::string name = rowName(b, *row);
            // A mnemonic may occupy several rows, and only the first one produces lines. The
            // insertion has to stay on the left of the condition, since it both tests and records
            // the name.
            if (!seen.insert(name).second || name == "WAVR") // WAVR: GNU as does not know it
                continue;
            formsOfRow(name, *row, lines);
        }
    // The empty option leaves out the OPTION line, so brasm12 runs in its default model.
    const std::vector<Listed> listed = compareWithGas("hcs12-gas", lines, "", "-m68hcs12");

    // Capstone's CPU12 decoder agrees on every instruction's length.
    csh handle;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, static_cast<cs_mode>(CS_MODE_M680X_CPU12), &handle), CS_ERR_OK);
    int failures = 0;
    for (const Listed& l : listed) {
        cs_insn* insn = nullptr;
        // At most one instruction is decoded from the bytes of one listing line. If decoding
        // fails, n is 0, the length stays 0 and the line is reported. The size must be read before
        // cs_free releases the array.
        const size_t n = cs_disasm(handle, l.bytes.data(), l.bytes.size(), l.address, 1, &insn);
        const size_t length = n ? insn[0].size : 0;
        if (n)
            cs_free(insn, n);
        // Capstone takes neither TRAP nor CALL with an indirect operand.
        if (l.text.find("TRAP") != std::string::npos || (l.bytes[0] == 0x4B && (l.bytes[1] & 0xE3) == 0xE3))
            continue;
        if (length != l.bytes.size() && ++failures <= 20)
            ADD_FAILURE() << "capstone length " << length << ": " << l.text;
    }
    cs_close(&handle);
}

TEST(Hcs12Encoding, Hcs12xAdditionsMatchGnuAs)
{
    if (!haveGas())
        GTEST_SKIP() << "m68hc11-as not installed";
    std::vector<Line> lines;
    std::set<std::string> seen;
    for (int b = 0; b < 26; ++b)
        for (const OpRow* row = optab_fell[b]; row->name; ++row) {
            const std::string name = rowName(b, *row);
            // The model flag is tested first, so a row of the basic model does not record its
            // name. A mnemonic with rows in both models still gets its extended row compared.
            if (!(row->modes & M12_S12X) || !seen.insert(name).second)
                continue;
            // The forms go into a list of their own first, so that single lines can be left out
            // before they join the source.
            std::vector<Line> forms;
            formsOfRow(name, *row, forms);
            for (const Line& l : forms)
                if (!(name == "GSTS" && l.ours.find("$1234") != std::string::npos)) // GNU as emits the indexed opcode there
                    lines.push_back(l);
        }
    // Moves with the S12X indexed forms on either side.
    for (const char* m : {"MOVB", "MOVW"}) {
        const std::string data = std::string(m) == "MOVW" ? "#$1234" : "#$12";
        // The HCS12X also takes operands with extension bytes and indirect ones in moves, so the
        // flag postbyteOnly is not consulted here. Leaving out PC keeps 18 forms, each used as
        // destination and as source.
        for (const Indexed& d : representativeIndexed()) {
            if (d.text.find("PC") != std::string::npos)
                continue;
            // substr(2) removes the "#$" of the brasm12 spelling, so "#$1234" becomes "#0x1234"
            // for GNU as.
            lines.push_back(stmt(m, data + "," + d.text, "#0x" + data.substr(2) + ", " + lower(d.text)));
            lines.push_back(stmt(m, "$1234," + d.text, "0x1234, " + lower(d.text)));
            lines.push_back(stmt(m, d.text + ",$1234", lower(d.text) + ", 0x1234"));
            lines.push_back(stmt(m, d.text + ",2,Y", lower(d.text) + ", 2,y"));
            if (d.text[0] != '[') // GNU as refuses these two together
                lines.push_back(stmt(m, "1,X+," + d.text, "1,x+, " + lower(d.text)));
        }
    }
    // formsOfRow gives SEX only the sources A, B and CCR. The sources in D exist in the extended
    // model and are added by hand.
    lines.push_back(stmt("SEX", "D,X", "d,x"));
    lines.push_back(stmt("SEX", "D,Y", "d,y"));
    compareWithGas("hcs12x-gas", lines, "HCS12X", "-mm9s12x");
}

TEST(Hcs12Encoding, EveryXgateRowMatchesGnuAs)
{
    if (!haveGas())
        GTEST_SKIP() << "m68hc11-as not installed";
    std::vector<Line> lines;
    // The XGATE has its own table, and its coder numbers start at 30, so formsOfRow does not apply
    // to it.
    for (int b = 0; b < 26; ++b)
        for (const OpRow* row = xoptab_fell[b]; row->name; ++row) {
            const std::string name = rowName(b, *row);
            switch (row->coder) {
            case 30: lines.push_back(stmt(name, "", "")); break;
            case 31:
                for (int v : {0, 0x7F, 0xFF})
                    lines.push_back(stmt(name, "R3," + hex("#$%02X", v), "r3," + hex("#0x%02x", v)));
                break;
            case 32:
                lines.push_back(stmt(name, "R1,R2,R3", "r1,r2,r3"));
                lines.push_back(stmt(name, "R7,R0,R5", "r7,r0,r5"));
                // These five also accept a 16-bit immediate, which becomes two instructions with
                // the low byte first: ADD R1,#$1234 gives E1 34 and E9 12.
                if (name == "AND" || name == "OR" || name == "XNOR" || name == "SUB" || name == "ADD")
                    lines.push_back(stmt(name, "R4,#$1234", "r4,#0x1234"));
                break;
            case 33: {
                // Displacements count words from the next instruction, so a branch to itself
                // encodes -1: BRA * is 3F FF.
                const std::string before = fresh(), after = fresh();
                lines.push_back(label(before));
                lines.push_back(stmt(name, before, before));
                lines.push_back(stmt(name, "*", "."));
                lines.push_back(stmt(name, after, after));
                lines.push_back(label(after));
                break;
            }
            case 34:
                lines.push_back(stmt(name, "R1,R2", "r1,r2"));
                if (row->modes & MXG_IMM)
                    for (int v : {0, 7, 15})
                        lines.push_back(stmt(name, "R6,#" + std::to_string(v), "r6,#" + std::to_string(v)));
                break;
            case 35:
                lines.push_back(stmt(name, "", ""));
                lines.push_back(stmt(name, "R3", "r3"));
                break;
            case 36:
                lines.push_back(stmt(name, "R2", "r2"));
                if (name == "CSEM" || name == "SSEM")
                    for (int v : {0, 5, 7})
                        lines.push_back(stmt(name, "#" + std::to_string(v), "#" + std::to_string(v)));
                break;
            case 37:
            case 39:
                // These are the addressing forms of loads and stores: both ends of the unsigned
                // 5-bit offset, a register index, an index incremented afterwards and an index
                // decremented before.
                for (const char* f : {"R1,(R2,#0)", "R1,(R2,#31)", "R7,(R0,R3)", "R5,(R6,R1+)", "R0,(R1,-R2)"})
                    lines.push_back(stmt(name, f, lower(f)));
                if (row->coder == 39)
                    lines.push_back(stmt(name, "R2,#$BEEF", "r2,#0xbeef"));
                break;
            case 38:
                lines.push_back(stmt(name, "R1,CCR", "r1,ccr"));
                lines.push_back(stmt(name, "R4,PC", "r4,pc"));
                break;
            // The remaining rows take two registers, except NEG and TST, which take one. CMP has
            // an additional form with a 16-bit immediate.
            default:
                if (name == "NEG" || name == "TST")
                    lines.push_back(stmt(name, "R5", "r5"));
                else
                    lines.push_back(stmt(name, "R3,R4", "r3,r4"));
                if (name == "CMP")
                    lines.push_back(stmt(name, "R2,#$1234", "r2,#0x1234"));
                break;
            }
        }
    compareWithGas("xgate-gas", lines, "XGATE", "-mm9s12xg");
}

} // namespace

namespace {

// One source (ORG $1000 is put before it) and what brasm12 makes of it:
// the code bytes at the end of the file, or the message of a failing line.
struct Case {
    const char* source;
    // May be filled together with the message: TRAP #$20 still assembles to 18 20 and gives a
    // warning. With no bytes, the run has to fail.
    const char* bytes;   // hexadecimal; empty when the run must fail
    const char* message; // a warning or error text that must appear; may be empty
};

// Many rows come in pairs on either side of a limit. BRA is 2 bytes long, so *+129 needs 127 ($7F)
// and passes, while *+130 needs 128 and is refused. IBEQ is 3 bytes long with a 9-bit
// displacement: *+258 needs 255, and *-253 needs -256, whose sign bit turns the postbyte from 80
// into 90. On the XGATE, BRA *+1024 needs (1024 - 2) / 2 = 511 words, the largest value.
const Case cases[] = {
    // Operand forms.
    {" LDAA $20", "B6 00 20", ""},
    {" LDAA <$20", "96 20", ""},
    {" LDAA 2,X+\n LDAA 2,-X\n LDAA 8,X-", "A6 31 A6 2E A6 38", ""},
    {" LDAA 9,X+", "", "Syntax Error"},
    {" LDAA 15,X\n LDAA 16,X\n LDAA -17,X\n LDAA 256,X", "A6 0F A6 E0 10 A6 E1 EF A6 E2 01 00", ""},
    {" LDAA [D,X]\n LDAA [2,X]", "A6 E7 A6 E3 00 02", ""},
    {" LDAA [A,X]", "", "Syntax Error"},
    {" LDAA 2,+PC", "", "Syntax Error"},
    {" LDAA fwd,X\nfwd", "A6 E2 10 04", ""}, // a forward offset is 16 bits wide
    {" BSET $20,#1", "1C 00 20 01", ""},
    {"sym EQU $20\n BSET sym,#1", "4C 20 01", ""},
    {"sym EQU $20\n BSET >sym,#1", "1C 00 20 01", ""},
    {"XH EQU 5\n LDAA #XH", "86 05", ""},
    {" OPTION HCS12X\n TFR A,XH", "B7 0D", ""},
    // PC-relative operands count from the next instruction.
    {"here LDAA here,PCR", "A6 DE", ""},
    {"here NOP\n DS 20\n LDAA here,PCR", "A6 F9 E8", ""},
    {"here JSR [here,PCR]", "15 FB FF FC", ""},
    {"here BRSET here,PCR,#1,here", "0E DC 01 FC", ""},
    // Data, model and addressing checks.
    {" LDAA #$1234", "", "Word sized operand/data truncated"},
    {" LDAA <$123", "", "8-bit direct-page offset truncated"},
    {" STAA <$100", "", "8-bit direct-page offset truncated"},
    {" LDD #$1234", "CC 12 34", ""},
    {" INC <$20", "72 00 20", "Direct Page is not allowed, substituting with extended mode"},
    {" STY #5", "", "Illegal Addressing Mode"},
    {" ADDX #1", "", "Invalid instruction for this model"},
    {" OPTION HCS12X\n ADDX #1", "18 8B 00 01", ""},
    {" OPTION HCS12X\n OPTION HCS12\n ADDX #1", "", "Invalid instruction for this model"},
    {" LEAX [2,X]", "", "Illegal Addressing Mode"},
    // Branches and loops.
    {" DBNE X,*", "04 35 FD", ""},
    {" IBEQ A,*+258", "04 80 FF", ""},
    {" IBEQ A,*-253", "04 90 00", ""},
    {" DBNE X,*+300", "", "9-bit displacement truncated"},
    {" BRA *+130", "", "8-bit displacement truncated"},
    {" BRA *+129", "20 7F", ""},
    {" LBRA *", "18 20 FF FC", ""},
    // Moves and transfers.
    {" MOVW #$1234,$1000", "18 03 12 34 10 00", ""},
    {" MOVB 1,X+,2,Y", "18 0A 30 42", ""},
    {" MOVB 100,X,2,Y", "", "Source mode illegal for HCS12"},
    {" MOVB #1,#2", "", "Internal cmove 1"},
    {" MOVB $1000,#2", "", "Illegal destination operand"},
    {" TFR A,B\n EXG D,X\n TFR X,A", "B7 01 B7 C5 B7 50", ""},
    {" OPTION HCS12X\n TFR X,A", "", "Illegal register combination"},
    {" OPTION HCS12X\n TFR XL,A", "B7 50", ""},
    {" SEX X,A", "", "Illegal register combination"},
    {" TFR A,Q", "", "Bad Register(s)"},
    {" TRAP #$20", "18 20", "Unrecognized trap vector"},
    {" CALL $8000,$30\n CALL [D,X]", "4A 80 00 30 4B E7", ""},
    {" NOP\n EVEN\n NOP", "A7 A7 A7", ""},
    // XGATE.
    {" OPTION XGATE\n ADD R1,R2,R3\n ADD R1,#$1234", "19 4E E1 34 E9 12", ""},
    {" OPTION XGATE\n MOV R3,R4\n NEG R2\n TST R5", "13 12 1A 08 18 A0", ""},
    {" OPTION XGATE\n LDW R1,(R2,#4)\n LDW R1,(R2,R3+)\n STB R0,(R1,-R2)", "49 44 69 4D 70 2A", ""},
    {" OPTION XGATE\n BRA *\n TFR R1,CCR\n TFR R1,PC\n SIF", "3F FF 01 F8 01 FA 03 00", ""},
    {" OPTION XGATE\n TFR CCR,R2", "02 F9", ""},
    {" OPTION XGATE\n BRA *+1", "", "Branch to misaligned instruction"},
    {" OPTION XGATE\n BRA *+1026", "", "Branch to long"},
    {" OPTION XGATE\n BRA *+1024", "3D FF", ""},
    {" OPTION XGATE\n BNE *-510", "25 00", ""},
    {" OPTION XGATE\n BNE *-512", "", "Branch to long"},
    {" OPTION XGATE\n LSL R1,#16", "", "Operand out of range, truncated"},
    {" OPTION XGATE\n LDB R1,(R2,#32)", "", "Operand out of range, truncated"},
    {" OPTION XGATE\n LDB R1,(R2,#-1)", "", "Operand out of range, truncated"},
    {" OPTION XGATE\n CSEM #8", "", "Operand out of range, truncated"},
    {" OPTION XGATE\n ADDL R1,#$123", "", "8-bit immediate value truncated"},
    {" OPTION XGATE\n ADDL R1,#-128\n ADDL R1,#255", "E1 80 E1 FF", ""},
    {" OPTION XGATE\n ADC R1,#5", "", "Register expected"},
    {" OPTION XGATE\n ADD R1 R2", "", "Comma expected"},
    {" OPTION XGATE\n TFR R1,R2", "", "Invalid register"},
    {" OPTION XGATE\n LDL R1,5", "", "Immediate operand expected"},
    {" OPTION XGATE\n BFFO R1,#2", "", "Illegal adressing mode"},
    {" OPTION XGATE\n ADD R1,R2,R3)", "", "Extra characters in operand"},
    {" OPTION XGATE\n LDAA #1", "", "Illegal mnemonic"},
};

class Brasm12Cases : public ::testing::TestWithParam<Case> {};

TEST_P(Brasm12Cases, BytesOrMessage)
{
    const Case& c = GetParam();
    Scratch s = Scratch::forCurrentTest();
    s.write("t.s12", std::string(" ORG $1000\n") + c.source + "\n");
    const RunResult r = s.run("brasm12", {"-w", "t.s12"});
    // The message is looked for before the outcome is examined, so warnings of successful runs are
    // checked in the same way as errors.
    if (*c.message) {
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.source << "\n" << r.out;
    }
    if (!*c.bytes) {
        EXPECT_NE(r.status, 0) << c.source;
        EXPECT_FALSE(s.exists("t.s19")) << "no load file with wrong code";
        return;
    }
    ASSERT_EQ(r.status, 0) << c.source << "\n" << r.out;
    const std::vector<uint8_t> bytes = srecBytes(s.read("t.s19"));
    const std::vector<uint8_t> want = hexBytes(c.bytes);
    // This has to stop the test: with fewer bytes than wanted, the start of the tail below would
    // lie before the beginning of the vector.
    ASSERT_GE(bytes.size(), want.size()) << c.source;
    // Only the end is compared, so a case may place filler in front. In "here NOP", "DS 20", "LDAA
    // here,PCR" the load ends 24 bytes after here, and the last three bytes A6 F9 E8 hold the
    // offset -24.
    const std::vector<uint8_t> tail(bytes.end() - static_cast<long>(want.size()), bytes.end());
    EXPECT_EQ(hexText(tail), hexText(want)) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Brasm12, Brasm12Cases, ::testing::ValuesIn(cases));

} // namespace

namespace {

// brasm12's records never cross a 16 KiB window of the HCS12 map, its
// listing shows six address digits and EVEN fills with NOP.
TEST(Brasm12Output, RecordsBreakAtThePageWindows)
{
    Scratch s("brasm12-records");
    // The 32 bytes run from $3FF0 to $400F, 16 on each side of the window border at $4000.
    s.write("t.s12", " ORG $3FF0\n DS.B 32\n");
    const RunResult r = s.run("brasm12", {"-L", "t.s12"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> starts;
    std::istringstream in(s.read("t.s19"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("S1", 0) == 0)
            starts.push_back(line.substr(4, 4));
    EXPECT_EQ(starts, (std::vector<std::string>{"3FF0", "4000"}));
    EXPECT_NE(s.read("t.lst").find("003FF0 00"), std::string::npos) << s.read("t.lst");
}

} // namespace

namespace {

// Code may run up to the end of the 24-bit space the listing and the S2
// records cover, not past it.
TEST(Brasm12Output, AddressSpaceEndsAt24Bits)
{
    Scratch s("brasm12-space");
    // The second NOP occupies $FFFFFF, the last address, and must still be accepted. Starting one
    // byte higher puts it at $1000000, which must fail.
    s.write("t.s12", " ORG $FFFFFE\n NOP\n NOP\n");
    RunResult r = s.run("brasm12", {"t.s12"});
    EXPECT_EQ(r.status, 0) << r.out;
    s.write("t.s12", " ORG $FFFFFF\n NOP\n NOP\n");
    r = s.run("brasm12", {"t.s12"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("passes the end of the address space"), std::string::npos) << r.out;
    s.write("t.s12", " ORG $10000\n LDAA #1\n");
    r = s.run("brasm12", {"t.s12"});
    EXPECT_EQ(r.status, 0) << r.out;
    // $10000 does not fit the 16-bit address of an S1 record. Finding S2 at position 0 also means
    // that no header record comes first.
    EXPECT_EQ(s.read("t.s19").rfind("S2", 0), 0u) << s.read("t.s19");
}

} // namespace
