// The cycle counter window's state and arithmetic, free of the toolkit: two
// counters with enable switches, the clock frequency and its period, and the
// texts the window draws. VudazCyclecounter (vudaz_cyclecounter.h) paints it.
#pragma once

#include <cstdint>
#include <string>

struct CycleCounterModel {
    static constexpr double defaultClock = 168000000.0;

    uint32_t counter[2] = {0, 0};
    bool enabled[2] = {true, true};
    double clock = defaultClock; // hertz
    double period = 1.0 / defaultClock; // seconds per cycle, always 1 / clock

    // Adds the cycles (modulo 2^32) to every enabled counter.
    void add(uint32_t cycles);
    void reset(int which) { counter[which] = 0; }
    // Elapsed time of a counter: counter / clock, 0 for a clock of 1 Hz or less.
    double time(int which) const;

    // The clock entry was confirmed with this text. The number at its start
    // (blanks skipped, the rest ignored) becomes the clock; 0 (or no number)
    // takes the board's clock. has_board false: nothing changes and the entry
    // shows the clock again. Returns true when the entry must be rewritten
    // with the clock (no board, or the board's clock taken).
    bool enter(const char* text, bool has_board, double board_clock);
};

// A time in the first unit that fits: "%f s" above 1 s, "%f ms" from 1 ms,
// "%f ns" below 1 us, otherwise "%f us".
std::string formatCycleTime(double seconds);

// The numeric control's two-decimal text: the value widened to double and
// written with the given format (normally "%.2f").
std::string formatTwoDecimals(float value, const char* format = "%.2f");
