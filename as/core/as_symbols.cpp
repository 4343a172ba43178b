// The symbol table: labels, EQU and SET symbols, preprocessor symbols and
// command-line definitions.
//
// Symbols hang in 256 chains by the sum of their characters, each chain in
// insertion order, which is the order of the symbol listing. A hash map on
// the side makes the lookups fast; the chains only keep the listing order.
#include "as_core.h"

#include "vedavov.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Stores symbols in blocks that never move and reaches them in two ways: byName finds a name, the
// chains give the listing order. putsym links a new symbol into both, and lookup reads a name with
// the back end's scanner and creates an undefined symbol when the table has none. defsym and
// refsym build on lookup: pass 1 records definitions and forward references, pass 2 checks against
// those records. closesym frees the symbols, so no Symbol pointer may be used after it.
constexpr int BlockSize = 200;
constexpr int MaxBlocks = 200;

Symbol* symheads[256];
Symbol* symtails[256];
std::vector<std::unique_ptr<Symbol[]>> symlistptr;
int usedInBlock = BlockSize;
// The keys are views of the name inside each Symbol, so a name must not change while its entry
// exists.
std::unordered_map<std::string_view, Symbol*> byName;
// A deque leaves its elements in place on push_back, so pointers from LookupSegment stay valid as
// segments are added.
std::deque<Segment> segments;

// The name as the table keeps it: up to the first blank or control
// character, at most 127 characters, folded when names ignore case.
size_t tableName(const char* text, char* out)
{
    size_t n = 0;
    while (n < 127 && !isblanc(text[n])) {
        char c = text[n];
        if (!O_symbol_case_sensitive && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        out[n++] = c;
    }
    out[n] = 0;
    return n;
}

Symbol* salloc()
{
    if (usedInBlock == BlockSize) {
        // The table ends at 200 blocks of 200, that is 40000 symbols; putsym ends the run on the
        // null.
        if (static_cast<int>(symlistptr.size()) == MaxBlocks)
            return nullptr;
        symlistptr.emplace_back(new Symbol[BlockSize]);
        usedInBlock = 0;
    }
    return &symlistptr.back()[usedInBlock++];
}

void define(Symbol* s, int32_t value)
{
    s->value = value;
    s->flags |= SYM_DEFINED;
    s->line = realline;
    s->order = realline;
}

} // namespace

void init_as_symbol_table()
{
    closesym();
    for (int i = 0; i < 256; ++i)
        symheads[i] = symtails[i] = nullptr;
    symlistptr.emplace_back(new Symbol[BlockSize]);
    usedInBlock = 0;
}

