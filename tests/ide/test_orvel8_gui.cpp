// The IDE's main window with real windows: start-up order and title, panes,
// menus with their labels, accelerators and enable rules in each situation
// (no editor, editor, debugging in each run mode), the start page and its
// links, the About box and the Exit order. Screenshots are kept.
#include "config.h"
#include "gui_test.h"
#include "menu_rules.h"
#include "message_control.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "vplatform.h"
#include "file_text.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stc/stc.h>
#include <wx/stockitem.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Orvel8Window : public testing::Test {
protected:
    std::string home;
    fs::path settings;
    fs::path work;
    fs::path fakes;
    std::string savedPath;
    Orvel8Frame* frame = nullptr;

    void SetUp() override
    {
        home = useTemporaryHome();
        // Derived from the temporary home, so useTemporaryHome() has to run first. Tests write
        // this file before start() and read it back afterwards.
        settings = fs::path(home) / ".config" / "Vexa" / "Orvel8.config";
        work = fs::path(home) / "work";
        fs::create_directories(work);
        // A browser stand-in that records its arguments, one per line.
        fakes = fs::path(home) / "fakes";
        fs::create_directories(fakes);
        // The script writes to a .part file and renames it at the end, so a test that waits for
        // opened.txt to exist never reads a half-written one.
        std::ofstream(fakes / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                          << (fakes / "opened.txt").string() << ".part\"\nmv \""
                                          << (fakes / "opened.txt").string() << ".part\" \""
                                          << (fakes / "opened.txt").string() << "\"\n";
        // Without the execute permission the search through PATH would pass over the script.
        fs::permissions(fakes / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv gives null when PATH is unset, and a std::string must not be built from null, so
        // the saved value is then empty.
        savedPath = path ? path : "";
        // The fakes directory comes first, so its xdg-open is found before an installed one.
        setenv("PATH", (fakes.string() + ":" + savedPath).c_str(), 1);
        fs::current_path(fs::path(home));
    }
    void TearDown() override
    {
        if (frame) {
            // Destroy only schedules the deletion of a top-level window. The pumped events carry
            // it out, while the platform below is still running.
            frame->Destroy();
            pumpEvents(3);
        }
        // Set(nullptr) hands back the current configuration object, which then belongs to the
        // caller. If the window has already removed it, this deletes null, which does nothing.
        delete wxConfigBase::Set(nullptr);
        vpStopPlatform();
        // The selected platform outlives the window, so it goes back to index 0 here; otherwise
        // the choice of Holm or Tarn would reach the next test.
        vpSelectPlatform(0);
        setenv("PATH", savedPath.c_str(), 1);
        // The process leaves the temporary home before the directory is removed.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(home);
    }
    // Replaces the whole settings file. Call it before start(), because the settings are read
    // during start-up.
    void writeSettings(const std::string& text)
    {
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << text;
    }
    void start(const wxArrayString& arguments = wxArrayString())
    {
        frame = orvel8StartUp(std::string(VEXA_BINARY_DIR) + "/bin/orvel8", arguments);
        pumpEvents();
    }
    void startIn(const fs::path& directory)
    {
        wxArrayString arguments;
        arguments.Add(directory.string());
        start(arguments);
    }
    // Sends the command straight to the window's handlers and returns once they have run. The
    // enabled state of the menu item is not consulted, so a test can also send a command whose
    // entry is disabled.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // The update rules run when a menu opens: each menu sends the update
    // events of its items to the window.
    void openMenus()
    {
        for (wxMenu* m : {frame->m_fileMenu, frame->m_editMenu, frame->m_viewMenu, frame->m_toolsMenu})
            m->UpdateUI(frame);
    }
    // Reads the state left by the last update, so call openMenus() after a change and before
    // asking.
    bool enabled(int id) { return frame->GetMenuBar()->IsEnabled(id); }
    // The new page is selected at once, which makes it the editor the menu rules look at. The
    // notebook is its parent and deletes it.
    wxStyledTextCtrl* addEditor(const wxString& title = "a.s09")
    {
        auto* edit = new wxStyledTextCtrl(frame->m_editorBook, wxID_ANY);
        frame->m_editorBook->AddPage(edit, title, true);
        return edit;
    }
    // Waits for something that arrives through events or from another process, for at most 300
    // rounds. The condition is evaluated once more at the end, so success in the last round still
    // counts.
    template <class Condition> bool pumpUntil(Condition condition)
    {
        for (int round = 0; round < 300 && !condition(); ++round)
            pumpEvents(1);
        return condition();
    }
};

// File entries that need a selected editor. New, Open, Page Setup and Exit are left out because
// they stay enabled without one.
const int fileEditorEntries[] = {wxID_CLOSE, wxID_CLOSE_ALL, wxID_SAVE, wxID_SAVEAS, ID_FILE_SAVEALL, wxID_PRINT};
const int editEntries[] = {wxID_CLEAR, wxID_CUT,      wxID_COPY, wxID_PASTE, ID_INDENT_INCREASE,
                           ID_INDENT_REDUCE, wxID_SELECTALL, wxID_REDO, wxID_UNDO, wxID_FIND};

} // namespace

