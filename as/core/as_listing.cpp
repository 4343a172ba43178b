// The listing file: address, code bytes, line number and source text of
// every line of pass 2, with file markers and the run's messages in place.
#include "as_core.h"

#include <cstring>

int32_t listlineWritten = 0;

namespace {

const char* const copyright = "Copyright (C) the Vexa toolchain authors";

void writeAddress(FILE* f, bool show)
{
    int digits = backend->listAddressDigits;
    if (!show) {
        std::fprintf(f, "%*s", digits, "");
        return;
    }
    uint32_t a = static_cast<uint32_t>(listLC);
    if (digits == 8)
        std::fprintf(f, "%4.4X%4.4X", (a >> 16) & 0xFFFF, a & 0xFFFF);
    else if (digits == 6)
        std::fprintf(f, "%2.2X%4.4X", (a >> 16) & 0xFF, a & 0xFFFF);
    else
        std::fprintf(f, "%4.4X", a);
}

// Six bytes of the line's code from index first, as bytes or as words.
void writeCode(FILE* f, int first)
{
    if (Byte_Extension) {
        for (int i = first; i < first + 6; ++i) {
            if (i < code_i)
                std::fprintf(f, " %2.2X", Code[i]);
            else
                std::fputs("   ", f);
        }
    } else {
        for (int i = first; i < first + 6; i += 2) {
            if (i < code_i)
                std::fprintf(f, " %4.4X", (Code[i] << 8) | (i + 1 < code_i ? Code[i + 1] : 0));
            else
                std::fputs("     ", f);
        }
        std::fputs("   ", f);
    }
}

} // namespace

void as_write_listheader()
{
    if (!O_list || !listfile)
        return;
    std::fprintf(listfile, "%s - %s Absolute crossassembler, Version %s", backend->programName, backend->cpuText,
                 backend->version);
    std::fprintf(listfile, "\n%s\n\n", copyright);
    std::fprintf(listfile, "\nFile: %s\n", List_name.c_str());
}

void as_write_listline()
{
    if (listlineWritten)
        return;
    if (Pass2 && O_symdebug && isinstruction && symdebfile) {
        FileEntry* f = getCurrentFileInfo(-1);
        std::fprintf(symdebfile, "SX:A:X:%s:%d:%X\n", f ? f->debugId.c_str() : "", Line_no,
                     static_cast<uint32_t>(listLC));
    }
    if (!O_list || !listfile || !listing_on || !Pass2 || !(is_true_level() || uncond_listing_on))
        return;
    listlineWritten = 1;
    FILE* f = listfile;
    writeAddress(f, pending_listLC != 0);
    writeCode(f, 0);
    std::fprintf(f, " %4.1d.", listline);
    std::fputs(" ", f);
    std::fputs(Line_Ptr, f);
    if (lineHoldsNul)
        std::fputc('\n', f); // the line's text ended at the NUL, before its line end
    for (int first = 6; first < code_i; first += 6) {
        std::fprintf(f, "%*s", backend->listAddressDigits, "");
        writeCode(f, first);
        std::fputc('\n', f);
    }
    if (newuse) {
        newuse = 0;
        FileEntry* e = getCurrentFileInfo(-1);
        std::fprintf(f, "---- File: \"%s\"\n", e ? e->name.c_str() : "");
    }
}
