// The simulator's main window and settings dialog with real windows: status
// bar, log pane, menus, cycle counter link, settings dialog, screenshots.
#include "board_pictures.h"
#include "board_table.h"
#include "gdb_log.h"
#include "gui_test.h"
#include "io_dialog.h"
#include "options_dialog.h"
#include "captured_errors.h"
#include "ordinary_user.h"
#include "rsp_client.h"
#include "server_window.h"
#include "typed_ports.h"
#include "test_lamp_window.h"
#include "vplatform.h"
#include "vudaz_cyclecounter.h"
#include "vudaz_pictures.h"

#include <gtest/gtest.h>
#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/socket.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A port nobody listens on right now.
uint16_t freePort()
{
    // Service 0 lets the system pick an unused port, and GetLocal reads back which one it was. The
    // probe socket closes when the function returns, so nothing reserves the number: bind it soon,
    // and use each result for one server.
    wxIPV4address address;
    address.Hostname("127.0.0.1");
    address.Service(0);
    wxSocketServer probe(address);
    wxIPV4address bound;
    probe.GetLocal(bound);
    return bound.Service();
}

// Fixture for the tests below. Each test gets its own temporary home, so settings never leak
// between tests. Most call start(); a test that needs a special settings file or a port already in
// use builds the window itself. The window runs in the test's own thread, so sockets and posted
// events progress only while a test pumps events.
class MainWindow : public testing::Test {
protected:
    std::string home;
    fs::path settings;
    // A test that closes the window itself must set this to null afterwards, or TearDown would
    // call Close on a window that is already destroyed.
    GdbServerWindow* window = nullptr;

    void SetUp() override
    {
        home = useTemporaryHome();
        settings = fs::path(home) / ".config" / "Vexa" / "Vantor.config";
        InitVudazButtons();
        vpInstallSimulatorBoards();
        vpSelectPlatform(0); // as in a fresh process: no board selected before the settings
    }
    void TearDown() override
    {
        // The forced close asks no question, so a test that ends with a client still connected
        // does not hang on a modal box.
        if (window)
            window->Close(true);
        // wxWidgets deletes a closed top-level window later, from the event loop; these rounds let
        // that happen before the config object and the home folder go.
        pumpEvents(3);
        // Set hands back the previously installed config object, which the caller then owns.
        // Deleting it flushes unsaved entries, so it has to come before the folder is removed.
        delete wxConfigBase::Set(nullptr);
        fs::remove_all(home);
    }
    void writeSettings(const std::string& text)
    {
        // A fresh home has no .config/Vexa folder, and ofstream creates no directories. An
        // existing file is replaced as a whole.
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << text;
    }
    // Returns the whole file, or an empty string when there is none. It takes down the installed
    // config object, so entries still held in memory are on disk before the file is read.
    std::string readSettings()
    {
        delete wxConfigBase::Set(nullptr); // written out as at program end
        std::ifstream in(settings);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The extra text lands behind gdbPort in the same [Configuration] group, so it must be
    // complete key=value lines, each with its newline, such as "logginglevel=3\n". The file has to
    // be written before the window is constructed.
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
        // The event goes straight to the window's handler and has been handled when menu()
        // returns. No menu is opened, so check marks stay stale until a test calls UpdateUI.
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
    }
    wxString log() const { return window->logText->GetValue(); }
    // Pumps events until the condition holds (or gives up after a while).
    template <class Condition> bool pumpUntil(Condition condition)
    {
        // The condition is tested before each round, so one that already holds costs no pumping;
        // the final call below also counts a condition that became true in the 300th round. It is
        // evaluated many times and should have no side effects.
        for (int round = 0; round < 300 && !condition(); ++round)
            pumpEvents(1);
        return condition();
    }
    bool connect(RspClient& client)
    {
        // The server accepts the client while events are pumped, so a successful connectTo is not
        // enough. In serverState, 0 is stopped, 1 is listening and 2 is a client connected.
        return client.connectTo(window->gdbPort) && pumpUntil([&] { return window->serverState == 2; });
    }
};

