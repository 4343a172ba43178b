// Helpers shared by the boards' syntax predicates: instruction tables looked
// up by the mnemonic's first letter, register lists and directive lists.
#pragma once

#include "as_tables.h"

#include <cstdint>

namespace asmnem {

// Bucket of a word's first letter: "a" to "y" (either case) give 0 to 24;
// anything else, "z" included, has none (-1). No table holds a "z" mnemonic.
inline int bucketOf(const char* word)
{
    const char c = word[0];
    if (c >= 'a' && c <= 'y')
        return c - 'a';
    if (c >= 'A' && c <= 'Y')
        return c - 'A';
    return -1;
}

// Walks a row's tail and the word from its second character together; a word
// character matches its lower-case table letter or the letter 32 below it.
// Returns where the word stands after the tail, or null on a mismatch.
inline const char* matchTail(const char* tail, const char* word)
{
    while (*tail) {
        if (*word != *tail && *word != *tail - 32)
            return nullptr;
        ++tail;
        ++word;
    }
    return word;
}

// Whether a character ends a Motorola mnemonic: read as a signed byte, at most
// 0x20 (NUL, blank, control characters and every byte of 0x80 or more).
inline bool endsMnemonic(char c) { return static_cast<signed char>(c) <= 0x20; }

// Mnemonic lookup in an assembler's table of 26 buckets (rows of any layout
// that begins with the tail pointer, each bucket ended by a null tail). A
// null table answers 0.
template <class Row> int32_t tableMnemonic(const Row* const* table, const char* word)
{
    if (!table || !word)
        return 0;
    const int bucket = bucketOf(word);
    if (bucket < 0 || !table[bucket])
        return 0;
    for (const Row* row = table[bucket]; row->name; ++row) {
        const char* rest = matchTail(row->name, word + 1);
        if (rest && endsMnemonic(*rest))
            return 1;
    }
    return 0;
}

// Whole-word comparison with a null-terminated list of names, ignoring case.
int32_t listRegister(const char* const* names, const char* word);

// The code of the first entry of the first list, then of the second, whose
// name equals the word (the utility library's name comparison); 0 when none
// does. A null list is passed over.
int32_t listDirective(const PseudoRow* first, const PseudoRow* second, const char* word);

// Comment characters of the Motorola boards: exactly "*" and ";".
inline int32_t motorolaComment(int32_t c) { return c == '*' || c == ';'; }

} // namespace asmnem
