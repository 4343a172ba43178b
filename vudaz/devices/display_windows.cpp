// Registration of the bargraph, 7-segment, stepper, door, graphics display,
// LCD, keyboard module, keypad, flip-flop and I/O port windows.
#include "device_windows.h"

#include "vudaz_7seg.h"
#include "vudaz_bar8.h"
#include "vudaz_device_window.h"
#include "vudaz_door.h"
#include "vudaz_flipflop.h"
#include "vudaz_gamedisplay.h"
#include "vudaz_ioport.h"
#include "vudaz_keyboard.h"
#include "vudaz_keypad.h"
#include "vudaz_lcd.h"
#include "vudaz_stepper.h"

// Ties each device type to the maker of its window class, so a window can be opened from the type
// alone. A new window in this group needs its header included above and one more line here. The
// window factory must already be installed when this runs.
void vudazRegisterDisplayWindows()
{
    // The maker is handed over without being called, so registering creates no window.
    vudazRegisterWindowType(vudazBar8, vudazMakeWindow<VudazBar8>);
    vudazRegisterWindowType(vudaz7seg, vudazMakeWindow<Vudaz7seg>);
    vudazRegisterWindowType(vudazFlipFlop, vudazMakeWindow<VudazFlipFlop>);
    vudazRegisterWindowType(vudazKeyboard, vudazMakeWindow<VudazKeyboard>);
    vudazRegisterWindowType(vudazDoor, vudazMakeWindow<VudazDoor>);
    vudazRegisterWindowType(vudazIoport, vudazMakeWindow<VudazIoport>);
    vudazRegisterWindowType(vudazKeypad, vudazMakeWindow<VudazKeypad>);
    vudazRegisterWindowType(vudazLcd, vudazMakeWindow<VudazLcd>);
    vudazRegisterWindowType(vudazStepper, vudazMakeWindow<VudazStepper>);
    vudazRegisterWindowType(vudazGamedisplay, vudazMakeWindow<VudazGamedisplay>);
}
