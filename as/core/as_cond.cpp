// Conditional assembly: #if, #ifdef, #ifndef, #elif, #else, #endif,
// #define and #error. No macro expansion.
#include "as_core.h"

#include "vedavov.h"

#include <cstring>

namespace {

// Decides which source lines take part in the assembly. It counts open blocks in ifdepth and keeps
// in skipping the level of the outermost block whose branch is off, or 0 when lines are assembled.
// DoCond moves both as directives arrive, is_true_level reports the outcome, and ifsatisfied
// remembers how far each level's chain of branches has got. The state has to be reset before a
// source is read and checked for open blocks after its end.
constexpr int MaxDepth = 19;

int32_t ifdepth = 0;
// Indexed by level, from 1 to MaxDepth: 0 while no branch was taken, 1 once one was, 2 after
// #else.
int32_t ifsatisfied[MaxDepth + 1];
int32_t skipping = 0;
int32_t outerIfLine = 0;        // where the outermost open block began
std::string outerIfFile;

// The operand text of a directive split into its first three words.
struct Words {
    std::string word, value, third;
};

// The limit of 512 characters covers the blanks and all three words together; a word that the
// operand lacks stays empty.
Words splitOperand(const char* p)
{
    Words w;
    std::string* out[] = {&w.word, &w.value, &w.third};
    size_t taken = 0;
    for (std::string* s : out) {
        while ((*p == ' ' || *p == '\t') && taken < 512) {
            ++p;
            ++taken;
        }
        while (!isblanc(*p) && taken < 512) {
            s->push_back(*p++);
            ++taken;
        }
    }
    return w;
}

// The line of a false test is listed at once: once skipping, it would not be.
void startSkipping()
{
    // A level already being skipped keeps its number, since the matching #endif is recognised by
    // it.
    if (!skipping) {
        pending_listLC = 0;
        as_write_listline();
        skipping = ifdepth;
    }
}

} // namespace

extern int32_t listlineWritten; // as_listing.cpp

void checkConditionalsClosed()
{
    // Everything after a false test would vanish without a word.
    if (ifdepth > 0) {
        LineError = 0;
        vpError("#if at line %d of '%s' has no #endif", outerIfLine, outerIfFile.c_str());
    }
}

void init_as_conditional_handling()
{
    // outerIfLine and outerIfFile need no reset: they are set when the depth goes from 0 to 1 and
    // read while it is above 0.
    ifdepth = 0;
    skipping = 0;
    std::memset(ifsatisfied, 0, sizeof ifsatisfied);
}

int is_true_level() { return skipping == 0; }

// Asking about an unknown name enters it in the symbol table as undefined; a later #define then
// finds that entry and turns it into a defined one.
int IsDefinedSymbol(const char* name)
{
    Symbol* s = getsym(name);
    if (!s) {
        s = lookup(name);
        if (!s) {
            Error("Bad preproc");
            return 0;
        }
        s->flags = SYM_PREPROC | SYM_UNDEFINED;
        s->value = 0;
        s->line = Line_no;
        s->order = realline;
        // symdebugwrite takes symbols with a count above 0, so this one gets no debug record.
        s->count = -1;
    }
    return (s->flags & SYM_DEFINED) ? 1 : 0;
}

