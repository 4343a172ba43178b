// Registration of the bargraph, 7-segment, stepper, door, graphics display,
// LCD, keyboard module, keypad, flip-flop and I/O port windows.
#include "device_windows.h"

#include "vudaz_device_window.h"

void vudazRegisterDisplayWindows() {}