TEST_F(Orvel8Window, FreshStartShowsPanesStartPageAndTitle)
{
    startIn(work);
    EXPECT_EQ(frame->GetTitle(), "Orvel8 [Cairn/ST32F407]");
    EXPECT_EQ(GetFrame(), frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(fs::path(wxFileName::GetCwd().utf8_string()), work);
    wxAuiManager& mgr = frame->m_mgr;
    EXPECT_TRUE(mgr.GetPane("Navigator").IsShown());
    EXPECT_TRUE(mgr.GetPane("Navigator").IsLeftDockable());
    EXPECT_EQ(mgr.GetPane("Navigator").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(mgr.GetPane("Messages").IsShown());
    EXPECT_EQ(mgr.GetPane("Messages").dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_FALSE(mgr.GetPane("Debugger").IsShown());
    EXPECT_EQ(mgr.GetPane("Debugger").dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_TRUE(mgr.GetPane("notebook_content").IsShown());
    // The editor notebook opens on the start page; the messages have Output
    // and Console, the debugger its two views.
    ASSERT_EQ(frame->m_editorBook->GetPageCount(), 1u);
    // The count is asserted first, so that page 0 is known to exist before it is asked for.
    EXPECT_EQ(frame->m_editorBook->GetPage(0), frame->m_startPage);
    EXPECT_EQ(frame->m_editorBook->GetPageText(0), "Start Page");
    EXPECT_EQ(frame->m_editorBook->GetSelection(), 0);
    // The selected page is the start page, which is no editor, so the lookup has to answer null
    // and not some other page.
    EXPECT_EQ(frame->GetEditFromTab(), nullptr);
    ASSERT_EQ(frame->m_outputBook->GetPageCount(), 2u);
    EXPECT_EQ(frame->m_outputBook->GetPageText(0), "Output");
    EXPECT_EQ(frame->m_outputBook->GetPageText(1), "Console");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Ready");
    EXPECT_EQ(frame->m_board, vpGetPlatformHandle(vpIndexCairn));
    EXPECT_EQ(frame->m_gdbPort, 1234);
    EXPECT_EQ(frame->m_debugging, 0);
    // First start: the settings file is made with the defaults.
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("Settings=Orvel8"), std::string::npos);
    EXPECT_NE(text.find("SelectedPlatform=CAIRN"), std::string::npos);
    EXPECT_NE(text.find("gdbPort=1234"), std::string::npos);
    EXPECT_NE(text.find("WorkingDirectory=" + work.string()), std::string::npos);
    // Every platform gets its own group at the first start, although only Cairn is selected.
    for (const char* group : {"CAIRN", "FELL", "TARN", "HOLM", "BRAE", "SKERRY"})
        EXPECT_NE(text.find(std::string("[Configuration/Platform/") + group + "]"), std::string::npos) << group;

    saveScreenshot(captureClientArea(frame, true), "orvel8_main_window");
}

TEST_F(Orvel8Window, SettingsChooseBoardPortAndWorkingDirectory)
{
    const fs::path stored = fs::path(home) / "stored";
    fs::create_directories(stored);
    // 70000 is above 65535, the highest TCP port, so it must read back as 1234. The HOLM group
    // sets a single option, which leaves the others to their defaults.
    writeSettings("[Configuration]\nSettings=Orvel8\nSelectedPlatform=HOLM\ngdbPort=70000\nWorkingDirectory=" +
                  stored.string() + "\n[Configuration/Platform/HOLM]\nasOpt.opt_create_listfile=0\n");
    // Both the argument and the stored directory exist, so the check on the current directory
    // below shows which of them takes precedence.
    startIn(work);
    EXPECT_EQ(frame->GetTitle(), "Orvel8 [Holm/MC6809]");
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
    EXPECT_EQ(frame->m_board, vpGetPlatformHandle(vpIndexCairn)); // the debugger's board stays Cairn
    EXPECT_EQ(frame->m_gdbPort, 1234); // a stored port that names none reads as the default
    EXPECT_EQ(fs::path(wxFileName::GetCwd().utf8_string()), stored); // a stored directory that exists wins
    vPlatform* holm = vpGetCurrentPlatformHandle();
    EXPECT_EQ(holm->asOpt.opt_create_listfile, 0);
    // This option is not in the file: its value of 1 shows that a partly filled group keeps the
    // defaults for the rest.
    EXPECT_EQ(holm->asOpt.opt_print_warnings, 1);
}

TEST_F(Orvel8Window, WorkingDirectoryArgumentRules)
{
    // Two arguments: neither is used; a name that is no directory changes nothing.
    wxArrayString two;
    // Both arguments name a directory that exists, so only their number can be the reason for
    // ignoring them.
    two.Add(work.string());
    two.Add(work.string());
    start(two);
    EXPECT_EQ(fs::path(wxFileName::GetCwd().utf8_string()), fs::path(home));
    // The first window and its platform must be gone before the second start. The settings file is
    // removed as well, since a stored WorkingDirectory would otherwise take part in the second
    // result.
    frame->Destroy();
    pumpEvents(3);
    frame = nullptr;
    vpStopPlatform();
    fs::remove(settings);
    startIn(fs::path(home) / "missing");
    EXPECT_EQ(fs::path(wxFileName::GetCwd().utf8_string()), fs::path(home));
}

TEST_F(Orvel8Window, MenusLabelsAcceleratorsAndHelp)
{
    start();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    const char* titles[] = {"File", "Edit", "View", "Tools", "Help"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]); // no mnemonic to take Alt+letter away
    // One expected menu entry. The label holds the accelerator after a tab character, and picture
    // says whether the item carries a bitmap.
    struct Entry {
        int id;
        const char* label;
        const char* help;
        bool picture;
    };
    const Entry entries[] = {
        {wxID_NEW, "&New\tCtrl+N", "Create a new document", true},
        {wxID_OPEN, "&Open\tCtrl+O", "Open existing document", true},
        {wxID_CLOSE, "Close", "Close current document", true},
        {wxID_CLOSE_ALL, "Close All", "", false},
        {wxID_SAVE, "&Save\tCtrl+S", "Save current document", true},
        {wxID_SAVEAS, "Save as", "Save current document with a new name", true},
        {ID_FILE_SAVEALL, "Save all\tAlt+S", "Save all open documents", true},
        {wxID_PRINT_SETUP, "Page Setup", "Select Paper size, margins and printer", true},
        {wxID_PRINT, "Print", "Print file", true},
        {wxID_EXIT, "Exit", "", false},
        {wxID_UNDO, "&Undo\tCtrl+Z", "", false},
        {wxID_REDO, "&Redo\tCtrl+Shift+Z", "", false},
        {wxID_CUT, "Cu&t\tCtrl+X", "", false},
        {wxID_COPY, "&Copy\tCtrl+C", "", false},
        {wxID_PASTE, "&Paste\tCtrl+V", "", false},
        {wxID_CLEAR, "&Delete\tDel", "", false},
        {wxID_FIND, "&Find/Replace\tCtrl+F", "", false},
        {ID_INDENT_INCREASE, "&Indent increase\tTab", "", false},
        {ID_INDENT_REDUCE, "I&ndent reduce\tBksp", "", false},
        {wxID_SELECTALL, "&Select all\tCtrl+A", "", false},
        {ID_VIEW_STARTPAGE, "Start Page", "", false},
        {ID_VIEW_NAVIGATOR, "Navigator", "", false},
        {ID_VIEW_MESSAGES, "Messages/Console", "", false},
        {ID_BUILD_ASSEMBLE, "Assemble", "", false},
        {ID_BUILD_DEBUGSTART, "Start debugger", "", false},
        {ID_DEBUG_NEXT, "Next", "Step over (entire subroutine)", true},
        {ID_DEBUG_STEP, "Step", "Step instruction", true},
        {ID_DEBUG_RUNSLOW, "Run slow", "Run slow, stop at breakpoint", true},
        {ID_DEBUG_RUN, "Run", "Run, stop at breakpoint", true},
        {ID_DEBUG_RUNNOB, "Run (no break)", "Run, ignore breakpoints", true},
        {ID_DEBUG_BREAK, "Break program", "Halt running program", true},
        {ID_DEBUG_RESTART, "Restart", "Restart debugged program", true},
        {ID_DEBUG_BREAKPOINTS, "Breakpoints", "Manage breakpoint table", true},
        {ID_DEBUG_CLOSEDEBUGGER, "Stop debugger", "End this debug session", true},
        {ID_BUILD_SETTINGS, "Settings", "", false},
        {wxID_ABOUT, "About...", "", false},
    };
    for (const Entry& e : entries) {
        wxMenuItem* item = bar->FindItem(e.id);
        ASSERT_NE(item, nullptr) << e.label;
        // The toolkit keeps no accelerator it cannot bind ("Tab" alone,
        // "Bksp"), so such a label shows no shortcut.
        const wxString label = item->GetItemLabel();
        // For example, "&Indent increase\tTab" is expected to come back as "&Indent increase".
        if (e.id == ID_INDENT_INCREASE || e.id == ID_INDENT_REDUCE)
            EXPECT_EQ(label, wxString(e.label).BeforeFirst('\t'));
        else
            EXPECT_EQ(label, e.label);
        // An entry without a help text of its own shows the toolkit's text
        // for a standard identifier.
        const wxString help = *e.help || !wxIsStockID(e.id) ? wxString(e.help) : wxGetStockHelpString(e.id);
        // Undo has no text in the table but a standard identifier, so the toolkit's text is
        // expected. Start Page has neither, so its help must be empty.
        EXPECT_EQ(item->GetHelp(), help) << e.label;
        EXPECT_EQ(item->GetBitmap().IsOk(), e.picture) << e.label;
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
    }
    // File menu order, with the Recent Files submenu between separators.
    wxMenu* file = frame->m_fileMenu;
    // Separators and the submenu count too: ten commands from the table and Recent Files make
    // eleven, which leaves four separators. Positions start at 0, so position 4 follows New, Open,
    // Close and Close All.
    ASSERT_EQ(file->GetMenuItemCount(), 15u);
    EXPECT_TRUE(file->FindItemByPosition(4)->IsSeparator());
    EXPECT_EQ(file->FindItemByPosition(9)->GetSubMenu(), frame->m_recentMenu);
    EXPECT_EQ(frame->m_recentMenu->GetMenuItemCount(), 0u);
    EXPECT_EQ(frame->m_toolsMenu->GetMenuItemCount(), 17u);
}

TEST_F(Orvel8Window, FileAndEditEntriesFollowTheSelectedEditor)
{
    start();
    // Before any update: disabled as built.
    for (int id : fileEditorEntries)
        EXPECT_FALSE(enabled(id)) << id;
    // The same entries are checked again after the update rules have run, to show that the rules
    // agree with the state the menus were built in.
    openMenus();
    for (int id : fileEditorEntries)
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : editEntries)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(wxID_NEW));
    EXPECT_TRUE(enabled(wxID_OPEN));
    EXPECT_TRUE(enabled(wxID_PRINT_SETUP));
    EXPECT_TRUE(enabled(wxID_EXIT));

    // The new editor is empty, yet Undo, Cut and Paste are expected to be enabled as well: the
    // rule asks only whether an editor is selected, not whether the command has anything to act
    // on.
    addEditor();
    openMenus();
    for (int id : fileEditorEntries)
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : editEntries)
        EXPECT_TRUE(enabled(id)) << id;

    // The start page selected: disabled again, although an editor is open.
    frame->m_editorBook->SetSelection(0);
    openMenus();
    for (int id : fileEditorEntries)
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : editEntries)
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(Orvel8Window, ToolsEntriesInEachDebugState)
{
    start();
    const int run[] = {ID_DEBUG_NEXT, ID_DEBUG_STEP, ID_DEBUG_RUNSLOW, ID_DEBUG_RUN, ID_DEBUG_RUNNOB};
    // Compares the menu with one expected state. Assemble is expected to be enabled whatever the
    // state, so it takes no flag.
    auto check = [&](const ToolsMenuState& s, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(enabled(ID_BUILD_ASSEMBLE));
        EXPECT_EQ(enabled(ID_BUILD_DEBUGSTART), s.startAndSettings);
        EXPECT_EQ(enabled(ID_BUILD_SETTINGS), s.startAndSettings);
        for (int id : run)
            EXPECT_EQ(enabled(id), s.runCommands) << id;
        EXPECT_EQ(enabled(ID_DEBUG_BREAK), s.breakProgram);
        EXPECT_EQ(enabled(ID_DEBUG_RESTART), s.restartBreakpoints);
        EXPECT_EQ(enabled(ID_DEBUG_BREAKPOINTS), s.restartBreakpoints);
        EXPECT_EQ(enabled(ID_DEBUG_CLOSEDEBUGGER), s.stopDebugger);
    };
    openMenus();
    // The one state in which Start debugger and Settings are enabled; a session turns both off.
    check({true, false, false, false, false, false}, "no session");

    frame->m_debugging = 1;
    const int32_t modes[] = {runStopped, runHaltRequested, runStepping, runSlow, runRunning, runNoBreak,
                             runToAddress, runStepOver};
    // Only runStopped offers the run commands. The other modes, a requested halt included, leave
    // Break program as the one enabled debug command.
    for (int32_t mode : modes) {
        frame->m_board->run_state = mode;
        frame->m_runMode = mode;
        openMenus();
        if (mode == runStopped)
            check({false, true, false, true, true, true}, "session, stopped");
        else
            check({false, false, true, false, false, false}, "session, run mode " + std::to_string(mode));
    }
    // The rule also answers when run control calls it directly.
    frame->m_board->run_state = runStopped;
    // The menus still show the state for runStepOver, the last mode of the loop, so the call has
    // to change them. m_runMode was not reset, which shows that the rule goes by the board's
    // run_state.
    wxUpdateUIEvent any;
    frame->OnUpdateBuildmenuUI(any);
    check({false, true, false, true, true, true}, "direct call");

    // Without a board for the debugger nothing changes.
    frame->m_board = nullptr;
    // With a board, ending the session would enable Start debugger again. The flags expected below
    // are those of the previous check, so the rule must have left the menu alone.
    frame->m_debugging = 0;
    openMenus();
    check({false, true, false, true, true, true}, "no board");
}

