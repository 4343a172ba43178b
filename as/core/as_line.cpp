// Line assembly, the shared assembler state and the message functions.
#include "as_core.h"

#include "vedavov.h"

#include <cstdarg>
#include <cstring>

// Has to be set before the first line is assembled, as assaline, IsLabel and the expression reader
// call through it directly.
const AsBackEnd* backend = nullptr;

int16_t Pass2 = 0;
uint32_t LC = 0;
int32_t dotLC = 0;
int32_t listLC = 0;
int32_t pending_listLC = 0;
std::string Line = "\n";
// These point into the buffer of Line. Whatever makes Line reallocate has to set both again.
char* Line_Ptr = &Line[0];
char* Col_Ptr = &Line[0];
int16_t Line_Done = 0, LineError = 0, label = 0, IsEqu = 0;
int32_t IsEquDirective = 0;
uint8_t Code[128];
int16_t code_i = 0;
int16_t Byte_Extension = 0;
int32_t isinstruction = 0;
int32_t forwardref = 0;
int32_t ctoken = 0;
int32_t commadel = 0;
char yytext[128];
int32_t yyval = 0;
AsMnemonic mnemonic;
AsMnemonic* mp = &mnemonic;
int32_t Line_no = 0, realline = 0, listline = 0;
int32_t Errors = 0;
int32_t Warnings = 0;
std::string last_seen_label;
int32_t last_seen_label_value = 0, last_seen_label_offset = 0;
int32_t phase_error = 0, Phase_Error_Written = 0;
int32_t assmode = 0;
char* tokenStart = nullptr;

namespace {

bool atLineEnd(char c) { return c == '\n' || c == '\r' || c == 0; }

// Path and name of the file the current line comes from.
void currentFile(const char** path, const char** name)
{
    FileEntry* f = getCurrentFileInfo(-1);
    *path = f ? f->pathname.c_str() : "";
    *name = f ? f->name.c_str() : "";
}

} // namespace

// In pass 1 an error only ends the line; messages and the error count belong to pass 2, which
// meets the same line again. Until LineError is cleared, further errors on the line are neither
// printed nor counted.
void Error(const char* text)
{
    if (!Pass2) {
        Line_Done = 1;
        return;
    }
    if (phase_error) {
        // After the first phase error has been reported, a second one
        // silences everything that follows: its cascade says nothing new.
        if (Phase_Error_Written)
            return;
        Phase_Error_Written = 1;
        phase_error = 0;
    }
    if (!LineError) {
        LineError = 1;
        ++Errors;
        const char *path, *name;
        currentFile(&path, &name);
        std::fprintf(asErrors, "%s (%d) Error: %s\n", path, Line_no, text);
        // Both streams may be the same one, which would print the message twice.
        if (asMessages != asErrors)
            std::fprintf(asMessages, "%s (%d) Error: %s\n", path, Line_no, text);
        if (O_list && listfile)
            std::fprintf(listfile, "\"%s\" line %d, ERROR: %s\n", name, Line_no, text);
    }
    Line_Done = 1;
}

// Leaves Line_Done and LineError alone, so the line is still assembled and can give several
// warnings.
void Warning(const char* text)
{
    if (!O_warn || !Pass2)
        return;
    ++Warnings;
    const char *path, *name;
    currentFile(&path, &name);
    std::fprintf(asErrors, "%s (%d) Warning: %s\n", path, Line_no, text);
    if (asMessages != asErrors)
        std::fprintf(asMessages, "%s (%d) Warning: %s\n", path, Line_no, text);
    if (O_list && listfile)
        std::fprintf(listfile, "\"%s\" LINE: %d,WARNING: %s\n", name, Line_no, text);
}

// Messages are cut at 1023 characters; after that the rules of Error apply, including its silence
// in pass 1.
void vpError(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Error(text);
}

void vpWarning(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Warning(text);
}

// Unlike Error it prints in both passes, and it ends the run with exit code 1.
void vpFatal(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FileEntry* f = getCurrentFileInfo(-1);
    if (!f) {
        std::fprintf(asMessages, "Fatal error: %s\n", text);
    } else {
        std::fprintf(asMessages, "%s (%d)Fatal error: %s\n", f->pathname.c_str(), Line_no, text);
        if (O_list && listfile)
            std::fprintf(listfile, "\"%s\" (%d) Fatal error: %s\n", f->pathname.c_str(), Line_no, text);
    }
    asExit(1);
}

void SkipSpace()
{
    while (*Col_Ptr == ' ' || *Col_Ptr == '\t')
        ++Col_Ptr;
    if (atLineEnd(*Col_Ptr))
        Line_Done = 1;
}

void SkipLine() { Line_Done = 1; }

// Returns 0 for a comma and 1 after an error. The wrong character is consumed too, but the end of
// the text is not passed.
int Skip_Delimiter()
{
    char c = *Col_Ptr;
    if (c)
        ++Col_Ptr;
    if (c == ',')
        return 0;
    Error("Bad delimiter");
    return 1;
}

// On success Col_Ptr stands behind the name and an optional colon; otherwise it is put back,
// whatever valid_sym has read.
int IsLabel()
{
    char* start = Col_Ptr;
    if (backend->valid_sym()) {
        if (*Col_Ptr == ':')
            ++Col_Ptr;
        return 1;
    }
    Col_Ptr = start;
    return 0;
}

