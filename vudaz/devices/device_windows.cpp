/*
 * Registers the display group of windows first, then the console group.
 */
#include "device_windows.h"

void vudazRegisterDeviceWindows()
{
    vudazRegisterDisplayWindows();
    vudazRegisterConsoleWindows();
}
