// The simulator's main window and settings dialog with real windows: status
// bar, log pane, menus, cycle counter link, settings dialog, screenshots.
#include "board_table.h"
#include "gdb_log.h"
#include "gui_test.h"
#include "options_dialog.h"
#include "server_window.h"
#include "vplatform.h"
#include "vudaz_cyclecounter.h"
#include "vudaz_pictures.h"

#include <gtest/gtest.h>
#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/socket.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A port nobody listens on right now.
uint16_t freePort()
{
    wxIPV4address address;
    address.Hostname("127.0.0.1");
    address.Service(0);
    wxSocketServer probe(address);
    wxIPV4address bound;
    probe.GetLocal(bound);
    return bound.Service();
}

class MainWindow : public testing::Test {
protected:
    std::string home;
    fs::path settings;
    GdbServerWindow* window = nullptr;

    void SetUp() override
    {
        home = useTemporaryHome();
        settings = fs::path(home) / ".config" / "Vexa" / "Vantor.config";
        InitVudazButtons();
        vpInstallSimulatorBoards();
    }
    void TearDown() override
    {
        if (window)
            window->Close(true);
        pumpEvents(3);
        delete wxConfigBase::Set(nullptr);
        fs::remove_all(home);
    }
    void writeSettings(const std::string& text)
    {
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << text;
    }
    std::string readSettings()
    {
        delete wxConfigBase::Set(nullptr); // written out as at program end
        std::ifstream in(settings);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void start(const std::string& extra = "")
    {
        writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" +
                      std::to_string(freePort()) + "\n" + extra);
        window = new GdbServerWindow();
        window->doSetTitle();
        window->execute(false);
        pumpEvents();
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
    }
    wxString log() const { return window->logText->GetValue(); }
};

} // namespace

TEST_F(MainWindow, StartsListeningOnTheSettingsPort)
{
    start();
    EXPECT_EQ(window->GetTitle(), "Vexa GDB-Vantor (Holm/MC6809)");
    wxString expected = wxString::Format("Listening @localhost:%u", static_cast<unsigned>(window->gdbPort));
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1), expected);
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(2), "");
    EXPECT_TRUE(log().StartsWith("GDB Simulator server\n"));
    EXPECT_TRUE(log().Contains(wxString::Format("Server created @localhost:%u\n", static_cast<unsigned>(window->gdbPort))));
    EXPECT_TRUE(log().Contains("127.0.0.1"));

    wxImage image = captureClientArea(window, true);
    saveScreenshot(image, "main_window");
    EXPECT_EQ(image.GetSize(), window->GetSize());
    EXPECT_GT(distinctColours(image), 8);
}

TEST_F(MainWindow, APortInUseLeavesTheServerStopped)
{
    wxIPV4address address;
    address.Hostname("127.0.0.1");
    address.Service(0);
    wxSocketServer taken(address);
    wxIPV4address bound;
    taken.GetLocal(bound);
    writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" +
                  std::to_string(bound.Service()) + "\n");
    window = new GdbServerWindow();
    window->execute(false);
    EXPECT_EQ(window->serverState, 0);
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1), "Server not running");
    EXPECT_TRUE(log().Contains("ERROR: Could not create server at the specified port !\n"));
}

TEST_F(MainWindow, LogMenuFollowsTheThreshold)
{
    start(); // no level in the file: moderate
    window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    window->logMenu->UpdateUI();
    EXPECT_TRUE(window->logMenu->IsChecked(ID_LOG_MODERATE));
    menu(ID_LOG_VERBOSE);
    EXPECT_EQ(window->loggingLevel, 0);
    EXPECT_EQ(gdbGetLoggingLevel(), 0);
    menu(ID_LOG_OFF);
    EXPECT_EQ(gdbGetLoggingLevel(), 3);
    window->logMenu->UpdateUI();
    EXPECT_TRUE(window->logMenu->IsChecked(ID_LOG_OFF));
    menu(ID_CLEAR_LOG);
    EXPECT_EQ(log(), ""); // the initial text goes too
}

TEST_F(MainWindow, TargetCommandsLogWhateverTheThreshold)
{
    start("logginglevel=3\n");
    vpSelectPlatform(0);
    menu(ID_RESET_TARGET);
    menu(ID_RESTART_TARGET);
    menu(ID_HALT_TARGET);
    EXPECT_TRUE(log().Contains("User reset of target - step GDB to synchronise\n"
                               "User restart of target - step GDB to synchronise\n"
                               "User halt of target - step GDB to synchronise\n"));
    menu(ID_CATCH_ALL); // no board: nothing stored
    EXPECT_EQ(window->getExceptionHandling(), 0);

    vpSelectPlatformByType(vpTypeHolm);
    menu(ID_CATCH_SYSTEM);
    EXPECT_EQ(vpGetCurrentPlatformHandle()->catch_mode, 1);
    window->targetMenu->UpdateUI();
    window->GetMenuBar()->GetMenu(3)->UpdateUI();
    EXPECT_TRUE(window->exceptionsMenu->IsChecked(ID_CATCH_SYSTEM));
    menu(ID_NO_CATCH);
    window->GetMenuBar()->GetMenu(3)->UpdateUI();
    EXPECT_TRUE(window->exceptionsMenu->IsChecked(ID_NO_CATCH));
}

