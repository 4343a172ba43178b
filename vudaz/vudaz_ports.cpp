// Port and device-type tables of every board. The list texts are the keys by
// which the I/O setup dialog finds a row again, so they stay exactly as the
// users have always seen them, spelling included.
#include "vudaz_ports.h"

// Describes, as constant rows, where devices sit on seven boards and which device types exist for
// them, and hands a board's pair of tables to the caller. A port row and a device row are related
// through shared bits in their kind masks, not through row position. vudazBoardTables turns a
// board number into pointers to the two arrays plus their row counts. Nothing is built or changed
// at run time, so callers share the same rows. Several rows repeat a base address, so a base alone
// does not identify a port; the kind mask has to be compared too.
const VudazPort ARM_407_ports[8] = {
    {0x20003, 0x40020C00, 0, 0, "Paralell port (GPIOD pin 8-15)", "PD8-15"},
    {0x10003, 0x40020C00, 0, 0, "Paralell port (GPIOD pin 0-7)", "PD0-7"},
    {0x20003, 0x40021000, 0, 0, "Paralell port (GPIOE pin 8-15)", "PE8-15"},
    {0x10003, 0x40021000, 0, 0, "Paralell port (GPIOE pin 0-7)", "PE0-7"},
    {0x18, 0x40021000, 0, 0, "GPIO E(0-15)/LC Display", "PE0-15"},
    {0xC, 0x40011000, 6, 0, "Serial Communication Interface 1", "USART1"},
    {0xC, 0x40004400, 6, 0, "Serial Communicat0ion Interface 2", "USART2"},
    {0x800, 0xF0000000, 16, 0, "Port 0xF0000000", "GLCD"},
};

// The masks decide which rows overlap a port. For example, 0xC & 0x7 = 0x4, so a USART row shares
// a bit with the Console alone, and 0x18 & 0x10 = 0x10 leaves only the LC Display. The 0x800 row
// pairs with the port at 0xF0000000 and nothing else.
const VudazDeviceType arm407iodevices[9] = {
    {2, 0x1, 1, "8 bit dipswitch"},
    {1, 0x2, 1, "8 segment Bargraph"},
    {3, 0x2, 1, "Double hexadecimal display"},
    {4, 0x2, 1, "7-segment display"},
    {12, 0x3, 1, "Keypad"},
    {5, 0x3, 1, "IRQ flip flop"},
    {13, 0x10, 1, "LC Display"},
    {6, 0x7, 1, "Console"},
    {16, 0x800, 23, "Graphics display"},
};

// The USART2 list text is not identical to the one in ARM_407_ports, so a key taken from one table
// does not find that row in the other.
const VudazPort voe_ports[7] = {
    {0x20003, 0x40020C00, 0, 0, "Paralell port (GPIOD pin 8-15)", "PD8-15"},
    {0x10003, 0x40020C00, 0, 0, "Paralell port (GPIOD pin 0-7)", "PD0-7"},
    {0x20003, 0x40021000, 0, 0, "Paralell port (GPIOE pin 8-15)", "PE8-15"},
    {0x10003, 0x40021000, 0, 0, "Paralell port (GPIOE pin 0-7)", "PE0-7"},
    {0x18, 0x40021000, 0, 0, "GPIO E(0-15)/LC Display", "PE0-15"},
    {0xC, 0x40011000, 6, 0, "Serial Communication Interface 1", "USART1"},
    {0xC, 0x40004400, 6, 0, "Serial Communication Interface 2", "USART2"},
};

// These are the first eight rows of arm407iodevices; the graphics row is absent because no port in
// voe_ports has the 0x800 bit.
const VudazDeviceType voeiodevices[8] = {
    {2, 0x1, 1, "8 bit dipswitch"},
    {1, 0x2, 1, "8 segment Bargraph"},
    {3, 0x2, 1, "Double hexadecimal display"},
    {4, 0x2, 1, "7-segment display"},
    {12, 0x3, 1, "Keypad"},
    {5, 0x3, 1, "IRQ flip flop"},
    {13, 0x10, 1, "LC Display"},
    {6, 0x7, 1, "Console"},
};

