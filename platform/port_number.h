// The TCP port of the debug connection as the settings dialogs of the
// simulator and the IDE take it from their port field and as both programs
// read it from their settings files.
#pragma once

#include <cstdint>
#include <string_view>

// A port is a whole decimal number from 1 to 65535: ASCII digits only (no
// sign, no other base), with blanks allowed before and after it. Returns the
// port, or 0 when the text names none.
uint16_t portFromText(std::string_view text);
