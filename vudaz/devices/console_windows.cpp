// Registration of the console, display module, double hexadecimal display,
// dip-switch and Stork windows.
#include "device_windows.h"

#include "vudaz_device_window.h"

void vudazRegisterConsoleWindows() {}
