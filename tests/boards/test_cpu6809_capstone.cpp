// Decode sweep: every opcode of pages 1, 2 and 3, every indexed postbyte,
// every EXG/TFR and register-list postbyte, compared with capstone's M680X
// disassembler in 6809 mode. Capstone's decode (length and operand fields) is
// rendered in this simulator's text format and must equal our text exactly.
//
// Where capstone refuses bytes that this simulator accepts on purpose (see
// the list in cpu6809.h), the expected text and length follow that list.
#include "holm_fixture.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string hex(const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

class Capstone : public HolmBoard {
protected:
    csh handle = 0;
    bool open = false;

    void SetUp() override
    {
        HolmBoard::SetUp();
        open = cs_open(CS_ARCH_M680X, CS_MODE_M680X_6809, &handle) == CS_ERR_OK;
        ASSERT_TRUE(open);
        cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
    }
    void TearDown() override
    {
        if (open)
            cs_close(&handle);
    }

    std::string reg(m680x_reg r) { return upper(cs_reg_name(handle, r)); }

    std::string operandText(const cs_insn& insn, const cs_m680x_op& op)
    {
        switch (op.type) {
        case M680X_OP_REGISTER:
            return reg(op.reg);
        case M680X_OP_IMMEDIATE:
            return op.size == 2 ? hex("#$%04X", op.imm & 0xFFFF) : hex("#$%02X", op.imm & 0xFF);
        case M680X_OP_DIRECT:
            return hex("<$%02X", op.direct_addr);
        case M680X_OP_EXTENDED:
            return op.ext.indirect ? hex("[$%04X]", op.ext.address) : hex("$%04X", op.ext.address);
        case M680X_OP_RELATIVE:
            return hex("$%04X", op.rel.address);
        case M680X_OP_INDEXED: {
            const m680x_op_idx& x = op.idx;
            std::string text;
            if (x.base_reg == M680X_REG_PC) {
                // Computed here: capstone's own offset_addr is off for 8-bit offsets.
                text = hex("$%04X,PCR", (insn.address + insn.size + x.offset) & 0xFFFF);
            } else if (x.offset_reg != M680X_REG_INVALID) {
                text = reg(x.offset_reg) + "," + reg(x.base_reg);
            } else if (x.inc_dec > 0) {
                text = "," + reg(x.base_reg) + std::string(x.inc_dec, '+');
            } else if (x.inc_dec < 0) {
                text = "," + std::string(-x.inc_dec, '-') + reg(x.base_reg);
            } else if (x.offset_bits) {
                text = std::to_string(x.offset) + "," + reg(x.base_reg);
            } else {
                text = "," + reg(x.base_reg);
            }
            return (x.flags & M680X_IDX_INDIRECT) ? "[" + text + "]" : text;
        }
        default:
            return "?";
        }
    }

    // Capstone's decode in our format; empty when capstone refuses the bytes.
    std::string expected(const cs_insn& insn)
    {
        const cs_m680x& d = insn.detail->m680x;
        std::string mnemonic = upper(insn.mnemonic);
        if (mnemonic == "FCB" || insn.id == M680X_INS_ILLGL)
            return "";
        if (mnemonic == "LSL" || mnemonic == "LSLA" || mnemonic == "LSLB")
            mnemonic = "AS" + mnemonic.substr(2);
        std::vector<std::string> operands;
        for (int i = 0; i < d.op_count; ++i) {
            // Registers named by the mnemonic itself (NEGA, ABX) are not shown.
            if ((i == 0 && (d.flags & M680X_FIRST_OP_IN_MNEM)) || (i == 1 && (d.flags & M680X_SECOND_OP_IN_MNEM)))
                continue;
            operands.push_back(operandText(insn, d.operands[i]));
        }
        // Capstone lists push registers in pull order; we show them in the
        // order they move.
        if (mnemonic == "PSHS" || mnemonic == "PSHU")
            std::reverse(operands.begin(), operands.end());
        std::string text = mnemonic;
        const bool alwaysPadded = mnemonic == "ROLA" || mnemonic == "ROLB" || mnemonic == "PSHS" || mnemonic == "PULS" ||
                                  mnemonic == "PSHU" || mnemonic == "PULU";
        if (!operands.empty() || alwaysPadded)
            text.resize(std::max<size_t>(6, text.size()), ' ');
        for (size_t i = 0; i < operands.size(); ++i)
            text += (i ? "," : "") + operands[i];
        return text;
    }