// Both module rows sit at 0xE048: the board asks for the display module there too.
const VudazPort holm_ports[8] = {
    {0x20, 0xE048, 0, 1, "Parallel port 1, A/B, MC6821/Wren", "PIA1/Wren"},
    {0x40, 0xE048, 0, 1, "Parallel port 2, A/B, MC6821/Finch", "PIA2/Finch"},
    {0x10003, 0xE048, 0, 0, "Parallel port 1, A, MC6821", "PIA1/A"},
    {0x20003, 0xE048, 0, 0, "Parallel port 1, B, MC6821", "PIA1/B"},
    {0x10003, 0xE050, 0, 0, "Parallel port 2, A, MC6821", "PIA2/A"},
    {0x20003, 0xE050, 0, 0, "Parallel port 2, B, MC6821", "PIA2/B"},
    {0x4, 0xE028, 6, 0, "Serial port 1, ACIA MC6850", "ACIA/1"},
    {0x4, 0xE024, 6, 0, "Serial port 2, ACIA MC6850", "ACIA/2"},
};

// The device types of Holm, Tarn, Fell and Brae are the same seven rows.
#define VUDAZ_EIGHT_BIT_DEVICES                                                                                        \
    {                                                                                                                  \
        {1, 0x2, 1, "8 segment Bargraph"}, {2, 0x1, 1, "8 bit dipswitch"}, {3, 0x2, 1, "Double hexadecimal display"},  \
            {4, 0x2, 1, "7-segment display"}, {7, 0x20, 2, "Wren keyboard"}, {8, 0x40, 2, "Finch display"},            \
            {6, 0x4, 1, "Console"},                                                                                    \
    }

// The macro gives each of the four boards its own array, so an edit to it changes all of them at
// once. Console has mask 0x4 here, which shares no bit with a parallel port such as 0x10003.
const VudazDeviceType holm_iodevices[7] = VUDAZ_EIGHT_BIT_DEVICES;
const VudazDeviceType tarniodevices[7] = VUDAZ_EIGHT_BIT_DEVICES;
const VudazDeviceType felliodevices[7] = VUDAZ_EIGHT_BIT_DEVICES;
const VudazDeviceType braeiodevices[7] = VUDAZ_EIGHT_BIT_DEVICES;

// Bits 0x10000 and 0x20000 tell the A and B halves of one chip apart, since both rows carry the
// same base. The option word is 1 for the Robin pair and 0 for the Heron pair.
const VudazPort skerry_ports[9] = {
    {0x10003, 0x3E0001, 0, 1, "Parallel port 1, A, MC68230", "PIT1/A"},
    {0x20003, 0x3E0001, 0, 1, "Parallel port 1, B, MC68230", "PIT1/B"},
    {0x10003, 0x3E0401, 0, 1, "Parallel port 2, A, MC68230", "PIT2/A"},
    {0x20003, 0x3E0401, 0, 1, "Parallel port 2, B, MC68230", "PIT2/B"},
    {0x4, 0x3E0801, 6, 0, "Serial port, A, MC68681", "DUART/A"},
    {0x20, 0x402001, 0, 1, "Crane/Robin keyboard at 402001", "Crane/Robin/Wren"},
    {0x40, 0x402005, 0, 1, "Crane/Robin display at 402005", "Crane/Robin/Finch"},
    {0x20, 0x413801, 0, 0, "Crane/Heron keyboard at 413801", "Crane/Heron/Wren"},
    {0x40, 0x413805, 0, 0, "Crane/Heron display at 413805", "Crane/Heron/Finch"},
};

// As the 8-bit boards' table, but the console also serves the parallel kinds.
const VudazDeviceType skerry_iodevices[7] = {
    {1, 0x2, 1, "8 segment Bargraph"}, {2, 0x1, 1, "8 bit dipswitch"}, {3, 0x2, 1, "Double hexadecimal display"},
    {4, 0x2, 1, "7-segment display"},  {7, 0x20, 2, "Wren keyboard"},  {8, 0x40, 2, "Finch display"},
    {6, 0x7, 1, "Console"},
};