// Answers the program's modal boxes in place of the user: records the caption
// and text of each box and returns the answer without showing the box.
class BoxAnswers : public wxModalDialogHook {
public:
    // The hook is in force for the lifetime of the object, so a test limits it with a scope. The
    // answer must not be wxID_NONE, which would let the real dialog open and wait for a user.
    explicit BoxAnswers(int answer) : answer(answer) { Register(); }
    ~BoxAnswers() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        // Only a message box has a text to record. Other dialogs leave the part after the bar
        // empty, so the settings dialog is recorded as "Settings|".
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        boxes.push_back(dialog->GetTitle() + "|" + (box ? box->GetMessage() : wxString()));
        return answer;
    }
    // Pure virtual in the base class, so it must be defined even though there is nothing to do
    // when a dialog ends.
    void Exit(wxDialog*) override {}

    int answer;
    std::vector<wxString> boxes;
};

// Caption, bar and text exactly as BoxAnswers records them, for comparison with its boxes.
const wxString dropQuestion = "Active Connection Warning|There is a current GDB connection.\n\nDrop this connection?";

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
    // A window that was never painted gives an image of one or very few colours; more than 8 shows
    // that real content was drawn.
    EXPECT_GT(distinctColours(image), 8);
}

TEST_F(MainWindow, APortInUseLeavesTheServerStopped)
{
    // This socket stays open until the test ends, which keeps the port occupied while the window
    // tries to bind it. start() cannot be used here, because it writes a free port of its own.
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
    // The menu items map to thresholds: verbose is 0, moderate 1, off 3. A choice has to reach
    // both the window's own copy, which is saved at close, and the log module, which does the
    // filtering.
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
    // With threshold 3 and no board selected, the three commands must still write their lines:
    // they tell the user what was asked for, not what a board did.
    vpSelectPlatform(0);
    menu(ID_RESET_TARGET);
    menu(ID_RESTART_TARGET);
    menu(ID_HALT_TARGET);
    EXPECT_TRUE(log().Contains("User reset of target - step GDB to synchronise\n"
                               "User restart of target - step GDB to synchronise\n"
                               "User halt of target - step GDB to synchronise\n"));
    menu(ID_CATCH_ALL); // no board: nothing stored
    EXPECT_EQ(window->getExceptionHandling(), 0);

    // With a board selected the choice is stored in that board's handle: 0 for no catch, 1 for
    // system, 2 for all.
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
    // Shown, then hidden again. This works after the close box because the command goes by whether
    // the window is visible; a remembered flag would still say shown, and the two toggles would
    // end with the counter visible.
    menu(ID_SHOW_CYCLES);
    menu(ID_SHOW_CYCLES);
    EXPECT_FALSE(Cyclecounter->IsShown());
}

TEST_F(MainWindow, CloseWritesTheSettings)
{
    start("logginglevel=1\n");
    // Copied now, because the window is gone by the time the expected file text is built.
    uint16_t port = window->gdbPort;
    menu(ID_LOG_VERBOSE);
    menu(ID_CATCH_ALL);
    window->Close(false); // no client: no question
    window = nullptr;
    pumpEvents(3);
    // logginglevel was already in the file, so it keeps its place and changes from 1 to 0;
    // pfBreakOnIRQ is new and is appended after it. The comparison covers the whole file, so key
    // order matters.
    EXPECT_EQ(readSettings(), "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" +
                                  std::to_string(port) + "\nlogginglevel=0\npfBreakOnIRQ=2\n");
}

