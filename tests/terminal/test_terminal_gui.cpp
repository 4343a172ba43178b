// The terminal page with a real window, against a pseudo-terminal playing
// the lab computer.
#include "gui_test.h"
#include "pty_pair.h"
#include "terminal_panel.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Collects message boxes as pairs of text and caption, so no dialog blocks the test. The hooks are
// shared by all terminals and capture this object. Each test declares it before the window, so it
// is destroyed after the window, and its destructor then puts the default hooks back.
struct Messages {
    std::vector<std::pair<wxString, wxString>> shown;
    Messages()
    {
        TerminalHooks h;
        h.message = [this](const wxString& text, const wxString& caption) { shown.emplace_back(text, caption); };
        h.chooseFile = [](wxWindow*, const wxString&, const wxString&) { return wxString(); };
        setTerminalHooks(h);
    }
    ~Messages() { setTerminalHooks(TerminalHooks()); }
};

struct TerminalWindow {
    wxFrame* frame;
    ov64Terminal* terminal;
    TerminalWindow()
    {
        // The frame is created on the heap because wxWidgets deletes it itself. Destroy only
        // schedules that, so the destructor pumps events to let it happen before the next test;
        // the terminal goes with its parent.
        frame = new wxFrame(nullptr, wxID_ANY, "Console", wxDefaultPosition, wxSize(700, 400));
        terminal = new ov64Terminal(frame);
        frame->Show();
        pumpEvents(5);
    }
    ~TerminalWindow()
    {
        frame->Destroy();
        pumpEvents(5);
    }
    void type(int code, bool ctrl = false)
    {
        // The key event is handed straight to the console's handler, so the window needs no
        // keyboard focus and the key has been handled when this returns.
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.m_controlDown = ctrl;
        key.SetEventObject(terminal->console);
        terminal->console->GetEventHandler()->ProcessEvent(key);
    }
    bool toolEnabled(const char* name) { return terminal->toolbar->GetToolEnabled(terminalCommandId(name)); }
};

} // namespace