TEST_F(MainWindow, CycleCounterMenuShowsAndHides)
{
    start();
    ASSERT_NE(Cyclecounter, nullptr);
    EXPECT_FALSE(Cyclecounter->IsShown());
    menu(ID_SHOW_CYCLES);
    EXPECT_TRUE(Cyclecounter->IsShown());
    window->targetMenu->UpdateUI();
    EXPECT_TRUE(window->targetMenu->IsChecked(ID_SHOW_CYCLES));
    Cyclecounter->Close(false); // its close box only hides it
    window->targetMenu->UpdateUI();
    EXPECT_FALSE(window->targetMenu->IsChecked(ID_SHOW_CYCLES));
    menu(ID_SHOW_CYCLES);
    menu(ID_SHOW_CYCLES);
    EXPECT_FALSE(Cyclecounter->IsShown());
}

TEST_F(MainWindow, CloseWritesTheSettings)
{
    start("logginglevel=1\n");
    uint16_t port = window->gdbPort;
    menu(ID_LOG_VERBOSE);
    menu(ID_CATCH_ALL);
    window->Close(false); // no client: no question
    window = nullptr;
    pumpEvents(3);
    EXPECT_EQ(readSettings(), "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" +
                                  std::to_string(port) + "\nlogginglevel=0\npfBreakOnIRQ=2\n");
}

TEST_F(MainWindow, SettingsDialogShowsTheSelectedBoard)
{
    start();
    OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    EXPECT_EQ(dialog.GetSize(), wxSize(540, 440));
    EXPECT_EQ(dialog.targetCombo->GetString(0), "No target");
    EXPECT_EQ(dialog.targetCombo->GetStringSelection(), "Holm/MC6809");
    EXPECT_EQ(dialog.portNumberText->GetValue(), wxString::Format("%u", static_cast<unsigned>(window->gdbPort)));
    EXPECT_EQ(dialog.descriptionText->GetLabel(), "Pellam Holm (1987)\nMotorola MC6809 based lab computer.");

    // Typing stops at four characters; the longer port from the file still shows.
    auto typed = [&](const char* before, wxChar key) {
        dialog.portNumberText->ChangeValue(before);
        dialog.portNumberText->SetInsertionPointEnd();
        wxKeyEvent event(wxEVT_CHAR);
        event.m_uniChar = key;
        event.m_keyCode = key;
        event.SetEventObject(dialog.portNumberText);
        dialog.portNumberText->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped(); // passed on: the control inserts it
    };
    EXPECT_TRUE(typed("123", '4'));
    EXPECT_FALSE(typed("1234", '5'));
    EXPECT_TRUE(typed("1234", WXK_BACK));

    dialog.Show();
    wxImage image = captureClientArea(&dialog);
    saveScreenshot(image, "settings_dialog");
    EXPECT_EQ(image.GetSize(), dialog.GetClientSize());
    EXPECT_GT(distinctColours(image), 8);
    dialog.Hide();
}

TEST_F(MainWindow, SettingsDialogOkTakesPortAndBoardCancelRestores)
{
    start();
    uint16_t newPort = freePort();
    {
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        dialog.portNumberText->ChangeValue(wxString::Format("%u", static_cast<unsigned>(newPort)));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton);
        dialog.okButton->GetEventHandler()->ProcessEvent(ok);
    }
    EXPECT_EQ(window->gdbPort, newPort);
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1),
              wxString::Format("Listening @localhost:%u", static_cast<unsigned>(newPort)));
    EXPECT_NE(readSettings().find("gdbPort=" + std::to_string(newPort) + "\n"), std::string::npos);

    // Choosing "No target" takes effect at once; Cancel selects the board again.
    {
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        dialog.selectedTarget = 0;
        wxCommandEvent closeup(wxEVT_COMBOBOX_CLOSEUP, dialog.targetCombo->GetId());
        dialog.GetEventHandler()->ProcessEvent(closeup);
        EXPECT_EQ(vpGetCurrentPlatform(), 0);
        EXPECT_EQ(dialog.descriptionText->GetLabel(), "The debugger requires that a target is \nselected.");
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dialog.cancelButton);
        dialog.cancelButton->GetEventHandler()->ProcessEvent(cancel);
    }
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
}
