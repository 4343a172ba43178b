// The assembler core shared by every target assembler.
//
// The core reads the source, runs the two passes, evaluates expressions,
// keeps the symbol table, executes directives and conditional assembly and
// writes the S-record, listing, debug-record and C-array files. It never
// knows which CPU it serves: a target supplies an AsBackEnd with its
// mnemonic lookup, coder dispatch, token reader and the few per-target
// variants of the shared formats. The state is file-level and procedural,
// one run at a time; asMain sets it up afresh for each run.
#pragma once

#include "as_tables.h"

#include <cstdint>
#include <cstdio>
#include <string>

// ---- token codes ---------------------------------------------------------

enum : int32_t {
    T_DOT = 257,       // location counter
    T_EQ = 258,        // ==
    T_NE = 259,        // !=
    T_LE = 260,        // <=
    T_GE = 261,        // >=
    T_LOR = 262,       // ||
    T_LAND = 264,      // &&
    T_NOT = 265,       // !
    T_COMPL = 266,     // ~
    T_XOR = 267,       // ^
    T_MINUS = 268,     // -
    T_PLUS = 269,      // +
    T_MUL = 270,       // *
    T_DIV = 271,       // /
    T_SHL = 272,       // <<
    T_SHR = 273,       // >>
    T_AND = 274,       // &
    T_OR = 275,        // |
    T_NUMBER = 276,    // value in yyval
    T_SYMBOL = 277,    // name in yytext
    T_SYMBOL_H = 278,  // name@H
    T_SYMBOL_HA = 279, // name@HA
    T_SYMBOL_L = 280,  // name@L
    T_LT = 284,        // <
    T_GT = 285,        // >
    T_MOD = 286,       // % or %%
    T_LPAREN = 287,    // (
    T_RPAREN = 288,    // )
    T_RESERVED = 289,  // first reserved word of a target (registers)
};

// ---- records -------------------------------------------------------------

// The fields of an operand that the core reads and writes. A target derives
// its own operand record from this one and adds what its parser needs.
struct AsOperand {
    uint32_t mode = 0;          // the target's operand class bits
    int32_t value = 0;          // value of the operand's expression
    int32_t forward_count = 0;  // forward references in the expression
    int32_t symbol_count = 0;   // symbol references in the expression
    int32_t pcrel = 0;          // measure the value relative to dotLC
    int32_t target = 0;         // branch target for the PC-relative helpers
};

// The instruction that the target's GetMnem found on the current line.
struct AsMnemonic {
    uint16_t opcode = 0;
    int32_t coder = -1;
    uint32_t mask1 = 0;     // mode mask (68k: source mask)
    uint32_t mask2 = 0;     // flags (68k: destination mask)
    uint32_t cpuclass = 0;  // 68k: processor set of the row
    uint32_t opsize = 0;    // 68k: operation size bits
};

// What a target supplies. The core calls nothing else of it.
struct AsBackEnd {
    // Texts and options of the program.
    const char* programName;   // "BRASM09"
    const char* cpuText;       // "MC6809"
    const char* version;
    const char* extension;     // source extension shown in the help
    int32_t initialAssmode;    // assmode at the start of each pass
    const PseudoRow* pseudoTable; // the target's own directives

    // Variants of the shared formats.
    int32_t listAddressDigits; // 4, 6 or 8
    int32_t symbolDigits;      // value digits in the symbol listing: 4 or 8
    int32_t equListBytes;      // bytes of an EQU value shown in the listing: 2 or 4
    uint8_t alignFill;         // fill byte of ALIGN
    bool wordCode;             // 68k family: word-aligned code and word PC-relative forms
    bool rparenIsOperand;      // ")" leaves the syntax check after an operand
    uint32_t recordWindow;     // S-records never cross a multiple of this (0: no limit)

    // The back-end operations.
    int (*GetMnem)(AsMnemonic* m);
    int (*CodeLine)();
    int (*gettoken)(int flag);
    int (*valid_sym)();
    int (*IsCommentChar)(int c);

