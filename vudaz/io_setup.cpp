/*
 * Holds the port table and device types of the selected board and carries out the dialog's
 * requests on them. ioSetupInit must succeed first, since port lookups and the register counts
 * used by VudazConnect come from what it loads. Device entries are written as text and parsed back
 * to a type number, so the text format and the parser have to agree.
 */
#include "io_setup.h"

#include "vedavov.h"

#include <cstdio>
#include <cstring>

const VudazPort* ports;
int nb_ports;
int nb_iodevices;

int ioSetupInit(int32_t board_type)
{
    // All records are reset because VudazConnect searches the whole array and would otherwise find
    // types of the previous board.
    for (VudazDeviceType& record : iosimtype)
        record = VudazDeviceType{};
    VudazBoardTables tables;
    bool known = vudazBoardTables(board_type, &tables);
    ports = tables.ports;
    nb_ports = tables.nb_ports;
    // Capped at the array size: a table of 25 types would load its first 20.
    nb_iodevices = tables.nb_devices < vudazTypeRecords ? tables.nb_devices : vudazTypeRecords;
    if (!known)
        return 0;
    for (int i = 0; i < nb_iodevices; ++i)
        iosimtype[i] = tables.devices[i];
    return 1;
}

const VudazPort* ioSetupFindPort(const char* list_text)
{
    if (!list_text || !*list_text)
        return nullptr;
    for (int i = 0; i < nb_ports; ++i)
        if (std::strncmp(ports[i].list_text, list_text, sizeof ports[i].list_text) == 0)
            return &ports[i];
    return nullptr;
}

bool ioSetupPortFree(const VudazPort& port) { return HasConnection(port.base, port.kind) == 0; }

bool ioSetupTypeFits(const VudazDeviceType& type, const VudazPort& port) { return (type.kind & port.kind) != 0; }

std::string ioSetupDeviceEntry(const VudazDeviceType& type)
{
    char text[96];
    // Type 7 becomes "07" followed by two blanks and the name; longer text is cut at 95
    // characters.
    std::snprintf(text, sizeof text, "%2.2d  %s", type.type, type.name);
    return text;
}

int ioSetupEntryType(const char* entry)
{
    int32_t type;
    if (base_to_number(entry, &type, 10) != 0)
        return -1;
    return type;
}

IoConnectResult ioSetupConnect(const VudazPort& port, const char* device_entry)
{
    if (port.kind == 0) {
        SimHandle handle = 0;
        if (HasConnection(port.base, 0) == 0) {
            handle = VudazConnect(port.default_type, port.option, port.title, port.base, port.kind);
            // Handles are slot + 1. The mark lets Cancel find and close this link.
            if (handle)
                iolinks[handle - 1].dirty = 1;
        }
        return {true, handle};
    }
    if (!device_entry || !*device_entry)
        return {false, 0};
    int type = ioSetupEntryType(device_entry);
    if (type < 0)
        return {false, 0};
    // An occupied port counts as an attempt without a handle, while an unusable entry above counts
    // as none.
    if (HasConnection(port.base, port.kind) != 0)
        return {true, 0};
    SimHandle handle = VudazConnect(type, port.option, port.title, port.base, port.kind);
    if (handle)
        iolinks[handle - 1].dirty = 1;
    return {true, handle};
}
