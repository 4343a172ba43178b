// Directives: origin, symbol definitions, data and storage, include files,
// end, entry point, alignment, listing control and options.
#include "as_core.h"

#include "vedavov.h"

#include <cstring>
#include <memory>
#include <vector>

// Carries out the assembler's directives by changing the location counter, the symbol table, the
// listing state and the emitted bytes. PseudoOp cuts a word at Col_Ptr, GetPseudoToken turns it
// into a code through the native, pure and back end tables, and a switch runs the handler, which
// reads its operand from Col_Ptr. The handlers run in both passes and must move LC alike in each,
// while symbol complaints and the program entry wait for pass 2. init_as_directives has to run
// before a new assembly, since entry and listing state is global.
int32_t entry_is_defined = 0, entryLC = 0, default_entry_seen = 0, defaultentryLC = 0;
std::string startSymbol = "start";
int32_t listing_on = 0, uncond_listing_on = 0;

void emitZeros(uint32_t count); // as_emit.cpp

namespace {

bool lineEnd(char c) { return c == '\n' || c == '\r' || c == 0; }

// Directive names match without regard to case, and a slash and a backslash count as
// the same character.
inline unsigned char foldName(unsigned char c) { return c == '\\' ? '/' : static_cast<unsigned char>(asciiLower(c)); }

// A word ends at its first blank or control byte, as namecomparei reads it.
inline bool endsWord(char c) { return static_cast<signed char>(c) <= 0x20; }

// Every line's first word is looked up in up to three directive tables
// before the mnemonics, so each table gets a hash index of its folded names.
// A name is found as a scan in table order would find it: the first row of a
// name wins. A table with a name the index cannot hold (a blank inside) is
// scanned instead.
class DirectiveIndex {
public:
    // Builds an open-addressed hash table of pointers to the rows. The row array must end with a
    // null name and outlive the index.
    explicit DirectiveIndex(const PseudoRow* rows) : table(rows)
    {
        size_t count = 0;
        for (const PseudoRow* r = rows; r->name; ++r, ++count)
            for (const char* c = r->name; *c; ++c)
                scan = scan || endsWord(*c);
        // The size is a power of two, so the mask can replace a division, and at least four times
        // the row count, so a probe meets an empty slot and stops. Five rows need 20 slots and get
        // 32.
        size_t size = 8;
        while (size < 4 * count)
            size *= 2;
        slots.assign(size, nullptr);
        mask = static_cast<uint32_t>(size - 1);
        for (const PseudoRow* r = rows; r->name; ++r) {
            uint32_t slot = hash(r->name, std::strlen(r->name)) & mask;
            // Slots held by other names are stepped over. The loop also stops on an equal name,
            // which leaves the slot filled and drops the later row.
            while (slots[slot] && !sameName(slots[slot]->name, r->name, std::strlen(r->name)))
                slot = (slot + 1) & mask;
            if (!slots[slot])
                slots[slot] = r; // a later row of the same name never wins
        }
    }

    const PseudoRow* find(const char* word) const
    {
        if (scan) {
            for (const PseudoRow* r = table; r->name; ++r)
                if (namecomparei(word, r->name))
                    return r;
            return nullptr;
        }
        size_t length = 0;
        // The signed comparison in endsWord makes bytes from 0x80 up end the word too, as well as
        // the terminating null.
        while (!endsWord(word[length]))
            ++length;
        for (uint32_t slot = hash(word, length) & mask; slots[slot]; slot = (slot + 1) & mask)
            if (sameName(slots[slot]->name, word, length))
                return slots[slot];
        return nullptr;
    }

    // The address of the table is the key by which findRow recognises its index.
    const PseudoRow* const table;

private:
    // Letters and slashes are folded before they are mixed in, so spellings that sameName calls
    // equal start probing at the same slot.
    static uint32_t hash(const char* text, size_t length)
    {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < length; ++i)
            h = (h ^ foldName(static_cast<unsigned char>(text[i]))) * 16777619u;
        return h;
    }

