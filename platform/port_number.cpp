/*
 * Reads a port by trimming blanks at both ends and accumulating decimal digits, with 0 as the
 * answer for anything else.
 */
#include "port_number.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

uint16_t portFromText(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    // "00080" gives 80, while "70000" passes 7000 and is refused at 70000.
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 65535) // also keeps a long run of digits from wrapping
            return 0;
    }
    return static_cast<uint16_t>(value);
}