// Returns 1 for the codes handled here, even after an error, and 0 for any other code.
int DoCond(int32_t code)
{
    Words w = splitOperand(Col_Ptr);
    switch (code) {
    case PS_IF:
    case PS_IFDEF:
    case PS_IFNDEF: {
        ++ifdepth;
        if (ifdepth == 1) {
            FileEntry* f = getCurrentFileInfo(-1);
            outerIfLine = Line_no;
            outerIfFile = f ? f->name : std::string();
        }
        // The level stays counted so that its #endif still balances, but ifsatisfied has no entry
        // for it and must not be indexed.
        if (ifdepth > MaxDepth) {
            Error(code == PS_IFNDEF ? "#ifndef too deeply nested" : "#if too deeply nested");
            return 1;
        }
        // In skipped text a nested block is counted and its test left unevaluated, so it can
        // neither report errors nor enter symbols.
        if (skipping)
            return 1;
        ifsatisfied[ifdepth] = 0;
        bool taken;
        if (code == PS_IF)
            taken = pevalexp(w.word.c_str()) != 0;
        else if (code == PS_IFDEF)
            taken = IsDefinedSymbol(w.word.c_str()) != 0;
        else
            taken = IsDefinedSymbol(w.word.c_str()) == 0;
        if (taken)
            ifsatisfied[ifdepth] = 1;
        else
            startSkipping();
        return 1;
    }
    case PS_ELIF:
        if (skipping && skipping < ifdepth)
            return 1;
        if (ifdepth == 0) {
            Error("#elif with no #if");
            return 1;
        }
        if (ifdepth > MaxDepth)
            return 1;
        if (ifsatisfied[ifdepth] == 2) {
            Error("#elif after #else");
            return 1;
        }
        if (!IsDefinedSymbol(w.word.c_str()))
            startSkipping();
        else if (ifsatisfied[ifdepth])
            startSkipping();
        else {
            skipping = 0;
            ifsatisfied[ifdepth] = 1;
        }
        return 1;
    case PS_ELSE:
        // With skipping 1 and ifdepth 2 this #else belongs to a block inside skipped text and must
        // not switch assembly back on.
        if (skipping && skipping < ifdepth)
            return 1;
        if (ifdepth == 0) {
            Error("#else with no #if");
            return 1;
        }
        if (ifdepth > MaxDepth)
            return 1;
        if (ifsatisfied[ifdepth] == 2)
            Error("#else after #else");
        if (ifsatisfied[ifdepth])
            startSkipping();
        else
            skipping = 0;
        ifsatisfied[ifdepth] = 2;
        return 1;
    case PS_ENDIF:
        if (skipping) {
            --ifdepth;
            // With skipping 2 and ifdepth 3, the first #endif gives 2 and skipping goes on; the
            // next gives 1, which is below 2, and assembly resumes.
            if (ifdepth < skipping)
                skipping = 0;
        } else if (ifdepth > 0) {
            --ifdepth;
        } else {
            Error("#endif with no #if");
        }
        return 1;
    case PS_DEFINE: {
        if (skipping)
            return 1;
        if (w.word.find_first_of("()") != std::string::npos) {
            Warning("Macro Expansions is NOT supported, 'define' igored");
            return 1;
        }
        bool hasValue = !w.value.empty() && !backend->IsCommentChar(static_cast<unsigned char>(w.value[0]));
        Symbol* s = getsym(w.word.c_str());
        if (s && (s->flags & SYM_DEFINED)) {
            s->flags |= SYM_MULTIPLE;
            // Meeting the same definition again at the same line number gives no warning.
            if (s->line != Line_no)
                vpWarning("symbol '%s' previously defined at line %d", s->name, s->line);
            if (hasValue && pevalexp(w.value.c_str()) != s->value)
                vpError("symbol '%s' redefined at line %d", s->name, Line_no);
            return 1;
        }
        if (!s)
            s = lookup(w.word.c_str());
        if (!s) {
            Error("Bad preproc");
            return 1;
        }
        s->flags = (s->flags & ~SYM_UNDEFINED) | SYM_DEFINED | SYM_ABSOLUTE | SYM_PREPROC;
        s->line = Line_no;
        s->order = realline;
        s->count = -1;
        if (hasValue) {
            s->value = pevalexp(w.value.c_str());
            s->segment = LookupSegment("abs", 1);
        }
        return 1;
    }
    case PS_ERROR:
        if (!skipping)
            Error("Message Directive");
        return 1;
    default:
        return 0;
    }
}
