// How the main window shares one direction (its width, or its height) among
// the docked panes along it and the centre pane. While everything fits, each
// docked pane gets the size it wants and the centre takes the rest. In a
// smaller window the centre keeps what it wants (the editor's 40 characters
// of a line) and the docked panes shrink, in proportion to what each wants,
// none below its minimum; only where they are all at their minimums does the
// centre get less. So no pane reaches over another; their contents scroll.
#pragma once

#include <vector>

struct DockShare {
    int wanted = 0;
    int minimum = 0;
};

// The size of each dock, in the order given, in `room` pixels (the window's
// extent less the sashes between the panes). The centre gets what is left.
// Where even the minimums do not fit, every dock gets its minimum.
std::vector<int> fitDocks(const std::vector<DockShare>& docks, const DockShare& centre, int room);
