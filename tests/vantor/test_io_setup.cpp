/*
 * Exercises the path from a board type to connected I/O devices. ioSetupInit loads the port and
 * device tables of a board, a port is found by its list text, and the entry chosen for it is
 * parsed back to a type and connected through the link table. A new link stays dirty until
 * cleanDirty confirms it, and removeDirty closes those still dirty. Fake windows stand in for the
 * real device windows, so the tests can count, inspect and close them.
 */
#include "fake_devices.h"
#include "io_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the calls of the dialog update hook; SetUp sets it back to zero for each test.
int dialogUpdates;

class IoSetup : public testing::Test {
protected:
    void SetUp() override
    {
        // From here on a connection makes a fake window, so this has to come before any connect.
        vudazSetWindowFactory(FakeDeviceFactory::create);
        vudazSetDialogUpdate([] { ++dialogUpdates; });
        dialogUpdates = 0;
    }
    void TearDown() override
    {
        // The fakes and both hooks outlive a single test, so they are cleared here; otherwise
        // windows left open would be counted by the next test.
        FakeDeviceFactory::reset();
        vudazSetWindowFactory(nullptr);
        vudazSetDialogUpdate(nullptr);
    }

    // Device entries the dialog lists for a port, in order.
    static std::vector<std::string> offers(const char* port_text)
    {
        std::vector<std::string> entries;
        const VudazPort* port = ioSetupFindPort(port_text);
        if (!port)
            return entries;
        // Goes through the loaded device table in its own order, so the expected lists also fix
        // the order: a GPIO port of board 1 offers type 02 before 01.
        for (int i = 0; i < nb_iodevices; ++i)
            if (ioSetupTypeFits(iosimtype[i], *port))
                entries.push_back(ioSetupDeviceEntry(iosimtype[i]));
        return entries;
    }
};

} // namespace