TEST_F(Orvel8Window, PanesCloseAndReturnFromTheViewMenu)
{
    start();
    openMenus();
    EXPECT_FALSE(enabled(ID_VIEW_STARTPAGE));
    EXPECT_FALSE(enabled(ID_VIEW_NAVIGATOR));
    EXPECT_FALSE(enabled(ID_VIEW_MESSAGES));
    // Plays the part of the pane manager when the user clicks a pane's close button: the handler
    // sees the event first, then the pane is hidden.
    auto closePane = [&](const char* name) {
        wxAuiPaneInfo& pane = frame->m_mgr.GetPane(name);
        wxAuiManagerEvent event(wxEVT_AUI_PANE_CLOSE);
        event.SetManager(&frame->m_mgr);
        event.SetPane(&pane);
        frame->GetEventHandler()->ProcessEvent(event);
        pane.Hide(); // what the manager does after the handler
        frame->m_mgr.Update();
    };
    for (auto [name, view] : {std::pair<const char*, int>{"Navigator", ID_VIEW_NAVIGATOR},
                              std::pair<const char*, int>{"Messages", ID_VIEW_MESSAGES}}) {
        SCOPED_TRACE(name);
        closePane(name);
        openMenus();
        EXPECT_FALSE(frame->m_mgr.GetPane(name).IsShown());
        EXPECT_TRUE(enabled(view));
        menu(view);
        EXPECT_TRUE(frame->m_mgr.GetPane(name).IsShown());
        openMenus();
        EXPECT_FALSE(enabled(view));
    }
    // Closing the Messages pane and bringing it back neither loses nor repeats its two tabs.
    EXPECT_EQ(frame->m_outputBook->GetPageCount(), 2u);

    // Closing the Debugger pane ends the session.
    frame->m_debugging = 1;
    frame->m_mgr.GetPane("Debugger").Show();
    frame->m_mgr.Update();
    saveScreenshot(captureClientArea(frame, true), "orvel8_debugger_pane");
    closePane("Debugger");
    // closePane hides the pane itself, so the cleared m_debugging is what proves that the handler
    // ended the session.
    EXPECT_EQ(frame->m_debugging, 0);
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
    // Tools > Stop debugger does the same.
    frame->m_debugging = 1;
    frame->m_mgr.GetPane("Debugger").Show();
    // Nothing here hides the pane by hand, so this time the command has to hide it as well as end
    // the session.
    menu(ID_DEBUG_CLOSEDEBUGGER);
    EXPECT_EQ(frame->m_debugging, 0);
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
}