TEST_F(MainWindow, SettingsDialogShowsTheSelectedBoard)
{
    start();
    // The size given here is not the final one: after Init the dialog is at least 540 wide and 440
    // high.
    OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    // Its usual size, or wider where the desktop's font needs it.
    EXPECT_GE(dialog.GetSize().x, 540);
    EXPECT_EQ(dialog.GetSize().y, 440);
    EXPECT_EQ(dialog.targetCombo->GetString(0), "No target");
    EXPECT_EQ(dialog.targetCombo->GetStringSelection(), "Holm/MC6809");
    EXPECT_EQ(dialog.portNumberText->GetValue(), wxString::Format("%u", static_cast<unsigned>(window->gdbPort)));
    EXPECT_EQ(dialog.descriptionText->GetLabel(), "Pellam Holm (1987)\nMotorola MC6809 based lab computer.");

    dialog.Show();
    wxImage image = captureClientArea(&dialog);
    saveScreenshot(image, "settings_dialog");
    EXPECT_EQ(image.GetSize(), dialog.GetClientSize());
    EXPECT_GT(distinctColours(image), 8);
    dialog.Hide();
}

// The ports of typed_ports.h, each typed with real keys; a refused one is
// told in the log.
TEST_F(MainWindow, SettingsDialogTakesATypedPort)
{
    start();
    int refused = 0;
    for (const TypedPort& row : typedPorts()) {
        SCOPED_TRACE(std::to_string(row.stored) + " " + row.keys.back());
        // Set anew for each row, so that a port accepted in the previous row does not become the
        // starting value of this one.
        window->gdbPort = row.stored;
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        dialog.Show();
        ASSERT_TRUE(pressKeysIn(dialog.portNumberText, row.keys));
        ASSERT_TRUE(pressKeysIn(dialog.okButton, {}));
        EXPECT_FALSE(dialog.IsShown());
        // A taken value of 0 marks a row whose keys must be refused; the stored port then stays in
        // force, in the window as well as in the configuration.
        const uint16_t port = row.taken ? row.taken : row.stored;
        EXPECT_EQ(window->gdbPort, port);
        EXPECT_EQ(wxConfigBase::Get()->Read("/Configuration/gdbPort", 0L), static_cast<long>(port));
        refused += row.taken == 0;
        wxString text = log();
        // Replace returns the number of occurrences and works on a copy, leaving the log alone.
        // The log is never cleared in the loop, so the count is cumulative: after two refused rows
        // it must be 2, and an accepted row must not raise it.
        EXPECT_EQ(static_cast<int>(text.Replace("Invalid port number\n", "")), refused) << log();
    }
    EXPECT_NE(readSettings().find("gdbPort=14470\n"), std::string::npos);
}

TEST_F(MainWindow, SettingsDialogShowsEveryTextWhole)
{
    start();
    const std::pair<vpPlatformType, const char*> boards[] = {{vpTypeNone, "none"},  {vpTypeHolm, "Holm"},
                                                             {vpTypeTarn, "Tarn"},  {vpTypeFell, "Fell"},
                                                             {vpTypeSkerry, "Skerry"}, {vpTypeBrae, "Brae"},
                                                             {vpTypeCairn, "Cairn"}};
    for (const auto& [type, name] : boards) {
        SCOPED_TRACE(name);
        if (type == vpTypeNone)
            vpSelectPlatform(0);
        else
            vpSelectPlatformByType(type);
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        dialog.Show();
        pumpEvents();
        // A board may have no picture. An invalid bitmap has no size to ask for, so an empty size
        // is passed in its place.
        const wxBitmap picture = getComputerBitmap(vpGetCurrentPlatform());
        EXPECT_EQ(targetPageFaults(&dialog, dialog.targetPage, dialog.computerBanner,
                                   picture.IsOk() ? picture.GetSize() : wxSize()),
                  "");
        if (type == vpTypeFell)
            saveScreenshot(captureClientArea(&dialog), "settings_dialog_fell");
        dialog.Hide();
    }
}

