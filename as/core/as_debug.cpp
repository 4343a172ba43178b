// Source-level debug records ("SX:" lines after the end record): line
// records of instructions, data labels with their types, and records
// translated from ".stab" lines of compiler-generated source.
#include "as_core.h"

#include "vedavov.h"

#include <cstring>
#include <vector>

namespace {

// Writes debug records as text lines, from two sources. ProcessStab translates one ".stab" line at
// a time into symdebfile, using the current location counter and the symbol table, while
// symdebugwrite walks the whole symbol table and writes type records followed by the data labels
// that use them. The translation remembers the current source name between lines, and the array
// types already written are kept in a list; init_as_debug clears both and has to run before a new
// set of records is begun.
struct TypeRecord {
    int32_t number, count, size;
};

std::string CPath, CSource;
// True once a block record has named CSource; later block records then leave the name empty until
// an init, dir or file entry resets this.
bool sameCSource = false;
std::vector<TypeRecord> types;

// The static empty string gives the returned reference something lasting to refer to when no file
// is current.
const std::string& fileId()
{
    static const std::string none;
    FileEntry* f = getCurrentFileInfo(-1);
    return f ? f->debugId : none;
}

// A quoted text ends at the next quote, at the line end or at the terminator; a backslash has no
// special meaning.
std::string unquote(const char* p)
{
    std::string s;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"' && *p != '\n')
            s.push_back(*p++);
    } else {
        while (!isblanc(*p))
            s.push_back(*p++);
    }
    return s;
}

// "a,b": the two parts; false when the comma or a part is missing.
bool splitComma(const char* p, std::string& a, std::string& b)
{
    const char* comma = std::strchr(p, ',');
    if (!comma)
        return false;
    a.assign(p, comma);
    const char* q = comma + 1;
    // The second part is appended, so callers pass an empty string.
    while (!isblanc(*q))
        b.push_back(*q++);
    return !a.empty() && !b.empty();
}

// 0 can mean "none" because symdebugwrite numbers its array types from 16.
int32_t typeFor(int32_t count, int32_t size)
{
    for (const TypeRecord& t : types)
        if (t.count == count && t.size == size)
            return t.number;
    return 0;
}

} // namespace

void init_as_debug()
{
    CPath.clear();
    CSource.clear();
    sameCSource = false;
    // Rows left from an earlier run would make typeFor return numbers whose type records are not
    // in the new file.
    types.clear();
}

void ProcessStab()
{
    FILE* f = symdebfile;
    if (!f)
        return;
    // Line_Ptr must stand at the five characters of ".stab". For ".stab stmt 12,L3" the keyword
    // becomes "stmt" and args points at "12,L3".
    const char* p = Line_Ptr + 5;
    if (*p && *p != '\n')
        ++p; // the separator
    std::string keyword;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
        keyword.push_back(*p++);
    if (*p && *p != '\n')
        ++p;
    const char* args = p;
    const uint32_t here = LC;
    const std::string& id = fileId();

    if (keyword == "init") {
        CSource.clear();
        sameCSource = false;
    } else if (keyword == "dir") {
        CPath = unquote(args);
        sameCSource = false;
    } else if (keyword == "file") {
        CSource = unquote(args);
        sameCSource = false;
    } else if (keyword == "stmt" || keyword == "fexit") {
        std::string a, b;
        // An operand without both parts produces no record and no message.
        if (splitComma(args, a, b)) {
            int32_t line = 0;
            base_to_number(a.c_str(), &line, 10);
            std::fprintf(f, "SX:C:%c:%s:%d:%d:%X\n", keyword == "stmt" ? 'X' : 'Z', id.c_str(), line,
                         pevalexp(b.c_str()), here);
        }
    } else if (keyword == "fstart" || keyword == "fend") {
        const char* colon = std::strchr(args, ':');
        if (colon) {
            std::string name(args, colon);
            int32_t number = 0;
            base_to_number(colon + 1, &number, 10);
            Symbol* s = getsym(name.c_str());
            if (s) {
                // A function start takes its address from the symbol, a function end from the
                // location counter; a name missing from the symbol table gives no record.
                if (keyword == "fstart")
                    std::fprintf(f, "SX:C:F:%s:%s:%8.8X:%d\n", id.c_str(), name.c_str(), static_cast<uint32_t>(s->value), number);
                else
                    std::fprintf(f, "SX:C:E:%s:%s:%8.8X:%d\n", id.c_str(), name.c_str(), here, number);
            }
        }
    } else if (keyword == "type") {
        int32_t n = -1;
        if (std::strncmp(args, "typ", 3) == 0 && args[3] >= '0' && args[3] <= '9')
            base_to_number(args + 3, &n, 10);
        // Types 0 to 15 are written without a file id, as symdebugwrite does for its basic types;
        // others get the id in front. No newline is added because args still carries the one that
        // ends the line.
        if (n >= 0 && n <= 15)
            std::fprintf(f, "SX:C:T: %s", args);
        else
            std::fprintf(f, "SX:C:T:%s:%s", id.c_str(), args);
        // The first line is written before this loop because args points into the line that the
        // next read replaces.
        while (line_continued(Line_Ptr)) {
            if (!as_read_continuation())
                break;
            std::fputs(Line_Ptr, f);
        }
    } else if (keyword == "sym") {
        char kind = *args;
        const char* rest = *args ? args + 1 : args;
        if (*rest && *rest != '\n')
            ++rest;
        // The operand is name:label:rest, and the label is replaced by its value. "S:n:_n:(typ2)"
        // with _n at 0x100 ends in "n:00000100:(typ2)"; a missing or unknown label gives 00000000.
        if (kind == 'S' || kind == 'f') {
            std::string first, second;
            const char* q = rest;
            while (*q && *q != ':' && *q != '\n')
                first.push_back(*q++);
            if (*q == ':')
                ++q;
            while (*q && *q != ':' && *q != '\n')
                second.push_back(*q++);
            if (*q == ':')
                ++q;
            Symbol* s = second.empty() ? nullptr : getsym(second.c_str());
            std::fprintf(f, "SX:C:S:%c:%s:%s:%s:%8.8X:%s", kind, id.c_str(), "", first.c_str(),
                         s ? static_cast<uint32_t>(s->value) : 0u, q);
        } else {
            std::fprintf(f, "SX:C:S:%c:%s:%s", kind, id.c_str(), rest);
        }
    } else if (keyword == "blk") {
        char kind = *args;
        const char* rest = *args ? args + 1 : args;
        if (*rest && *rest != '\n')
            ++rest;
        std::string a, b;
        if (splitComma(rest, a, b)) {
            int32_t number = 0;
            base_to_number(a.c_str(), &number, 10);
            std::fprintf(f, "SX:C:B:%s$%d$%c$%d$%8.8X\n", sameCSource ? "" : CSource.c_str(), number, kind,
                         pevalexp(b.c_str()), here);
            sameCSource = true;
        }
    } else {
        Warning("Unrecognized '.stab'-entry");
    }
}

