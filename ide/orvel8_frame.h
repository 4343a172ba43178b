// The IDE's main window: a frame whose client area is laid out by a docking
// pane manager with four panes (navigator left, messages bottom, debugger
// right and hidden until a debug session starts, editor notebook centre). It
// owns the menus, the status bar, the recent-file history and the debugger
// timers, and binds the commands of the whole IDE in one static event table.
//
// The methods are split by subject: window and panes (orvel8_frame.cpp),
// menus and update rules (orvel8_menus.cpp), start page and About box
// (orvel8_startpage.cpp), file commands (orvel8_filecommands.cpp), the
// settings command (orvel8_settings.cpp), the build (orvel8_exectool.cpp)
// and the debug session (orvel8_debugger.cpp). The navigator's trees live in
// navigator.cpp.
#pragma once

#include "config.h"
#include "frame_docking.h"
#include "vplatform.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/socket.h>
#include <wx/timer.h>

class DirectoryTreeCtrl;
class Edit;
class FileTreeCntrl;
class MessageControl;
class ov64Terminal;
class wxFileName;
class wxStyledTextCtrl;
class wxPrintData;
class wxPageSetupDialogData;

class Orvel8Frame : public wxFrame {
public:
    Orvel8Frame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);
    ~Orvel8Frame() override;

    wxAuiNotebook* CreateNotebook();
    wxNotebook* CreateOutputNotebook();
    wxNotebook* CreateNavigatorNotebook();
    wxNotebook* CreateDebugNotebook();
    void CreateMenues(wxWindow* parent);
    void CreateStartpage();

    void SetWindowLabel();
    // Makes the "Debugger" pane want the width that shows the content of its
    // widest page whole: every column of its grids (the disassembly's
    // decode column with its operands, every register and memory column).
    // In a window without room for that beside 40 characters of the editor
    // the pane shrinks, and its pages and grids scroll. Called whenever the
    // pages' content changes its width.
    void FitDebuggerPane();
    // The selected editor page; null without one (the start page included).
    wxStyledTextCtrl* GetEditFromTab();
    void DoUpdateNavigator();
    void DoExit();
    void TerminalLoad(const wxString& path);
    // Opens the file in an editor page, or selects the page that shows it.
    void OpenNamedFile(const wxString& path);
    // True when an editor page shows the file; the name is normalised in place.
    bool IsEditorFile(wxFileName& name);
    // Asks, closes the file's editors and deletes the file.
    void RemoveNamedFile(const wxString& path);
    // The closing step of the selected page (deletes no page); false when
    // the page must stay open because its edits could not be saved.
    bool FileClose();
    // Before the program ends: every modified editor asks the Close question
    // with Yes, No and Cancel. False when the program must stay (Cancel, or a
    // save that failed).
    bool SaveOrDiscardEdits();
    // The program is asked to end (the session ends, Ctrl+C in its terminal)
    // and nobody can be asked: every modified editor's text goes to a copy
    // beside its file (NAME.save, NAME.save.1, ...; an editor without a file
    // to the working folder, named after its title), and the error stream
    // names each copy. The files, their backups and the editors stay as they
    // are.
    void RescueEdits();
    // The editor on a page of the editor notebook, or null.
    Edit* EditAt(size_t page);
    // Saves the editor's text to the path; a failure is reported ("The file
    // ... could not be saved: <reason>") and the editor keeps its edits.
    bool SaveEditor(Edit* edit, const wxString& path);

    // The build of a source file with the selected board's toolchain: the
    // editors holding it are saved first (a save that fails is reported and
    // nothing is built), the tools' messages go to the Output page, the
    // navigator then shows the new files.
    void AssembleNamedFile(wxString path);
    int runBinutil(wxFileName* file);
    // The program ends: the build's tool that runs now is ended with every
    // process it started, and no build runs after this.
    void StopBuilds();

    // Debug session (the debugger's own unit).
    void Debug(const wxString* file);
    void DebugLoad(const wxString& path);
    void DebugClose();
    void DebugRestart();

    // Update rules of the File, Edit, View and Tools menus; the Tools rule is
    // also called directly by run control.
    void OnUpdateFilemenuUI(wxUpdateUIEvent& event);
    void OnUpdateEditmenuUI(wxUpdateUIEvent& event);
    void OnUpdateViewmenuUI(wxUpdateUIEvent& event);
    void OnUpdateBuildmenuUI(wxUpdateUIEvent& event);

    // Views of the debugger pane, created by the debugger's units.
    wxWindow* m_memoryView = nullptr;
    wxWindow* m_programView = nullptr;
    wxAuiNotebook* m_editorBook = nullptr;
    wxNotebook* m_outputBook = nullptr;
    vPlatform* m_board = nullptr;
    wxFont m_font;
    ov64Terminal* m_terminal = nullptr;
    uint16_t m_gdbPort = 0;
    uint8_t m_debugging = 0;
    int32_t m_runMode = 0;
    wxFileName* m_programFile = nullptr;
    wxMenu* m_recentMenu = nullptr;
    FileHistory m_history;
    wxTimer* m_slowTimer = nullptr;
    wxTimer* m_fastTimer = nullptr;
    DockingManager m_mgr;
    FileTreeCntrl* m_fileTree = nullptr;
    wxHtmlWindow* m_startPage = nullptr;
    MessageControl* m_messages = nullptr;
    DirectoryTreeCtrl* m_dirTree = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_toolsMenu = nullptr;
    uint32_t m_notebookStyle = 0;

