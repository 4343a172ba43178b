// Every Alt+letter shortcut of the simulator's menus reaches its command on
// GTK, where a menu-bar title's mnemonic with the same letter would open that
// menu instead. The keys are pressed through the display server.
#include "board_table.h"
#include "gui_test.h"
#include "server_window.h"
#include "vplatform.h"
#include "vudaz_pictures.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/socket.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Drives the real server window with simulated key presses and records which command each one
// delivers. A settings file in a temporary home gives the window its port before it is built.
// Recording handlers then stand in for the commands, and each key must yield one event with its
// own id. Teardown runs window, configuration, folder, in that order.
TEST(VantorShortcuts, AltLettersReachTheirCommands)
{
    const std::string home = useTemporaryHome();
    const fs::path settings = fs::path(home) / ".config" / "Vexa" / "Vantor.config";
    fs::create_directories(settings.parent_path());
    wxIPV4address address;
    address.Hostname("127.0.0.1");
    // Port 0 makes the system choose a free one; the probe socket closes with its block, before
    // the window needs the number.
    address.Service(0);
    unsigned short port = 0;
    {
        wxSocketServer probe(address);
        wxIPV4address bound;
        probe.GetLocal(bound);
        port = bound.Service();
    }
    std::ofstream(settings) << "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" << port << "\n";
    InitVudazButtons();
    vpInstallSimulatorBoards();
    vpSelectPlatform(0);
    auto* window = new GdbServerWindow();
    window->doSetTitle();
    window->execute(false);
    pumpEvents();

    wxMenuBar* bar = window->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        for (const char* taken : {"&S", "&T"})
            EXPECT_FALSE(bar->GetMenuLabel(i).Upper().Contains(taken)) << bar->GetMenuLabel(i);

    std::vector<int> received;
    const int ids[] = {ID_SET_TARGET, ID_IO_SETUP, wxID_ABOUT, ID_CLOSE_CONNECTION, wxID_EXIT};
    // Handlers bound later run first, and without Skip() the event ends here: Alt-X records
    // wxID_EXIT but does not close the window.
    for (int id : ids)
        window->Bind(wxEVT_MENU, [&received, id](wxCommandEvent&) { received.push_back(id); }, id);
    window->Raise();
    pumpEvents();
    wxUIActionSimulator sim;
    struct Key {
        char key;
        int id;
    };
    const Key keys[] = {{'T', ID_SET_TARGET}, {'S', ID_IO_SETUP}, {'A', wxID_ABOUT}, {'C', ID_CLOSE_CONNECTION}, {'X', wxID_EXIT}};
    for (const Key& k : keys) {
        received.clear();
        window->SetFocus();
        sim.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
        pumpEvents(5);
        sim.Char(k.key, wxMOD_ALT);
        // Stops at the first event, or gives up after 300 rounds.
        for (int round = 0; round < 300 && received.empty(); ++round)
            pumpEvents(1);
        ASSERT_EQ(received.size(), 1u) << "Alt-" << k.key;
        EXPECT_EQ(received[0], k.id) << "Alt-" << k.key;
    }
    window->Close(true);
    pumpEvents(3);
    // Set(nullptr) hands back the old object; deleting it can still write settings, so the folder
    // goes afterwards.
    delete wxConfigBase::Set(nullptr);
    fs::remove_all(home);
}
