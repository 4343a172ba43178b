// A registry of bare board records for tests that need boards selected but
// never run them: each allocator only stamps the type and name.
#pragma once

#include "vplatform.h"

#include <cstring>
#include <initializer_list>

namespace fake_boards {

template <int Type> vPlatform* allocate(vPlatform* record)
{
    static const char* const names[] = {"", "Cairn", "Voe", "Holm", "Skerry", "Brae", "Tarn", "Fell"};
    record->type = Type;
    record->platform_type = Type;
    std::strncpy(record->name, names[Type], sizeof record->name - 1);
    record->clock_hz = 1000000.0 * Type;
    return record;
}

// Starts a registry whose boards are the given types (others stay empty).
inline void start(std::initializer_list<int> types)
{
    vpAllocator table[vpRegistrySlots] = {};
    const vpAllocator all[vpRegistrySlots] = {nullptr, allocate<1>, nullptr, allocate<3>, allocate<4>, allocate<5>, allocate<6>, allocate<7>};
    for (int t : types)
        table[t] = all[t];
    vpSetAllocators(table);
    vpStartPlatform();
}

inline void stop()
{
    vpStopPlatform();
    vpSelectPlatform(0);
    vpSetAllocators(nullptr);
}

} // namespace fake_boards
