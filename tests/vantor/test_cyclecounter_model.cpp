/*
 * Checks the arithmetic and texts of a cycle counter without any window. A clock entry sets the
 * clock and its period, the counters add cycles while enabled, and a counter's time is its count
 * multiplied by the period. The formatting functions turn these values into the texts compared
 * here.
 */
#include "cyclecounter_model.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CycleCounter, TimesTakeTheFirstUnitThatFits)
{
    struct Row {
        double seconds;
        const char* text;
    };
    // The lower limits of ms and us belong to the unit itself: 0.001 s is still 1 ms, while 0.0009
    // s falls through to 900 us. Anything below a microsecond, zero included, is given in ns.
    const Row rows[] = {
        {1.0 / 168000000.0, "5.952381 ns"},
        {2.0, "2.000000 s"},
        {1.0, "1000.000000 ms"}, // only values above 1 use seconds
        {0.001, "1.000000 ms"},
        {0.0009, "900.000000 us"},
        {0.000001, "1.000000 us"},
        {0.0000005, "500.000000 ns"},
        {0.0, "0.000000 ns"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatCycleTime(row.seconds), row.text) << row.seconds;
}

TEST(CycleCounter, TwoDecimalText)
{
    struct Row {
        float value;
        const char* text;
    };
    // A float near 12 million has steps of 1, so 12345678.9 becomes 12345679. The float nearest to
    // 1.005 lies slightly below it and therefore rounds down to 1.00.
    const Row rows[] = {
        {8000000.0f, "8000000.00"},
        {static_cast<float>(12345678.9), "12345679.00"}, // narrowed by the caller
        {1.005f, "1.00"},
        {168000000.0f, "168000000.00"},
        {-0.5f, "-0.50"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatTwoDecimals(row.value), row.text);
    EXPECT_EQ(formatTwoDecimals(3.0f, "[%.2f]"), "[3.00]");
}

TEST(CycleCounter, StartsAt168MHzWithBothCountersOn)
{
    CycleCounterModel model;
    EXPECT_EQ(formatTwoDecimals(static_cast<float>(model.clock)), "168000000.00");
    EXPECT_EQ(formatCycleTime(model.period), "5.952381 ns");
    EXPECT_EQ(model.counter[0], 0u);
    EXPECT_EQ(formatCycleTime(model.time(1)), "0.000000 ns");
}

TEST(CycleCounter, CountersAddOnlyWhileEnabledAndWrap)
{
    CycleCounterModel model;
    model.add(10);
    model.enabled[1] = false;
    model.add(5);
    EXPECT_EQ(model.counter[0], 15u);
    EXPECT_EQ(model.counter[1], 10u);
    // Two steps below the 32-bit wrap: adding 3 passes 0xFFFFFFFF and 0 and ends at 1.
    model.counter[0] = 0xFFFFFFFEu;
    model.add(3);
    EXPECT_EQ(model.counter[0], 1u);
    model.counter[0] = 0x80000000u; // shown unsigned
    EXPECT_EQ(std::to_string(model.counter[0]), "2147483648");
    model.reset(0);
    EXPECT_EQ(model.counter[0], 0u);
}

TEST(CycleCounter, ClockEntry)
{
    struct Row {
        const char* text;
        bool has_board;
        bool rewrite;
        double clock;
        const char* period;
    };
    // The number at the start of the text counts and what follows is ignored. When it gives no
    // clock above zero, the board's clock of 1e6 is taken and the result is true, which tells the
    // caller to rewrite the entry field.
    const Row rows[] = {
        {"2e6abc", true, false, 2e6, "500.000000 ns"},
        {"  4000000", true, false, 4e6, "250.000000 ns"},
        {"0", true, true, 1e6, "1.000000 us"}, // the board's clock
        {"junk", true, true, 1e6, "1.000000 us"},
        {"0.5", true, false, 0.5, "2.000000 s"},
        {"2e6", false, true, CycleCounterModel::defaultClock, "5.952381 ns"}, // no board: unchanged
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CycleCounterModel model;
        model.counter[0] = 1000;
        EXPECT_EQ(model.enter(row.text, row.has_board, 1e6), row.rewrite);
        EXPECT_DOUBLE_EQ(model.clock, row.clock);
        EXPECT_EQ(formatCycleTime(model.period), row.period);
    }
    CycleCounterModel slow;
    slow.counter[0] = 1000;
    slow.enter("0.5", true, 1e6);
    EXPECT_EQ(formatCycleTime(slow.time(0)), "0.000000 ns"); // 1 Hz or less: no time
    // At 1000 Hz the 1000 counted cycles last exactly 1 s, which is not above 1 and so is still
    // given in ms.
    slow.enter("1000", true, 1e6);
    EXPECT_EQ(formatCycleTime(slow.time(0)), "1000.000000 ms");
}
