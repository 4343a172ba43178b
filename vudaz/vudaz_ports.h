// The ports of each board and the device types that can be connected to them.
//
// A port row says where a device sits on the board (kind mask and base
// address, matching a request the board's I/O decoding makes of the bus),
// which option word the device gets, the port's entry in the I/O setup
// dialog and the device window's title. The device-type rows give the type,
// its kind mask, its register count and its name. Plain constant data.
#pragma once

#include "vudaz_bus.h"

#include <cstdint>

struct VudazPort {
    VudazKindMask kind;
    uint64_t base;
    int32_t default_type; // connected to a port whose kind mask is 0
    int32_t option;       // handed to SetDeviceOption on connection
    char list_text[64];   // the dialog's entry, and the key that finds the row
    char title[64];       // device window title and link name
};

extern const VudazPort ARM_407_ports[8];
extern const VudazDeviceType arm407iodevices[9];
extern const VudazPort voe_ports[7];
extern const VudazDeviceType voeiodevices[8];
extern const VudazPort holm_ports[8];
extern const VudazDeviceType holm_iodevices[7];
extern const VudazPort skerry_ports[9];
extern const VudazDeviceType skerry_iodevices[7];
extern const VudazPort braeports[7];
extern const VudazDeviceType braeiodevices[7];
extern const VudazPort tarnports[7];
extern const VudazDeviceType tarniodevices[7];
extern const VudazPort fellports[7];
extern const VudazDeviceType felliodevices[7];

// The tables of a board type (1 to 7). False, with every output emptied, for
// any other type.
struct VudazBoardTables {
    const VudazPort* ports;
    int nb_ports;
    const VudazDeviceType* devices;
    int nb_devices;
};
bool vudazBoardTables(int32_t board_type, VudazBoardTables* tables);