// Folds case as tableName does, so with case ignored ab and AB share a chain: 65 + 66 = 131.
int hash(const char* name)
{
    unsigned sum = 0;
    for (; !isblanc(*name); ++name) {
        char c = *name;
        if (!O_symbol_case_sensitive && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        sum += static_cast<unsigned char>(c);
    }
    return static_cast<int>(sum % 256);
}

Symbol* symbolChain(int index) { return symheads[index]; }

Symbol* getsym(const char* name)
{
    char key[128];
    size_t n = tableName(name, key);
    auto it = byName.find(std::string_view(key, n));
    return it == byName.end() ? nullptr : it->second;
}

Symbol* putsym(const char* name, int32_t value, int32_t line, uint32_t flags, int32_t count)
{
    char key[128];
    size_t n = tableName(name, key);
    if (byName.count(std::string_view(key, n))) {
        Error("(F1024)");
        return nullptr;
    }
    Symbol* s = salloc();
    if (!s) {
        std::fprintf(stdout, "(F1010) Symbol table overflow");
        std::fprintf(stdout, "\nTerminated due to fatal error(s)");
        std::fprintf(stdout, "\n");
        asExit(255);
    }
    std::memcpy(s->name, key, n + 1);
    s->value = value;
    s->line = line;
    s->order = line;
    s->flags = flags;
    s->count = count;
    FileEntry* f = getCurrentFileInfo(-1);
    if (f) {
        s->fileid = &f->debugId;
        s->filepath = &f->pathname;
    }
    int h = hash(s->name);
    if (symtails[h])
        symtails[h]->next = s;
    else
        symheads[h] = s;
    symtails[h] = s;
    // The key must view s->name, as the local buffer is gone once putsym returns.
    byName.emplace(std::string_view(s->name, n), s);
    return s;
}

Symbol* lookup(const char* text)
{
    char* saved = Col_Ptr;
    // valid_sym scans at Col_Ptr, so it is pointed at text for the call and then restored to keep
    // the caller's place in the line.
    Col_Ptr = const_cast<char*>(text);
    int ok = backend->valid_sym();
    Col_Ptr = saved;
    if (!ok)
        return nullptr;
    Symbol* s = getsym(yytext);
    if (!s)
        s = putsym(yytext, 0, 0, SYM_UNDEFINED, 0);
    return s;
}

Symbol* defsym(const char* text, int32_t value, int check)
{
    Symbol* s = lookup(text);
    if (!s)
        return nullptr;
    if (Pass2) {
        if (s->line == 0)
            s->line = realline;
        if (s->flags & SYM_MULTIPLE) {
            Error("Multiple definition");
        } else if (check && !(s->flags & (SYM_EQU | SYM_ABSOLUTE)) && value != s->value) {
            phase_error = 1;
            Error("Phase error between passes");
        }
        return s;
    }
    if (s->flags & SYM_MULTIPLE)
        return s;
    if (s->flags & SYM_UNDEFINED) {
        s->flags &= ~SYM_UNDEFINED;
        define(s, value);
    } else if (s->flags & (SYM_DEFINED | SYM_EXTERNAL)) {
        // Replaces the other flags but keeps the value of the first definition; pass 2 then
        // reports an error at each definition of the name.
        s->flags = SYM_MULTIPLE;
    } else if (!(s->flags & (SYM_GLOBAL | SYM_FUNCTION | SYM_EXIT))) {
        Error("(F1023)");
    } else {
        define(s, value);
    }
    return s;
}

Symbol* refsym(const char* text)
{
    Symbol* s = lookup(text);
    if (!s)
        return nullptr;
    if (Pass2) {
        // order holds the realline of the definition in pass 1, so a use at 10 of a symbol defined
        // at 25 counts as forward.
        if (realline < s->order && !forwardref)
            forwardref = 1;
        if (s->flags == SYM_UNDEFINED)
            vpError("%s: '%s'", "Undefined symbol", s->name);
    } else if (s->flags == SYM_UNDEFINED) {
        s->flags = SYM_UNDEFINED | SYM_FORWARD;
        if (!forwardref)
            forwardref = 1;
        s->refline = Line_no;
    }
    return s;
}

void prep_undefine()
{
    forEachSymbol([](Symbol* s) {
        // The symbols stay in the chains and the map; dropping their other flags makes them
        // undefined again.
        if (s->flags & SYM_PREPROC)
            s->flags = SYM_PREPROC | SYM_UNDEFINED;
    });
}

void symwrite()
{
    if (!O_symtab)
        return;
    // Without a listing the table goes where the messages go: never into an
    // output that the standard output holds.
    const bool toMessages = !(O_list && listfile);
    FILE* out = toMessages ? asMessages : listfile;
    bool wide = backend->symbolDigits == 8;
    bool first = true;
    forEachSymbol([&](Symbol* s) {
        // The heading waits for the first symbol, so an empty table prints nothing.
        if (first) {
            if (wide || toMessages)
                std::fputs("\n--\tSYMBOL TABLE:\n--\tVALUE   \tSYMBOL ", out);
            else
                std::fputs("\n--\tSYMBOL TABLE:\n--\tVALUE\tSYMBOL ", out);
            first = false;
        }
        if (wide)
            std::fprintf(out, "\n\t%8.8X\t%s", static_cast<uint32_t>(s->value), s->name);
        else
            std::fprintf(out, "\n\t%4.4X\t%s", static_cast<uint32_t>(s->value), s->name);
    });
    // The summary lines follow; end the table's last line.
    if (!first && toMessages)
        std::fputc('\n', out);
}

void closesym()
{
    // The map is emptied first, as its keys point into the blocks freed next.
    byName.clear();
    symlistptr.clear();
    for (int i = 0; i < 256; ++i)
        symheads[i] = symtails[i] = nullptr;
    // Marks the block as used up, so the next salloc allocates one instead of calling back() on an
    // empty vector.
    usedInBlock = BlockSize;
}

Segment* LookupSegment(const char* name, int create)
{
    for (Segment& s : segments)
        if (s.name == name)
            return &s;
    if (!create || !name || !*name)
        return nullptr;
    segments.push_back(Segment{name});
    return &segments.back();
}
