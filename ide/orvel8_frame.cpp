#include "orvel8_frame.h"

#include "edit.h"
#include "ide_boards.h"
#include "message_control.h"
#include "navigator.h"
#include "options.h"
#include "orvel8_archmemory.h"
#include "orvel8_ids.h"
#include "orvel8_picture_data.h"
#include "orvel8_programwatch.h"
#include "terminal_panel.h"
#include "vp_boardnames.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/cmndata.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

Orvel8Frame* Orvel8Frame_handle = nullptr;
wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupData = nullptr;

Orvel8Frame* GetFrame() { return Orvel8Frame_handle; }

// clang-format off
wxBEGIN_EVENT_TABLE(Orvel8Frame, wxFrame)
    EVT_ERASE_BACKGROUND(Orvel8Frame::OnEraseBackground)
    EVT_SIZE(Orvel8Frame::OnSize)
    EVT_HTML_LINK_CLICKED(wxID_ANY, Orvel8Frame::OnLinkClicked)
    EVT_MENU(wxID_NEW, Orvel8Frame::OnFileNew)
    EVT_MENU(wxID_OPEN, Orvel8Frame::OnFileOpen)
    EVT_MENU(wxID_CLOSE, Orvel8Frame::OnFileClose)
    EVT_MENU(wxID_CLOSE_ALL, Orvel8Frame::OnFileCloseAll)
    EVT_MENU(wxID_SAVE, Orvel8Frame::OnFileSave)
    EVT_MENU(wxID_SAVEAS, Orvel8Frame::OnFileSaveas)
    EVT_MENU(ID_FILE_SAVEALL, Orvel8Frame::OnFileSaveAll)
    EVT_MENU(wxID_PRINT_SETUP, Orvel8Frame::OnFilePrintsetup)
    EVT_MENU(wxID_PRINT, Orvel8Frame::OnFilePrint)
    EVT_MENU(wxID_EXIT, Orvel8Frame::OnFileExit)
    EVT_CLOSE(Orvel8Frame::OnCloseWindow)
    EVT_UPDATE_UI(wxID_NEW, Orvel8Frame::OnUpdateFilemenuUI)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, Orvel8Frame::OnRecentFile)
    EVT_MENU(wxID_CLEAR, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_CUT, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_COPY, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_PASTE, Orvel8Frame::OnEdit)
    EVT_MENU(ID_INDENT_INCREASE, Orvel8Frame::OnEdit)
    EVT_MENU(ID_INDENT_REDUCE, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_SELECTALL, Orvel8Frame::OnEdit)
    EVT_MENU(ID_SELECT_LINE, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_REDO, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_UNDO, Orvel8Frame::OnEdit)
    EVT_MENU(wxID_FIND, Orvel8Frame::OnEdit)
    EVT_MENU(ID_FIND_NEXT, Orvel8Frame::OnEdit)
    EVT_MENU(ID_REPLACE, Orvel8Frame::OnEdit)
    EVT_MENU(ID_REPLACE_NEXT, Orvel8Frame::OnEdit)
    EVT_UPDATE_UI(wxID_CLEAR, Orvel8Frame::OnUpdateEditmenuUI)
    EVT_MENU(ID_BUILD_ASSEMBLE, Orvel8Frame::OnBuildAssemble)
    EVT_MENU(ID_BUILD_SETTINGS, Orvel8Frame::OnBuildSettings)
    EVT_MENU(ID_BUILD_DEBUGSTART, Orvel8Frame::OnBuildDebugStart)
    EVT_MENU(ID_DEBUG_NEXT, Orvel8Frame::OnDebugNext)
    EVT_MENU(ID_DEBUG_STEP, Orvel8Frame::OnDebugStep)
    EVT_MENU(ID_DEBUG_RUNSLOW, Orvel8Frame::OnDebugRunSlow)
    EVT_MENU(ID_DEBUG_RUN, Orvel8Frame::OnDebugRun)
    EVT_MENU(ID_DEBUG_RUNNOB, Orvel8Frame::OnDebugRunnob)
    EVT_MENU(ID_DEBUG_BREAK, Orvel8Frame::OnDebugBreak)
    EVT_MENU(ID_DEBUG_RESTART, Orvel8Frame::OnDebugRestart)
    EVT_MENU(ID_DEBUG_BREAKPOINTS, Orvel8Frame::OnDebugBreakpoints)
    EVT_MENU(ID_DEBUG_CLOSEDEBUGGER, Orvel8Frame::OnDebugClosedebugger)
    EVT_MENU(ID_DEBUG_GOTO, Orvel8Frame::OnDebugGoto)
    EVT_MENU(ID_DEBUG_SETBREAKPOINT, Orvel8Frame::OnDebugSetBreakpoint)
    EVT_MENU(ID_DEBUG_REMOVEBREAKPOINT, Orvel8Frame::OnDebugRemoveBreakpoint)
    EVT_UPDATE_UI(ID_DEBUG_NEXT, Orvel8Frame::OnUpdateBuildmenuUI)
    EVT_MENU(ID_VIEW_STARTPAGE, Orvel8Frame::OnViewStartpage)
    EVT_MENU(ID_VIEW_NAVIGATOR, Orvel8Frame::OnViewNavigator)
    EVT_MENU(ID_VIEW_MESSAGES, Orvel8Frame::OnViewMessages)
    EVT_UPDATE_UI(ID_VIEW_STARTPAGE, Orvel8Frame::OnUpdateViewmenuUI)
    EVT_MENU(wxID_ABOUT, Orvel8Frame::OnAbout)
    EVT_AUI_PANE_CLOSE(Orvel8Frame::OnPaneClose)
    EVT_AUINOTEBOOK_ALLOW_DND(wxID_ANY, Orvel8Frame::OnAllowNotebookDnD)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, Orvel8Frame::OnNotebookPageClose)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, Orvel8Frame::OnNotebookChange)
    EVT_SOCKET(ID_SOCKET, Orvel8Frame::OnSocketEvent)
    EVT_TIMER(ID_SLOW_TIMER, Orvel8Frame::OnSlowTimer)
    EVT_TIMER(ID_FAST_TIMER, Orvel8Frame::OnFastTimer)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// How large an editor page is for the characters and lines it shows: the
