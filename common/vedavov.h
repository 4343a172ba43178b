// vedavov: the utility library linked into every program of the toolchain.
//
// Paths and file names, text scanning of source lines, names and numbers.
// The functions keep the C-style shape that the assemblers and the boards use
// (NUL-terminated 8-bit text, positions returned as pointers). Every function
// that writes into a caller's buffer takes that buffer's size and never writes
// past it: a result that does not fit is cut and still terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---- file names -----------------------------------------------------------

// 1 when the text after the path's last "." equals the extension after its
// leading "." (letter case ignored); 0 when the extension has no leading "."
// or the path has no ".".
int32_t IsFileType(const char* path, const char* extension);

// Position of the last "/" or "\", or nullptr.
const char* StringHasPath(const char* text);
char* StringHasPath(char* text);
// Position after the last separator, or the whole text.
const char* FilenameFromPath(const char* text);
char* FilenameFromPath(char* text);

// The directory part of a path, without its last separator. A bare file name
// has an empty directory; a path whose only separator is its first character
// keeps that separator (the root).
void PathFromPathName(char* destination, size_t size, const char* path);
std::string PathFromPathName(const std::string& path);

// Cuts the file name's extension: at the last "." that stands after the last
// separator and is not the first character. Directory names are never cut.
void RemoveExtension(char* text);

// ---- separators -------------------------------------------------------------

// Every "/" becomes "\" in place.
void winfilename_1(char* text);
// Copies the source with "\" turned into "/" (also in the source, in place),
// a doubled slash collapsed (two become one, three become two), then every
// "/" turned into "\" in the destination.
void winfilename(char* destination, size_t size, char* source);

// ---- current directory and absolute paths ----------------------------------

// The current directory with "/" separators; empty when it cannot be read.
void getMyDirectory(char* buffer, size_t size);
std::string getMyDirectory();

// Absolute canonical form of the path with "/" separators; a path without a
// root is taken below the current directory. Returns 0.
int32_t makePathAbsoluteUX(char* destination, size_t size, const char* path);
std::string makePathAbsoluteUX(const std::string& path);

// ---- path routines, backslash form ------------------------------------------

int32_t PathHasRoot(const char* path);
int32_t PathStripToRootA(char* path);
int32_t PathIsRootA(const char* path);
int32_t PathRemoveFileSpecA(char* path);
int32_t PathIsUNCServerShareA(const char* path);
// 0 for a null destination (or a null path, the destination then emptied);
// else 1 with the canonical path in the destination.
int32_t PathCanonicalizeA(char* destination, size_t size, const char* path);
std::string PathCanonicalize(const std::string& path);

// ---- text scanning ------------------------------------------------------------

// Blank: a byte whose value taken as signed 8-bit is at most 0x20, so NUL,
// control characters and every byte from 0x80 up count as blank.
int isblanc(int character);
const char* skipblanc(const char* text);
char* skipblanc(char* text);
const char* skipnonblanc(const char* text);
char* skipnonblanc(char* text);
// 1 when the text is at least 2 bytes long and ends in a backslash and a newline.
int line_continued(const char* text);
// Copies the source up to its first newline or its end.
void nlstrcpy(char* destination, size_t size, const char* source);

// Name characters (letters, digits, "_"), at most limit of them; the
// destination needs limit + 1 bytes. Returns where copying stopped.
const char* extractsizedname(char* destination, const char* source, uint32_t limit);
// Non-blank bytes, at most limit of them; the destination needs limit + 1 bytes.
const char* extractsizedtoblanc(char* destination, const char* source, uint32_t limit);
// Every byte before the first occurrence of the character; returns its position
// (or the end of the source).
const char* extracttoskip(char* destination, size_t size, const char* source, int character);
// Bytes that are neither ":" nor blank; returns the position of the first such.
const char* copyLabel(char* destination, size_t size, const char* source);
// A double-quoted word (returns the position after the closing quote, or the
// end) or a word up to the first blank (returns that blank's position).
const char* copyquotedopt(char* destination, size_t size, const char* source);
// A quoted file name as copyquotedopt; otherwise the bytes up to the first blank
// or ";". Returns nullptr for an empty name and when the source ended there.
const char* copyFname(char* destination, size_t size, const char* source);

// Non-const forms of the scanners for callers that walk a writable line.
inline char* extractsizedname(char* d, char* s, uint32_t n) { return const_cast<char*>(extractsizedname(d, static_cast<const char*>(s), n)); }
inline char* extractsizedtoblanc(char* d, char* s, uint32_t n) { return const_cast<char*>(extractsizedtoblanc(d, static_cast<const char*>(s), n)); }
inline char* extracttoskip(char* d, size_t z, char* s, int c) { return const_cast<char*>(extracttoskip(d, z, static_cast<const char*>(s), c)); }
inline char* copyLabel(char* d, size_t z, char* s) { return const_cast<char*>(copyLabel(d, z, static_cast<const char*>(s))); }
inline char* copyquotedopt(char* d, size_t z, char* s) { return const_cast<char*>(copyquotedopt(d, z, static_cast<const char*>(s))); }
inline char* copyFname(char* d, size_t z, char* s) { return const_cast<char*>(copyFname(d, z, static_cast<const char*>(s))); }

// ---- letter case -----------------------------------------------------------------

// Keywords (mnemonics, register names, directives, options, file extensions,
// commands) compare without regard to case by folding the ASCII letters only.
// The C library folds by the locale, and in a Turkish one "I" is not the
// capital of "i": a keyword must mean the same in every language.
constexpr int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
// Compares as strcasecmp does (bytes unsigned, less than 0, 0 or more than 0),
// folding the ASCII letters only.
int asciiCaseCompare(const char* first, const char* second);

// ---- names and numbers ----------------------------------------------------------

// 1 when the word in the first text equals the name in the second (letter
// case ignored, "/" and "\" alike); the first may end at a space or a control
// character, the second must end at a blank at the same place.
int32_t namecomparei(const char* first, const char* second);

// 0 on success with the value stored, -1 on error with the value untouched.
// Base 16 takes "0x", "0X" or "$" prefixes, base 10 decimal, any other base
// binary. A leading "-" negates. The number ends at a blank byte or ":".
// No digits at all give 0 with success. The value wraps modulo 2^32.
int32_t base_to_number(const char* text, int32_t* value, int32_t base);
// The value of a hexadecimal digit of either case, -1 for any other character.
int hexdigitvalue(int character);
// Base from the first characters: "$" hex, "0x" hex, "-" or a digit decimal.
int32_t ascii_to_number(const char* text, int32_t* value);
// The lowest width bits (1 to 32; 0 or more than 32 means 32) as "1" and "0",
// most significant first; text needs width + 1 bytes.
void strbin(uint32_t value, int32_t width, char* text);
