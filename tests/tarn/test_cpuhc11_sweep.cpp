// Decode sweep: every opcode of page 1 and of the prebyte pages 0x18, 0x1A
// and 0xCD, compared for length and mnemonic with two independent
// disassemblers: capstone's M680X engine in 68HC11 mode and GNU objdump for
// the 68HC11. Bytes both refuse must decode as this core's undefined forms
// ("FCB   $nn" of length 1 on page 1; an empty text of length 2 behind a
// prebyte).
#include "tarn_fixture.h"

#include "run_tool.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Other tools' names for the same instruction, in ours.
std::string canonical(std::string m)
{
    m = upper(m);
    static const std::map<std::string, std::string> aliases = {
        {"LSL", "ASL"}, {"LSLA", "ASLA"}, {"LSLB", "ASLB"}, {"LSLD", "ASLD"}, {"BHS", "BCC"}, {"BLO", "BCS"}, {"BGND", "TEST"},
    };
    const auto it = aliases.find(m);
    return it == aliases.end() ? m : it->second;
}

struct Probe {
    std::vector<uint8_t> bytes; // prebyte (if any), opcode, operand bytes
    size_t opcodeBytes;
};

// Every probe: page-1 opcodes (not the prebytes themselves) and every second
// byte of each prebyte page, followed by operand bytes 0x01.
std::vector<Probe> probes()
{
    std::vector<Probe> all;
    for (int prefix : {-1, 0x18, 0x1A, 0xCD}) {
        for (unsigned op = 0; op < 256; ++op) {
            if (prefix < 0 && (op == 0x18 || op == 0x1A || op == 0xCD))
                continue;
            Probe p;
            if (prefix >= 0)
                p.bytes.push_back(static_cast<uint8_t>(prefix));
            p.bytes.push_back(static_cast<uint8_t>(op));
            p.opcodeBytes = p.bytes.size();
            while (p.bytes.size() < 7)
                p.bytes.push_back(0x01);
            all.push_back(p);
        }
    }
    return all;
}

struct Decoded {
    int32_t length;
    std::string mnemonic; // "" for an undefined prebyte form, "FCB" for an undefined opcode
};

std::string hexBytes(const Probe& p)
{
    std::ostringstream out;
    out << std::hex;
    for (size_t i = 0; i < p.opcodeBytes; ++i)
        out << int(p.bytes[i]) << ' ';
    return out.str();
}

class Sweep : public TarnBoard {
protected:
    Decoded ours(const Probe& p)
    {
        poke(0x2000, p.bytes);
        int32_t length = 0;
        const std::string text = decode(0x2000, &length);
        std::string mnemonic = text.substr(0, text.find(' '));
        return {length, mnemonic};
    }
    // A tool's refusal in this core's terms.
    static Decoded undefinedForm(const Probe& p) { return p.opcodeBytes == 1 ? Decoded{1, "FCB"} : Decoded{2, ""}; }
};

TEST_F(Sweep, LengthsAndMnemonicsAgreeWithCapstone)
{
    csh handle = 0;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, CS_MODE_M680X_6811, &handle), CS_ERR_OK);
    std::ostringstream out;
    for (const Probe& p : probes()) {
        cs_insn* insn = nullptr;
        const size_t n = cs_disasm(handle, p.bytes.data(), p.bytes.size(), 0x2000, 1, &insn);
        Decoded want = undefinedForm(p);
        if (n && insn[0].id != M680X_INS_ILLGL && upper(insn[0].mnemonic) != "FCB")
            want = {static_cast<int32_t>(insn[0].size), canonical(insn[0].mnemonic)};
        if (n)
            cs_free(insn, n);
        const Decoded got = ours(p);
        if (got.length != want.length || got.mnemonic != want.mnemonic)
            out << hexBytes(p) << ": ours " << got.mnemonic << "/" << got.length << ", capstone " << want.mnemonic << "/" << want.length << "\n";
    }
    cs_close(&handle);
    EXPECT_EQ(out.str(), "");
}