// room of a character and of a line in the editor's font, and the room
// around its text: the margins, as the editing component measures them, the
// scroll bars and border, as the theme draws them, and the border the
// notebook puts around its pages. An editor made for the purpose, and gone
// again, is measured.
class EditorPageSize {
public:
    explicit EditorPageSize(wxAuiNotebook* book)
    {
        auto* probe = new Edit(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxVSCROLL);
        probe->Hide();
        probe->InitializePrefs(wxFileName());
        character_ = wxSize(probe->TextWidth(wxSTC_STYLE_DEFAULT, "0"), probe->TextHeight(0));
        around_ = probe->GetWindowBorderSize();
        around_.x += probe->GetMarginLeft() + probe->GetMarginRight() +
                     wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, probe) +
                     2 * book->GetArtProvider()->GetAdditionalBorderSpace(probe);
        for (int margin = 0; margin <= wxSTC_MAX_MARGIN; ++margin)
            around_.x += probe->GetMarginWidth(margin);
        around_.y += wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, probe);
        probe->Destroy();
    }
    wxSize showing(int characters, int lines) const
    {
        return around_ + wxSize(characters * character_.x, lines * character_.y);
    }

private:
    wxSize character_, around_;
};

// The room that the theme puts around the texts of a notebook's tabs: at
// each end of the row and for each tab. It is read off the first notebook
// shown whole (tabRoomOf); until then the room of GTK's default theme (12
// pixels of padding and a border on each side of a tab) stands in.
struct TabRoom {
    int rowEnds = 8;
    int perTab = 32;
    bool measured = false;
};
TabRoom tabRoom;

