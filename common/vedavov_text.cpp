// Text scanning, name comparison and number parsing of the utility library.
#include "vedavov.h"

#include <cctype>
#include <cstring>

namespace {

bool isNameChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // The range test stands before isalnum so that the locale cannot turn bytes from 0x80 up into
    // letters.
    return (u < 0x80 && std::isalnum(u)) || c == '_';
}

// Copies n bytes and terminates, keeping within the destination's size.
void copyBounded(char* destination, size_t size, const char* from, size_t n)
{
    if (!destination || size == 0)
        return;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(destination, from, n);
    destination[n] = 0;
}

} // namespace

int isblanc(int character) { return static_cast<signed char>(character) <= 0x20; }

const char* skipblanc(const char* text)
{
    if (!text)
        return nullptr;
    // NUL counts as blank, so without its own test the scan would run past the end of the text.
    while (*text && isblanc(*text))
        ++text;
    return text;
}

char* skipblanc(char* text) { return const_cast<char*>(skipblanc(static_cast<const char*>(text))); }

const char* skipnonblanc(const char* text)
{
    if (!text)
        return nullptr;
    // No test for the end is needed here: NUL is blank and stops the loop.
    while (!isblanc(*text))
        ++text;
    return text;
}

char* skipnonblanc(char* text) { return const_cast<char*>(skipnonblanc(static_cast<const char*>(text))); }

int line_continued(const char* text)
{
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    // The length test guards the index n - 2. A carriage return before the newline breaks the
    // match.
    return n >= 2 && text[n - 2] == '\\' && text[n - 1] == '\n';
}

void nlstrcpy(char* destination, size_t size, const char* source)
{
    if (!source) {
        copyBounded(destination, size, "", 0);
        return;
    }
    // strcspn gives the whole length when there is no newline.
    copyBounded(destination, size, source, std::strcspn(source, "\n"));
}

const char* extractsizedname(char* destination, const char* source, uint32_t limit)
{
    uint32_t n = 0;
    // A longer name is split, not rejected: with limit 3, "label+1" stores "lab" and returns the
    // position of "e".
    while (n < limit && isNameChar(source[n])) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
    return source + n;
}

const char* extractsizedtoblanc(char* destination, const char* source, uint32_t limit)
{
    uint32_t n = 0;
    // If the byte at the returned position is not blank, the word was longer than the limit.
    while (n < limit && !isblanc(source[n])) {
        destination[n] = source[n];
        ++n;
    }
    destination[n] = 0;
    return source + n;
}

const char* extracttoskip(char* destination, size_t size, const char* source, int character)
{
    const char* end = std::strchr(source, character);
    if (!end || character == 0)
        end = source + std::strlen(source);
    // The returned position follows the source and not the copy, so a destination that is too
    // small does not disturb the caller's scan.
    copyBounded(destination, size, source, static_cast<size_t>(end - source));
    return end;
}

const char* copyLabel(char* destination, size_t size, const char* source)
{
    const char* p = source;
    while (*p != ':' && !isblanc(*p))
        ++p;
    copyBounded(destination, size, source, static_cast<size_t>(p - source));
    return p;
}

const char* copyquotedopt(char* destination, size_t size, const char* source)
{
    if (*source == '"') {
        const char* start = source + 1;
        // The next quote closes the word, whatever stands before it; there is no escape character.
        const char* close = std::strchr(start, '"');
        if (!close) {
            size_t n = std::strlen(start);
            copyBounded(destination, size, start, n);
            return start + n;
        }
        copyBounded(destination, size, start, static_cast<size_t>(close - start));
        return close + 1;
    }
    const char* p = skipnonblanc(source);
    copyBounded(destination, size, source, static_cast<size_t>(p - source));
    return p;
}

const char* copyFname(char* destination, size_t size, const char* source)
{
    if (*source == '"')
        return copyquotedopt(destination, size, source);
    if (*source == ';' || isblanc(*source)) {
        copyBounded(destination, size, "", 0);
        return nullptr;
    }
    const char* p = source;
    while (*p != ';' && !isblanc(*p))
        ++p;
    copyBounded(destination, size, source, static_cast<size_t>(p - source));
    // The name is already stored when null is returned for a source that ended, so the caller must
    // look at the destination to tell this case from an empty name.
    return *p ? p : nullptr;
}

int asciiCaseCompare(const char* first, const char* second)
{
    for (;; ++first, ++second) {
        const int a = asciiLower(static_cast<unsigned char>(*first));
        const int b = asciiLower(static_cast<unsigned char>(*second));
        // Testing one side for the end is enough, because both bytes are equal when a is 0.
        if (a != b || a == 0)
            return a - b;
    }
}

int32_t namecomparei(const char* first, const char* second)
{
    for (;; ++first, ++second) {
        signed char a = static_cast<signed char>(*first);
        signed char b = static_cast<signed char>(*second);
        // As a signed value this covers NUL, control characters and the bytes from 0x80 up. The
        // first word has ended, so the name must end here too.
        if (a < 0x20)
            return isblanc(b);
        bool same = asciiLower(a) == asciiLower(b) || ((a == '/' || a == '\\') && (b == '/' || b == '\\'));
        // The words differ at this place, which is still a match if the first ended at a space and
        // the second at a blank: "mov r0" equals the name "mov".
        if (b < 0x20 || !same)
            return a == ' ' && isblanc(b);
    }
}

int hexdigitvalue(int character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

int32_t base_to_number(const char* text, int32_t* value, int32_t base)
{
    if (!text || !*text)
        return -1;
    const char* p = text;
    bool negative = false;
    // The sign comes before any prefix, so "-0x10" in base 16 gives -16.
    if (*p == '-') {
        negative = true;
        ++p;
    }
    uint32_t radix = 2;
    if (base == 16) {
        radix = 16;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            p += 2;
        else if (p[0] == '$')
            ++p;
    } else if (base == 10) {
        radix = 10;
    }
    uint32_t result = 0;
    for (; !isblanc(*p) && *p != ':'; ++p) {
        // This value hides the parameter of the same name. The caller's number is stored only
        // after the loop, so a bad digit leaves it untouched.
        const int value = hexdigitvalue(static_cast<unsigned char>(*p));
        // hexdigitvalue accepts hexadecimal digits in every base; the radix test rejects "a" in
        // decimal and "2" in binary.
        if (value < 0 || static_cast<uint32_t>(value) >= radix)
            return -1;
        const uint32_t digit = static_cast<uint32_t>(value);
        result = result * radix + digit;
    }
    // Negation in unsigned arithmetic is defined for every value: 1 becomes 0xFFFFFFFF, which is
    // stored as -1.
    if (negative)
        result = 0u - result;
    *value = static_cast<int32_t>(result);
    return 0;
}

int32_t ascii_to_number(const char* text, int32_t* value)
{
    if (!text)
        return -1;
    // A lone "$" leaves an empty text, which base_to_number rejects, whereas a lone "-" gives 0
    // with success.
    if (text[0] == '$')
        return base_to_number(text + 1, value, 16);
    if (text[0] == '0' && text[1] == 'x')
        return base_to_number(text + 2, value, 16);
    if (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))
        return base_to_number(text, value, 10);
    return -1;
}

void strbin(uint32_t value, int32_t width, char* text)
{
    // A width outside the range becomes 32, and text must then hold 33 bytes.
    if (width <= 0 || width > 32)
        width = 32;
    // The shift runs from width - 1 down to 0: value 5 with width 4 gives "0101".
    for (int32_t i = 0; i < width; ++i)
        text[i] = (value >> (width - 1 - i)) & 1 ? '1' : '0';
    text[width] = 0;
}