void resetLabel()
{
    last_seen_label.clear();
    last_seen_label_value = 0;
    last_seen_label_offset = 0;
}

// The name ends at the colon or blank, so the source line itself can be passed: "loop: nop" stores
// "loop".
void SetLastLabel(const char* name, int32_t value)
{
    const char* p = name;
    while (*p != ':' && !isblanc(*p))
        ++p;
    last_seen_label.assign(name, static_cast<size_t>(p - name));
    last_seen_label_value = value;
    last_seen_label_offset = 0;
}

void ClearOp(AsOperand* op) { *op = AsOperand(); }

// A result of -1 marks a failed line, whose code bytes are dropped. The result is passed through
// for the back end to return.
int32_t finishCodeLine(int32_t result, bool instruction)
{
    SkipLine();
    if (result == -1)
        code_i = 0;
    if (Pass2 && O_symdebug && instruction)
        isinstruction = 1;
    return result;
}

// Runs in a fixed order: conditionals, the first column, directive or mnemonic, the label
// definition, then the operands. Each stage can set Line_Done to keep the later ones from running,
// but a label already seen is still defined.
void assaline()
{
    // Marks that no mnemonic has been found yet, so the coder test further down does not act on
    // the one of the previous line.
    mp->coder = -1;
    pending_listLC = 1;
    dotLC = static_cast<int32_t>(LC);
    // Kept apart because a directive may move LC before the label is defined; the label gets the
    // address at the start of the line.
    const int32_t labelLC = static_cast<int32_t>(LC);

    // Conditional directives are looked at on every line, skipped or not,
    // so that their nesting is followed.
    char* scan = Line_Ptr;
    while (*scan == ' ' || *scan == '\t')
        ++scan;
    int32_t cond = is_conditional_macro_directive(&scan);
    if (cond) {
        Col_Ptr = scan;
        if (DoCond(cond)) {
            Line_Done = 1;
            pending_listLC = 0;
        }
    }
    if (lineHoldsNul && (cond || is_true_level())) {
        // Everything behind the NUL would be lost without a word.
        Error("Illegal character");
        pending_listLC = 0;
    }
    if (!is_true_level()) {
        Line_Done = 1;
        pending_listLC = 0;
    } else if (!Line_Done && lineTooLong) {
        Error("Source line is to long");
        pending_listLC = 0;
    } else if (!Line_Done) {
        char first = Line_Ptr[0];
        if (atLineEnd(first) || backend->IsCommentChar(static_cast<unsigned char>(first))) {
            Line_Done = 1;
            pending_listLC = 0;
        } else if (std::strncmp(Line_Ptr, ".stab", 5) == 0) {
            if (Pass2 && O_symdebug) {
                ProcessStab();
            } else {
                // An ignored stab still has to swallow its continuation lines, or they would be
                // assembled as statements of their own.
                while (line_continued(Line_Ptr)) {
                    if (!as_read_continuation()) {
                        Error("Read Error: Possibly last line continuation");
                        break;
                    }
                }
            }
            Line_Done = 1;
            // A line that starts in the first column must hold a label, and the statement is then
            // looked for behind it.
            pending_listLC = 0;
        } else if (static_cast<unsigned char>(first) > 0x20 && static_cast<unsigned char>(first) < 0x7F) {
            Col_Ptr = Line_Ptr;
            if (IsLabel())
                label = 1;
            else
                Error("Illegal label");
        } else {
            Col_Ptr = Line_Ptr;
            while (*Col_Ptr && isblanc(*Col_Ptr) && *Col_Ptr != '\n')
                ++Col_Ptr;
            if (atLineEnd(*Col_Ptr)) {
                Line_Done = 1;
                pending_listLC = 0;
            }
        }
    }

    if (!Line_Done) {
        SkipSpace();
        if (!Line_Done && backend->IsCommentChar(static_cast<unsigned char>(*Col_Ptr))) {
            Line_Done = 1;
            listLC = static_cast<int32_t>(LC);
        } else {
            listLC = static_cast<int32_t>(LC);
            if (!Line_Done) {
                // Directives are tried first, so a directive name takes precedence over a mnemonic
                // of the same spelling.
                if (PseudoOp()) {
                    Line_Done = 1;
                } else if (!backend->GetMnem(mp)) {
                    Error("Illegal mnemonic");
                }
            }
        }
    } else if (is_true_level() && label == 0) {
        listLC = static_cast<int32_t>(LC);
    }

    // Has to come before the label is handled, or a label on the same line would be forgotten at
    // once.
    if (mp->coder >= 1 && mp->coder <= 127)
        resetLabel();

    // With IsEqu set the label is not given the address of the line. Otherwise it is defined
    // before CodeLine runs, so an operand can refer to the label of its own line.
    if (label && !IsEqu) {
        defsym(Line_Ptr, labelLC, 1);
        pending_listLC = 1;
        SetLastLabel(Line_Ptr, labelLC);
    }

    if (!Line_Done) {
        while (*Col_Ptr == ' ' || *Col_Ptr == '\t')
            ++Col_Ptr;
        if (atLineEnd(*Col_Ptr))
            Line_Done = 1;
        // Called even if nothing follows the mnemonic, since an instruction without operands must
        // produce its code too.
        int32_t result = backend->CodeLine();
        if (backend->afterCodeLine)
            backend->afterCodeLine(result);
    }
    Line_Done = 1;
}