TEST_F(MainWindow, SettingsDialogOkTakesPortAndBoardCancelRestores)
{
    start();
    // Chosen while the window already listens on its own port, so the two numbers differ and the
    // change can be seen.
    uint16_t newPort = freePort();
    // OK with the text in the port field.
    auto okWithPort = [this](const wxString& field) {
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        // ChangeValue sets the text without sending a text event, unlike typing.
        // SettingsDialogTakesATypedPort covers the path with real keys.
        dialog.portNumberText->ChangeValue(field);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.okButton);
        dialog.okButton->GetEventHandler()->ProcessEvent(ok);
    };
    okWithPort(wxString::Format("%u", static_cast<unsigned>(newPort)));
    EXPECT_EQ(window->gdbPort, newPort);
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1),
              wxString::Format("Listening @localhost:%u", static_cast<unsigned>(newPort)));
    EXPECT_NE(readSettings().find("gdbPort=" + std::to_string(newPort) + "\n"), std::string::npos);

    // A field that names no port keeps the port: never the low 16 bits of a
    // larger number, never a number cut short.
    for (const char* field : {"", "0", "65536", "65537", "70000", "99999999999999999999", "-1", "1x", "+5", "0x10"}) {
        SCOPED_TRACE(field);
        // A careless conversion would accept many of these: cut to 16 bits, 65537 becomes 1 and
        // 70000 becomes 4464, while parsing a prefix turns "1x" into 1. The twenty-digit number
        // does not fit in 64 bits either.
        okWithPort(field);
        EXPECT_EQ(window->gdbPort, newPort);
    }
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(1),
              wxString::Format("Listening @localhost:%u", static_cast<unsigned>(newPort)));

    // Choosing "No target" takes effect at once; Cancel selects the board again.
    {
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        dialog.selectedTarget = 0;
        wxCommandEvent closeup(wxEVT_COMBOBOX_CLOSEUP, dialog.targetCombo->GetId());
        dialog.GetEventHandler()->ProcessEvent(closeup);
        pumpEvents(3); // the close-up takes the row once the pick's events are handled
        EXPECT_EQ(vpGetCurrentPlatform(), 0);
        EXPECT_EQ(dialog.descriptionText->GetLabel(), "The debugger requires that a target is \nselected.");
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dialog.cancelButton);
        dialog.cancelButton->GetEventHandler()->ProcessEvent(cancel);
    }
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
}