TEST_F(Orvel8Window, StartPageLinksOpenInTheBrowserAndThePageStays)
{
    start();
    wxHtmlWindow* page = frame->m_startPage;
    ASSERT_NE(page, nullptr);
    // Kept for comparison after the click, to show that the link did not load into the page
    // itself.
    const wxString before = page->ToText();
    EXPECT_TRUE(before.Contains("IDE for computers in education"));
    saveScreenshot(captureClientArea(page), "orvel8_start_page");

    // A shell would split this address at the space, & and ; and would try to run $(x). It arrives
    // whole only if it is passed as a single argument.
    const wxString url = "https://www.vexa.example/holm/?a=1&b=two words;$(x)";
    wxHtmlLinkInfo info(url);
    wxHtmlLinkEvent event(page->GetId(), info);
    event.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(event);
    const fs::path opened = fakes / "opened.txt";
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(opened); }));
    EXPECT_EQ(readFile(opened), url.utf8_string() + "\n"); // one argument, as it stands
    EXPECT_EQ(frame->m_startPage, page);
    EXPECT_EQ(page->ToText(), before);
}

TEST_F(Orvel8Window, StartPageClosedAndReopenedAsTheLastTab)
{
    start();
    addEditor("a.s09");
    addEditor("b.s09");
    openMenus();
    EXPECT_FALSE(enabled(ID_VIEW_STARTPAGE));
    menu(ID_VIEW_STARTPAGE); // open already: nothing happens
    EXPECT_EQ(frame->m_editorBook->GetPageCount(), 3u);

    wxAuiNotebook* book = frame->m_editorBook;
    // Closing a tab by hand has two halves, the close event and then the removal. DeletePage alone
    // sends no such event, so the test sends it first to let the window forget its start page.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, book->GetId());
    close.SetSelection(0);
    close.SetEventObject(book);
    book->GetEventHandler()->ProcessEvent(close);
    ASSERT_TRUE(close.IsAllowed());
    book->DeletePage(0);
    EXPECT_EQ(frame->m_startPage, nullptr);
    openMenus();
    EXPECT_TRUE(enabled(ID_VIEW_STARTPAGE));

    const int selected = book->GetSelection();
    menu(ID_VIEW_STARTPAGE);
    // After the removal a.s09 is page 0 and b.s09 page 1, so the reopened start page lands at 2.
    // The selection must stay where it was.
    ASSERT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetPage(2), frame->m_startPage);
    EXPECT_EQ(book->GetSelection(), selected);
}