// The room around the tab texts of a shown notebook whose row of tabs is
// whole, from where its hit test finds each tab's label; false when the row
// cannot be seen whole. The label of a tab is its text, and the row is
// taken to end as far after the last label as it starts before the first.
bool tabRoomOf(wxNotebook* book, TabRoom& room)
{
    const int pages = static_cast<int>(book->GetPageCount());
    if (pages < 2 || !book->IsShownOnScreen())
        return false;
    const wxSize size = book->GetSize();
    const bool bottom = book->HasFlag(wxNB_BOTTOM);
    for (int line = 0; line < size.y; ++line) {
        const int y = bottom ? size.y - 1 - line : line;
        std::vector<int> starts(static_cast<size_t>(pages), -1), ends(static_cast<size_t>(pages), -1);
        bool met = false;
        for (int x = 0; x < size.x; ++x) {
            const int tab = book->HitTest(wxPoint(x, y));
            if (tab < 0 || tab >= pages)
                continue;
            met = true;
            if (starts[static_cast<size_t>(tab)] < 0)
                starts[static_cast<size_t>(tab)] = x;
            ends[static_cast<size_t>(tab)] = x + 1;
        }
        if (!met)
            continue;
        int labels = 0, texts = 0;
        for (int i = 0; i < pages; ++i) {
            if (starts[static_cast<size_t>(i)] < 0)
                return false;
            labels += ends[static_cast<size_t>(i)] - starts[static_cast<size_t>(i)];
            texts += book->GetTextExtent(book->GetPageText(static_cast<size_t>(i))).x;
        }
        const int between = starts[1] - ends[0];
        if (between <= 0 || ends.back() + starts[0] > size.x)
            return false;
        room.perTab = between + (labels - texts) / pages;
        room.rowEnds = starts[0] - between / 2;
        room.measured = true;
        return true;
    }
    return false;
}

// The least size of a pane that is a notebook: its row of tabs whole (the
// toolkit warns when it has to scroll tabs whose row is cut) and the height
// of the row.
wxSize notebookMinimum(wxNotebook* book)
{
    int width = 2 * tabRoom.rowEnds;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        width += book->GetTextExtent(book->GetPageText(i)).x + tabRoom.perTab;
    return wxSize(width, book->CalcSizeFromPage(wxSize(0, 0)).y);
}

// The least size of a page of the debugger pane that shows its grids whole:
// every column and the row labels in view without scrolling sideways, and
// beside a scroll bar where the grid's rows may not all fit its height.
wxSize wholeContentSize(wxWindow* page)
{
    wxSizer* sizer = page->GetSizer();
    if (!sizer)
        return wxSize();
    std::vector<std::pair<wxGrid*, wxSize>> grids;
    std::vector<wxWindow*> windows(page->GetChildren().begin(), page->GetChildren().end());
    for (size_t i = 0; i < windows.size(); ++i) {
        if (auto* grid = dynamic_cast<wxGrid*>(windows[i])) {
            grids.emplace_back(grid, grid->GetMinSize());
            continue;
        }
        windows.insert(windows.end(), windows[i]->GetChildren().begin(), windows[i]->GetChildren().end());
    }
    for (const auto& [grid, minimum] : grids) {
        int width = grid->GetRowLabelSize(), height = grid->GetColLabelSize();
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            width += grid->GetColSize(c);
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            height += grid->GetRowSize(r);
        if (minimum.y < height)
            width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid);
        grid->SetMinSize(wxSize(width, minimum.y));
    }
    const wxSize size = sizer->GetMinSize();
    for (const auto& [grid, minimum] : grids)
        grid->SetMinSize(minimum);
    return size;
}

