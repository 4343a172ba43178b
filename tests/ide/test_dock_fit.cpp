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
        {"too small: all shrink alike", {{200, 0}, {300, 0}}, {500, 0}, 500, {100, 150}},
        // 250+360+380 = 990 in 630: 159 and 229, below the minimums.
        {"shrinking stops at the minimum", {{250, 180}, {360, 250}}, {380, 130}, 630, {180, 250}},
        // Alike, the second dock would get 230: it keeps 250, and the rest,
        // 250, goes 100:250 to the first dock and the centre.
        {"the others share what a dock at its minimum leaves", {{100, 0}, {300, 250}}, {250, 0}, 500, {71, 250}},
        {"the minimums do not fit: each dock gets its minimum", {{250, 180}, {360, 250}}, {380, 130}, 400, {180, 250}},
        {"a dock wants less than its minimum", {{50, 120}}, {380, 100}, 1000, {120}},
        {"no docks", {}, {380, 130}, 300, {}},
        {"no room at all", {{250, 0}}, {380, 0}, 0, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitDocks(c.docks, c.centre, c.room), c.sizes) << c.what;
}

// Whatever the room, the docks and the centre's minimum fit in it where
// their minimums do, and no dock gets more than it wants.
TEST(DockFit, NeverMoreThanTheRoom)
{
    const std::vector<DockShare> docks = {{252, 181}, {364, 249}, {220, 60}};
    const DockShare centre{378, 138};
    for (int room = 628; room <= 1400; ++room) {
        const std::vector<int> sizes = fitDocks(docks, centre, room);
        ASSERT_EQ(sizes.size(), docks.size());
        int used = 0;
        for (size_t i = 0; i < docks.size(); ++i) {
            EXPECT_GE(sizes[i], docks[i].minimum) << room;
            EXPECT_LE(sizes[i], docks[i].wanted) << room;
            used += sizes[i];
        }
        EXPECT_LE(used + centre.minimum, room) << room;
    }
}

} // namespace
