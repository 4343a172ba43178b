// MC6809 mnemonic table and directive table.
//
// Coders: 0 general (immediate, direct, indexed, extended), 1 one-byte
// inherent, 2 page-prefixed general, 3 short branch, 4 register pair,
// 5 long branch, 6 register list, 7 prefixed inherent.
// For rows of coders 0 and 2 the opcode is the immediate form when its low
// byte is 0x10 or more (direct +0x10, indexed +0x20, extended +0x30), and
// the direct form of the read-modify-write group below 0x10 (indexed +0x60,
// extended +0x70).
#include "optab_holm.h"

namespace {

// The masks are tested against the single mode bit that Parse_Operand sets. ALL is for
// instructions that read an operand of either kind, constant or memory.
constexpr uint32_t ALL = M09_IMM | M09_DIR | M09_IDX | M09_EXT; // 0xF
// Without the immediate form, for stores, jumps and read-modify-write instructions.
constexpr uint32_t MEM = M09_DIR | M09_IDX | M09_EXT;           // 0xE
// For the LEA rows, which have no other form.
constexpr uint32_t IDX = M09_IDX;
// For the condition code instructions and CWAI, which take a constant only.
constexpr uint32_t IMM = M09_IMM;
// A branch target is written as a bare expression, which Parse_Operand returns as extended.
constexpr uint32_t BR = M09_EXT;
// Descriptive only: coders 1 and 7 read no operand and do not test it.
constexpr uint32_t INH = M09_INH;
// Makes the immediate operand two bytes long; the other modes do not look at it.
constexpr uint32_t W = F09_IMM16;

// Names are stored without their first letter, which selects the bucket: "bx" here is ABX. The row
// with the null name ends each bucket and must stay last.
const OpRow bucket_a[] = {
    {"bx", 0x3A, INH, 0, 1},
    {"dca", 0x89, ALL, 0, 0},
    {"dcb", 0xC9, ALL, 0, 0},
    {"dda", 0x8B, ALL, 0, 0},
    {"ddb", 0xCB, ALL, 0, 0},
    {"ddd", 0xC3, ALL, W, 0},
    {"nda", 0x84, ALL, 0, 0},
    {"ndb", 0xC4, ALL, 0, 0},
    {"ndcc", 0x1C, IMM, 0, 0},
    {"sl", 0x08, MEM, 0, 0},
    {"sla", 0x48, INH, 0, 1},
    {"slb", 0x58, INH, 0, 1},
    {"sr", 0x07, MEM, 0, 0},
    {"sra", 0x47, INH, 0, 1},
    {"srb", 0x57, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// BHS and BCC share opcode 0x24, BLO and BCS share 0x25. BITA and BITB stand among the branches by
// their first letter but use the general coder.
const OpRow bucket_b[] = {
    {"cc", 0x24, BR, 0, 3},
    {"cs", 0x25, BR, 0, 3},
    {"eq", 0x27, BR, 0, 3},
    {"ge", 0x2C, BR, 0, 3},
    {"gt", 0x2E, BR, 0, 3},
    {"hi", 0x22, BR, 0, 3},
    {"hs", 0x24, BR, 0, 3},
    {"ita", 0x85, ALL, 0, 0},
    {"itb", 0xC5, ALL, 0, 0},
    {"le", 0x2F, BR, 0, 3},
    {"lo", 0x25, BR, 0, 3},
    {"ls", 0x23, BR, 0, 3},
    {"lt", 0x2D, BR, 0, 3},
    {"mi", 0x2B, BR, 0, 3},
    {"ne", 0x26, BR, 0, 3},
    {"pl", 0x2A, BR, 0, 3},
    {"ra", 0x20, BR, 0, 3},
    {"rn", 0x21, BR, 0, 3},
    {"sr", 0x8D, BR, 0, 3},
    {"vc", 0x28, BR, 0, 3},
    {"vs", 0x29, BR, 0, 3},
    {nullptr, 0, 0, 0, 0},
};

// A row with a prefix byte in its opcode needs coder 2, which emits the high byte first; coder 0
// would drop it. CMPD #value starts with 0x10 0x83, CMPX #value with 0x8C alone.
const OpRow bucket_c[] = {
    {"lr", 0x0F, MEM, 0, 0},
    {"lra", 0x4F, INH, 0, 1},
    {"lrb", 0x5F, INH, 0, 1},
    {"mpa", 0x81, ALL, 0, 0},
    {"mpb", 0xC1, ALL, 0, 0},
    {"mpd", 0x1083, ALL, W, 2},
    {"mps", 0x118C, ALL, W, 2},
    {"mpu", 0x1183, ALL, W, 2},
    {"mpx", 0x8C, ALL, W, 0},
    {"mpy", 0x108C, ALL, W, 2},
    {"om", 0x03, MEM, 0, 0},
    {"oma", 0x43, INH, 0, 1},
    {"omb", 0x53, INH, 0, 1},
    {"wai", 0x3C, IMM, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

// DEC in memory is one row with coder 0, while DECA and DECB are separate inherent rows.
const OpRow bucket_d[] = {
    {"aa", 0x19, INH, 0, 1},
    {"ec", 0x0A, MEM, 0, 0},
    {"eca", 0x4A, INH, 0, 1},
    {"ecb", 0x5A, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// EXG has no mode mask, because coder 4 reads its register pair without Parse_Operand.
const OpRow bucket_e[] = {
    {"ora", 0x88, ALL, 0, 0},
    {"orb", 0xC8, ALL, 0, 0},
    {"xg", 0x1E, 0, 0, 4},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_i[] = {
    {"nc", 0x0C, MEM, 0, 0},
    {"nca", 0x4C, INH, 0, 1},
    {"ncb", 0x5C, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// JMP lies in the group below 0x10, so its direct form is 0x0E and its extended form 0x7E. JSR is
// stored as 0x8D to give 0x9D, 0xAD and 0xBD; MEM keeps out 0x8D itself, which is BSR.
const OpRow bucket_j[] = {
    {"mp", 0x0E, MEM, 0, 0},
    {"sr", 0x8D, MEM, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

// LBRA and LBSR have no prefix byte, and coderBranch takes their shorter length from the zero high
// byte. The LEA opcodes are stored 0x20 below their real value, as coder 0 adds that for indexed
// operands: LEAX is 0x10 here and 0x30 in the code. LSL repeats the opcodes of ASL.
const OpRow bucket_l[] = {
    {"bcc", 0x1024, BR, 0, 5},
    {"bcs", 0x1025, BR, 0, 5},
    {"beq", 0x1027, BR, 0, 5},
    {"bge", 0x102C, BR, 0, 5},
    {"bgt", 0x102E, BR, 0, 5},
    {"bhi", 0x1022, BR, 0, 5},
    {"bhs", 0x1024, BR, 0, 5},
    {"ble", 0x102F, BR, 0, 5},
    {"blo", 0x1025, BR, 0, 5},
    {"bls", 0x1023, BR, 0, 5},
    {"blt", 0x102D, BR, 0, 5},
    {"bmi", 0x102B, BR, 0, 5},
    {"bne", 0x1026, BR, 0, 5},
    {"bpl", 0x102A, BR, 0, 5},
    {"bra", 0x0016, BR, 0, 5},
    {"brn", 0x1021, BR, 0, 5},
    {"bsr", 0x0017, BR, 0, 5},
    {"bvc", 0x1028, BR, 0, 5},
    {"bvs", 0x1029, BR, 0, 5},
    {"da", 0x86, ALL, 0, 0},
    {"db", 0xC6, ALL, 0, 0},
    {"dd", 0xCC, ALL, W, 0},
    {"ds", 0x10CE, ALL, W, 2},
    {"du", 0xCE, ALL, W, 0},
    {"dx", 0x8E, ALL, W, 0},
    {"dy", 0x108E, ALL, W, 2},
    {"eas", 0x12, IDX, 0, 0},
    {"eau", 0x13, IDX, 0, 0},
    {"eax", 0x10, IDX, 0, 0},
    {"eay", 0x11, IDX, 0, 0},
    {"sl", 0x08, MEM, 0, 0},
    {"sla", 0x48, INH, 0, 1},
    {"slb", 0x58, INH, 0, 1},
    {"sr", 0x04, MEM, 0, 0},
    {"sra", 0x44, INH, 0, 1},
    {"srb", 0x54, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_m[] = {
    {"ul", 0x3D, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// NEG has opcode 0x00 as its true direct form. NOP has the same number as the LEAS row, but coder
// 1 emits it unchanged.
const OpRow bucket_n[] = {
    {"eg", 0x00, MEM, 0, 0},
    {"ega", 0x40, INH, 0, 1},
    {"egb", 0x50, INH, 0, 1},
    {"op", 0x12, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

const OpRow bucket_o[] = {
    {"ra", 0x8A, ALL, 0, 0},
    {"rb", 0xCA, ALL, 0, 0},
    {"rcc", 0x1A, IMM, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

// The operand is a register list read by parse_reglist, so the mode mask stays 0.
const OpRow bucket_p[] = {
    {"shs", 0x34, 0, 0, 6},
    {"shu", 0x36, 0, 0, 6},
    {"uls", 0x35, 0, 0, 6},
    {"ulu", 0x37, 0, 0, 6},
    {nullptr, 0, 0, 0, 0},
};

// RORA and RORB are found here as "ora" and "orb"; the same strings in the bucket for "e" belong
// to EORA and EORB.
const OpRow bucket_r[] = {
    {"ol", 0x09, MEM, 0, 0},
    {"ola", 0x49, INH, 0, 1},
    {"olb", 0x59, INH, 0, 1},
    {"or", 0x06, MEM, 0, 0},
    {"ora", 0x46, INH, 0, 1},
    {"orb", 0x56, INH, 0, 1},
    {"ti", 0x3B, INH, 0, 1},
    {"ts", 0x39, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// Stores hold the number an immediate form would have, so STA is 0x87 and its direct form 0x97;
// MEM keeps 0x87 from being emitted. They need no W flag for the same reason. SWI2 and SWI3 use
// coder 7, which emits both opcode bytes.
const OpRow bucket_s[] = {
    {"ta", 0x87, MEM, 0, 0},
    {"tb", 0xC7, MEM, 0, 0},
    {"td", 0xCD, MEM, 0, 0},
    {"ts", 0x10CF, MEM, 0, 2},
    {"tu", 0xCF, MEM, 0, 0},
    {"tx", 0x8F, MEM, 0, 0},
    {"ty", 0x108F, MEM, 0, 2},
    {"bca", 0x82, ALL, 0, 0},
    {"bcb", 0xC2, ALL, 0, 0},
    {"ex", 0x1D, INH, 0, 1},
    {"uba", 0x80, ALL, 0, 0},
    {"ubb", 0xC0, ALL, 0, 0},
    {"ubd", 0x83, ALL, W, 0},
    {"wi", 0x3F, INH, 0, 1},
    {"wi2", 0x103F, INH, 0, 7},
    {"wi3", 0x113F, INH, 0, 7},
    {"ync", 0x13, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// TFR takes a register pair like EXG, while TST is an ordinary memory row.
const OpRow bucket_t[] = {
    {"fr", 0x1F, 0, 0, 4},
    {"st", 0x0D, MEM, 0, 0},
    {"sta", 0x4D, INH, 0, 1},
    {"stb", 0x5D, INH, 0, 1},
    {nullptr, 0, 0, 0, 0},
};

// For letters with no instruction: just the end row, so a search stops at once and no entry of the
// table below is null.
const OpRow bucket_empty[] = {
    {nullptr, 0, 0, 0, 0},
};

} // namespace

// One entry for each letter from a to z, in order: entry 0 is a, entry 11 is l. A new bucket must
// replace bucket_empty at its letter's place without shifting the others.
const OpRow* const optab_holm[26] = {
    bucket_a,     bucket_b,     bucket_c,     bucket_d,     bucket_e,     bucket_empty, bucket_empty,
    bucket_empty, bucket_i,     bucket_j,     bucket_empty, bucket_l,     bucket_m,     bucket_n,
    bucket_o,     bucket_p,     bucket_empty, bucket_r,     bucket_s,     bucket_t,     bucket_empty,
    bucket_empty, bucket_empty, bucket_empty, bucket_empty, bucket_empty,
};

// SETDP is this assembler's own: it tells which direct page direct
// addressing is checked against.
const PseudoRow pseudo_holm[] = {
    {"rmb", PS_SPACE1}, {"rmw", PS_SPACE2}, {"fcb", PS_DATA1}, {"fdb", PS_DATA2},
    {"fqb", PS_DATA4},  {"fcs", PS_STRING}, {"setdp", PS_SETDP},
    {nullptr, 0},
};