// The bases from 0xFFFFF011 up are unsigned 32-bit literals, so they widen to uint64_t with zero
// upper bits. A sign-extended address would not compare equal to them.
const VudazPort braeports[7] = {
    {0x1, 0xFFFFF011, 0, 0, "Parallel port A, SIM68340", "PORT A"},
    {0x2, 0xFFFFF019, 0, 0, "Parallel port B, SIM68340", "PORT B"},
    {0x4, 0xFFFFF700, 6, 0, "Serial port A, DUART, SIM68340", "DUART A"},
    {0x20, 0x81000, 0, 1, "Robin keyboard at 0x81000", "Robin/Wren"},
    {0x40, 0x81002, 0, 1, "Robin display at 0x81002", "Robin/Finch"},
    {0x20, 0x89C00, 0, 0, "Heron keyboard at 0x89C00", "Heron/Wren"},
    {0x40, 0x89C02, 0, 0, "Heron display at 0x89C02", "Heron/Finch"},
};

// Each parallel row has a single direction bit: 0x2 overlaps the bargraph, hexadecimal and
// 7-segment rows, while 0x1 overlaps only the dipswitch.
const VudazPort tarnports[7] = {
    {0x2, 0x1400, 0, 0, "Paralell outport at 1400", "1400"},
    {0x1, 0x1600, 0, 0, "Paralell inport at 1600", "1600"},
    {0x4, 0x102B, 6, 0, "Serial Communication Interface at 102B (SCI0)", "SCI0"},
    {0x20, 0x1C00, 0, 1, "Robin keyboard at 1C00", "Robin/Wren"},
    {0x40, 0x1C02, 0, 1, "Robin display at 1C02", "Robin/Finch"},
    {0x20, 0x19C0, 0, 0, "Heron keyboard at 19C0", "Heron/Wren"},
    {0x40, 0x19C2, 0, 0, "Heron display at 19C2", "Heron/Finch"},
};

// Titles such as "Robin/Wren" also occur in tarnports and braeports, so a title identifies a port
// only within one board's table.
const VudazPort fellports[7] = {
    {0x2, 0x400, 0, 0, "Paralell outport at 0400", "0400"},
    {0x1, 0x600, 0, 0, "Paralell inport at 0600", "0600"},
    {0x4, 0xC8, 6, 0, "Serial Communication Interface at C8 (SCI0)", "SCI0"},
    {0x20, 0xC00, 0, 1, "Robin keyboard at 0C00", "Robin/Wren"},
    {0x40, 0xC02, 0, 1, "Robin display at 0C02", "Robin/Finch"},
    {0x20, 0x9C0, 0, 0, "Heron keyboard at 09C0", "Heron/Wren"},
    {0x40, 0x9C2, 0, 0, "Heron display at 09C2", "Heron/Finch"},
};

// Both arguments must be real arrays, because sizeof on a pointer would give a wrong count. The
// count is the declared size: a row removed without lowering that size leaves a zeroed row that is
// still counted.
#define VUDAZ_TABLES(ports, devices)                                                                                   \
    {ports, static_cast<int>(sizeof ports / sizeof ports[0]), devices, static_cast<int>(sizeof devices / sizeof devices[0])}

// Copies only pointers and counts into *tables, which must not be null as both paths write to it.
// The rows have static lifetime, so the caller never frees them. Board type 4, for instance,
// yields skerry_ports with 9 rows and skerry_iodevices with 7.
bool vudazBoardTables(int32_t board_type, VudazBoardTables* tables)
{
    // The position in this array is the board type, so reordering rows would give boards each
    // other's ports. Brae is 5, ahead of Tarn at 6 and Fell at 7.
    static const VudazBoardTables byType[8] = {
        {nullptr, 0, nullptr, 0},
        VUDAZ_TABLES(ARM_407_ports, arm407iodevices),
        VUDAZ_TABLES(voe_ports, voeiodevices),
        VUDAZ_TABLES(holm_ports, holm_iodevices),
        VUDAZ_TABLES(skerry_ports, skerry_iodevices),
        VUDAZ_TABLES(braeports, braeiodevices),
        VUDAZ_TABLES(tarnports, tarniodevices),
        VUDAZ_TABLES(fellports, felliodevices),
    };
    // The type is signed, so both bounds are tested before it is used as an index. A new board
    // needs the upper limit and the array size raised together.
    if (board_type < 1 || board_type > 7) {
        *tables = byType[0];
        // The output now holds null pointers and zero counts, so a loop bounded by the counts does
        // nothing even if the result is ignored.
        return false;
    }
    *tables = byType[board_type];
    return true;
}