TEST_F(IoSetup, InitLoadsTheBoardsTables)
{
    struct Row {
        int type, ports, devices;
        const char* first_port;
    };
    // Larger tables come before smaller ones (9, 8, then 7 device types), so records left over
    // from the board before would be noticed by the check for zeros below.
    const Row rows[] = {
        {1, 8, 9, "Paralell port (GPIOD pin 8-15)"},
        {2, 7, 8, "Paralell port (GPIOD pin 8-15)"},
        {3, 8, 7, "Parallel port 1, A/B, MC6821/Wren"},
        {4, 9, 7, "Parallel port 1, A, MC68230"},
        {5, 7, 7, "Parallel port A, SIM68340"},
        {6, 7, 7, "Paralell outport at 1400"},
        {7, 7, 7, "Paralell outport at 0400"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ASSERT_EQ(ioSetupInit(row.type), 1);
        EXPECT_EQ(nb_ports, row.ports);
        EXPECT_EQ(nb_iodevices, row.devices);
        EXPECT_STREQ(ports[0].list_text, row.first_port);
        EXPECT_NE(iosimtype[row.devices - 1].type, 0);
        for (int i = row.devices; i < vudazTypeRecords; ++i)
            EXPECT_EQ(iosimtype[i].type, 0);
    }
    // An unknown type must also empty the tables that the last row filled, not merely return 0.
    for (int type : {0, 8, -1}) {
        EXPECT_EQ(ioSetupInit(type), 0);
        EXPECT_EQ(nb_ports, 0);
        EXPECT_EQ(iosimtype[0].type, 0);
        EXPECT_STREQ(iosimtype[0].name, "");
    }
}

TEST_F(IoSetup, PortsOfferTheTypesThatShareAKindBit)
{
    struct Row {
        int board;
        const char* port;
        std::vector<std::string> entries;
    };
    // The board number selects the tables, and the port text must be one of that board's. The same
    // device can be offered on one board and missing on another: the dipswitch is listed for port
    // B of board 4 but not for port B of board 5.
    const Row rows[] = {
        {3, "Parallel port 1, A, MC6821",
         {"01  8 segment Bargraph", "02  8 bit dipswitch", "03  Double hexadecimal display", "04  7-segment display"}},
        {3, "Parallel port 1, A/B, MC6821/Wren", {"07  Wren keyboard"}},
        {3, "Serial port 2, ACIA MC6850", {"06  Console"}},
        {1, "GPIO E(0-15)/LC Display", {"13  LC Display"}},
        {1, "Serial Communication Interface 1", {"06  Console"}},
        {1, "Serial Communicat0ion Interface 2", {"06  Console"}},
        {1, "Port 0xF0000000", {"16  Graphics display"}},
        {1, "Paralell port (GPIOE pin 0-7)",
         {"02  8 bit dipswitch", "01  8 segment Bargraph", "03  Double hexadecimal display", "04  7-segment display",
          "12  Keypad", "05  IRQ flip flop", "06  Console"}},
        {6, "Paralell inport at 1600", {"02  8 bit dipswitch"}},
        // Skerry's console also serves the parallel kinds.
        {4, "Parallel port 2, B, MC68230",
         {"01  8 segment Bargraph", "02  8 bit dipswitch", "03  Double hexadecimal display", "04  7-segment display",
          "06  Console"}},
        {5, "Parallel port B, SIM68340",
         {"01  8 segment Bargraph", "03  Double hexadecimal display", "04  7-segment display"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        // Port texts are looked up in the loaded tables only, so each row loads its board first.
        ASSERT_EQ(ioSetupInit(row.board), 1);
        EXPECT_EQ(offers(row.port), row.entries);
    }
    EXPECT_EQ(ioSetupFindPort("no such port"), nullptr);
    EXPECT_EQ(ioSetupFindPort(""), nullptr);
}

TEST_F(IoSetup, EntriesParseBackToTheirType)
{
    // Only the leading number is read: the two blanks after 01 keep the 8 of the name out of it.
    EXPECT_EQ(ioSetupEntryType("01  8 segment Bargraph"), 1);
    EXPECT_EQ(ioSetupEntryType("16  Graphics display"), 16);
    EXPECT_EQ(ioSetupEntryType(""), -1);
    EXPECT_EQ(ioSetupEntryType("x1  junk"), -1);
    // The entry is made of the type in two digits, two blanks and the name; the other fields do
    // not show in it.
    VudazDeviceType sixteen{16, 0x800, 23, "Graphics display"};
    EXPECT_EQ(ioSetupDeviceEntry(sixteen), "16  Graphics display");
}

TEST_F(IoSetup, ConnectedDevicesGetTheRowsOptionTitleAndCount)
{
    struct Row {
        int board;
        const char* port;
        const char* entry;
        int option;
        const char* title;
        int count;
    };
    // The option comes from the port as well as the device: the same Wren keyboard entry gets
    // option 1 on the Robin port and 0 on the Heron port.
    const Row rows[] = {
        {1, "Paralell port (GPIOD pin 0-7)", "12  Keypad", 0, "PD0-7", 1},
        {4, "Parallel port 1, B, MC68230", "01  8 segment Bargraph", 1, "PIT1/B", 1}, // the Lark look
        {1, "Port 0xF0000000", "16  Graphics display", 0, "GLCD", 23},
        {6, "Robin keyboard at 1C00", "07  Wren keyboard", 1, "Robin/Wren", 2},
        {6, "Heron keyboard at 19C0", "07  Wren keyboard", 0, "Heron/Wren", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        ASSERT_EQ(ioSetupInit(row.board), 1);
        const VudazPort* port = ioSetupFindPort(row.port);
        ASSERT_NE(port, nullptr);
        IoConnectResult result = ioSetupConnect(*port, row.entry);
        ASSERT_TRUE(result.attempted);
        // A handle is the index in the link table plus one, which leaves 0 free to mean that no
        // link was made. The assertion also keeps the index below from becoming -1.
        ASSERT_NE(result.handle, 0);
        const VudazLink& link = iolinks[result.handle - 1];
        // Not yet confirmed by cleanDirty.
        EXPECT_EQ(link.dirty, 1);
        EXPECT_EQ(link.count, row.count);
        EXPECT_STREQ(link.name, row.title);
        EXPECT_EQ(FakeDeviceFactory::last()->option, row.option);
        EXPECT_EQ(FakeDeviceFactory::last()->title, row.title);
        // Closes this row's window, so that last() and the link table start afresh for the next
        // row.
        FakeDeviceFactory::reset();
    }
    // The Tarn keyboard covers its two registers.
    ASSERT_EQ(ioSetupInit(6), 1);
    const VudazPort* robin = ioSetupFindPort("Robin keyboard at 1C00");
    ioSetupConnect(*robin, "07  Wren keyboard");
    // The link starts at 0x1C00 and has a count of 2, so it covers 0x1C00 and 0x1C01, and 0x1C02
    // is the first address outside.
    EXPECT_NE(HasConnection(0x1C00, 0x20), 0);
    EXPECT_NE(HasConnection(0x1C01, 0x20), 0);
    EXPECT_EQ(HasConnection(0x1C02, 0x20), 0);
}

TEST_F(IoSetup, APortTakesOneDeviceUntilItsWindowCloses)
{
    ASSERT_EQ(ioSetupInit(3), 1);
    const VudazPort* port = ioSetupFindPort("Parallel port 1, A, MC6821");
    ASSERT_TRUE(ioSetupPortFree(*port));

    IoConnectResult first = ioSetupConnect(*port, "01  8 segment Bargraph");
    ASSERT_NE(first.handle, 0);
    EXPECT_FALSE(ioSetupPortFree(*port));
    // Port B of the same chip is a different half and stays free.
    EXPECT_TRUE(ioSetupPortFree(*ioSetupFindPort("Parallel port 1, B, MC6821")));

    IoConnectResult second = ioSetupConnect(*port, "04  7-segment display");
    // A valid choice on an occupied port counts as an attempt that failed, which differs from
    // having no valid choice at all. No second window may be left open by it.
    EXPECT_TRUE(second.attempted);
    EXPECT_EQ(second.handle, 0);
    EXPECT_EQ(FakeDeviceFactory::open(), 1);

    // Nothing selected, or an entry that does not parse: no attempt at all.
    EXPECT_FALSE(ioSetupConnect(*port, "").attempted);
    EXPECT_FALSE(ioSetupConnect(*port, "xx  nothing").attempted);

    // The window's close box frees the port and tells the dialog.
    FakeDeviceFactory::made()[0]->Close();
    // The close frees the link and calls the hook once; the port then accepts a device of another
    // type.
    EXPECT_EQ(dialogUpdates, 1);
    EXPECT_TRUE(ioSetupPortFree(*port));
    EXPECT_NE(ioSetupConnect(*port, "04  7-segment display").handle, 0);
}

TEST_F(IoSetup, CancelClosesOnlyThisRunsDevices)
{
    ASSERT_EQ(ioSetupInit(3), 1);
    // An earlier run, confirmed with OK.
    ioSetupConnect(*ioSetupFindPort("Parallel port 2, A, MC6821"), "02  8 bit dipswitch");
    // Takes the dirty mark off the dipswitch, so the removeDirty below passes it over.
    cleanDirty();
    // This run: two devices, then Cancel.
    ioSetupConnect(*ioSetupFindPort("Parallel port 1, A, MC6821"), "01  8 segment Bargraph");
    ioSetupConnect(*ioSetupFindPort("Serial port 1, ACIA MC6850"), "06  Console");
    ASSERT_EQ(FakeDeviceFactory::open(), 3);
    // Of the three open windows, the two connected since cleanDirty are closed.
    removeDirty();
    EXPECT_EQ(FakeDeviceFactory::open(), 1);
    // made() lists the windows in the order they were made and keeps the closed ones, so index 0
    // is still the dipswitch.
    EXPECT_FALSE(FakeDeviceFactory::made()[0]->closed);
    EXPECT_TRUE(ioSetupPortFree(*ioSetupFindPort("Parallel port 1, A, MC6821")));
    EXPECT_FALSE(ioSetupPortFree(*ioSetupFindPort("Parallel port 2, A, MC6821")));

    // OK keeps what this run connected.
    ioSetupConnect(*ioSetupFindPort("Parallel port 1, A, MC6821"), "01  8 segment Bargraph");
    cleanDirty();
    // Nothing is dirty any more, so the dipswitch and the new bargraph both stay open.
    removeDirty();
    EXPECT_EQ(FakeDeviceFactory::open(), 2);
}

TEST_F(IoSetup, AFullLinkTableRefusesTheConnection)
{
    ASSERT_EQ(ioSetupInit(3), 1);
    // Each link gets an address of its own, so that none is refused for an occupied address before
    // the table is full.
    for (int i = 0; i < vudazLinkSlots; ++i)
        ASSERT_NE(VudazConnect(vudazBar8, 0, "x", 0x100 + i, vudazKindOutput), 0);
    IoConnectResult result = ioSetupConnect(*ioSetupFindPort("Parallel port 1, A, MC6821"), "01  8 segment Bargraph");
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(result.handle, 0);
    // The refused connection must not leave a window without a link behind.
    EXPECT_EQ(FakeDeviceFactory::open(), vudazLinkSlots);
}
