/*
 * Writes a GNU linker script for a board from the simulator's memory map, so that the linked
 * addresses match the memory the debugger loads into. linkerScriptText picks one RAM block and
 * puts code, constants, data and variables there in that order.
 */
#include "linker_scripts.h"

#include "vp_boardmaps.h"
#include "vp_boardnames.h"

#include <cstdio>

const char* linkerScriptName(int32_t type)
{
    switch (type) {
    case vpTypeCairn: return "cairn-ram.x";
    case vpTypeVoe: return "voe-ram.x";
    case vpTypeHolm: return "holm-ram.x";
    case vpTypeTarn: return "tarn-ram.x";
    case vpTypeFell: return "fell-ram.x";
    default: return nullptr;
    }
}

std::string linkerScriptText(int32_t type)
{
    int count = 0;
    // Voe has no board of its own; its memory map has Cairn's regions.
    const vpBoardMapRow* map = vpBoardMap(type == vpTypeVoe ? vpTypeCairn : type, &count);
    // Both are needed: a type that has a map but no script name still gets an empty text.
    const char* name = linkerScriptName(type);
    if (!map || !name)
        return {};
    // The largest RAM block takes the whole program.
    const vpBoardMapRow* ram = nullptr;
    // The comparison is strict, so of two equally large blocks the first in the map wins.
    for (int i = 0; i < count; ++i)
        if (map[i].kind == vpSegmentRAM && (!ram || map[i].size > ram->size))
            ram = &map[i];
    if (!ram)
        return {};
    // The 68HC1x linker writes HC11 files unless told the HCS12's format.
    const char* format = type == vpTypeFell ? "OUTPUT_FORMAT(\"elf32-m68hc12\")\nOUTPUT_ARCH(m68hc12)\n" : "";
    char text[1024];
    // A block at 0x1000 of size 0x400 gives ORIGIN = 0x1000, LENGTH = 0x400. PROVIDE defines
    // _start as the block's first address only when the program refers to it without defining it.
    std::snprintf(text, sizeof text,
                  "/* %s: the program, its data and its variables in %s. */\n"
                  "%s"
                  "MEMORY\n"
                  "{\n"
                  "  ram (rwx) : ORIGIN = 0x%llX, LENGTH = 0x%llX\n"
                  "}\n"
                  "ENTRY(_start)\n"
                  "SECTIONS\n"
                  "{\n"
                  "  PROVIDE(_start = ORIGIN(ram));\n"
                  "  .text : { *(.text .text.*) *(.rodata .rodata.*) } > ram\n"
                  "  .data : { *(.data .data.*) } > ram\n"
                  "  .bss : { *(.bss .bss.*) *(COMMON) } > ram\n"
                  "}\n",
                  getPlatformConfigName(type), ram->name, format, static_cast<unsigned long long>(ram->start),
                  static_cast<unsigned long long>(ram->size));
    return text;
}