wxIcon programIcon()
{
    wxMemoryInputStream stream(orvel8_png, orvel8_png_size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace

Orvel8Frame::Orvel8Frame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame"),
      m_mgr(wxAUI_MGR_DEFAULT)
{
    Orvel8Frame_handle = this;
    m_font = wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, _("COURIER"));
    m_notebookStyle = 0xF31;
    m_board = vpSelectPlatformByType(vpTypeCairn);
    m_programFile = nullptr;
    m_debugging = 0;
    m_slowTimer = new wxTimer(this, ID_SLOW_TIMER);
    m_fastTimer = new wxTimer(this, ID_FAST_TIMER);
    m_mgr.SetManagedWindow(this);
    SetIcon(programIcon());
    CreateMenues(this);
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
    SetStatusText(_("Ready"), 0);
    SetMinSize(wxSize(400, 300));

    m_mgr.AddPane(CreateNavigatorNotebook(), wxAuiPaneInfo()
                                                 .Name("Navigator")
                                                 .Caption("Navigator")
                                                 .Left()
                                                 .Layer(1)
                                                 .Position(1)
                                                 .CloseButton(true)
                                                 .MaximizeButton(true));
    m_mgr.AddPane(CreateOutputNotebook(), wxAuiPaneInfo()
                                              .Name("Messages")
                                              .Caption("Messages")
                                              .Bottom()
                                              .Layer(1)
                                              .Position(1)
                                              .CloseButton(true)
                                              .MaximizeButton(true));
    m_mgr.AddPane(CreateDebugNotebook(), wxAuiPaneInfo()
                                             .Name("Debugger")
                                             .Caption("Debugger")
                                             .Right()
                                             .Layer(1)
                                             .Position(1)
                                             .CloseButton(true)
                                             .MaximizeButton(true));
    m_mgr.AddPane(CreateNotebook(), wxAuiPaneInfo().Name("notebook_content").CenterPane().PaneBorder(false));

    m_mgr.GetPane("Navigator").Show().Left().Layer(0).Row(0).Position(0);
    m_mgr.GetPane("Messages").Show().Bottom().Layer(0).Row(0).Position(0);
    m_mgr.GetPane("notebook_content").Show();
    m_mgr.GetPane("Debugger").Hide();
    SetPaneMinimums();
    if (!tabRoom.measured)
        m_outputBook->Bind(wxEVT_IDLE, &Orvel8Frame::OnTabsShown, this);
    // The editor keeps 40 characters of a line in view while the window has
    // room for them beside the docked panes; it never shrinks below
    // 10 characters and a few lines.
    const EditorPageSize editor(m_editorBook);
    m_mgr.SetCentreShare(editor.showing(40, 10), editor.showing(10, 4));
    SetWindowLabel();
    m_mgr.Update();
}

Orvel8Frame::~Orvel8Frame()
{
    CloseConfig();
    if (m_slowTimer->IsRunning())
        m_slowTimer->Stop();
    if (m_fastTimer->IsRunning())
        m_fastTimer->Stop();
    // Expiry events already queued must not reach a window that is going.
    DeletePendingEvents();
    delete m_slowTimer;
    delete m_fastTimer;
    m_slowTimer = m_fastTimer = nullptr;
    delete m_programFile;
    m_programFile = nullptr;
    delete g_printData;
    g_printData = nullptr;
    delete g_pageSetupData;
    g_pageSetupData = nullptr;
    m_mgr.UnInit();
    if (Orvel8Frame_handle == this)
        Orvel8Frame_handle = nullptr;
}

wxAuiNotebook* Orvel8Frame::CreateNotebook()
{
    const wxSize client = GetClientSize();
    m_editorBook = new wxAuiNotebook(this, wxID_ANY, wxPoint(client.x, client.y), wxSize(630, 200), m_notebookStyle);
    m_editorBook->SetArtProvider(new wxAuiDefaultTabArt);
    CreateStartpage();
    return m_editorBook;
}

wxNotebook* Orvel8Frame::CreateOutputNotebook()
{
    m_outputBook = new wxNotebook(this, wxID_ANY, wxPoint(0, 0), wxSize(300, 400), wxNB_BOTTOM, "notebook");
    m_messages = new MessageControl(m_outputBook, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE, wxDefaultValidator, "text");
    m_outputBook->AddPage(m_messages, "Output", false);
    m_messages->Bind(wxEVT_LEFT_DCLICK, &Orvel8Frame::OnMessageClick, this);
    m_terminal = new ov64Terminal(m_outputBook, wxPoint(0, 0), wxSize(300, 400));
    m_outputBook->AddPage(m_terminal, "Console", false);
    // The sizes above are where the pages start; the pane may be lower, and
    // must still show the tabs.
    m_messages->SetMinSize(wxDefaultSize);
    m_terminal->SetMinSize(wxDefaultSize);
    return m_outputBook;
}

wxNotebook* Orvel8Frame::CreateNavigatorNotebook()
{
    auto* book = new wxNotebook(this, wxID_ANY, wxPoint(0, 0), wxSize(250, 180), wxNB_BOTTOM, "notebook");
    m_dirTree = new DirectoryTreeCtrl(book, wxID_ANY, "/", wxDefaultPosition, book->GetClientSize(),
                                      wxDIRCTRL_DIR_ONLY, wxEmptyString, 0, "treeCtrl");
    m_dirTree->SetPath(wxFileName::GetCwd());
    book->AddPage(m_dirTree, "Directories", false);
    m_fileTree = new FileTreeCntrl(book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT, wxDefaultValidator, "treeCtrl");
    m_fileTree->AddRoot("Files");
    m_fileTree->UpdateFileList();
    m_dirTree->fileTree = m_fileTree;
    book->AddPage(m_fileTree, "Files", false);
    return book;
}

wxNotebook* Orvel8Frame::CreateDebugNotebook()
{
    auto* book = new wxNotebook(this, wxID_ANY, wxPoint(0, 0), wxSize(500, 180), wxNB_BOTTOM, "notebook");
    // Both views stay empty until a debug session builds them for its board.
    // The memory view is made at the book's size: its controls follow the
    // page's size, and at the toolkit's default size of 20 x 20 pixels its
    // box would be laid out with an inner area of negative height (a toolkit
    // warning) before the page gets its size.
    m_memoryView = new archMemory(book, wxID_ANY, wxDefaultPosition, book->GetClientSize(), 0);
    m_programView = new programWatch(book, wxID_ANY, wxPoint(0, 0), wxSize(800, 180), 0);
    book->AddPage(m_programView, "CPU/disassembly", false);
    book->AddPage(m_memoryView, "Memory", false);
    return book;
}

void Orvel8Frame::SetWindowLabel()
{
    SetTitle(wxString::Format("%s [%s]", "Orvel8", wxString::FromUTF8(getTargetName(vpGetCurrentPlatform()))));
}

void Orvel8Frame::FitDebuggerPane()
{
    wxAuiPaneInfo& pane = m_mgr.GetPane("Debugger");
    auto* book = pane.IsOk() ? dynamic_cast<wxNotebook*>(pane.window) : nullptr;
    if (!book)
        return;
    wxSize need;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        need.IncTo(wholeContentSize(book->GetPage(i)));
    // Room for a scroll bar of the page, should the pane's height not suffice.
    need.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, book);
    const int width = book->CalcSizeFromPage(need).x;
    if (width == pane.best_size.x)
        return;
    pane.BestSize(width, -1);
    m_mgr.SetWantedWidth(pane.name, width);
    if (pane.IsShown())
        m_mgr.Update();
}

