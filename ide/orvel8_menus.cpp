// The menu bar, the accelerators and the rules that enable the entries.
#include "menu_rules.h"
#include "orvel8_frame.h"
#include "orvel8_programwatch.h"
#include "orvel8_ids.h"
#include "orvel8_picture_data.h"

#include <wx/accel.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/stc/stc.h>

namespace {

// Decodes a PNG held in memory. The stream reads the array in place, so no copy is made. Data that
// cannot be decoded gives wxNullBitmap, which item() tests for, so the entry then appears with its
// text alone.
wxBitmap picture(const unsigned char* data, size_t size)
{
    wxMemoryInputStream stream(data, size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

// Pastes the length's name from the array's name, so the two cannot be mismatched:
// PICTURE(print_16x16_png) becomes picture(print_16x16_png, print_16x16_png_size).
#define PICTURE(name) picture(name, name##_size)

// The picture is set before the entry is appended, so the menu receives it complete. Append takes
// ownership, and the returned pointer is borrowed; callers use it to chain Enable(false) onto a
// new entry.
wxMenuItem* item(wxMenu* menu, int id, const wxString& label, const wxString& help, const wxBitmap& bitmap = wxNullBitmap)
{
    auto* entry = new wxMenuItem(menu, id, label, help);
    if (bitmap.IsOk())
        entry->SetBitmap(bitmap);
    return menu->Append(entry);
}

wxMenuItem* plain(wxMenu* menu, int id, const wxString& label) { return item(menu, id, label, wxEmptyString); }

} // namespace

// Four of the menus are kept in members because the update rules below enable their entries by id.
// Those pointers are borrowed: each menu belongs to the bar once appended, and the bar belongs to
// the frame after SetMenuBar. File entries that act on a document start disabled, and
// OnUpdateFilemenuUI enables them when an editor page is selected.
void Orvel8Frame::CreateMenues(wxWindow*)
{
    // The titles carry no mnemonic: on GTK a menu-bar mnemonic would take
    // Alt+letter from the accelerators of the entries.
    m_fileMenu = new wxMenu;
    item(m_fileMenu, wxID_NEW, _("&New\tCtrl+N"), _("Create a new document"), PICTURE(filenew_16x16_png));
    item(m_fileMenu, wxID_OPEN, _("&Open\tCtrl+O"), _("Open existing document"), PICTURE(fileopen_16x16_png));
    item(m_fileMenu, wxID_CLOSE, _("Close"), _("Close current document"), PICTURE(fileclose_16x16_png))->Enable(false);
    item(m_fileMenu, wxID_CLOSE_ALL, _("Close All"), wxEmptyString)->Enable(false);
    m_fileMenu->AppendSeparator();
    item(m_fileMenu, wxID_SAVE, _("&Save\tCtrl+S"), _("Save current document"), PICTURE(filesave_16x16_png))
        ->Enable(false);
    item(m_fileMenu, wxID_SAVEAS, _("Save as"), _("Save current document with a new name"),
         PICTURE(filesave_as_16x16_png))
        ->Enable(false);
    item(m_fileMenu, ID_FILE_SAVEALL, _("Save all\tAlt+S"), _("Save all open documents"),
         PICTURE(filesave_all_16x16_png))
        ->Enable(false);

    // These repeat the shortcuts written after the tab in the File labels above and send the same
    // ids. A changed shortcut has to be changed in both places, and a fifth entry needs both the
    // array size and the count passed to wxAcceleratorTable raised from 4 to 5.
    wxAcceleratorEntry entries[4];
    entries[0].Set(wxACCEL_CTRL, 'N', wxID_NEW);
    entries[1].Set(wxACCEL_CTRL, 'O', wxID_OPEN);
    entries[2].Set(wxACCEL_CTRL, 'S', wxID_SAVE);
    entries[3].Set(wxACCEL_ALT, 'S', ID_FILE_SAVEALL);
    SetAcceleratorTable(wxAcceleratorTable(4, entries));

    m_fileMenu->AppendSeparator();
    // The submenu starts empty; OnUpdateFilemenuUI fills it from m_history.
    m_recentMenu = new wxMenu;
    m_fileMenu->AppendSubMenu(m_recentMenu, _("Recent Files"));
    m_fileMenu->AppendSeparator();
    item(m_fileMenu, wxID_PRINT_SETUP, _("Page Setup"), _("Select Paper size, margins and printer"),
         PICTURE(pagesetup_16x16_png));
    item(m_fileMenu, wxID_PRINT, _("Print"), _("Print file"), PICTURE(print_16x16_png))->Enable(false);
    m_fileMenu->AppendSeparator();
    item(m_fileMenu, wxID_EXIT, _("Exit"), wxEmptyString);

    m_editMenu = new wxMenu;
    plain(m_editMenu, wxID_UNDO, _("&Undo\tCtrl+Z"));
    plain(m_editMenu, wxID_REDO, _("&Redo\tCtrl+Shift+Z"));
    m_editMenu->AppendSeparator();
    plain(m_editMenu, wxID_CUT, _("Cu&t\tCtrl+X"));
    plain(m_editMenu, wxID_COPY, _("&Copy\tCtrl+C"));
    plain(m_editMenu, wxID_PASTE, _("&Paste\tCtrl+V"));
    plain(m_editMenu, wxID_CLEAR, _("&Delete\tDel"));
    m_editMenu->AppendSeparator();
    plain(m_editMenu, wxID_FIND, _("&Find/Replace\tCtrl+F"));
    m_editMenu->AppendSeparator();
    plain(m_editMenu, ID_INDENT_INCREASE, _("&Indent increase\tTab"));
    plain(m_editMenu, ID_INDENT_REDUCE, _("I&ndent reduce\tBksp"));
    m_editMenu->AppendSeparator();
    plain(m_editMenu, wxID_SELECTALL, _("&Select all\tCtrl+A"));

    m_viewMenu = new wxMenu;
    plain(m_viewMenu, ID_VIEW_STARTPAGE, _("Start Page"));
    plain(m_viewMenu, ID_VIEW_NAVIGATOR, _("Navigator"));
    plain(m_viewMenu, ID_VIEW_MESSAGES, _("Messages/Console"));

    // These entries are created enabled and take their real state from OnUpdateBuildmenuUI once
    // there is a board. That rule does not touch Assemble.
    m_toolsMenu = new wxMenu;
    item(m_toolsMenu, ID_BUILD_ASSEMBLE, _("Assemble"), wxEmptyString);
    item(m_toolsMenu, ID_BUILD_DEBUGSTART, _("Start debugger"), wxEmptyString);
    m_toolsMenu->AppendSeparator();
    // The run ids from here down are shared with the buttons of the debugger pane. programWatch
    // looks the entry up by id in the menu bar and drops the click if the entry is missing or
    // disabled, so removing an entry here also silences its button.
    item(m_toolsMenu, ID_DEBUG_NEXT, _("Next"), _("Step over (entire subroutine)"), PICTURE(debugger_next_16x16_png));
    item(m_toolsMenu, ID_DEBUG_STEP, _("Step"), _("Step instruction"), PICTURE(debugger_stepin_16x16_png));
    m_toolsMenu->AppendSeparator();
    item(m_toolsMenu, ID_DEBUG_RUNSLOW, _("Run slow"), _("Run slow, stop at breakpoint"),
         PICTURE(debugger_runslow_16x16_png));
    item(m_toolsMenu, ID_DEBUG_RUN, _("Run"), _("Run, stop at breakpoint"), PICTURE(debugger_run_16x16_png));
    item(m_toolsMenu, ID_DEBUG_RUNNOB, _("Run (no break)"), _("Run, ignore breakpoints"),
         PICTURE(debugger_run_nobbr_16x16_png));
    item(m_toolsMenu, ID_DEBUG_BREAK, _("Break program"), _("Halt running program"), PICTURE(debugger_pause_16x16_png));
    m_toolsMenu->AppendSeparator();
    item(m_toolsMenu, ID_DEBUG_RESTART, _("Restart"), _("Restart debugged program"),
         PICTURE(debugger_restart_16x16_png));
    item(m_toolsMenu, ID_DEBUG_BREAKPOINTS, _("Breakpoints"), _("Manage breakpoint table"),
         PICTURE(debugger_breakpoints_16x16_png));
    m_toolsMenu->AppendSeparator();
    item(m_toolsMenu, ID_DEBUG_CLOSEDEBUGGER, _("Stop debugger"), _("End this debug session"),
         PICTURE(debugger_stop_16x16_png));
    m_toolsMenu->AppendSeparator();
    item(m_toolsMenu, ID_BUILD_SETTINGS, _("Settings"), wxEmptyString);

    auto* helpMenu = new wxMenu;
    plain(helpMenu, wxID_ABOUT, _("About..."));

    auto* bar = new wxMenuBar;
    bar->Append(m_fileMenu, _("File"));
    bar->Append(m_editMenu, _("Edit"));
    bar->Append(m_viewMenu, _("View"));
    bar->Append(m_toolsMenu, _("Tools"));
    bar->Append(helpMenu, _("Help"));
    SetMenuBar(bar);
}

// One question decides all six entries: is the selected page an editor? GetEditFromTab gives null
// for the start page, so the entries are grey there as well.
void Orvel8Frame::OnUpdateFilemenuUI(wxUpdateUIEvent&)
{
    const bool editor = GetEditFromTab() != nullptr;
    // The int casts give the braced list a single element type, which the loop needs to deduce it.
    for (int id : {int(wxID_CLOSE), int(wxID_CLOSE_ALL), int(wxID_SAVE), int(wxID_SAVEAS), int(ID_FILE_SAVEALL),
                   int(wxID_PRINT)})
        m_fileMenu->Enable(id, editor);
    // An empty history leaves the submenu untouched.
    if (m_history.GetCount() > 0)
        m_history.AddFilesToMenuWithoutExt(m_recentMenu);
}

void Orvel8Frame::OnUpdateEditmenuUI(wxUpdateUIEvent&)
{
    const bool editor = GetEditFromTab() != nullptr;
    for (int id : {int(wxID_CLEAR), int(wxID_CUT), int(wxID_COPY), int(wxID_PASTE), int(ID_INDENT_INCREASE),
                   int(ID_INDENT_REDUCE), int(wxID_SELECTALL), int(wxID_REDO), int(wxID_UNDO), int(wxID_FIND)})
        m_editMenu->Enable(id, editor);
}

// Each entry brings back something that is absent, so it is enabled only while that is not on
// view. The start page is judged by its pointer, so m_startPage must be null whenever the page is
// gone. The panes are found by name, which must match the names they were given in the docking
// manager.
void Orvel8Frame::OnUpdateViewmenuUI(wxUpdateUIEvent&)
{
    m_viewMenu->Enable(ID_VIEW_STARTPAGE, m_startPage == nullptr);
    m_viewMenu->Enable(ID_VIEW_NAVIGATOR, !m_mgr.GetPane("Navigator").IsShown());
    m_viewMenu->Enable(ID_VIEW_MESSAGES, !m_mgr.GetPane("Messages").IsShown());
}

// Derives one state from the session flag and the board's run state and applies it to the menu and
// to the pane's buttons, so the two agree. Run control may call this directly, since the event
// argument is not used.
void Orvel8Frame::OnUpdateBuildmenuUI(wxUpdateUIEvent&)
{
    // Without a board there is no run state to judge, so the entries stay as they are.
    if (!m_board)
        return;
    const ToolsMenuState state = toolsMenuState(m_debugging != 0, m_board->run_state);
    m_toolsMenu->Enable(ID_BUILD_DEBUGSTART, state.startAndSettings);
    m_toolsMenu->Enable(ID_BUILD_SETTINGS, state.startAndSettings);
    for (int id : {int(ID_DEBUG_NEXT), int(ID_DEBUG_STEP), int(ID_DEBUG_RUNSLOW), int(ID_DEBUG_RUN),
                   int(ID_DEBUG_RUNNOB)})
        m_toolsMenu->Enable(id, state.runCommands);
    m_toolsMenu->Enable(ID_DEBUG_BREAK, state.breakProgram);
    m_toolsMenu->Enable(ID_DEBUG_RESTART, state.restartBreakpoints);
    m_toolsMenu->Enable(ID_DEBUG_BREAKPOINTS, state.restartBreakpoints);
    m_toolsMenu->Enable(ID_DEBUG_CLOSEDEBUGGER, state.stopDebugger);
    // The debugger pane's run buttons and controls follow the same rule.
    if (auto* watch = dynamic_cast<programWatch*>(m_programView))
        watch->EnableControls(state.runCommands, state.breakProgram, state.restartBreakpoints, state.paneControls);
}
