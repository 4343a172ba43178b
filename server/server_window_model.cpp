/*
 * Turns the numeric server and target states into status bar wording and gives access to the
 * selected board's catch mode, keeping no state of its own.
 */
#include "server_window_model.h"

#include "vplatform.h"

ServerStatusText serverStatusText(int server_state)
{
    switch (server_state) {
    case 0: return {"Server not running", StatusAddress::none};
    case 1: return {"Listening @", StatusAddress::server};
    case 2: return {"Client @", StatusAddress::client};
    case 3: return {"Server Abort", StatusAddress::none};
    default: return {"", StatusAddress::none};
    }
}

const char* targetStatusText(int target_status)
{
    switch (target_status) {
    case 1: return "Running";
    case 2: return "Stopped";
    case 3: return "Sleeping";
    default: return "";
    }
}

int getExceptionHandling()
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    // The signed cast makes a stored 0xFF read back as -1 rather than 255.
    return board ? static_cast<int8_t>(board->catch_mode) : 0;
}

void setExceptionHandling(int mode)
{
    if (vPlatform* board = vpGetCurrentPlatformHandle())
        board->catch_mode = static_cast<uint8_t>(mode);
}