TEST_F(Orvel8Window, AboutBoxNamesTheProduct)
{
    start();
    // Answers modal dialogs in place of a user. Any result from Enter other than wxID_NONE makes
    // ShowModal return it without showing the dialog, which would otherwise block the test. The
    // destructor unregisters the hook.
    struct Answers : wxModalDialogHook {
        std::vector<wxString> boxes;
        Answers() { Register(); }
        ~Answers() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            // Title and message are joined with a bar. A dialog that is not a message box is still
            // recorded, with an empty message.
            boxes.push_back(dialog->GetTitle() + "|" + (box ? box->GetMessage() : wxString()));
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } answers;
    menu(wxID_ABOUT);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].Contains("Orvel8"));
    EXPECT_TRUE(answers.boxes[0].Contains("version"));
}

TEST_F(Orvel8Window, ExitEndsTheSessionThenClosesAndWritesTheSettings)
{
    startIn(work);
    // Differs from the default 1234, so finding 4321 in the file later proves that the value was
    // written at exit.
    frame->m_gdbPort = 4321;
    frame->m_debugging = 1;
    frame->m_mgr.GetPane("Debugger").Show();
    frame->m_slowTimer->Start(500);
    frame->m_fastTimer->StartOnce(1000);
    // Both flags start as true, so the checks below also fail if the close event never arrives.
    bool debuggingAtClose = true;
    bool paneAtClose = true;
    // Handlers bound at run time are called before those in the event table, so this one sees the
    // state just as the close begins. Skip passes the event on; without it the window would not
    // close.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        debuggingAtClose = frame->m_debugging != 0;
        paneAtClose = frame->m_mgr.GetPane("Debugger").IsShown();
        EXPECT_FALSE(event.CanVeto()); // a close that no handler can refuse
        event.Skip();
    });
    // Changed after start-up, so the file must record the platform selected at exit and not the
    // one the window started with.
    vpSelectPlatformByType(vpTypeTarn);
    menu(wxID_EXIT);
    pumpEvents(5);
    EXPECT_FALSE(debuggingAtClose);
    EXPECT_FALSE(paneAtClose);
    EXPECT_EQ(GetFrame(), nullptr); // destroyed
    // The window has been deleted, so TearDown must not call Destroy through the old pointer.
    frame = nullptr;
    // With false, Get creates no new object, so null means that the window removed its
    // configuration. The file is read after that.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("gdbPort=4321"), std::string::npos);
    EXPECT_NE(text.find("SelectedPlatform=TARN"), std::string::npos);
    EXPECT_NE(text.find("WorkingDirectory=" + work.string()), std::string::npos);
    EXPECT_NE(text.find("file9="), std::string::npos); // recent files written too
}

