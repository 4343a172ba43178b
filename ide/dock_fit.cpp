#include "dock_fit.h"

#include <algorithm>

std::vector<int> fitDocks(const std::vector<DockShare>& docks, const DockShare& centre, int room)
{
    // A share never wants less than its minimum.
    std::vector<DockShare> shares(docks);
    long long wantedAll = 0, minimumAll = 0;
    for (DockShare& share : shares) {
        share.minimum = std::max(share.minimum, 0);
        share.wanted = std::max(share.wanted, share.minimum);
        wantedAll += share.wanted;
        minimumAll += share.minimum;
    }
    const long long centreWanted = std::max({centre.wanted, centre.minimum, 0});
    std::vector<int> sizes;
    if (wantedAll + centreWanted <= room) {
        for (const DockShare& share : shares)
            sizes.push_back(share.wanted);
        return sizes;
    }
    // The docks share what the centre leaves them; where that does not hold
    // their minimums, each gets its minimum and the centre the rest.
    const long long left = room - centreWanted;
    if (left <= minimumAll) {
        for (const DockShare& share : shares)
            sizes.push_back(share.minimum);
        return sizes;
    }
    // Docks that would shrink below their minimum keep it; the others share
    // what is left in proportion to what they want. Each round fixes at
    // least one more dock, or ends.
    std::vector<bool> atMinimum(shares.size(), false);
    double scale = 0;
    for (;;) {
        long long free = left, wantedFree = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            if (atMinimum[i])
                free -= shares[i].minimum;
            else
                wantedFree += shares[i].wanted;
        }
        scale = wantedFree > 0 && free > 0 ? static_cast<double>(free) / static_cast<double>(wantedFree) : 0;
        bool fixed = false;
        for (size_t i = 0; i < shares.size(); ++i)
            if (!atMinimum[i] && shares[i].wanted * scale < shares[i].minimum) {
                atMinimum[i] = true;
                fixed = true;
            }
        if (!fixed)
            break;
    }
    for (size_t i = 0; i < shares.size(); ++i)
        sizes.push_back(atMinimum[i] ? shares[i].minimum : static_cast<int>(shares[i].wanted * scale));
    return sizes;
}
