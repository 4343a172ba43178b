/*
 * Adds cycles into two 32-bit counters and turns them into seconds by dividing by the clock that
 * enter last set. The formatters below it keep no state.
 */
#include "cyclecounter_model.h"

#include <cstdio>
#include <cstdlib>

void CycleCounterModel::add(uint32_t cycles)
{
    for (int i = 0; i < 2; ++i)
        if (enabled[i])
            counter[i] += cycles;
}

double CycleCounterModel::time(int which) const { return clock > 1.0 ? counter[which] / clock : 0.0; }

bool CycleCounterModel::enter(const char* text, bool has_board, double board_clock)
{
    if (!has_board)
        return true;
    // strtod returns 0.0 when it finds no number, so the one comparison below also catches text
    // without one.
    clock = std::strtod(text ? text : "", nullptr);
    bool fromBoard = clock == 0.0;
    if (fromBoard)
        clock = board_clock;
    period = 1.0 / clock;
    return fromBoard;
}

std::string formatCycleTime(double t)
{
    char text[64];
    // Exactly 1 s still prints in milliseconds, as "1000.000000 ms"; 0.0000005 prints as
    // "500.000000 ns".
    if (t > 1.0)
        std::snprintf(text, sizeof text, "%f s", t);
    else if (t >= 0.001)
        std::snprintf(text, sizeof text, "%f ms", t * 1000.0);
    else if (t < 0.000001)
        std::snprintf(text, sizeof text, "%f ns", t * 1000000000.0);
    else
        std::snprintf(text, sizeof text, "%f us", t * 1000000.0);
    return text;
}

std::string formatTwoDecimals(float value, const char* format)
{
    // Large values print with many digits; 400 characters hold any float.
    char text[400];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}
