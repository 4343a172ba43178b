// Syntax predicates of the Cairn board (ARM Thumb). Cairn has no assembler of
// this system, so its instruction table, register list and directive lists
// are the IDE's own. A mnemonic may carry a condition code and a ".n" or ".w"
// width suffix.
#include "asmnem.h"
#include "asmnem_common.h"
#include "vedavov.h"

#include <cstring>

namespace {

// Mnemonic tails per first letter, in row order (earlier rows are tried
// first, so "bl" is passed over before "ble" matches).
const char* const arm_a[] = {"dr", "dc", "dcs", "dd", "dds", "nd", "nds", "sr", "srs", nullptr};
// The empty tail stands for plain "b" and also lets through conditions without a row, such as
// "bhs". It must stay behind "l": tried earlier on "bleq" it would take "le" as the condition,
// find "q" after it and refuse the word, while "l" leaves "eq" and accepts.
const char* const arm_b[] = {"ic", "fc", "fi", "x",  "l",  "lx", "kpt", "eq", "ne", "cs", "cc", "mi",
                             "pl", "vs", "vc", "hi", "ls", "ge", "lt",  "gt", "le", "",   nullptr};
const char* const arm_c[] = {"mp", "mn", "lz", "psie", "psid", "lrex", "dp", "dp2", nullptr};
const char* const arm_d[] = {"sb", "mb", "bg", nullptr};
const char* const arm_e[] = {"or", "ors", nullptr};
const char* const arm_i[] = {"sb", nullptr};
const char* const arm_l[] = {"sl",  "sls",  "sr",  "srs", "dr",   "drb",  "drbt",  "drsb",  "drsbt", "drh",   "drsh", "dmia",
                             "dmdb", "drt", "drd", "dc",  "dc2",  "drht", "drsht", "drex",  "drexh", "drexb", nullptr};
const char* const arm_m[] = {"ul", "vn",  "vns", "ov",   "ovs", "ovw",  "ovt", "sr",  "rs",   "la",   "ls",
                             "ul", "cr",  "cr2", "rc",   "rc2", "crr",  "crr2", "rrc", "rrc2", nullptr};
const char* const arm_n[] = {"eg", "op", nullptr};
const char* const arm_o[] = {"rr", "rrs", "rn", "rns", nullptr};
const char* const arm_p[] = {"ush", "op", "ld", "li", nullptr};
const char* const arm_r[] = {"or", "ors", "rx", "rxs", "sb", "sbs", "ev", "ev16", "evsh", "bit", nullptr};
const char* const arm_s[] = {"tr",  "trt",  "trd", "trh",  "trht", "trb", "trbt", "trexb", "trexh", "trex",
                             "div", "mull", "mlal", "sat", "bfx",  "bc",  "bcs",  "ub",    "ubs",   "ev",
                             "tmia", "tmdb", "xth", "xtb", "tc",   "tc2", nullptr};
const char* const arm_t[] = {"st", "eq", "bb", "bh", nullptr};
const char* const arm_u[] = {"xth", "xtb", "div", "mull", "mlal", "sat", "bfx", nullptr};
const char* const arm_v[] = {"mov", nullptr};
const char* const arm_w[] = {"fi", "fe", nullptr};
const char* const arm_y[] = {"ield", nullptr};
// Letters without mnemonics share this empty list, so the row loop ends at once and arm_optab
// needs no null entries.
const char* const arm_none[] = {nullptr};

// Used after a condition or a width; the end of a bare mnemonic is judged by asmnem::endsMnemonic
// instead.
bool isEnd(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' ' || c == ';'; }

// ".n" or ".w" (either case) ended by an end character; p points after the dot.
bool isWidth(const char* p) { return (p[0] == 'n' || p[0] == 'N' || p[0] == 'w' || p[0] == 'W') && isEnd(p[1]); }

// Ignores case and looks at two characters only, so the caller must check what follows them.
bool isCondition(char first, char second)
{
    static const char* const codes[] = {"eq", "ne", "cs", "hs", "cc", "lo", "mi", "pl", "vs",
                                        "vc", "hi", "ls", "ge", "lt", "gt", "le", "al"};
    const char pair[2] = {static_cast<char>(asciiLower(first)), static_cast<char>(asciiLower(second))};
    for (const char* code : codes)
        if (pair[0] == code[0] && pair[1] == code[1])
            return true;
    return false;
}

} // namespace