private:
    // Each notebook pane at least as wide as its row of tabs.
    void SetPaneMinimums();
    // The theme's room around tab texts is read off the first notebook
    // that shows its tabs whole.
    void OnTabsShown(wxIdleEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnViewStartpage(wxCommandEvent& event);
    void OnViewNavigator(wxCommandEvent& event);
    void OnViewMessages(wxCommandEvent& event);
    void OnNotebookChange(wxBookCtrlEvent& event);
    void OnAllowNotebookDnD(wxAuiNotebookEvent& event);
    void OnNotebookPageClose(wxAuiNotebookEvent& event);
    void OnMessageClick(wxMouseEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);

    // File commands.
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnFileCloseAll(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveas(wxCommandEvent& event);
    void OnFileSaveAll(wxCommandEvent& event);
    void OnFilePrintsetup(wxCommandEvent& event);
    void OnFilePrint(wxCommandEvent& event);
    void OnFileExit(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnBuildSettings(wxCommandEvent& event);

    // Build.
    void OnBuildAssemble(wxCommandEvent& event);

    // Debugger.
    void OnBuildDebugStart(wxCommandEvent& event);
    void OnDebugNext(wxCommandEvent& event);
    void OnDebugStep(wxCommandEvent& event);
    void OnDebugRunSlow(wxCommandEvent& event);
    void OnDebugRun(wxCommandEvent& event);
    void OnDebugRunnob(wxCommandEvent& event);
    void OnDebugBreak(wxCommandEvent& event);
    void OnDebugRestart(wxCommandEvent& event);
    void OnDebugBreakpoints(wxCommandEvent& event);
    void OnDebugClosedebugger(wxCommandEvent& event);
    void OnDebugGoto(wxCommandEvent& event);
    void OnDebugSetBreakpoint(wxCommandEvent& event);
    void OnDebugRemoveBreakpoint(wxCommandEvent& event);
    void OnSocketEvent(wxSocketEvent& event);
    void OnSlowTimer(wxTimerEvent& event);
    void OnFastTimer(wxTimerEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The single main window (set by its constructor before any child exists).
extern Orvel8Frame* Orvel8Frame_handle;
Orvel8Frame* GetFrame();

// Printer settings and page setup shared by Print and Page Setup; created at
// start-up, deleted by the main window's destructor.
extern wxPrintData* g_printData;
extern wxPageSetupDialogData* g_pageSetupData;

// The start-up steps of the application after the toolkit is running: the
// program directory, the working-directory argument, the board registry, the
// main window, the print data, the settings and the title. Returns the shown
// main window. `arguments` are the command-line arguments without the
// program name.
Orvel8Frame* orvel8StartUp(const wxString& executablePath, const wxArrayString& arguments);

// Opens a start-page link in the desktop's default browser (xdg-open, the
// address as one argument).
void openInBrowser(const wxString& url);
