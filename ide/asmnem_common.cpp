/*
 * Looks words up in name lists that end with a null name; a register match answers 1, a directive
 * match the code of its row.
 */
#include "asmnem_common.h"

#include "vedavov.h"

namespace asmnem {

int32_t listRegister(const char* const* names, const char* word)
{
    if (!names || !word)
        return 0;
    for (; *names; ++names)
        if (asciiCaseCompare(*names, word) == 0)
            return 1;
    return 0;
}

int32_t listDirective(const PseudoRow* first, const PseudoRow* second, const char* word)
{
    if (!word)
        return 0;
    for (const PseudoRow* list : {first, second}) {
        if (!list)
            continue;
        // A row whose code is 0 would read as no match.
        for (const PseudoRow* row = list; row->name; ++row)
            if (namecomparei(word, row->name))
                return row->code;
    }
    return 0;
}

} // namespace asmnem
