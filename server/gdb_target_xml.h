// Target descriptions and memory maps: the per-board XML documents that a
// GDB client reads with qXfer, and their chunking.
//
// Each register description lists exactly the fields of the board's 'g'
// block: the same registers in the same order with the same widths, and
// regnum attributes that are the block positions, so a client that reads the
// description decodes 'g' and numbers 'p'/'P' as the server does.
#pragma once

#include <cstdint>

constexpr int gdbRegsXMLSize = 8000;
extern char targetRegsXML[gdbRegsXMLSize];
extern uint32_t targetRegsXMLSize;  // length + 1 (the NUL is counted, never sent); 0: none loaded
extern uint32_t targetLastRegIndex; // last position of the loaded board's register block

// Loads the selected board's register description; with no board nothing changes.
void initRegisterDescription();
// The board record the loaded description belongs to (null: none).
const void* gdbDescribedBoard();

// The register description and memory map of a board type (null for none).
const char* gdbRegisterDescription(int32_t platformType);
const char* gdbMemoryMap(int32_t platformType);

// The longest chunk that fits one reply after its 'm' or 'l'.
constexpr uint32_t gdbXMLChunkLimit = 1995;

// Sends one qXfer chunk of a document: "l" when the offset is at or past the
// end, "l" and the rest when less than length remains, else "m" and length
// characters (at most gdbXMLChunkLimit; the client asks again for the rest).
void sendXML(uint32_t length, uint32_t offset, const char* document, uint32_t size);