    // The row's name is the whole word of the given length.
    static bool sameName(const char* name, const char* word, size_t length)
    {
        // The null test rejects a name shorter than the word before anything past its end is read.
        // The test after the loop rejects a longer one.
        for (size_t i = 0; i < length; ++i)
            if (!name[i] || foldName(static_cast<unsigned char>(name[i])) != foldName(static_cast<unsigned char>(word[i])))
                return false;
        return name[length] == '\0';
    }

    std::vector<const PseudoRow*> slots;
    // One less than the number of slots.
    uint32_t mask = 0;
    // Set when a name holds a byte that would end a word, since find could then never collect the
    // whole name for hashing.
    bool scan = false;
};

// The index is built at the first lookup in a table and reused after that. A null table, as a back
// end without directives of its own may have, finds nothing.
const PseudoRow* findRow(const PseudoRow* table, const char* word)
{
    if (!table)
        return nullptr;
    // The tables are static; their indexes live as long as the program.
    static std::vector<std::unique_ptr<DirectiveIndex>> indexes;
    for (const auto& index : indexes)
        if (index->table == table)
            return index->find(word);
    indexes.push_back(std::make_unique<DirectiveIndex>(table));
    return indexes.back()->find(word);
}

// Data, string, storage and ORG lines define their own label at LC.
void defineDataLabel()
{
    if (!label)
        return;
    // The label takes the LC of this moment, so handlers call this before they emit a byte, and
    // doOrg only after it has moved LC.
    defsym(Line_Ptr, static_cast<int32_t>(LC), 1);
    SetLastLabel(Line_Ptr, static_cast<int32_t>(LC));
    IsEqu = 1;
}

// The name of a symbol written at the text, as the token reader scans it.
bool symbolName(const char* text, std::string& name)
{
    // valid_sym reads at the global Col_Ptr, so the cursor is lent to it and put back whether or
    // not a symbol is found. The name comes back in yytext.
    char* saved = Col_Ptr;
    Col_Ptr = const_cast<char*>(text);
    int ok = backend->valid_sym();
    Col_Ptr = saved;
    if (!ok)
        return false;
    name = yytext;
    return true;
}

void doOrg()
{
    resetLabel();
    AsOperand op;
    if (ppexpr(&op, 1))
        return;
    // An origin must be known in pass 1, or the labels after it would get addresses that pass 2
    // does not reproduce.
    if (op.forward_count) {
        Error("Forward reference");
        return;
    }
    // putout comes while LC still holds the old address. outrecinit follows once LC holds the new
    // one.
    putout();
    LC = static_cast<uint32_t>(op.value);
    // Without this, an ORG to a lower address after the last byte of the address space was used
    // would still have its code refused by fits.
    resetAddressCheck();
    listLC = op.value;
    // The first ORG of pass 1 supplies the default entry address, and later ones leave it alone.
    if (!Pass2 && !default_entry_seen) {
        default_entry_seen = 1;
        defaultentryLC = op.value;
    }
    outrecinit(record_type, LC);
    defineDataLabel();
}