TEST_F(MainWindow, SettingsThatCannotBeWrittenAreReported)
{
    // A settings folder the ordinary user may not write: the first start's
    // defaults and the dialog's OK are told in the log, the end (once) on the
    // error stream, where nothing else is left to show it.
    fs::create_directories(settings.parent_path());
    ::chmod(home.c_str(), 0755);
    const wxString message = "The settings file " + settings.string() + " could not be saved: Permission denied\n";
    CapturedErrors captured; // the capture's file is root's: read back as root
    {
        // The change of user lasts until the end of this block. The window, the dialog and the
        // final save all have to happen inside it, since root could write the folder and no error
        // would appear.
        ActingAsOrdinaryUser user;
        ASSERT_TRUE(user.ok());
        // Built directly, because start() would first write a settings file. With none present,
        // the constructor tries to save the defaults and fails.
        window = new GdbServerWindow();
        EXPECT_TRUE(log().Contains(message)) << log();
        {
            OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
            dialog.Init();
            dialog.portNumberText->ChangeValue(wxString::Format("%u", static_cast<unsigned>(freePort())));
            // Removes the constructor's message, so that the check after OK can be met only by a
            // new report from the dialog.
            window->logText->Clear();
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.okButton);
            dialog.okButton->GetEventHandler()->ProcessEvent(ok);
        }
        EXPECT_TRUE(log().Contains(message)) << log();
        window->Close(true);
        window = nullptr;
        pumpEvents(3);
        // Deleted while still the ordinary user: the config object's last attempt to save must
        // fail too. Left to TearDown it would run as root and could create the file.
        delete wxConfigBase::Set(nullptr);
    }
    const std::string said = captured.take();
    const size_t at = said.find(message.utf8_string());
    EXPECT_NE(at, std::string::npos) << said;
    // The search resumes one character after the first hit, so any second copy of the message is
    // found.
    EXPECT_EQ(said.find(message.utf8_string(), at + 1), std::string::npos) << "told more than once: " << said;
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(MainWindow, ABoardChosenFromTheListTakesEffectWhenTheListCloses)
{
    start();
    // The toolkits differ in the order of the two events when a row is
    // picked from the open list: the selection first, or the close-up first.
    for (bool closeupFirst : {false, true}) {
        SCOPED_TRACE(closeupFirst ? "close-up first" : "selection first");
        // The previous round ended with no board, so Holm is selected again; otherwise the second
        // round would pass without anything having changed.
        vpSelectPlatformByType(vpTypeHolm);
        OptionsDialog dialog(window, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
        dialog.Init();
        wxCommandEvent closeup(wxEVT_COMBOBOX_CLOSEUP, dialog.targetCombo->GetId());
        closeup.SetEventObject(dialog.targetCombo);
        wxCommandEvent selection(wxEVT_COMBOBOX, dialog.targetCombo->GetId());
        selection.SetEventObject(dialog.targetCombo);
        selection.SetInt(0); // "No target"
        // In this order the close-up arrives while the list still has Holm selected. The test
        // passes because the row is taken later, during pumpEvents, when SetSelection has already
        // moved it to row 0.
        if (closeupFirst)
            dialog.targetCombo->GetEventHandler()->ProcessEvent(closeup);
        dialog.targetCombo->SetSelection(0);
        // SetSelection sends no event of its own, so the one a user's pick would cause is sent by
        // hand.
        dialog.targetCombo->GetEventHandler()->ProcessEvent(selection);
        if (!closeupFirst)
            dialog.targetCombo->GetEventHandler()->ProcessEvent(closeup);
        pumpEvents(3);
        EXPECT_EQ(vpGetCurrentPlatform(), 0);
        EXPECT_EQ(dialog.descriptionText->GetLabel(), "The debugger requires that a target is \nselected.");
    }
}

TEST_F(MainWindow, AboutBoxNamesTheProgram)
{
    start();
    BoxAnswers answers(wxID_OK);
    menu(wxID_ABOUT);
    ASSERT_EQ(answers.boxes.size(), 1u);
    wxString box = answers.boxes[0];
    EXPECT_TRUE(box.StartsWith("About Vantor|Vantor (0.992) Release date:2022-05-11\nA computer simulator for education.\n"))
        << box;
    EXPECT_EQ(box.Freq('\n'), 2); // three lines
}

TEST_F(MainWindow, MenuDialogsOpenOnlyWithABoard)
{
    start();
    BoxAnswers answers(wxID_CANCEL);
    menu(ID_IO_SETUP);
    menu(ID_SET_TARGET);
    // The I/O dialog has an empty caption and is no message box, which leaves just the bar. Both
    // dialogs are answered without being shown.
    EXPECT_EQ(answers.boxes, (std::vector<wxString>{"|", "Settings|"}));
    EXPECT_EQ(ioDialogPtr, nullptr);

    // Without a board the I/O setup shows nothing at all.
    answers.boxes.clear();
    vpSelectPlatform(0);
    menu(ID_IO_SETUP);
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(MainWindow, DroppingAClientAsksFirst)
{
    start();
    RspClient client;
    ASSERT_TRUE(connect(client));
    ASSERT_TRUE(client.sendPacket("?"));
    // The packet is sent first and then pumped for, because the window's side cannot take it in or
    // reply while the test sits in a client read.
    ASSERT_TRUE(pumpUntil([&] { return window->connection != nullptr; }));
    ASSERT_TRUE(client.readAck());
    ASSERT_EQ(client.readReply().substr(0, 1), "T");

    // Declined: the close, the menu command and a settings change leave the
    // window, the client and the server as they were.
    {
        BoxAnswers answers(wxID_CANCEL);
        // Remembered to show that a declined settings change keeps the same listening socket and
        // does not build a new one.
        wxSocketServer* server = window->serverSocket;
        EXPECT_FALSE(window->Close(false));
        menu(ID_CLOSE_CONNECTION);
        window->ChangeServerSettings();
        // One question for each of the three attempts, in the same words.
        EXPECT_EQ(answers.boxes, std::vector<wxString>(3, dropQuestion));
        EXPECT_EQ(GetServerWindow(), window);
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->serverState, 2);
        EXPECT_EQ(window->serverSocket, server);
        EXPECT_NE(window->connection, nullptr);
        EXPECT_TRUE(window->GetStatusBar()->GetStatusText(1).StartsWith("Client @localhost:"));
        // A fresh query proves the link still works in both directions, which the unchanged
        // pointers alone would not show.
        ASSERT_TRUE(client.sendPacket("?"));
        pumpEvents(5);
        ASSERT_TRUE(client.readAck());
        EXPECT_EQ(client.readReply().substr(0, 1), "T");
    }

    // Confirmed: the client gets the closing reply and is cut off; the server
    // listens again.
    {
        BoxAnswers answers(wxID_OK);
        menu(ID_CLOSE_CONNECTION);
        EXPECT_EQ(answers.boxes, std::vector<wxString>(1, dropQuestion));
        EXPECT_EQ(window->serverState, 1);
        EXPECT_EQ(window->connection, nullptr);
        EXPECT_EQ(window->GetStatusBar()->GetStatusText(1),
                  wxString::Format("Listening @localhost:%u", static_cast<unsigned>(window->gdbPort)));
        EXPECT_TRUE(log().Contains("\n=====================\nDropped connection\n"));
        // The closing reply must arrive before the connection is cut; the -1 from the next read
        // shows that no byte follows it.
        EXPECT_EQ(client.readReply(false), "EFF:Closing connection");
        EXPECT_EQ(client.readByte(), -1);
    }
}

TEST_F(MainWindow, ClosingWithAClientTearsDownOnceConfirmed)
{
    start();
    vudazInstallWindowFactory();
    // Makes the test lamp the window type for vudazBar8, so the VudazConnect below opens a window
    // that counts itself in VudazTestLamp::opened. That count shows later whether closing the main
    // window also took down the board's windows.
    vudazRegisterWindowType(vudazBar8, vudazMakeWindow<VudazTestLamp>);
    ASSERT_NE(VudazConnect(vudazBar8, 0, "lamp", 0x100, vudazKindOutput), 0);
    ASSERT_EQ(VudazTestLamp::opened, 1);
    RspClient client;
    ASSERT_TRUE(connect(client));
    uint16_t port = window->gdbPort;
    {
        BoxAnswers answers(wxID_OK);
        EXPECT_TRUE(window->Close(false));
        window = nullptr;
        pumpEvents(5);
        EXPECT_EQ(answers.boxes, std::vector<wxString>(1, dropQuestion));
    }
    // The registration is global and outlives the window, so it is taken back here to keep the
    // lamp out of later tests.
    vudazRegisterWindowType(vudazBar8, nullptr);
    EXPECT_EQ(GetServerWindow(), nullptr);
    EXPECT_EQ(Cyclecounter, nullptr);
    EXPECT_EQ(VudazTestLamp::opened, 0);
    EXPECT_EQ(vudazAnyLink(), 0);
    EXPECT_EQ(client.readByte(), -1);
    // Neither key was in the file, so both are appended with their defaults, pfBreakOnIRQ first.
    // In CloseWritesTheSettings the order is the other way round because logginglevel was already
    // there.
    EXPECT_EQ(readSettings(), "[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" +
                                  std::to_string(port) + "\npfBreakOnIRQ=0\nlogginglevel=1\n");
}

TEST_F(MainWindow, AForcedCloseDoesNotAsk)
{
    start();
    RspClient client;
    ASSERT_TRUE(connect(client));
    // Cancel is the telling answer: if the forced close did ask, the question would be declined,
    // the window would stay and the checks below would fail.
    BoxAnswers answers(wxID_CANCEL);
    EXPECT_TRUE(window->Close(true));
    window = nullptr;
    pumpEvents(5);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(GetServerWindow(), nullptr);
    EXPECT_EQ(client.readByte(), -1);
}