void Orvel8Frame::SetPaneMinimums()
{
    for (const char* name : {"Navigator", "Messages", "Debugger"}) {
        wxAuiPaneInfo& pane = m_mgr.GetPane(name);
        pane.MinSize(notebookMinimum(dynamic_cast<wxNotebook*>(pane.window)));
    }
}

void Orvel8Frame::OnTabsShown(wxIdleEvent& event)
{
    event.Skip();
    auto* book = dynamic_cast<wxNotebook*>(event.GetEventObject());
    if (!book || (!tabRoom.measured && !tabRoomOf(book, tabRoom)))
        return;
    book->Unbind(wxEVT_IDLE, &Orvel8Frame::OnTabsShown, this);
    SetPaneMinimums();
    m_mgr.Update();
}

wxStyledTextCtrl* Orvel8Frame::GetEditFromTab()
{
    if (!m_editorBook)
        return nullptr;
    const int selected = m_editorBook->GetSelection();
    if (selected == wxNOT_FOUND)
        return nullptr;
    return dynamic_cast<wxStyledTextCtrl*>(m_editorBook->GetPage(static_cast<size_t>(selected)));
}

void Orvel8Frame::DoUpdateNavigator()
{
    const wxString directory = wxFileName::GetCwd();
    if (m_dirTree) {
        m_dirTree->UnselectAll();
        m_dirTree->ExpandPath(directory);
        m_dirTree->SetDefaultPath(directory);
    }
    if (m_fileTree)
        m_fileTree->UpdateFileList();
}