// One entry per letter from a to z, indexed by asmnem::bucketOf; the order and the count of 26
// must hold.
const char* const* const arm_optab[26] = {
    arm_a, arm_b, arm_c, arm_d, arm_e, arm_none, arm_none, arm_none, arm_i, arm_none, arm_none, arm_l, arm_m,
    arm_n, arm_o, arm_p, arm_none, arm_r, arm_s, arm_t, arm_u, arm_v, arm_w, arm_none, arm_y, arm_none,
};

const char* const register_ARM[] = {
    "r0",  "r1",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",      "r8",      "r9",        "r10",     "r11",
    "r12", "r13", "r14", "r15", "lr",  "pc",  "sp",  "psp",     "msp",     "psr",       "fpsr",    "primask",
    "basepri", "faultmask", "control",
    "s0",  "s1",  "s2",  "s3",  "s4",  "s5",  "s6",  "s7",      "s8",      "s9",        "s10",     "s11",
    "s12", "s13", "s14", "s15", "s16", "s17", "s18", "s19",     "s20",     "s21",       "s22",     "s23",
    "s24", "s25", "s26", "s27", "s28", "s29", "s30", "s31",     "s32",     nullptr};

// GNU assembler directives, named without their leading dot.
const PseudoRow pseudo_gnu[] = {
    {"org", PS_ORG},        {"pool", PS_ORG},       {"thumb", PS_ORG},   {"syntax", PS_ORG},  {"arm", PS_ORG},
    {"include", PS_USE},    {"align", PS_ALIGN_GNU}, {"end", PS_ORG},    {"fail", PS_ORG},    {"section", PS_TEXT},
    {"text", PS_TEXT},      {"data", PS_DATA},      {"bss", PS_BSS},     {"struct", PS_BSS},  {"equ", PS_EQU},
    {"set", PS_EQU},        {"equiv", PS_EQU},      {"global", PS_EXPORT}, {"globl", PS_EXPORT}, {"byte", PS_DATA1},
    {"hword", PS_DATA2},    {"word", PS_DATA4},     {"ascii", PS_STRING}, {"asciz", PS_STRING}, {"float", PS_STRING},
    {"fill", PS_STRING},    {"zero", PS_STRING},    {"space", PS_STRING},
    {nullptr, 0},
};

// ARM's own assembler directives.
const PseudoRow pseudo_arm[] = {
    {"org", PS_ORG},   {"equ", PS_EQU},   {"dcb", PS_DATA1}, {"dch", PS_DATA2},
    {"dcw", PS_DATA4}, {"align", PS_ALIGN_GNU}, {nullptr, 0},
};

int32_t ARM_IsCommentChar(int32_t c)
{
    // Only the low byte counts, so a sign-extended char or higher bits make no difference: 0x140
    // is taken as 0x40, '@'.
    const int32_t low = c & 0xFF;
    return low == '@' || low == ';';
}

// Tries the tails of the word's first letter in turn and judges what each leaves over: nothing, a
// width, or a condition with an optional width. For "addseq.w", "dd" leaves "seq.w", and "se" is
// no condition, so the loop goes on; "dds" leaves "eq.w", which passes as condition plus width.
int32_t ARM_IsValidMnemonic(const char* word)
{
    if (!word)
        return 0;
    const int bucket = asmnem::bucketOf(word);
    // A negative bucket means no list fits the first character, and it would index before
    // arm_optab.
    if (bucket < 0)
        return 0;
    for (const char* const* row = arm_optab[bucket]; *row; ++row) {
        // The bucket already accounts for the first letter, so matching starts at the second.
        const char* x = asmnem::matchTail(*row, word + 1);
        if (!x)
            continue;
        if (asmnem::endsMnemonic(x[0]))
            return 1;
        if (x[0] == '.')
            return isWidth(x + 1);
        // The leftover may belong to a longer tail, so this moves on instead of failing: "adds"
        // leaves "s" after "dd" and is accepted at "dds".
        if (x[1] == '\0' || !isCondition(x[0], x[1]))
            continue;
        // Within the string, because x[1] was found not to be its terminator.
        const char y = x[2];
        if (y == '.')
            return isWidth(x + 3);
        // Once a condition is recognised the answer is final and later rows are not tried: "bleqx"
        // stops at "l" with "x" left over and is refused.
        return isEnd(y);
    }
    return 0;
}

int32_t ARM_IsValidRegister(const char* word) { return asmnem::listRegister(register_ARM, word); }

// "org", "equ" and "align" stand in both lists with the same codes, so for them it does not matter
// which list is searched first; keep them equal when editing either.
int32_t ARM_IsValidDirective(const char* word) { return asmnem::listDirective(pseudo_gnu, pseudo_arm, word); }