void symdebugwrite(FILE* file)
{
    if (!file)
        return;
    const std::string& id = fileId();
    std::fprintf(file, "SX:C:T:%s", " typ2 l (4)\n");
    std::fprintf(file, "SX:C:T:%s", " typ4 c (1)\n");
    std::fprintf(file, "SX:C:T:%s", " typ6 s (2)\n");
    // Starts above the numbers 0 to 15, which ProcessStab writes without a file id.
    int32_t next = 16;
    auto single = [](const Symbol* s) { return s->count == 1 && (s->elsize == 1 || s->elsize == 2 || s->elsize == 4); };
    // A count of 0 or less marks a symbol without data to describe, such as a #define name with
    // its count of -1.
    auto wanted = [](const Symbol* s) { return !(s->flags & (SYM_EXTERNAL | SYM_DEBUG)) && s->count > 0; };
    // Array types are written in a first walk so that each type record stands before the labels
    // that refer to it.
    forEachSymbol([&](Symbol* s) {
        if (!wanted(s) || single(s))
            return;
        // Labels of equal count and element size share one type. The first array of 10 two-byte
        // elements gets typ16 with a total of 20 bytes of typ6, and a second such array reuses 16.
        int32_t t = typeFor(s->count, s->elsize);
        if (t) {
            s->typenum = t;
            return;
        }
        t = next++;
        types.push_back({t, s->count, s->elsize});
        s->typenum = t;
        const char* element = s->elsize == 2 ? "typ6" : s->elsize == 4 ? "typ2" : "typ4";
        int32_t total = s->elsize == 2 || s->elsize == 4 ? wrapMul(s->count, s->elsize) : s->count;
        std::fputs("SX:C:T:", file);
        std::fprintf(file, "%s: typ%d-%s A (%d)(%s)\n", id.c_str(), t, id.c_str(), total, element);
    });
    forEachSymbol([&](Symbol* s) {
        if (!wanted(s))
            return;
        std::fprintf(file, "SX:C:S:%c:%s:", 'S', id.c_str());
        // A single element of 1, 2 or 4 bytes names a basic type directly; its typenum is not set
        // by the first walk.
        if (single(s)) {
            const char* element = s->elsize == 2 ? "typ6" : s->elsize == 4 ? "typ2" : "typ4";
            std::fprintf(file, "%s:%8.8X:(%s)\n", s->name, static_cast<uint32_t>(s->value), element);
        } else {
            std::fprintf(file, "%s:%8.8X:(typ%d-%s)\n", s->name, static_cast<uint32_t>(s->value), s->typenum, id.c_str());
        }
    });
}