// Pass 1 enters the symbol, and pass 2 evaluates the expression again and reports duplicates. The
// name is read from the start of the line, the operand from Col_Ptr.
void doEqu(bool isSet)
{
    if (!label) {
        Error("No label for \"equ\"");
        return;
    }
    IsEqu = 1;
    IsEquDirective = 1;
    pending_listLC = 0;
    std::string name;
    if (!symbolName(Line_Ptr, name))
        return;
    const char* operand = Col_Ptr;
    Symbol* s = getsym(name.c_str());
    int32_t value = 0;
    if (!Pass2) {
        uint32_t kind = SYM_DEFINED | SYM_ABSOLUTE | (isSet ? static_cast<uint32_t>(SYM_SET) : 0u);
        if (s) {
            if (s->line == 0)
                s->line = Line_no;
            if (s->flags & SYM_UNDEFINED) {
                s->flags = (s->flags & ~SYM_UNDEFINED) | kind;
                s->order = realline;
                s->value = evalexp(operand, 0);
            } else if (isSet && (s->flags & SYM_SET)) {
                // Only a SET of a symbol made by SET may change its value. Mixing EQU and SET on
                // one name falls through to the duplicate case.
                s->value = evalexp(operand, 0);
            } else {
                // The first value is kept and the clash only marked here. Pass 2 gives the error.
                s->flags |= SYM_MULTIPLE;
            }
        } else {
            s = putsym(name.c_str(), 0, Line_no, kind, -1);
            if (!s)
                return;
            s->order = realline;
            s->value = evalexp(operand, 0);
            s->segment = LookupSegment("abs", 1);
        }
        value = s->value;
    } else {
        if (!s)
            return;
        value = evalexp(operand, 0);
        if ((s->flags & SYM_MULTIPLE) && s->line != Line_no) {
            vpError("symbol '%s' previously defined at line %d", s->name, s->line);
            if (value != s->value)
                vpError("symbol '%s' redefined at line %d", s->name, Line_no);
        } else {
            // Storing again lets a SET symbol follow the source order in pass 2 as well, and picks
            // up values that were still unknown in pass 1.
            s->value = value;
        }
        if (s->flags & SYM_FORWARD)
            vpWarning("symbol '%s' is forward referenced from line %d", s->name, s->refline);
    }
    if (Pass2) {
        uint32_t v = static_cast<uint32_t>(value);
        // The value is put in Code, high byte first, for the listing only. Nothing goes through
        // ebyte, so neither the output nor LC changes. $1234 shows as 12 34, or as 00 00 12 34
        // with four bytes.
        code_i = 0;
        if (backend->equListBytes == 4) {
            Code[code_i++] = static_cast<uint8_t>(v >> 24);
            Code[code_i++] = static_cast<uint8_t>(v >> 16);
        }
        Code[code_i++] = static_cast<uint8_t>(v >> 8);
        Code[code_i++] = static_cast<uint8_t>(v);
        Byte_Extension = 1;
    }
}

// The start symbol is looked up in pass 2, when all labels are defined. An entry set earlier wins,
// with a warning only if the addresses differ. endflag is set in both passes.
void doEnd()
{
    if (Pass2 && static_cast<unsigned char>(*Col_Ptr) > 0x20 && static_cast<unsigned char>(*Col_Ptr) < 0x7F) {
        std::string name;
        if (symbolName(Col_Ptr, name)) {
            Symbol* s = getsym(name.c_str());
            if (!s || !(s->flags & SYM_DEFINED)) {
                vpWarning("start symbol '%s' not defined", name.c_str());
            } else if (!entry_is_defined) {
                entry_is_defined = 1;
                entryLC = s->value;
                startSymbol = name;
            } else if (entryLC != s->value) {
                Warning("Program entry defined, END <address> ignored");
            }
        }
    }
    endflag = 1;
}

// The operand may name a label further down, so it is evaluated in pass 2 only. Unlike END, a
// later entry replaces the earlier one after the warning.
void doEntry()
{
    resetLabel();
    pending_listLC = 0;
    if (!Pass2)
        return;
    AsOperand op;
    if (ppexpr(&op, 0)) {
        Error("Directive function name or address");
        return;
    }
    if (entry_is_defined)
        Warning("Multiple entry definitions");
    entry_is_defined = 1;
    entryLC = op.value;
}

