#include "dock_fit.h"

#include <algorithm>

std::vector<int> fitDocks(const std::vector<DockShare>& docks, const DockShare& centre, int room)
{
    // The centre is the last share; a share never wants less than its minimum.
    std::vector<DockShare> shares(docks);
    shares.push_back(centre);
    long long wantedAll = 0;
    for (DockShare& share : shares) {
        share.minimum = std::max(share.minimum, 0);
        share.wanted = std::max(share.wanted, share.minimum);
        wantedAll += share.wanted;
    }
    std::vector<int> sizes;
    if (wantedAll <= room) {
        for (const DockShare& dock : docks)
            sizes.push_back(std::max(dock.wanted, dock.minimum));
        return sizes;
    }
    // Shares that would shrink below their minimum keep it; the others share
    // what is left in proportion to what they want. Each round fixes at
    // least one more share, or ends.
    std::vector<bool> atMinimum(shares.size(), false);
    double scale = 0;
    for (;;) {
        long long left = room, wantedFree = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            if (atMinimum[i])
                left -= shares[i].minimum;
            else
                wantedFree += shares[i].wanted;
        }
        scale = wantedFree > 0 && left > 0 ? static_cast<double>(left) / static_cast<double>(wantedFree) : 0;
        bool fixed = false;
        for (size_t i = 0; i < shares.size(); ++i)
            if (!atMinimum[i] && shares[i].wanted * scale < shares[i].minimum) {
                atMinimum[i] = true;
                fixed = true;
            }
        if (!fixed)
            break;
    }
    for (size_t i = 0; i < docks.size(); ++i)
        sizes.push_back(atMinimum[i] ? shares[i].minimum : static_cast<int>(shares[i].wanted * scale));
    return sizes;
}