TEST_F(Orvel8Window, TitleBarCloseLeavesTheSessionToTheDestructor)
{
    start();
    frame->m_debugging = 1;
    frame->m_slowTimer->Start(500);
    // Starts as false, the opposite of the Exit test, because here the session is expected to be
    // still running when the close event arrives.
    bool debuggingAtClose = false;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        debuggingAtClose = frame->m_debugging != 0;
        event.Skip();
    });
    // Without force the close event may be vetoed, as with the button in the title bar.
    frame->Close(false);
    pumpEvents(5);
    EXPECT_TRUE(debuggingAtClose);
    EXPECT_EQ(GetFrame(), nullptr);
    frame = nullptr;
    EXPECT_NE(readFile(settings).find("SelectedPlatform=CAIRN"), std::string::npos);
}

// Every shortcut a menu shows reaches its command, also with the focus in a
// pane other than the editor.
TEST_F(Orvel8Window, ShortcutsReachTheirCommands)
{
    start();
    wxStyledTextCtrl* edit = addEditor();
    // Save and Save all are disabled until the update rules have seen the editor, and the shortcut
    // of a disabled item does not reach its command.
    openMenus();
    std::vector<int> received;
    for (int id : {int(wxID_NEW), int(wxID_OPEN), int(wxID_SAVE), int(ID_FILE_SAVEALL)})
        frame->Bind(wxEVT_MENU, [&received, id](wxCommandEvent&) { received.push_back(id); }, id);
    frame->Raise();
    pumpEvents();
    wxUIActionSimulator sim;
    struct Key {
        int key;
        int modifiers;
        int id;
        wxWindow* focus;
    };
    const Key keys[] = {
        {'N', wxMOD_CONTROL, wxID_NEW, edit},
        {'O', wxMOD_CONTROL, wxID_OPEN, frame->m_messages},
        {'S', wxMOD_CONTROL, wxID_SAVE, edit},
        {'S', wxMOD_ALT, ID_FILE_SAVEALL, frame->m_messages},
        {'S', wxMOD_ALT, ID_FILE_SAVEALL, edit},
    };
    for (const Key& k : keys) {
        received.clear();
        k.focus->SetFocus();
        // A point halfway across the window and 10 pixels below its top edge. With the pointer
        // there, a desktop whose focus follows the mouse also sends the keys to this window.
        const wxPoint centre = k.focus->ClientToScreen(wxPoint(k.focus->GetClientSize().x / 2, 10));
        sim.MouseMove(centre);
        pumpEvents(5);
        sim.Char(k.key, k.modifiers);
        pumpUntil([&] { return !received.empty(); });
        // Exactly one command per key press: none means the shortcut was lost, and two that it was
        // handled twice.
        ASSERT_EQ(received.size(), 1u) << char(k.key) << " modifiers " << k.modifiers;
        EXPECT_EQ(received[0], k.id);
    }
}

