// Decode sweep: every page-1 and page-2 opcode with every value of the byte
// after it (indexed postbytes, transfer and loop bytes, immediates, offsets),
// compared with GNU objdump's 68HC12 disassembler for length, mnemonic and
// operands (numbers compared modulo 0x10000, index registers and their
// increment marks in order).
//
// Excluded on purpose, each for a reason the core's header lists or where
// objdump knows no instruction: WAVR (0x3C), illegal TFR/EXG bytes, the no-op
// destination codes 3 and 11, the loop kinds 110/111 and register codes 2/3,
// the "ui" instructions' operands, S12X indexed forms inside MOVB/MOVW, and
// the operand base of PC-relative operands in moves, bit instructions and
// CALL (objdump counts from another byte there; we count from the next
// instruction, and in moves by the manual's table of move offsets).
#include "fell_fixture.h"
#include "run_tool.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Packs test cases into binary images of fixed-size slots, has the external disassembler list each
// image, and decodes the same bytes at the same addresses through the core. parseListing keys the
// listing by address, so a case finds its counterpart by its slot address. Each case then passes
// through finer and finer checks, from length to mnemonic to operands, and leaves at the first one
// that fails or does not apply. Operands are compared as normalised token lists, because the two
// sides write numbers and punctuation differently.
constexpr uint32_t base = 0x1000;
// Six case bytes plus four filler bytes. Every slot must start on an instruction boundary in
// objdump's linear walk, or the lookup by address finds nothing.
constexpr uint32_t stride = 10;
// 0xEE00 / 10 gives 6092 slots, or 60920 bytes. Loaded at 0x1000 they end below 0xFDF8, so a chunk
// stays inside the 16-bit address space.
constexpr uint32_t perChunk = 0xEE00 / stride;

struct ObjdumpLine {
    int length = 0;
    std::string text;
};