TEST_F(Sweep, LengthsAndMnemonicsAgreeWithObjdump)
{
    if (!haveTool("m68hc11-objdump"))
        GTEST_SKIP() << "m68hc11-objdump is not installed";
    // One probe every 8 bytes; the 0x01 operand bytes a probe does not use
    // decode as NOPs, so each probe starts a line of its own.
    const std::vector<Probe> all = probes();
    const std::string dir = VEXA_BINARY_DIR "/tests/tarn";
    const std::string image = dir + "/sweep.bin", listing = dir + "/sweep.txt";
    {
        std::ofstream file(image, std::ios::binary);
        for (const Probe& p : all) {
            std::vector<uint8_t> slot = p.bytes;
            slot.resize(8, 0x01);
            file.write(reinterpret_cast<const char*>(slot.data()), static_cast<std::streamsize>(slot.size()));
        }
    }
    ASSERT_EQ(runTool({"m68hc11-objdump", "-D", "-b", "binary", "-m", "m68hc11", image}, listing), 0);
    // "  addr:\tbytes\tmnemonic operands"; continuation lines carry no mnemonic.
    std::map<unsigned, std::string> mnemonics;
    std::ifstream in(listing);
    std::string line;
    const std::regex row(R"(^\s*([0-9a-f]+):\t[0-9a-f ]+\t(\S+).*$)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            mnemonics[static_cast<unsigned>(std::stoul(m[1], nullptr, 16))] = m[2];
    }
    std::ostringstream out;
    for (size_t i = 0; i < all.size(); ++i) {
        const unsigned at = static_cast<unsigned>(i * 8);
        const auto it = mnemonics.find(at);
        ASSERT_NE(it, mnemonics.end()) << "no instruction at " << at;
        const auto next = std::next(it);
        const int32_t length = static_cast<int32_t>((next == mnemonics.end() ? at + 8 : next->first) - at);
        Decoded want = it->second == ".byte" ? undefinedForm(all[i]) : Decoded{length, canonical(it->second)};
        const Decoded got = ours(all[i]);
        if (got.length != want.length || got.mnemonic != want.mnemonic)
            out << hexBytes(all[i]) << ": ours " << got.mnemonic << "/" << got.length << ", objdump " << want.mnemonic << "/" << want.length << "\n";
    }
    EXPECT_EQ(out.str(), "");
}

// Capstone's operands in this core's text format.
std::string capstoneText(csh handle, const cs_insn& insn)
{
    const cs_m680x& d = insn.detail->m680x;
    const std::string mnemonic = canonical(insn.mnemonic);
    const bool bitInstruction = mnemonic == "BSET" || mnemonic == "BCLR" || mnemonic == "BRSET" || mnemonic == "BRCLR";
    std::vector<std::string> operands;
    for (int i = 0; i < d.op_count; ++i) {
        if ((i == 0 && (d.flags & M680X_FIRST_OP_IN_MNEM)) || (i == 1 && (d.flags & M680X_SECOND_OP_IN_MNEM)))
            continue;
        const cs_m680x_op& op = d.operands[i];
        char text[32] = "?";
        switch (op.type) {
        case M680X_OP_IMMEDIATE:
            if (op.size == 2)
                std::snprintf(text, sizeof text, "#$%04X", static_cast<unsigned>(op.imm & 0xFFFF));
            else
                std::snprintf(text, sizeof text, bitInstruction ? "#$%02x" : "#$%02X", static_cast<unsigned>(op.imm & 0xFF));
            break;
        case M680X_OP_DIRECT: std::snprintf(text, sizeof text, "<$%02X", op.direct_addr); break;
        case M680X_OP_EXTENDED: std::snprintf(text, sizeof text, "$%04X", op.ext.address); break;
        case M680X_OP_RELATIVE: std::snprintf(text, sizeof text, "$%04X", op.rel.address); break;
        case M680X_OP_INDEXED:
            std::snprintf(text, sizeof text, "%d,%s", static_cast<int>(op.idx.offset) & 0xFF, upper(cs_reg_name(handle, op.idx.base_reg)).c_str());
            break;
        case M680X_OP_REGISTER: std::snprintf(text, sizeof text, "%s", upper(cs_reg_name(handle, op.reg)).c_str()); break;
        default: break;
        }
        operands.push_back(text);
    }
    std::string line = mnemonic;
    if (mnemonic == "TEST")
        return "TEST (Illegal Opcode)";
    if (!operands.empty())
        line.resize(std::max<size_t>(6, line.size()), ' ');
    for (size_t i = 0; i < operands.size(); ++i)
        line += (i ? "," : "") + operands[i];
    return line;
}

// Whole texts: operand formats, index registers and targets of every opcode.
TEST_F(Sweep, TextAgreesWithCapstone)
{
    csh handle = 0;
    ASSERT_EQ(cs_open(CS_ARCH_M680X, CS_MODE_M680X_6811, &handle), CS_ERR_OK);
    cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
    std::ostringstream out;
    for (Probe p : probes()) {
        // Operand bytes that tell their fields apart.
        for (size_t i = p.opcodeBytes; i < p.bytes.size(); ++i)
            p.bytes[i] = static_cast<uint8_t>(0x11 * (i - p.opcodeBytes + 1) + 0x80 * (i == p.opcodeBytes));
        cs_insn* insn = nullptr;
        const size_t n = cs_disasm(handle, p.bytes.data(), p.bytes.size(), 0x2000, 1, &insn);
        if (!n)
            continue;
        const bool refused = insn[0].id == M680X_INS_ILLGL || upper(insn[0].mnemonic) == "FCB";
        const std::string want = refused ? "" : capstoneText(handle, insn[0]);
        cs_free(insn, n);
        if (refused)
            continue;
        poke(0x2000, p.bytes);
        const std::string got = decode(0x2000);
        if (got != want)
            out << hexBytes(p) << ": ours \"" << got << "\", capstone \"" << want << "\"\n";
    }
    cs_close(&handle);
    EXPECT_EQ(out.str(), "");
}

} // namespace