void Orvel8Frame::DoExit()
{
    if (m_debugging)
        DebugClose();
    Close(true);
}

void Orvel8Frame::TerminalLoad(const wxString& path) { m_terminal->console->load(path); }

void Orvel8Frame::OnEraseBackground(wxEraseEvent& event) { event.Skip(); }

void Orvel8Frame::OnSize(wxSizeEvent& event) { event.Skip(); }

void Orvel8Frame::OnPaneClose(wxAuiManagerEvent& event)
{
    wxAuiPaneInfo* pane = event.GetPane();
    if (!pane)
        return;
    if (pane->name == "Debugger")
        DebugClose();
    else if (pane->name == "Navigator" || pane->name == "Messages")
        pane->Hide();
}

void Orvel8Frame::OnViewNavigator(wxCommandEvent&)
{
    m_mgr.GetPane("Navigator").Show();
    m_mgr.Update();
}

void Orvel8Frame::OnViewMessages(wxCommandEvent&)
{
    m_mgr.GetPane("Messages").Show();
    m_mgr.Update();
}

void Orvel8Frame::OnViewStartpage(wxCommandEvent&)
{
    if (!m_startPage)
        CreateStartpage();
}

void Orvel8Frame::OnNotebookChange(wxBookCtrlEvent& event)
{
    m_mgr.Update();
    event.Skip();
}

void Orvel8Frame::OnAllowNotebookDnD(wxAuiNotebookEvent& event) { event.Allow(); }

void Orvel8Frame::OnEdit(wxCommandEvent& event)
{
    if (wxStyledTextCtrl* edit = GetEditFromTab())
        edit->GetEventHandler()->ProcessEvent(event);
}

Orvel8Frame* orvel8StartUp(const wxString& executablePath, const wxArrayString& arguments)
{
    StartDirectory = wxFileName(executablePath).GetPath().utf8_string();
    if (arguments.size() == 1) {
        // A name that is no usable directory leaves the directory as it is,
        // without a message.
        wxLogNull quiet;
        wxFileName::SetCwd(arguments[0]);
    }
    wxInitAllImageHandlers();
    ide::installBoards();
    vpStartPlatform();
    auto* frame = new Orvel8Frame(nullptr, wxID_ANY, "ORVEL 8", wxDefaultPosition, wxSize(1024, 768),
                                  wxDEFAULT_FRAME_STYLE | wxBORDER_SUNKEN);
    wxTheApp->SetTopWindow(frame);
    g_printData = new wxPrintData;
    g_pageSetupData = new wxPageSetupDialogData;
    // The assembly lexer registers with the editing component here when the
    // editor joins.
    OpenConfig();
    frame->SetWindowLabel();
    frame->Show(true);
    return frame;
}
