// How the main window shares its width or height among the docked panes and
// the centre, without windows.
#include "dock_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(DockFit, SharesTheRoom)
{
    struct Case {
        const char* what;
        std::vector<DockShare> docks;
        DockShare centre;
        int room;
        std::vector<int> sizes;
    } cases[] = {
        {"everything fits: each dock as it wants", {{250, 180}, {360, 250}}, {380, 130}, 1014, {250, 360}},
        {"exactly fits", {{250, 180}, {360, 250}}, {380, 130}, 990, {250, 360}},
        {"too small: the centre keeps what it wants, the docks shrink alike", {{200, 0}, {300, 0}}, {500, 0}, 750,
         {100, 150}},
        // 890 beside the centre for 1150: both docks get 0.774 of what they want.
        {"a dock wanting more than the window has beside the centre", {{250, 180}, {900, 250}}, {380, 130}, 1270,
         {193, 696}},
        // Alike, the second dock would get 262: it keeps 280, and the first
        // one gets the 70 that are left.
        {"the others share what a dock at its minimum leaves", {{100, 0}, {300, 280}}, {250, 0}, 600, {70, 280}},
        // 250 beside the centre for minimums of 430: the centre gets less.
        {"the docks at their minimums, the centre gets the rest", {{250, 180}, {360, 250}}, {380, 130}, 630,
         {180, 250}},
        {"the minimums do not fit: each dock gets its minimum", {{250, 180}, {360, 250}}, {380, 130}, 400, {180, 250}},
        {"a dock wants less than its minimum", {{50, 120}}, {380, 100}, 1000, {120}},
        {"no docks", {}, {380, 130}, 300, {}},
        {"no room at all", {{250, 0}}, {380, 0}, 0, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitDocks(c.docks, c.centre, c.room), c.sizes) << c.what;
}

// Whatever the room, the docks and the centre's minimum fit in it where
// their minimums do, no dock gets more than it wants, and the centre gets
// less than it wants only where every dock is at its minimum.
TEST(DockFit, NeverMoreThanTheRoom)
{
    const std::vector<DockShare> docks = {{252, 181}, {364, 249}, {220, 60}};
    const DockShare centre{378, 138};
    for (int room = 628; room <= 1400; ++room) {
        const std::vector<int> sizes = fitDocks(docks, centre, room);
        ASSERT_EQ(sizes.size(), docks.size());
        int used = 0;
        bool aboveMinimum = false;
        for (size_t i = 0; i < docks.size(); ++i) {
            EXPECT_GE(sizes[i], docks[i].minimum) << room;
            EXPECT_LE(sizes[i], docks[i].wanted) << room;
            used += sizes[i];
            aboveMinimum = aboveMinimum || sizes[i] > docks[i].minimum;
        }
        EXPECT_LE(used + centre.minimum, room) << room;
        if (aboveMinimum) {
            EXPECT_LE(used + centre.wanted, room) << room;
        }
    }
}

} // namespace