// Instructions by address from objdump's listing; continuation lines add
// their bytes to the instruction above.
std::map<uint32_t, ObjdumpLine> parseListing(const std::string& path)
{
    std::map<uint32_t, ObjdumpLine> result;
    std::ifstream in(path);
    std::string line;
    // Points into the map. This stays valid while entries are added, because std::map never moves
    // its nodes.
    ObjdumpLine* last = nullptr;
    while (std::getline(in, line)) {
        const size_t colon = line.find(":\t");
        // Headings and blank lines lack the colon and tab that follow an address.
        if (colon == std::string::npos)
            continue;
        unsigned long address = 0;
        if (std::sscanf(line.c_str(), " %lx:", &address) != 1)
            continue;
        const std::string rest = line.substr(colon + 2);
        const size_t tab = rest.find('\t');
        const std::string bytes = rest.substr(0, tab);
        int count = 0;
        // Counts pairs of hex digits, so "18 06 " gives 2. The extra increment steps over the
        // second digit of a pair.
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (std::isxdigit(static_cast<unsigned char>(bytes[i])) && std::isxdigit(static_cast<unsigned char>(bytes[i + 1]))) {
                ++count;
                ++i;
            }
        // Without a second tab there is no instruction text, so the line only continues the byte
        // dump. Its own address gets no entry.
        if (tab == std::string::npos) {
            if (last)
                last->length += count;
            continue;
        }
        ObjdumpLine& entry = result[static_cast<uint32_t>(address)];
        entry.length = count;
        entry.text = rest.substr(tab + 1);
        last = &entry;
    }
    return result;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string mnemonic(const std::string& text)
{
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    return lower(text.substr(0, end));
}

std::string operandText(const std::string& text)
{
    // The leading blank stays in the result; tokens() ignores it. An instruction without operands
    // gives an empty string.
    const size_t space = text.find_first_of(" \t");
    if (space == std::string::npos)
        return "";
    return text.substr(space);
}

// Numbers (any base, modulo 0x10000), names and increment marks in order.
std::vector<std::string> tokens(std::string text)
{
    // objdump shows a PC-relative offset followed by its target in braces:
    // keep the target, as our text does.
    for (size_t open; (open = text.find('{')) != std::string::npos;) {
        // Each pass removes at least one opening brace, which is what ends the loop. An unclosed
        // brace is blanked for the same reason.
        const size_t close = text.find('}', open);
        if (close == std::string::npos) {
            text[open] = ' ';
            continue;
        }
        // Only a brace right after ",PC " holds a branch or index target. For any other, the
        // braces already repeat the address, so the text before them is dropped: "0x1234 {0x1234,
        // 0x56}" becomes "0x1234, 0x56".
        if (open < 4 || text.compare(open - 4, 4, ",PC ") != 0) {
            // CALL: "address {address, page}"
            text = text.substr(open + 1, close - open - 1) + text.substr(close + 1);
            continue;
        }
        const size_t comma = open - 4;
        // Walks back to the start of the offset so that the target can replace it: "0x10,PC
        // {0x1020}" becomes "0x1020,PC". An opening bracket or an earlier operand before the
        // offset is kept.
        size_t start = comma;
        while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '[' && text[start - 1] != '\t' && text[start - 1] != ',')
            --start;
        const std::string target = text.substr(open + 1, close - open - 1);
        text = text.substr(0, start) + target + ",PC" + text.substr(close + 1);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
            // Accepts a repeated "0x" prefix as well as a single one.
            while (text.compare(i, 2, "0x") == 0)
                i += 2;
            size_t end = i;
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const unsigned long v = std::strtoul(text.substr(i, end - i).c_str(), nullptr, 16);
            // The "n" prefix marks numbers. Masking makes notations agree: "-1" and "$FFFF" both
            // become n65535.
            out.push_back("n" + std::to_string(v & 0xFFFF));
            i = end;
        } else if (ch == '$') {
            size_t end = i + 1;
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const unsigned long v = std::strtoul(text.substr(i + 1, end - i - 1).c_str(), nullptr, 16);
            out.push_back("n" + std::to_string(v & 0xFFFF));
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(ch)) ||
                   (ch == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // A minus sign directly before a digit belongs to the number; elsewhere it is a
            // decrement mark. So "1,-X" gives n1 - X, while "1,X-" gives n1 X -, and pre- and
            // post-decrement stay distinct.
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            const long v = std::strtol(text.substr(i, end - i).c_str(), nullptr, 10);
            out.push_back("n" + std::to_string(static_cast<unsigned long>(v) & 0xFFFF));
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(ch))) {
            size_t end = i;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
                ++end;
            std::string name = text.substr(i, end - i);
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out.push_back(name);
            i = end;
        } else if (ch == '+' || ch == '-') {
            out.push_back(std::string(1, ch));
            ++i;
        } else {
            // Blanks, commas, brackets and "#" yield no token.
            ++i;
        }
    }
    return out;
}

std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& t : v)
        s += t + " ";
    return s;
}

// Names objdump gives some encodings of TFR/EXG, LEA, ANDCC and ORCC.
const std::set<std::pair<std::string, std::string>> aliases = {
    {"andcc", "clc"}, {"andcc", "cli"}, {"andcc", "clv"}, {"orcc", "sec"}, {"orcc", "sei"}, {"orcc", "sev"},
    {"leas", "ins"}, {"leas", "des"}, {"leax", "abx"}, {"leay", "aby"}, {"leax", "inx"}, {"leax", "dex"},
    {"leay", "iny"}, {"leay", "dey"}, {"exg", "xgdx"}, {"exg", "xgdy"}, {"tfr", "tap"}, {"tfr", "tpa"},
    {"tfr", "tsx"}, {"tfr", "txs"}, {"tfr", "tsy"}, {"tfr", "tys"}, {"tfr", "tab"}, {"tfr", "tba"},
    {"cmps", "cps"}, {"sex", "sxt"}, {"????", "dbeq"},
};

// Matches page-2 opcodes 0x00-0x05 and 0x08-0x0D; 0x06 and 0x07 in between are ABA and DAA. Needs
// at least two bytes.
bool isMove(const std::vector<uint8_t>& b) { return b[0] == 0x18 && b[1] <= 0x0D && b[1] != 0x06 && b[1] != 0x07; }