    // Decodes the bytes at 0x1000 with both; false with a message on the
    // first difference. `refused` gives our text and length for bytes capstone
    // does not accept.
    template <class Refused> bool compare(const std::vector<uint8_t>& bytes, Refused refused, std::ostream& out)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            write8(board, 0x1000 + i, bytes[i]);
        int32_t length = 0;
        const std::string ours = decode(0x1000, &length);
        cs_insn* insn = nullptr;
        const size_t n = cs_disasm(handle, bytes.data(), bytes.size(), 0x1000, 1, &insn);
        std::string want;
        int32_t wantLength = 0;
        if (n)
            want = expected(insn[0]);
        if (!want.empty()) {
            wantLength = static_cast<int32_t>(insn[0].size);
        } else {
            refused(want, wantLength);
        }
        if (n)
            cs_free(insn, n);
        if (ours == want && length == wantLength)
            return true;
        out << std::hex;
        for (uint8_t b : bytes)
            out << int(b) << ' ';
        out << ": ours \"" << ours << "\" (" << length << "), want \"" << want << "\" (" << wantLength << ")\n";
        return false;
    }
};

const std::vector<uint8_t> tail = {0x12, 0x34, 0x56, 0x78};

std::vector<uint8_t> bytesOf(std::initializer_list<uint8_t> head)
{
    std::vector<uint8_t> bytes(head);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST_F(Capstone, EveryOpcodeOfPage1)
{
    std::ostringstream out;
    for (unsigned op = 0; op < 256; ++op) {
        if (op == 0x10 || op == 0x11)
            continue;
        compare(
            bytesOf({static_cast<uint8_t>(op)}),
            [&](std::string& text, int32_t& length) {
                text = hex("FCB   $%02X", op);
                length = 1;
            },
            out);
    }
    EXPECT_EQ(out.str(), "");
}

TEST_F(Capstone, EveryOpcodeOfPages2And3)
{
    std::ostringstream out;
    for (uint8_t prefix : {0x10, 0x11}) {
        for (unsigned op = 0; op < 256; ++op) {
            compare(
                bytesOf({prefix, static_cast<uint8_t>(op)}),
                [&](std::string& text, int32_t& length) {
                    text = "";
                    length = 2;
                },
                out);
        }
    }
    EXPECT_EQ(out.str(), "");
}

// Our text and length for an indexed postbyte capstone refuses: the indirect
// single increment and decrement, the plain extended form, and the three
// undefined forms (no operand text, no further bytes).
void refusedIndexed(uint8_t postbyte, const char* mnemonic, int32_t opcodeBytes, std::string& text, int32_t& length)
{
    static const char letters[] = "XYUS";
    const char r = letters[(postbyte >> 5) & 3];
    const bool indirect = postbyte & 0x10;
    std::string operand;
    length = opcodeBytes + 1;
    switch (postbyte & 0x0F) {
    case 0x0: operand = std::string(",") + r + "+"; break;
    case 0x2: operand = std::string(",-") + r; break;
    case 0xF:
        operand = "$1234";
        length += 2;
        break;
    default: break;
    }
    text = std::string(mnemonic) + (indirect ? "[" + operand + "]" : operand);
}

TEST_F(Capstone, EveryIndexedPostbyte)
{
    struct Form {
        std::vector<uint8_t> opcode;
        const char* mnemonic;
    };
    const Form forms[] = {
        {{0xA6}, "LDA   "}, {{0xAE}, "LDX   "}, {{0x10, 0xAE}, "LDY   "}, {{0x30}, "LEAX  "}, {{0x6C}, "INC   "},
    };
    std::ostringstream out;
    for (const Form& form : forms) {
        for (unsigned pb = 0; pb < 256; ++pb) {
            std::vector<uint8_t> bytes = form.opcode;
            bytes.push_back(static_cast<uint8_t>(pb));
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            compare(
                bytes,
                [&](std::string& text, int32_t& length) {
                    refusedIndexed(static_cast<uint8_t>(pb), form.mnemonic, static_cast<int32_t>(form.opcode.size()), text, length);
                },
                out);
        }
    }
    EXPECT_EQ(out.str(), "");
}

TEST_F(Capstone, EveryRegisterPairAndRegisterList)
{
    static const char* const names[16] = {"D", "X", "Y", "U", "S", "PC", "", "", "A", "B", "CC", "DP", "", "", "", ""};
    std::ostringstream out;
    for (uint8_t op : {0x1E, 0x1F, 0x34, 0x35, 0x36, 0x37}) {
        for (unsigned pb = 0; pb < 256; ++pb) {
            compare(
                bytesOf({op, static_cast<uint8_t>(pb)}),
                [&](std::string& text, int32_t& length) {
                    // Undefined register codes: no name, still decoded.
                    text = std::string(op == 0x1E ? "EXG   " : op == 0x1F ? "TFR   " : "?") + names[pb >> 4] + "," + names[pb & 15];
                    length = 2;
                },
                out);
        }
    }
    EXPECT_EQ(out.str(), "");
}

} // namespace
