// BraeHC11 mnemonic table and directive table.
//
// Coders: 0 one-byte inherent, 1 inherent behind the prebyte 0x18, 2 general
// (immediate, direct +0x10, indexed +0x20, extended +0x30; indexed by Y
// behind 0x18), 3 branch, 4 BSET/BCLR, 5 BRSET/BRCLR, 6 CPD (prebyte 0x1A,
// 0xCD for Y), 7 CPY/LDY/STY (0x18, 0x1A for X), 8 CPX/LDX/STX (none, 0xCD
// for Y). The opcode of a general row is its immediate form; the memory-only
// rows (read-modify-write, JMP) hold their indexed form minus 0x20 so that
// the same offsets reach their indexed and extended opcodes.
#include "optab_hc11.h"

namespace {

// Coders 2, 3, 6, 7 and 8 test the operand's class against these masks before a byte goes out; the
// inherent cases of CodeLine and coderBit do not look at them.
constexpr uint32_t ALL = M11_IMM | M11_DIR | M11_IDX | M11_EXT; // 0xF
constexpr uint32_t MEM = M11_DIR | M11_IDX | M11_EXT;           // 0xE
constexpr uint32_t IXE = M11_IDX | M11_EXT;                     // 0xC
constexpr uint32_t BIT = M11_DIR | M11_IDX;                     // 0x6
// A branch target is a plain expression, which Parse_Operand classes as extended.
constexpr uint32_t BR = M11_EXT;
constexpr uint32_t INH = M11_INH;
// Makes emitTail write two bytes of immediate data instead of one; the other modes ignore it.
constexpr uint32_t W = F11_IMM16;

// Rows hold the mnemonic without its first letter, which picks the bucket, so ba here is aba. A
// row with a null name ends each bucket. The coders emit just the low byte of the opcode column:
// aby is 0x183A, but its 0x18 comes from coder 1. For adda, 0x8B is immediate, and the offsets
// give 0x9B direct, 0xAB indexed and 0xBB extended.
const OpRow bucket_a[] = {
    {"ba", 0x1B, INH, 0, 0},   {"bx", 0x3A, INH, 0, 0},   {"by", 0x183A, INH, 0, 1}, {"dca", 0x89, ALL, 0, 2},
    {"dcb", 0xC9, ALL, 0, 2},  {"dda", 0x8B, ALL, 0, 2},  {"ddb", 0xCB, ALL, 0, 2},  {"ddd", 0xC3, ALL, W, 2},
    {"nda", 0x84, ALL, 0, 2},  {"ndb", 0xC4, ALL, 0, 2},  {"sl", 0x48, IXE, 0, 2},   {"sla", 0x48, INH, 0, 0},
    {"slb", 0x58, INH, 0, 0},  {"sld", 0x05, INH, 0, 0},  {"sr", 0x47, IXE, 0, 2},   {"sra", 0x47, INH, 0, 0},
    {"srb", 0x57, INH, 0, 0},  {nullptr, 0, 0, 0, 0},
};

// bhs and blo are second names for bcc and bcs and share their opcodes. The bit rows hold the
// direct opcode, to which coderBit adds 0x08 or 0x0C for indexed: bclr goes from 0x15 to 0x1D,
// brclr from 0x13 to 0x1F.
const OpRow bucket_b[] = {
    {"cc", 0x24, BR, 0, 3},    {"clr", 0x15, BIT, 0, 4}, {"cs", 0x25, BR, 0, 3},   {"eq", 0x27, BR, 0, 3},
    {"ge", 0x2C, BR, 0, 3},    {"gt", 0x2E, BR, 0, 3},   {"hi", 0x22, BR, 0, 3},   {"hs", 0x24, BR, 0, 3},
    {"ita", 0x85, ALL, 0, 2},  {"itb", 0xC5, ALL, 0, 2}, {"le", 0x2F, BR, 0, 3},   {"lo", 0x25, BR, 0, 3},
    {"ls", 0x23, BR, 0, 3},    {"lt", 0x2D, BR, 0, 3},   {"mi", 0x2B, BR, 0, 3},   {"ne", 0x26, BR, 0, 3},
    {"pl", 0x2A, BR, 0, 3},    {"ra", 0x20, BR, 0, 3},   {"rclr", 0x13, BIT, 0, 5}, {"rn", 0x21, BR, 0, 3},
    {"rset", 0x12, BIT, 0, 5}, {"set", 0x14, BIT, 0, 4}, {"sr", 0x8D, BR, 0, 3},   {"vc", 0x28, BR, 0, 3},
    {"vs", 0x29, BR, 0, 3},    {nullptr, 0, 0, 0, 0},
};

// cpx and cpy share 0x8C and differ just in the coder: indexed by X they are 0xAC and 0x1A 0xAC,
// by Y 0xCD 0xAC and 0x18 0xAC. cpd has the opcode of subd, 0x83, and needs its prebyte to be told
// apart.
const OpRow bucket_c[] = {
    {"ba", 0x11, INH, 0, 0},  {"lc", 0x0C, INH, 0, 0},  {"li", 0x0E, INH, 0, 0},  {"lv", 0x0A, INH, 0, 0},
    {"lr", 0x4F, IXE, 0, 2},  {"lra", 0x4F, INH, 0, 0}, {"lrb", 0x5F, INH, 0, 0}, {"mpa", 0x81, ALL, 0, 2},
    {"mpb", 0xC1, ALL, 0, 2}, {"om", 0x43, IXE, 0, 2},  {"oma", 0x43, INH, 0, 0}, {"omb", 0x53, INH, 0, 0},
    {"pd", 0x83, ALL, W, 6},  {"px", 0x8C, ALL, W, 8},  {"py", 0x8C, ALL, W, 7},  {nullptr, 0, 0, 0, 0},
};

// dec and deca both hold 0x4A: deca emits it as it is, while the mask of dec leaves just indexed
// 0x6A and extended 0x7A.
const OpRow bucket_d[] = {
    {"es", 0x34, INH, 0, 0},  {"ex", 0x09, INH, 0, 0},  {"ey", 0x1809, INH, 0, 1}, {"aa", 0x19, INH, 0, 0},
    {"ec", 0x4A, IXE, 0, 2},  {"eca", 0x4A, INH, 0, 0}, {"ecb", 0x5A, INH, 0, 0},  {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_e[] = {
    {"ora", 0x88, ALL, 0, 2}, {"orb", 0xC8, ALL, 0, 2}, {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_f[] = {
    {"div", 0x03, INH, 0, 0}, {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_i[] = {
    {"div", 0x02, INH, 0, 0}, {"nc", 0x4C, IXE, 0, 2},  {"ns", 0x31, INH, 0, 0}, {"nx", 0x08, INH, 0, 0},
    {"ny", 0x1808, INH, 0, 1}, {"nca", 0x4C, INH, 0, 0}, {"ncb", 0x5C, INH, 0, 0}, {nullptr, 0, 0, 0, 0},
};

// The base of jsr, 0x8D, is the opcode of bsr, so the mask must keep immediate out; the forms
// reached are 0x9D, 0xAD and 0xBD. jmp has no direct form, so jmp <5 is refused.
const OpRow bucket_j[] = {
    {"mp", 0x4E, IXE, 0, 2}, {"sr", 0x8D, MEM, 0, 2}, {nullptr, 0, 0, 0, 0},
};

// The high byte 0x02 of ldy has no effect, since emitTail keeps the low byte and coder 7 picks the
// prebyte: immediate ldy starts 0x18 0xCE. lsl, lsla, lslb and lsld repeat the opcodes of their
// asl counterparts.
const OpRow bucket_l[] = {
    {"daa", 0x86, ALL, 0, 2},  {"dab", 0xC6, ALL, 0, 2},  {"dd", 0xCC, ALL, W, 2},  {"ds", 0x8E, ALL, W, 2},
    {"dx", 0xCE, ALL, W, 8},   {"dy", 0x02CE, ALL, W, 7}, {"sl", 0x48, IXE, 0, 2},  {"sld", 0x05, INH, 0, 0},
    {"srd", 0x04, INH, 0, 0},  {"sla", 0x48, INH, 0, 0},  {"slb", 0x58, INH, 0, 0}, {"sr", 0x44, IXE, 0, 2},
    {"sra", 0x44, INH, 0, 0},  {"srb", 0x54, INH, 0, 0},  {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_m[] = {
    {"ul", 0x3D, INH, 0, 0}, {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_n[] = {
    {"eg", 0x40, IXE, 0, 2}, {"ega", 0x40, INH, 0, 0}, {"egb", 0x50, INH, 0, 0}, {"op", 0x01, INH, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_o[] = {
    {"raa", 0x8A, ALL, 0, 2}, {"rab", 0xCA, ALL, 0, 2}, {nullptr, 0, 0, 0, 0},
};

// pshx and pshy share 0x3C, as pulx and puly share 0x38; coder 1 puts 0x18 in front for Y.
const OpRow bucket_p[] = {
    {"sha", 0x36, INH, 0, 0}, {"shb", 0x37, INH, 0, 0}, {"shx", 0x3C, INH, 0, 0}, {"shy", 0x183C, INH, 0, 1},
    {"ula", 0x32, INH, 0, 0}, {"ulb", 0x33, INH, 0, 0}, {"ulx", 0x38, INH, 0, 0}, {"uly", 0x1838, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_r[] = {
    {"ol", 0x49, IXE, 0, 2},  {"ola", 0x49, INH, 0, 0}, {"olb", 0x59, INH, 0, 0}, {"or", 0x46, IXE, 0, 2},
    {"ora", 0x46, INH, 0, 0}, {"orb", 0x56, INH, 0, 0}, {"ti", 0x3B, INH, 0, 0},  {"ts", 0x39, INH, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

// The stores take no immediate, so their base opcode is not emitted and may equal another
// instruction: stx holds 0xCF, which is stop, and its direct form is 0xDF. sty has the same base
// under coder 7, giving 0x18 0xDF.
const OpRow bucket_s[] = {
    {"ba", 0x10, INH, 0, 0},  {"ec", 0x0D, INH, 0, 0},  {"ei", 0x0F, INH, 0, 0},  {"ev", 0x0B, INH, 0, 0},
    {"taa", 0x87, MEM, 0, 2}, {"tab", 0xC7, MEM, 0, 2}, {"td", 0xCD, MEM, 0, 2},  {"top", 0xCF, INH, 0, 0},
    {"ts", 0x8F, MEM, 0, 2},  {"tx", 0xCF, MEM, 0, 8},  {"ty", 0xCF, MEM, 0, 7},  {"bca", 0x82, ALL, 0, 2},
    {"bcb", 0xC2, ALL, 0, 2}, {"uba", 0x80, ALL, 0, 2}, {"ubb", 0xC0, ALL, 0, 2}, {"ubd", 0x83, ALL, W, 2},
    {"wi", 0x3F, INH, 0, 0},  {nullptr, 0, 0, 0, 0},
};

// tsy and tys are tsx and txs behind 0x18.
const OpRow bucket_t[] = {
    {"ab", 0x16, INH, 0, 0},  {"ap", 0x06, INH, 0, 0},   {"pa", 0x07, INH, 0, 0},  {"ba", 0x17, INH, 0, 0},
    {"sx", 0x30, INH, 0, 0},  {"xs", 0x35, INH, 0, 0},   {"ys", 0x1835, INH, 0, 1}, {"sy", 0x1830, INH, 0, 1},
    {"est", 0x00, INH, 0, 0}, {"st", 0x4D, IXE, 0, 2},   {"sta", 0x4D, INH, 0, 0}, {"stb", 0x5D, INH, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_w[] = {
    {"ai", 0x3E, INH, 0, 0}, {nullptr, 0, 0, 0, 0},
};

// xgdx emits the bare 0x8F, a value that sts holds merely as a base.
const OpRow bucket_x[] = {
    {"gdx", 0x8F, INH, 0, 0}, {"gdy", 0x188F, INH, 0, 1}, {nullptr, 0, 0, 0, 0},
};

// Letters without mnemonics share this bucket, so each slot of the table points at a terminated
// list and none is null.
const OpRow bucket_none[] = {
    {nullptr, 0, 0, 0, 0},
};

} // namespace

// Slot 0 stands for a and slot 25 for z. The position alone ties a bucket to its letter, so a new
// bucket has to replace the bucket_none of its own slot.
const OpRow* const optab_hc11[26] = {
    bucket_a, bucket_b, bucket_c, bucket_d, bucket_e, bucket_f, bucket_none, bucket_none, bucket_i,
    bucket_j, bucket_none, bucket_l, bucket_m, bucket_n, bucket_o, bucket_p, bucket_none, bucket_r,
    bucket_s, bucket_t, bucket_none, bucket_none, bucket_w, bucket_x, bucket_none, bucket_none,
};

// Directive names are stored whole, unlike the mnemonics, and again a null name ends the list.
const PseudoRow pseudo_hc11[] = {
    {"rmb", PS_SPACE1}, {"fcb", PS_DATA1}, {"fdb", PS_DATA2}, {"fqb", PS_DATA4}, {"fcs", PS_STRING},
    {nullptr, 0},
};