bool isBitOp(const std::vector<uint8_t>& b)
{
    const uint8_t op = b[0];
    // Matches 0x0C-0x0F, 0x1C-0x1F and 0x4C-0x4F. The page-2 prefix 0x18 fails the mask, so no
    // page-2 case counts as a bit instruction.
    return (op & 0x0C) == 0x0C && (op <= 0x1F || (op >= 0x4C && op <= 0x4F));
}

class Objdump : public FellBoard {};

TEST_F(Objdump, DecodeSweepMatchesGnuObjdump)
{
    if (!haveTool("m68hc11-objdump"))
        GTEST_SKIP() << "m68hc11-objdump not installed";
    std::vector<std::vector<uint8_t>> cases;
    for (unsigned op = 0; op < 256; ++op) {
        // 0x18 is the page-2 prefix; the second loop covers it with the opcode and the byte after
        // it both varied.
        if (op == 0x18)
            continue;
        for (unsigned b = 0; b < 256; ++b)
            cases.push_back({static_cast<uint8_t>(op), static_cast<uint8_t>(b), 0x12, 0x34, 0x56, 0x78});
    }
    for (unsigned op = 0; op < 256; ++op)
        for (unsigned b = 0; b < 256; ++b)
            cases.push_back({0x18, static_cast<uint8_t>(op), static_cast<uint8_t>(b), 0x12, 0x34, 0x56});

    const std::string dir = VEXA_BINARY_DIR "/tests/fell";
    size_t compared = 0, textCompared = 0;
    int failures = 0;
    for (size_t first = 0; first < cases.size(); first += perChunk) {
        const size_t count = std::min<size_t>(perChunk, cases.size() - first);
        // 0xA7 is the one-byte NOP. A case's unused bytes may decode as further instructions, and
        // the NOPs let objdump fall back into step before the next slot.
        std::string image(count * stride, static_cast<char>(0xA7));
        for (size_t k = 0; k < count; ++k)
            for (size_t i = 0; i < cases[first + k].size(); ++i)
                image[k * stride + i] = static_cast<char>(cases[first + k][i]);
        const std::string bin = dir + "/sweep.bin", listing = dir + "/sweep.txt";
        {
            // The inner block closes the stream, so the whole image is on disk before objdump
            // reads it.
            std::ofstream out(bin, std::ios::binary);
            out.write(image.data(), static_cast<std::streamsize>(image.size()));
        }
        // The adjusted address must equal base, since both the map keys and the PC-relative
        // targets depend on it. -D is needed because a raw binary has no section marked as code.
        ASSERT_EQ(runTool({"m68hc11-objdump", "-D", "-b", "binary", "-m", "m68hc12", "--adjust-vma=0x1000", bin}, listing), 0);
        const auto objdump = parseListing(listing);
        for (size_t k = 0; k < count; ++k) {
            const std::vector<uint8_t>& bytes = cases[first + k];
            const uint32_t at = base + static_cast<uint32_t>(k * stride);
            // The filler is written too, so both decoders see identical bytes throughout the slot.
            poke(at, std::vector<uint8_t>(image.begin() + k * stride, image.begin() + (k + 1) * stride));
            int32_t length = 0;
            const std::string ours = decode(at, &length);
            const auto found = objdump.find(at);
            std::ostringstream what;
            for (uint8_t b : bytes)
                what << std::hex << unsigned(b) << " ";
            const bool page2 = bytes[0] == 0x18;
            const uint8_t op = page2 ? bytes[1] : bytes[0];
            const uint8_t next = page2 ? bytes[2] : bytes[1];
            // Our deliberate differences: no comparison at all.
            if (!page2 && op == 0x3C)
                continue;
            if (ours.rfind("FCB", 0) == 0 || (ours.empty() && !page2 && op == 0xB7))
                continue;
            // True for postbytes such as 0xE0-0xE3 and 0xF8-0xFB, whose offset follows in extra
            // bytes; 0xE4-0xE7, the accumulator forms, are not matched.
            auto s12xForm = [](uint8_t postbyte) { return (postbyte & 0xE0) == 0xE0 && (postbyte & 0x07) <= 3; };
            // Opcodes 0x02 and 0x0A move from indexed to indexed and so carry a second postbyte,
            // in bytes[3].
            if (isMove(bytes) && (s12xForm(next) || ((bytes[1] == 0x0A || bytes[1] == 0x02) && s12xForm(bytes[3]))))
                continue;
            ++compared;
            if (found == objdump.end()) {
                // Only the first 39 failures are printed, but counting goes on for the final
                // check.
                if (++failures < 40)
                    ADD_FAILURE() << what.str() << ": objdump has no instruction there; ours \"" << ours << "\" length " << length;
                continue;
            }
            const ObjdumpLine& theirs = found->second;
            if (theirs.length != length) {
                if (++failures < 40)
                    ADD_FAILURE() << what.str() << ": length " << length << " \"" << ours << "\", objdump " << theirs.length << " \""
                                  << theirs.text << "\"";
                continue;
            }
            // Placed after the length check, so these instructions still have their length
            // verified.
            if (ours.find("ui") != std::string::npos || ours.find("??") != std::string::npos)
                continue;
            const std::string m1 = mnemonic(ours), m2 = mnemonic(theirs.text);
            if (m1 != m2) {
                // The pair is ordered ours first, then objdump's. A known alias is not a failure,
                // but its operands are not compared, as the alias may leave them out.
                if (!aliases.count({m1, m2}) && ++failures < 40)
                    ADD_FAILURE() << what.str() << ": \"" << ours << "\" vs objdump \"" << theirs.text << "\"";
                continue;
            }
            // Length and mnemonic have already been checked here; only the operands are passed
            // over.
            if ((isMove(bytes) || isBitOp(bytes)) && ours.find(",PC") != std::string::npos)
                continue;
            std::string ourOperands = operandText(ours);
            if (op == 0x4B && !page2 && ours.find(",PC") != std::string::npos)
                continue;
            // The mask picks the indirect postbytes, [n16,r] and [D,r]. Cutting at the last comma
            // removes our page operand.
            if (op == 0x4B && !page2 && (next & 0xE3) == 0xE3) // no page byte: we show the fixed page
                ourOperands = ourOperands.substr(0, ourOperands.rfind(','));
            ++textCompared;
            std::string theirOperands = operandText(theirs.text);
            const size_t indirectPc = theirOperands.find(",PC]");
            if (indirectPc != std::string::npos && theirOperands.find("[0x") != std::string::npos) {
                // objdump shows the offset of [n16,PC]; we show where it points from.
                const size_t open = theirOperands.find('[');
                const unsigned long offset = std::strtoul(theirOperands.c_str() + open + 1, nullptr, 16);
                char target[16];
                // Counts from the next instruction: at 0x1000 with length 4 and offset 0x1234, the
                // target is $2238, and "[0x1234,PC]" becomes "[$2238,PC]". Lengths are known to be
                // equal by now, so ours serves for both.
                std::snprintf(target, sizeof target, "$%4.4lX", (at + length + offset) & 0xFFFF);
                theirOperands = theirOperands.substr(0, open + 1) + target + theirOperands.substr(indirectPc);
            }
            const auto t1 = tokens(ourOperands), t2 = tokens(theirOperands);
            if (t1 != t2 && ++failures < 40)
                ADD_FAILURE() << what.str() << ": \"" << ours << "\" [" << join(t1) << "] vs objdump \"" << theirs.text << "\" ["
                              << join(t2) << "]";
        }
    }
    EXPECT_EQ(failures, 0);
    // The sweep has 130816 cases. These lower bounds make the test fail if the exclusions above
    // ever swallow a large share of them, which zero failures alone would not reveal.
    EXPECT_GT(compared, 120000u);
    EXPECT_GT(textCompared, 100000u);
}

} // namespace
