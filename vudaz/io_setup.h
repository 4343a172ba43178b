// The rules of the I/O setup dialog, free of the toolkit: which board tables
// the dialog shows, which device types fit a port, the text of a device
// entry, and what Connect does. The dialog (io_dialog.h) is a shell over this.
#pragma once

#include "vudaz_ports.h"

#include <string>

// The port table of the board for which the dialog was last filled, its row
// count and the number of device-type records copied into iosimtype.
extern const VudazPort* ports;
extern int nb_ports;
extern int nb_iodevices;

// Resets the 20 iosimtype records, then loads the tables of the board type
// and copies its device types into iosimtype. 1 on success, 0 for a type
// outside 1 to 7 (ports and counts then empty).
int ioSetupInit(int32_t board_type);

// The first port row whose list text equals the text (over at most 64
// characters); none for an empty text or no match.
const VudazPort* ioSetupFindPort(const char* list_text);

// A port takes one device at a time: true while no link serves it.
bool ioSetupPortFree(const VudazPort& port);

// A device type is offered for a port when their kind masks share a bit.
bool ioSetupTypeFits(const VudazDeviceType& type, const VudazPort& port);

// "%2.2d  %s": the type as two digits, two blanks, the name.
std::string ioSetupDeviceEntry(const VudazDeviceType& type);

// The type number at the start of a device entry; -1 when it does not parse.
int ioSetupEntryType(const char* entry);

// Connect: with a port of kind mask 0 the row's default type is connected
// (when nothing serves the base address); otherwise the type parsed from the
// device entry. A made link is marked dirty. attempted tells whether the
// request got as far as a connection attempt (the dialog then disables its
// Connect button, whatever the outcome); handle is the new link or 0.
struct IoConnectResult {
    bool attempted;
    SimHandle handle;
};
IoConnectResult ioSetupConnect(const VudazPort& port, const char* device_entry);