void doData(int size)
{
    defineDataLabel();
    int32_t n = 0;
    for (;;) {
        AsOperand op;
        if (ppexpr(&op, 1))
            return;
        ++n;
        uint32_t v = static_cast<uint32_t>(op.value);
        if (size == 1) {
            // Values from -128 to 255 fit a byte, the negative ones appearing as 0xFFFFFF80 and
            // up. 300 is 0x12C, so it warns and emits 2C.
            if (v >= 256 && v < 0xFFFFFF80u)
                Warning("Byte sized operand/data truncated");
            ebyte(static_cast<int32_t>(v));
        } else if (size == 2) {
            if (v > 0xFFFF && v < 0xFFFF8000u)
                Warning("Word sized operand/data truncated");
            // ecode refuses an odd LC on word-code targets. Other targets take the two bytes at
            // any address, high byte first.
            if (backend->wordCode) {
                ecode(static_cast<int32_t>(v));
            } else {
                ebyte(static_cast<int32_t>(v >> 8));
                ebyte(static_cast<int32_t>(v));
            }
        } else {
            ecode(static_cast<int32_t>(v >> 16));
            ecode(static_cast<int32_t>(v));
        }
        char c = *Col_Ptr;
        if (isblanc(c)) {
            // The size is registered once for the whole list, so "1,2,3" counts 3 elements. A list
            // broken off by an error registers none, though the bytes before it stay emitted.
            RegisterSymSize(n, size);
            return;
        }
        if (c == ',') {
            ++Col_Ptr;
            continue;
        }
        Error("Bad delimiter");
        return;
    }
}

void doStorage(int size)
{
    defineDataLabel();
    AsOperand op;
    if (ppexpr(&op, 1))
        return;
    if (!isblanc(*Col_Ptr)) {
        Error("Bad constant delimiter");
        return;
    }
    // The product is taken in 64 bits, because a count of 0x60000000 two-byte items no longer fits
    // a signed 32-bit number.
    int64_t total = static_cast<int64_t>(op.value) * size;
    if (total <= 0) {
        Error("Undetermined size for reservation of storage");
        return;
    }
    // Checked whole before a byte is written: a reservation past the end of
    // the address space would otherwise fill the disk with zero records.
    if (static_cast<uint64_t>(LC) + static_cast<uint64_t>(total) - 1 > backend->lastAddress) {
        vpError("Reservation of %lld bytes at $%X passes the end of the address space ($%X)",
                static_cast<long long>(total), LC, backend->lastAddress);
        // LC stays where it was, unlike a refusal in fits, which moves it on.
        return;
    }
    RegisterSymSize(op.value, size);
    emitZeros(static_cast<uint32_t>(total));
}

void doString()
{
    defineDataLabel();
    if (*Col_Ptr != '"') {
        Error("Bad operand syntax");
        return;
    }
    char* p = Col_Ptr + 1;
    int32_t n = 0;
    // Bytes are emitted as they are read, so an unterminated string leaves those before the error
    // in place.
    while (*p != '"') {
        if (lineEnd(*p)) {
            Col_Ptr = p;
            Error("Bad operand syntax");
            return;
        }
        int c = static_cast<unsigned char>(*p++);
        if (c == '\\') {
            // A backslash at the end of the line must be caught before the next character is
            // taken, or the scan would run past the line.
            if (lineEnd(*p)) {
                Col_Ptr = p;
                Error("Bad operand syntax");
                return;
            }
            char e = *p++;
            switch (e) {
            case 'b': c = 8; break;
            case 'n': c = 10; break;
            case 'r': c = 13; break;
            case 't': c = 9; break;
            // A digit stands for its own value and just one is read, so "\12" gives the byte 1 and
            // then the character '2'. Other characters stand for themselves, which is how \" puts
            // a quote into the string.
            default: c = (e >= '0' && e <= '9') ? e - '0' : static_cast<unsigned char>(e); break;
            }
        }
        if (c >= 128)
            Warning("Illegal ASCII character");
        ebyte(c);
        ++n;
    }
    Col_Ptr = p + 1;
    // An empty string still defines its label but registers no size.
    if (n)
        RegisterSymSize(n, 1);
}

void doUse()
{
    pending_listLC = 0;
    resetLabel();
    std::string name;
    const char* p = Col_Ptr;
    // A quoted name may contain blanks and semicolons. An unquoted one ends at the first of
    // either.
    if (*p == '"') {
        ++p;
        while (*p && *p != '"' && !lineEnd(*p))
            name.push_back(*p++);
    } else {
        while (!isblanc(*p) && *p != ';')
            name.push_back(*p++);
    }
    // 0 means the file was not found and ends the run. 2 means it is already being read, and the
    // directive is then skipped with a warning.
    const int entered = push_source(name.c_str());
    if (!entered)
        vpFatal("File '%s' not found", name.c_str());
    if (entered == 2)
        vpWarning("File '%s' is being read already, USE ignored", name.c_str());
}

