// The breakpoint table is asked before every simulated instruction, so besides
// the fixed table of 1000 entries it keeps the used addresses in a compact list:
// an empty table answers at once and a few breakpoints cost a few compares.
#include "vp_breakpoints.h"
#include "vp_host.h"

#include <algorithm>
#include <vector>

namespace {

struct BreakpointEntry {
    uint8_t used;
    uint32_t address;
};

BreakpointEntry memoryBreakpoints[vpBreakpointEntries];
std::vector<uint32_t> usedAddresses; // the addresses of the used entries

} // namespace

int32_t vpBreakpointsUsed;

int32_t insertBreakpoint(int32_t type, uint32_t address, uint32_t /*kind*/)
{
    if (type != breakSoftware)
        return 0;
    if (std::find(usedAddresses.begin(), usedAddresses.end(), address) != usedAddresses.end())
        return 1;
    for (BreakpointEntry& entry : memoryBreakpoints) {
        if (!entry.used) {
            entry.used = 1;
            entry.address = address;
            usedAddresses.push_back(address);
            vpBreakpointsUsed = static_cast<int32_t>(usedAddresses.size());
            return 1;
        }
    }
    return 0;
}

int32_t removeBreakpoint(int32_t type, uint32_t address, uint32_t /*kind*/)
{
    if (type != breakSoftware)
        return 0;
    for (BreakpointEntry& entry : memoryBreakpoints) {
        if (entry.used && entry.address == address) {
            entry.used = 0;
            entry.address = 0;
            usedAddresses.erase(std::find(usedAddresses.begin(), usedAddresses.end(), address));
            vpBreakpointsUsed = static_cast<int32_t>(usedAddresses.size());
            return 1;
        }
    }
    return 0;
}

int32_t vpBreakpointSearch()
{
    if (usedAddresses.empty())
        return 0;
    uint64_t pc = 0;
    vpReadPC(&pc);
    for (uint32_t address : usedAddresses)
        if (static_cast<uint64_t>(address) == pc)
            return 1;
    return 0;
}

void clearAllBreakpoints()
{
    for (BreakpointEntry& entry : memoryBreakpoints)
        entry.used = 0;
    usedAddresses.clear();
    vpBreakpointsUsed = 0;
}

int32_t initBreakpoints()
{
    clearAllBreakpoints();
    return 0;
}