    // Optional hooks, null when the target has none.
    void (*startPass)();              // reset the target's per-pass state
    int (*directive)(int32_t code);   // a code of the target's own directive table; 1 when done
    int (*option)(const char* word);  // an OPTION word of the target; 1 when known
    int (*rparenEndsExpression)();    // a ")" without "(" ends an expression instead of failing
    void (*afterCodeLine)(int32_t result); // look at the coder's result (processor check)

    // The highest address of the CPU's address space: code or reserved
    // storage that would reach past it is an error. A back end that does
    // not set it gets the whole 32-bit range.
    uint32_t lastAddress = 0xFFFFFFFFu;
};

extern const AsBackEnd* backend;

// ---- options ---------------------------------------------------------------

extern int16_t O_list, O_warn, O_symtab, O_symdebug, O_cout, O_oflag;
extern std::string OutputTitle;
extern int32_t record_type;
extern int16_t O_directive_style_pure, O_directive_style_native, O_symbol_case_sensitive;
extern std::string AsmStartDirectory;

// ---- assembler state -------------------------------------------------------

extern int16_t Pass2;
extern uint32_t LC;
extern int32_t dotLC;
extern int32_t listLC;
extern int32_t pending_listLC;
extern std::string Line;       // the current line, always ending in "\n"
extern char* Line_Ptr;
extern char* Col_Ptr;
extern int16_t Line_Done, LineError, label, IsEqu;
extern int32_t IsEquDirective;
extern uint8_t Code[128];
extern int16_t code_i;
extern int16_t Byte_Extension;
extern int32_t isinstruction;
extern int32_t forwardref;
extern int32_t ctoken;
extern int32_t commadel;
extern char yytext[128];
extern int32_t yyval;
extern AsMnemonic mnemonic;
extern AsMnemonic* mp;
extern int32_t Line_no, realline, listline;
extern int32_t Errors;
extern int32_t Warnings;
extern std::string last_seen_label;
extern int32_t last_seen_label_value, last_seen_label_offset;
extern int32_t phase_error, Phase_Error_Written;
extern int32_t assmode;
extern int16_t endflag;
extern int32_t newuse;
extern char* tokenStart;       // where the last token began (set by gettoken)

// ---- driver ----------------------------------------------------------------

// The whole program: command line, two passes, summary. Returns the exit status.
// A run never ends the process itself: asExit unwinds to asMain, which
// closes the run's files and returns the status, so that one process can
// assemble more than once.
int asMain(int argc, char** argv, const AsBackEnd& target);
[[noreturn]] void asExit(int status);   // flush and end the run; no S-record file is left
// Where the run's messages go. Normally the summary and every message go to
// the standard output (asMessages), and errors, warnings and the summary to
// the standard error as well (asErrors). A run that writes an output to one
// of the two streams sends everything, once, to the other (both pointers
// name it); where both streams reach the output's file, everything goes once
// to the standard error.
extern FILE* asMessages;
extern FILE* asErrors;

// ---- source input and output files -------------------------------------------

struct FileEntry {
    std::string name;       // without directory
    std::string pathname;   // as opened (absolute)
    std::string debugId;    // never assigned; empty in debug records
    int32_t savedLine = 0;  // Line_no of this file while an included file is read
    std::string text;       // the whole file
    size_t pos = 0;         // read position
    uint64_t device = 0;    // identity of the file read, whatever name reached it
    uint64_t inode = 0;
};

void init_as_include_stack();
void push_include(const char* directory);
// 1 opened; 0 when the source cannot be opened. A regular output file is
// replaced only when the run ends (OutputFile); two outputs that are one file
// and an output that cannot be written (a file the user may not write among
// them) end the run with nothing written, the message naming the reason.
int openfiles(const char* source);
// Sets asMessages and asErrors for the run of that source with the options
// given.
void chooseMessageStream(const char* source);
// True, with the message and every temporary removed, when an output of the
// run is a file that the run has read: the source or an include file, the
// same file (device and inode) whatever name or link reaches it.
bool refuseClashingOutputs();
// Ends the run's outputs: each takes the place of its file, the S-record
// file only when complete (otherwise the regular file of its name is
// removed, or the message says why it could not be). False when an output clashed with a file read
// (refuseClashingOutputs) or could not be written in full (its file then
// stays as it was; the message names the system's reason).
bool commitOutputs(bool complete);
// 1 entered, 2 ignored because the file is being read already, 0 not found.
int push_source(const char* name);
int pop_source();
int as_read_line();
int as_read_continuation();     // the next raw line of the current file into Line
FileEntry* getCurrentFileInfo(int index);
const char* GetAsmStartDirectory();
void rewind_sources();
void CloseDown();

