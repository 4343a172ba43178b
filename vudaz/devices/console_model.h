// The console device without its window: what a transmitted byte does to the
// text, and the one latched key the program can receive.
#pragma once

#include <cstdint>
#include <string>

class ConsoleModel {
public:
    // The text to append for a transmitted byte ("" for none): NUL drops a
    // latched key, CR is ignored, LF starts a new line, every other byte is
    // shown as it is (nothing is interpreted).
    std::string output(uint8_t ch);
    // Latches a key the user typed; a key not yet read is overwritten.
    void latch(uint8_t ch)
    {
        input = ch;
        ready = 1;
    }
    uint8_t query() const { return ready; }
    uint8_t take()
    {
        ready = 0;
        return input;
    }
    void reset()
    {
        input = 0;
        ready = 0;
    }

    uint8_t input = 0;
    uint8_t ready = 0;
};

// The character a key gives on an ASCII keyboard with bit-paired shift, or 0
// when Control, Alt or Meta is held.
int ascii_keyboard_decode(bool control, bool shift, bool alt, bool meta, int key);
