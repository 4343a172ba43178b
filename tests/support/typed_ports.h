// Ports typed with real keys into the port field of either program's
// settings dialog, and the port each leaves stored: five digits, also over a
// selected part of a stored port; what is not 1-65535 is refused by
// "Invalid port number" and the stored port stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TypedPort {
    uint16_t stored;
    std::vector<std::string> keys; // in the port field
    uint16_t taken;                // 0: refused
};

inline const std::vector<TypedPort>& typedPorts()
{
    static const std::vector<TypedPort> rows = {
        {1234, {"ctrl+a", "type:65535"}, 65535},
        {1234, {"ctrl+a", "type:70000"}, 0},
        {14470, {"End", "shift+Left", "type:5"}, 14475},
        {14470, {"Home", "shift+Right", "type:2"}, 24470},
        {14470, {"End", "type:0"}, 0},
    };
    return rows;
}