extern std::string File_name, FileTitle, Object_name, List_name;
extern FILE* objectfile;
extern FILE* listfile;
extern FILE* symdebfile;
extern FILE* algofile;
extern int32_t algofilecount;
extern int32_t lineTooLong;
extern int32_t lineHoldsNul;   // the line read holds a NUL byte, which would end it early

// ---- line assembly and messages ---------------------------------------------------

void assaline();
void Error(const char* text);
void Warning(const char* text);
void vpError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vpWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void vpFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SkipSpace();
void SkipLine();
int Skip_Delimiter();
int IsLabel();
void resetLabel();
void SetLastLabel(const char* name, int32_t value);
void ClearOp(AsOperand* op);
// After a coder ran: the line is done, a failed line lists no code, and an
// instruction line gets its debug line record.
int32_t finishCodeLine(int32_t result, bool instruction);

// ---- expressions ------------------------------------------------------------------

// Expression values are 32-bit two's complement: sums, differences and
// products wrap around instead of overflowing.
inline int32_t wrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

int lex();
int p00();
int32_t p0(int32_t accumulated, int level);
int ppexpr(AsOperand* op, int report);
int32_t evalexp(const char* text, int flag);
int32_t pevalexp(const char* text);
int lookahead(int c);
int edelim(int c);
int odelim(int c);
// Characters of names, shared by every token reader: a name starts with a
// letter or "_" and goes on with letters, digits, "$", "." and "_".
inline bool asLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool asNameChar(char c) { return asLetter(c) || (c >= '0' && c <= '9') || c == '$' || c == '.' || c == '_'; }
inline char asUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Scans a name at Col_Ptr into yytext (cut after 127 characters): 1 and
// Col_Ptr behind it, or 0 with Col_Ptr unchanged when no name starts there
// or a character at or above 0x80 stops it. Every target's valid_sym.
int asScanName();
// A register name of the table (upper-case names, either case in the
// source) at p that no name character follows: its token, with its length
// in *length; 0 when none.
struct AsRegisterName {
    const char* name;
    int token;
};
int asRegisterAt(const char* p, const AsRegisterName* names, size_t count, int* length);

// Reads the operator tokens shared by every token reader; 0 when the
// character at Col_Ptr starts no operator.
int lexOperator();
// Reads a number in the assemblers' common notation ($hex, %bin, @oct,
// 0x, decimal, 'c'); 0 when none starts at Col_Ptr, -1 after a bad digit.
int lexNumber(int flag);

// ---- symbol table -------------------------------------------------------------

enum : uint32_t {
    SYM_DEFINED = 0x1,
    SYM_MULTIPLE = 0x2,
    SYM_EXTERNAL = 0x4,
    SYM_GLOBAL = 0x8,
    SYM_EQU = 0x10,
    SYM_UNDEFINED = 0x20,
    SYM_ABSOLUTE = 0x40,
    SYM_DEBUG = 0x80,
    SYM_FUNCTION = 0x100,
    SYM_EXIT = 0x200,
    SYM_PREPROC = 0x400,
    SYM_SET = 0x1000,
    SYM_FORWARD = 0x2000,
};

struct Segment {
    std::string name;
};

struct Symbol {
    char name[128];
    int32_t line = 0;       // line of definition (as reported in messages)
    int32_t order = 0;      // running line of definition, for forward-reference tests
    int32_t exitline = 0;
    int32_t value = 0;
    int32_t exitvalue = 0;
    int32_t refline = 0;
    Segment* segment = nullptr;
    uint32_t flags = 0;
    int32_t count = 0;
    int32_t elsize = 0;
    const std::string* fileid = nullptr;
    const std::string* filepath = nullptr;
    int32_t typenum = 0;
    Symbol* next = nullptr;
};

