// Directive tables of the shared assembler core.
#include "as_tables.h"

// Maps directive spellings to PS_ codes for two directive sets, each split into a table of
// conditional and related words and a table of the rest. A row with a null name closes each table,
// so a scan needs no length and new rows must go before it.
const PseudoRow macro_pure[] = {
    {"if", PS_IF},       {"else", PS_ELSE},   {"endif", PS_ENDIF}, {"elif", PS_ELIF},
    {"define", PS_DEFINE}, {"error", PS_ERROR}, {"ifdef", PS_IFDEF}, {"ifndef", PS_IFNDEF},
    {nullptr, 0},
};

// Here define gives PS_XDEF, just as xdef does, while macro_pure gives it PS_DEFINE, so the result
// depends on which table is searched.
const PseudoRow pseudo_pure[] = {
    {"align", PS_ALIGN},     {"export", PS_EXPORT},     {"end", PS_END},       {"file", PS_FILE},
    {"function", PS_FUNCTION}, {"import", PS_IMPORT},   {"option", PS_OPTION}, {"org", PS_ORG},
    {"segment", PS_SEGMENT}, {"use", PS_USE},           {"equ", PS_EQU},       {"set", PS_SET},
    {"list", PS_LIST},       {"listcond", PS_LISTCOND}, {"nolist", PS_NOLIST}, {"nolistcond", PS_NOLISTCOND},
    {"xdef", PS_XDEF},       {"define", PS_XDEF},       {"xref", PS_XREF},     {"extern", PS_XREF},
    {"entry", PS_ENTRY},     {"exit", PS_EXIT},         {"bss", PS_BSS},       {"data", PS_DATA},
    {"text", PS_TEXT},       {"rodata", PS_RODATA},
    {nullptr, 0},
};

// The alternative directive set; no option switches it on.
const PseudoRow pseudo_native[] = {
    {"org", PS_ORG},       {"global", PS_EXPORT}, {"extern", PS_IMPORT}, {"public", PS_PUBLIC},
    {"include", PS_USE},   {"end", PS_END},       {"set", PS_SET},       {"=", PS_SET},
    {"equ", PS_EQU},       {"byte", PS_DATA1},    {"word", PS_DATA2},    {"long", PS_DATA4},
    {"space", PS_SPACE1},  {"fill", PS_SPACE1},   {"ascii", PS_STRING},  {"asciiz", PS_STRINGZ},
    {"float", PS_FLOAT},   {"double", PS_DOUBLE}, {"option", PS_OPTION}, {"pragma", PS_PRAGMA},
    {nullptr, 0},
};

// The leading dot is part of each name, unlike in macro_pure, and .elseif yields PS_ELIF.
const PseudoRow macro_native[] = {
    {".if", PS_IF},       {".else", PS_ELSE},   {".endif", PS_ENDIF}, {".elseif", PS_ELIF},
    {".ifdef", PS_IFDEF}, {".ifndef", PS_IFNDEF}, {".error", PS_ERROR},
    {nullptr, 0},
};