TEST(TerminalPanel, ConnectTypeReceiveAndDisconnect)
{
    Messages messages;
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TerminalWindow w;
    EXPECT_TRUE(w.toolEnabled("orvelterminal_connect"));
    EXPECT_FALSE(w.toolEnabled("orvelterminal_disconnect"));

    // Keys typed while disconnected go nowhere.
    w.type('x');
    EXPECT_EQ(w.terminal->console->GetValue(), "");

    // connect takes the port name from the chooser, so it has to be filled in first.
    w.terminal->portChooser->SetValue(pty.name);
    ASSERT_EQ(w.terminal->connect(), 1);
    EXPECT_EQ(w.terminal->console->connected, 1);
    EXPECT_EQ(w.terminal->portName, pty.name);
    EXPECT_EQ(w.terminal->console->GetBackgroundColour(), wxColour(0, 255, 255));
    EXPECT_FALSE(w.toolEnabled("orvelterminal_connect"));
    EXPECT_TRUE(w.toolEnabled("orvelterminal_disconnect"));
    EXPECT_TRUE(messages.shown.empty());

    w.type('m');
    // Enter goes out as a carriage return, and Ctrl with 'C' (0x43) as the control code 0x03.
    w.type(13);
    w.type('C', true);
    EXPECT_EQ(pty.receive(3, 500), "m\r\x03");
    EXPECT_EQ(w.terminal->console->GetValue(), ""); // no local echo

    // The carriage return disappears and the line feed starts a new line. The backspace removes
    // 'z' before 'Q' is added, which gives "xyQ", and byte E9 is shown as its Latin-1 character.
    pty.send("ab\r\nxyz\bQ \xE9");
    pumpEvents(5);
    // Calling the refresh directly takes in what has arrived without depending on when the window
    // would do so itself.
    w.terminal->console->OnRefresh();
    EXPECT_EQ(w.terminal->console->GetValue(), wxString("ab\nxyQ \xE9", wxConvISO8859_1));
    saveScreenshot(captureClientArea(w.frame), "terminal-connected");

    w.terminal->disconnect();
    EXPECT_EQ(w.terminal->console->connected, 0);
    EXPECT_EQ(w.terminal->console->GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_TRUE(w.toolEnabled("orvelterminal_connect"));
}

TEST(TerminalPanel, OpenFailureShowsBothMessages)
{
    Messages messages;
    TerminalWindow w;
    w.terminal->portChooser->SetValue("/dev/no-such-serial-port");
    EXPECT_EQ(w.terminal->connect(), 0);
    // One failure gives two boxes in a fixed order: the general advice, then the system's own text
    // under a caption that announces it.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].first, "Cannot open serial port, check device availability and permissions.");
    EXPECT_EQ(messages.shown[0].second, "Message");
    EXPECT_EQ(messages.shown[1].second, "Cannot open port, system message is:");
    EXPECT_FALSE(messages.shown[1].first.empty());
    EXPECT_EQ(w.terminal->console->connected, 0);
}

TEST(TerminalPanel, DeviceGoneDisconnectsWithAMessage)
{
    Messages messages;
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TerminalWindow w;
    w.terminal->portChooser->SetValue(pty.name);
    ASSERT_EQ(w.terminal->connect(), 1);
    pty.closeMaster();
    // The refresh meets the read failure and disconnects by itself, so the buttons change back
    // without a click. The notice goes into the console text.
    w.terminal->console->OnRefresh();
    EXPECT_EQ(w.terminal->console->connected, 0);
    EXPECT_TRUE(w.toolEnabled("orvelterminal_connect"));
    EXPECT_TRUE(w.terminal->console->GetValue().Contains("is gone: disconnected"));
}

TEST(TerminalPanel, DownloadAndReload)
{
    Messages messages;
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const auto dir = std::filesystem::path(VEXA_BINARY_DIR) / "test-scratch" / "terminal-gui-load";
    std::filesystem::create_directories(dir);
    const auto file = dir / "prog.s19";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. The first two lines are valid S-records: 05+01+00+AA+BB is 16B, and the
    // complement of 6B is the checksum 94. The third is not a record and must not be sent.
    std::ofstream(file) << "S1050100AABB94\nS9030000FC\nSX debug\n";

    TerminalWindow w;
    w.terminal->portChooser->SetValue(pty.name);
    ASSERT_EQ(w.terminal->connect(), 1);

    // Reload before any Load does nothing.
    wxCommandEvent none;
    w.terminal->OnTerminalReload(none);
    EXPECT_EQ(pty.receive(10, 200), "");

    // These hooks replace the ones from Messages but record into the same list, and the destructor
    // of Messages still resets them at the end.
    TerminalHooks h;
    h.message = [&](const wxString& t, const wxString& c) { messages.shown.emplace_back(t, c); };
    const wxString chosen(file.string());
    h.chooseFile = [chosen](wxWindow*, const wxString&, const wxString&) -> wxString { return chosen; };
    setTerminalHooks(h);
    w.terminal->OnTerminalLoad(none);
    // The word "load" goes out on a line of its own before the records, and the SX line is left
    // out.
    EXPECT_EQ(pty.receive(100, 500), "load\nS1050100AABB94\nS9030000FC\n");
    ASSERT_NE(w.terminal->console->loadFile, nullptr);

    w.terminal->OnTerminalReload(none);
    EXPECT_EQ(pty.receive(100, 500), "load\nS1050100AABB94\nS9030000FC\n");

    // Reload opens the file again each time and keeps no copy of its content, so a deleted file
    // gives an error in the console.
    std::filesystem::remove(file);
    w.terminal->OnTerminalReload(none);
    EXPECT_TRUE(w.terminal->console->GetValue().Contains("Cannot open load file"));
}
