// Registration of the console, display module, double hexadecimal display,
// dip-switch and Stork windows.
#include "device_windows.h"

#include "vudaz_console.h"
#include "vudaz_display.h"
#include "vudaz_hexdisplay.h"
#include "vudaz_stork.h"
#include "vudaz_switch8.h"

void vudazRegisterConsoleWindows()
{
    vudazRegisterWindowType(vudazConsole, vudazMakeWindow<VudazConsole>);
    vudazRegisterWindowType(vudazDisplay, vudazMakeWindow<VudazDisplay>);
    vudazRegisterWindowType(vudazHexdisplay, vudazMakeWindow<VudazHexdisplay>);
    vudazRegisterWindowType(vudazSwitch8, vudazMakeWindow<VudazSwitch8>);
    vudazRegisterWindowType(vudazStork, vudazMakeWindow<VudazStork>);
}