TEST_F(Orvel8Window, RecentFilesComeFromTheSettingsAndGoBackAtExit)
{
    // The file entries stand before the first group, at the top level. The empty file3 ends the
    // list, so file4 is not read and two files remain.
    writeSettings("file1=/w/a&b/x.s09\nfile2=/w/y.s09\nfile3=\nfile4=/w/ignored.s09\n[Configuration]\n"
                  "Settings=Orvel8\nSelectedPlatform=HOLM\n");
    start();
    wxMenu* recent = frame->m_recentMenu;
    ASSERT_EQ(frame->m_history.GetCount(), 2u); // an empty entry ends the list
    EXPECT_EQ(frame->m_history.GetBaseId(), ID_RECENT_BASE);
    ASSERT_EQ(recent->GetMenuItemCount(), 2u);
    EXPECT_NE(recent->FindItem(ID_RECENT_BASE), nullptr);
    EXPECT_NE(recent->FindItem(ID_RECENT_BASE + 1), nullptr);
    // The index counts from 0 and the label from 1. The ampersand in the path is doubled, since
    // the menu would otherwise take it as a mnemonic mark.
    EXPECT_EQ(GetMRUEntryLabel(0, "/w/a&b/x.s09"), "&1 /w/a&&b/x.s09");
    // The File menu's rule adds only what is missing.
    openMenus();
    // Runs the rule a second time, so that an entry added on every opening would show up as a
    // count above two.
    openMenus();
    EXPECT_EQ(recent->GetMenuItemCount(), 2u);
    wxArrayString files;
    frame->m_history.GetFiles(files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/w/a&b/x.s09");
    // Another letter case names another file; "." and ".." do not matter.
    frame->m_history.RemoveFilenameFromHistory("/W/Y.S09");
    EXPECT_EQ(frame->m_history.GetCount(), 2u);
    frame->m_history.RemoveFilenameFromHistory("/w/none.s09");
    EXPECT_EQ(frame->m_history.GetCount(), 2u);
    // Reduces to /w/y.s09, which is in the list, so the count drops from 2 to 1.
    frame->m_history.RemoveFilenameFromHistory("/w/./sub/../y.s09");
    EXPECT_EQ(frame->m_history.GetCount(), 1u);

    menu(wxID_EXIT);
    pumpEvents(5);
    frame = nullptr;
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("file1=/w/a&b/x.s09\n"), std::string::npos) << text;
    // The removed file leaves an empty entry behind, which ends the list when it is next read.
    EXPECT_NE(text.find("file2=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SelectedPlatform=HOLM"), std::string::npos);
}