void doAlign()
{
    int32_t n = 0;
    // The bound on n stops the reading of long digit strings before they can overflow. 100000
    // stops at 1000 and is refused below.
    for (const char* p = Col_Ptr; *p >= '0' && *p <= '9' && n < 1000; ++p)
        n = n * 10 + (*p - '0');
    // A missing operand or a zero means alignment to 2.
    if (n == 0)
        n = 2;
    if (n != 2 && n != 4 && n != 8 && n != 16 && n != 32) {
        Error("Illegal alignment");
        return;
    }
    // With LC at $1003 and an alignment of 4, one fill byte brings it to $1004. The loop also ends
    // when ebyte refuses the bytes, because fits still advances LC.
    while (LC % static_cast<uint32_t>(n))
        ebyte(backend->alignFill);
}

// LIST and NOLIST count only when a listing was asked for on the command line. The LISTCOND pair
// sets its flag regardless.
void listOption(int32_t code)
{
    switch (code) {
    case PS_LIST: if (O_list) listing_on = 1; break;
    case PS_NOLIST: if (O_list) listing_on = 0; break;
    case PS_LISTCOND: uncond_listing_on = 1; break;
    case PS_NOLISTCOND: uncond_listing_on = 0; break;
    default: break;
    }
}

void doOption()
{
    pending_listLC = 0;
    char word[64];
    extractsizedname(word, Col_Ptr, 63);
    if (!word[0]) {
        Error("'option' requires argument(s)");
        return;
    }
    // These words are tried before the back end's own options. SELFTEST has code 0, which
    // listOption passes over, so it is accepted without effect.
    static const struct {
        const char* name;
        int32_t code;
    } words[] = {{"LIST", PS_LIST}, {"NOLIST", PS_NOLIST}, {"LISTCOND", PS_LISTCOND}, {"NOLISTCOND", PS_NOLISTCOND}, {"SELFTEST", 0}};
    for (const auto& w : words) {
        if (asciiCaseCompare(word, w.name) == 0) {
            listOption(w.code);
            return;
        }
    }
    if (backend->option && backend->option(word))
        return;
    Error("Unrecognised option");
}

void ignored()
{
    resetLabel();
    Warning("Unimplemented assembler directive, ignored");
}

} // namespace

// The native table is asked first, so its row wins over a pure or back end row of the same name. 0
// means the word is no directive.
int32_t GetPseudoToken(const char* word)
{
    const PseudoRow* r = nullptr;
    if (O_directive_style_native)
        r = findRow(pseudo_native, word);
    if (!r && O_directive_style_pure) {
        r = findRow(pseudo_pure, word);
        if (!r)
            r = findRow(backend->pseudoTable, word);
    }
    return r ? r->code : 0;
}

// The pure form needs a '#', with blanks allowed after it, while the native form is the bare name.
// The position moves past the name only on a match, so after a 0 the caller can read the same text
// again.
int32_t is_conditional_macro_directive(char** position)
{
    char* p = *position;
    if (O_directive_style_pure && *p == '#') {
        char* q = p + 1;
        while (*q == ' ' || *q == '\t')
            ++q;
        for (const PseudoRow* r = macro_pure; r->name; ++r) {
            if (namecomparei(q, r->name)) {
                *position = q + std::strlen(r->name);
                return r->code;
            }
        }
    }
    if (O_directive_style_native) {
        for (const PseudoRow* r = macro_native; r->name; ++r) {
            if (namecomparei(p, r->name)) {
                *position = p + std::strlen(r->name);
                return r->code;
            }
        }
    }
    return 0;
}