void init_as_symbol_table();
int hash(const char* name);
Symbol* getsym(const char* name);
Symbol* putsym(const char* name, int32_t value, int32_t line, uint32_t flags, int32_t count);
Symbol* lookup(const char* text);
Symbol* defsym(const char* text, int32_t value, int check);
Symbol* refsym(const char* text);
void prep_undefine();
void symwrite();
void closesym();
Segment* LookupSegment(const char* name, int create);
// Walks every symbol in listing order.
template <typename F> void forEachSymbol(F f);
Symbol* symbolChain(int index);

template <typename F> void forEachSymbol(F f)
{
    for (int i = 0; i < 256; ++i)
        for (Symbol* s = symbolChain(i); s; s = s->next)
            f(s);
}

// ---- directives and conditional assembly ---------------------------------------

int PseudoOp();
int32_t GetPseudoToken(const char* word);
int32_t is_conditional_macro_directive(char** position);
void RegisterSymSize(int32_t count, int32_t size);
void init_as_directives();       // per run: entry and listing switches

extern int32_t entry_is_defined, entryLC, default_entry_seen, defaultentryLC;
extern std::string startSymbol;
extern int32_t listing_on, uncond_listing_on;

void init_as_conditional_handling();
int DoCond(int32_t code);
// At the end of the source: an error for a conditional block left open.
void checkConditionalsClosed();
int is_true_level();
int IsDefinedSymbol(const char* name);

// ---- code emission -----------------------------------------------------------------

// Resets the check that keeps code inside the back end's address space;
// called wherever the location counter is set anew.
void resetAddressCheck();
// Starts a pass's count of the bytes emitted, which the bound on the size of
// the output checks.
void resetOutputCount();
void ebyte(int32_t value);
void ecode(int32_t value);
void elong(int32_t value);
int checkopsize(int32_t value, int size);
int getopsize(const AsOperand* op);
int make_abs(AsOperand* op, int size);
int make_rel(AsOperand* op, int size);
int make_PCREL8(AsOperand* op);
int make_PCREL16(AsOperand* op);
int make_PCREL32(AsOperand* op);
int do_pcrel8(AsOperand* op, int32_t adjustment);
int do_pcrel16(AsOperand* op, int32_t adjustment);

// ---- output files ---------------------------------------------------------------------

void outrecinit(int32_t type, uint32_t address);
void putout();
void outcode(int32_t byte);
void as_write_listheader();
void as_write_listline();
void ProcessStab();
void symdebugwrite(FILE* file);
void init_as_debug();
void cout_open_header();
void cout_byte(int32_t byte);
void cout_close();

// ---- mnemonic lookup shared by the targets ------------------------------------------

// Finds the word at Col_Ptr in a 26-bucket mnemonic table: the first letter
// picks the bucket, the row holds the rest in lower case, and the word must
// end in a blank or control character. On success moves Col_Ptr behind the
// word; on failure leaves it one character further.
template <typename Row> const Row* scanMnemonic(const Row* const table[26])
{
    char c = *Col_Ptr++;
    int bucket;
    if (c >= 'a' && c <= 'y')
        bucket = c - 'a';
    else if (c >= 'A' && c <= 'Y')
        bucket = c - 'A';
    else
        return nullptr;
    for (const Row* r = table[bucket]; r->name; ++r) {
        const char* p = Col_Ptr;
        const char* n = r->name;
        while (*n && (*p == *n || *p + 0x20 == *n)) {
            ++p;
            ++n;
        }
        if (*n)
            continue;
        signed char after = static_cast<signed char>(*p);
        if (after <= 0x20) {
            Col_Ptr = const_cast<char*>(p);
            return r;
        }
    }
    return nullptr;
}

// GetMnem of a target whose tables hold OpRow rows: finds the word as
// scanMnemonic does and passes its row (opcode, coder, modes, flags) on.
inline int getRowMnemonic(const OpRow* const table[26], AsMnemonic* m)
{
    const OpRow* r = scanMnemonic(table);
    if (!r)
        return 0;
    m->opcode = r->opcode;
    m->coder = r->coder;
    m->mask1 = r->modes;
    m->mask2 = r->flags;
    return 1;
}
