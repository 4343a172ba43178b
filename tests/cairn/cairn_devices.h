// Fake device windows on the Cairn board's connection points: the fake bus
// of the board tests with the LC display and I/O port types added.
#pragma once

#include "../boards/fake_devices.h"

struct CairnDeviceBus : FakeDeviceBus {
    CairnDeviceBus()
    {
        iosimtype[5] = {vudazLcd, vudazKindLcd, 2, "LC display"};
        iosimtype[6] = {vudazGamedisplay, vudazKindGraphics, 256, "Graphics"};
    }
};