void RegisterSymSize(int32_t count, int32_t size)
{
    if (!Pass2 || last_seen_label.empty())
        return;
    Symbol* s = getsym(last_seen_label.c_str());
    if (!s) {
        Error("RegisterSymSize failed");
        return;
    }
    // The first call for a label sets count and element size, and later ones add to the count.
    // Three bytes followed by two more under one label give 3 and then 5.
    if (s->count == 0) {
        s->count = count;
        s->elsize = size;
        last_seen_label_offset = wrapMul(count, size);
    } else {
        s->count = wrapAdd(s->count, count);
    }
}

// The driver calls this once per run and not between passes, so the default entry that pass 1
// found is still there in pass 2.
void init_as_directives()
{
    entry_is_defined = entryLC = default_entry_seen = defaultentryLC = 0;
    startSymbol = "start";
    listing_on = uncond_listing_on = 0;
}

// Returns the directive's code, even when its handler reported an error, or 0 with Col_Ptr unmoved
// so that the word can be tried as something else.
int PseudoOp()
{
    char* start = Col_Ptr;
    char word[65];
    size_t n = 0;
    while (!isblanc(Col_Ptr[n])) {
        // The buffer holds 64 characters and the terminator. A longer word is taken as no
        // directive.
        if (n == 64) {
            return 0;
        }
        word[n] = Col_Ptr[n];
        ++n;
    }
    word[n] = 0;
    int32_t code = GetPseudoToken(word);
    if (!code) {
        Col_Ptr = start;
        return 0;
    }
    Col_Ptr += n;
    // Handlers test the first character at Col_Ptr, such as a quote or a digit, so the blanks
    // before the operand must be gone.
    while (*Col_Ptr == ' ' || *Col_Ptr == '\t')
        ++Col_Ptr;

    switch (code) {
    case PS_USE: doUse(); break;
    case PS_LIST: vpWarning("Old fashioned directive: '%s', use '%s' instead", word, "OPTION LIST"); pending_listLC = 0; listOption(code); break;
    case PS_LISTCOND: vpWarning("Old fashioned directive: '%s', use '%s' instead", word, "OPTION LISTCOND"); pending_listLC = 0; listOption(code); break;
    case PS_NOLIST: vpWarning("Old fashioned directive: '%s', use '%s' instead", word, "OPTION NOLIST"); pending_listLC = 0; listOption(code); break;
    case PS_NOLISTCOND: vpWarning("Old fashioned directive: '%s', use '%s' instead", word, "OPTION NOLISTCOND"); pending_listLC = 0; listOption(code); break;
    case PS_ORG: doOrg(); break;
    case PS_EQU: doEqu(false); break;
    case PS_SET: doEqu(true); break;
    case PS_END: doEnd(); break;
    case PS_DATA1: doData(1); break;
    case PS_DATA2: doData(2); break;
    case PS_DATA4: doData(4); break;
    case PS_SPACE1: doStorage(1); break;
    case PS_SPACE2: doStorage(2); break;
    case PS_SPACE4: doStorage(4); break;
    case PS_STRING: doString(); break;
    case PS_ENTRY: vpWarning("Old fashioned directive: '%s', use '%s' instead", "ENTRY", "FUNCTION"); doEntry(); break;
    case PS_EXIT: vpWarning("Old fashioned directive: '%s', use '%s' instead", "EXIT", "FUNCTION"); ignored(); break;
    case PS_XDEF: vpWarning("Old fashioned directive: '%s', use '%s' instead", "DEFINE or XDEF", "EXPORT"); ignored(); break;
    case PS_XREF: vpWarning("Old fashioned directive: '%s', use '%s' instead", "EXTERN or XREF", "IMPORT"); ignored(); break;
    case PS_FUNCTION: case PS_FILE: case PS_EXPORT: case PS_IMPORT: case PS_SEGMENT:
    case PS_BSS: case PS_DATA: case PS_TEXT: case PS_RODATA: case PS_FARSEG:
        ignored();
        break;
    case PS_ALIGN: doAlign(); break;
    case PS_OPTION: doOption(); break;
    default:
        // Codes without a case above go to the back end, if it has a handler.
        if (backend->directive)
            backend->directive(code);
        break;
    }
    return code;
}
