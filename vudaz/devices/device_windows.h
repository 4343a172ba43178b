// The device windows the bus opens, by device type.
#pragma once

// Registers the window of every device type that has one with the bus's
// window factory (vudazRegisterWindowType); the simulator calls it once at
// start-up, after vudazInstallWindowFactory.
void vudazRegisterDeviceWindows();

// The two halves of the device windows, each registering its own types.
void vudazRegisterDisplayWindows();  // bargraph, 7-segment, stepper, door, graphics, LCD, keyboard, keypad, flip-flop, I/O port
void vudazRegisterConsoleWindows();  // console, display module, double hex display, dip switches, Stork module
