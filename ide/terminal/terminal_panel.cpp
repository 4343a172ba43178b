// The serial terminal page.
#include "terminal_panel.h"

#include "terminal_model.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// One set of hooks serves every terminal in the process. An empty function in it selects the
// toolkit's own dialog.
TerminalHooks hooks;

void showMessage(const wxString& text, const wxString& caption)
{
    if (hooks.message)
        hooks.message(text, caption);
    else
        wxMessageBox(text, caption, wxOK);
}

const wxColour white(255, 255, 255);
const wxColour lightGrey(192, 192, 192);
const wxColour cyan(0, 255, 255);

int id(const char* name) { return terminalCommandId(name); }

// Bytes from the lab computer are 8-bit text: one byte, one character.
wxString latin1(const std::string& bytes) { return wxString(bytes.data(), wxConvISO8859_1, bytes.size()); }

std::string localPath(const wxString& path) { return std::string(path.fn_str()); }

} // namespace

// The first request for a name reserves a fresh control id, and later requests find it in the map.
// The toolbar, the popup menu and the event bindings agree only through the spelling of the name:
// a misspelt one silently gets an id of its own that no handler is bound to.
int terminalCommandId(const char* name)
{
    static std::map<std::string, int> ids;
    auto it = ids.find(name);
    if (it != ids.end())
        return it->second;
    const int fresh = wxWindow::NewControlId();
    ids.emplace(name, fresh);
    return fresh;
}

void setTerminalHooks(const TerminalHooks& h) { hooks = h; }

// ---- Ticker ------------------------------------------------------------------

Ticker::Ticker(Console* c) : wxTimer(), console(c) {}

// Stops the timer before the object goes, so that no later tick calls into the console.
Ticker::~Ticker() { Stop(); }

void Ticker::Notify() { console->OnRefresh(); }

// ---- Console -------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(Console, wxTextCtrl)
    EVT_CHAR(Console::OnChar)
    EVT_KEY_DOWN(Console::OnKeyDown)
    EVT_KEY_UP(Console::OnKeyUp)
wxEND_EVENT_TABLE()

Console::Console(wxWindow* parent, wxWindowID winid, const wxString& value, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxTextCtrl(parent, winid, value, pos, size, style | wxWANTS_CHARS, wxDefaultValidator, "text"),
      terminal(static_cast<ov64Terminal*>(parent)), port(nullptr), connected(0), ticker(nullptr),
      loadFile(nullptr)
{
    // The timer is only created here. connect() starts it and disconnect() stops it.
    ticker = new Ticker(this);
    SetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "COURIER"));
    port = new SerialPort();
    Bind(wxEVT_LEFT_DCLICK, &Console::OnConsoleDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &Console::OnConsoleRightClick, this);
}

Console::~Console()
{
    // The ticker goes first because its ticks read from the port, which is closed and deleted
    // below.
    delete ticker;
    if (connected) {
        port->CloseDevice();
        connected = 0;
    }
    delete loadFile;
    delete port;
}

void Console::appendLatin1(const std::string& bytes)
{
    SetInsertionPointEnd();
    AppendText(latin1(bytes));
}

void Console::report(const wxString& line)
{
    SetInsertionPointEnd();
    // The leading line feed sets the report apart from a half-finished line of target output; an
    // empty console gets none.
    AppendText((GetLastPosition() > 0 ? "\n" : "") + line + "\n");
}

void Console::OnRefresh()
{
    if (!connected)
        return;
    char buffer[terminal::receiveChunk];
    const int n = port->Read(buffer, sizeof buffer);
    // A negative result means the connection is lost, while 0 only means that nothing has arrived
    // yet. lost() closes the port and stops the ticker, so this pass must end at once.
    if (n < 0) {
        terminal->lost();
        return;
    }
    if (n == 0)
        return;
    for (const terminal::ConsoleEdit& e : terminal::receivedEdits(buffer, n)) {
        if (e.kind == terminal::ConsoleEdit::Append) {
            appendLatin1(e.text);
        } else {
            // Removal works at the insertion point: at position 5 it takes the character between 4
            // and 5, and at position 0 there is nothing to take. Appended text leaves the
            // insertion point at the end, so a backspace that follows text in the same chunk
            // removes that text's last character.
            const long at = GetInsertionPoint();
            if (at > 0)
                Remove(at - 1, at);
        }
    }
}

void Console::OnChar(wxKeyEvent& event)
{
    if (!connected)
        return;
    const int byte = terminal::keyByte(event.GetKeyCode(), event.ControlDown());
    // The event is not skipped on any path here, so the text control never inserts the typed key
    // itself. A character shows up only when the target sends it back and OnRefresh appends it.
    if (byte < 0)
        return;
    SetInsertionPointEnd();
    const char c = static_cast<char>(byte);
    port->Write(&c, 1);
}

// Skipping lets the toolkit go on to produce the character event; without it OnChar would not be
// called for the key.
void Console::OnKeyDown(wxKeyEvent& event) { event.Skip(); }

void Console::OnKeyUp(wxKeyEvent& event) { event.Skip(); }

void Console::load(const wxString& path)
{
    if (!connected)
        return;
    // The download runs on the window's own thread, so the ticker cannot fire until it returns.
    // Passing OnRefresh as the echo gives one receive pass after each piece, which keeps the
    // target's answers appearing in the meantime.
    const terminal::DownloadResult r =
        terminal::download(*port, true, localPath(path), [this] { OnRefresh(); });
    switch (r) {
    case terminal::DownloadResult::CannotOpen:
        report(wxString::Format("Cannot open load file %s", path));
        break;
    case terminal::DownloadResult::WriteFailed:
        report(wxString::Format("Download of %s failed: the serial port took no more data", path));
        break;
    // A completed download adds no line of its own. NotConnected cannot come back, since the check
    // above has already returned and true is passed.
    default:
        break;
    }
}

void Console::OnConsoleDoubleClick(wxMouseEvent&)
{
    // The reload handler ignores its event, so an empty one will do.
    wxCommandEvent unused;
    terminal->OnTerminalReload(unused);
}

void Console::OnConsoleRightClick(wxMouseEvent& event)
{
    wxMenu menu;
    if (connected) {
        // Reload is offered only once a file has been chosen in this console.
        if (loadFile)
            menu.Append(id("orvelterminal_reload"), _("Reload"));
        menu.Append(id("orvelterminal_load"), _("Load"));
        menu.AppendSeparator();
        menu.Append(id("orvelterminal_disconnect"), _("Disconnect"));
    } else {
        menu.Append(id("orvelterminal_connect"), _("Connect"));
    }
    // The chosen command is an ordinary command event: it travels up from the console to the
    // parent terminal, where the constructor bound the handlers.
    PopupMenu(&menu, event.GetPosition());
}

// ---- ov64Terminal ------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(ov64Terminal, wxWindow)
    EVT_SIZE(ov64Terminal::OnSize)
wxEND_EVENT_TABLE()

ov64Terminal::ov64Terminal(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE, "panel"), console(nullptr), toolbar(nullptr),
      portChooser(nullptr)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    toolbar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_PLAIN_BACKGROUND);
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    // The three chooser bindings below need the same id that the combo box is created with.
    const int chooserId = id("orvelterminal_select_port");
    portChooser = new wxComboBox(toolbar, chooserId, wxEmptyString, wxDefaultPosition, wxSize(140, -1), 0,
                                 nullptr, wxTE_PROCESS_ENTER);
    toolbar->AddTool(id("orvelterminal_connect"), _("Connect"),
                     wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_TOOLBAR, wxSize(16, 16)),
                     _("Connect to target via serial port"));
    toolbar->AddTool(id("orvelterminal_disconnect"), _("Disconnect"),
                     wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_TOOLBAR, wxSize(16, 16)),
                     _("Disconnect serial port"));
    toolbar->AddControl(portChooser, _("Serial port"));
    portChooser->SetEditable(true);
    portChooser->SetMinSize(wxSize(300, -1));

    // These ids are shared by the toolbar's tools and the console's popup menu, so one binding
    // serves both.
    Bind(wxEVT_MENU, &ov64Terminal::OnTerminalConnect, this, id("orvelterminal_connect"));
    Bind(wxEVT_MENU, &ov64Terminal::OnTerminalDisconnect, this, id("orvelterminal_disconnect"));
    Bind(wxEVT_MENU, &ov64Terminal::OnTerminalLoad, this, id("orvelterminal_load"));
    Bind(wxEVT_MENU, &ov64Terminal::OnTerminalReload, this, id("orvelterminal_reload"));
    Bind(wxEVT_COMBOBOX_DROPDOWN, &ov64Terminal::OnComboDropdown, this, chooserId);
    Bind(wxEVT_COMBOBOX_CLOSEUP, &ov64Terminal::OnComboCloseup, this, chooserId);
    Bind(wxEVT_TEXT_ENTER, &ov64Terminal::OnTextEnter, this, chooserId);
    // Realize lays out the toolbar and has to follow the last added tool or control.
    toolbar->Realize();

    console = new Console(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_PROCESS_TAB);
    sizer->Add(toolbar, 0, wxEXPAND | wxLEFT | wxRIGHT, 0);
    sizer->Add(console, 0, wxEXPAND | wxALL, 0);
    SetSizer(sizer);
    // Puts the colours and the tool states into their disconnected look. It uses the console, the
    // toolbar and the chooser, so it must come after all three exist; connected is still 0, so no
    // port is closed.
    disconnect();
}

ov64Terminal::~ov64Terminal() = default;

int ov64Terminal::connect()
{
    // Connecting again first releases the port that is held, and the flag is cleared with it so
    // that nothing reads from a closed port if the new open fails.
    if (console->connected) {
        console->port->CloseDevice();
        console->connected = 0;
    }
    portName = portChooser->GetValue();
    const int result = console->port->Open(localPath(portName).c_str(), terminal::baudRate, terminal::protocol,
                                           SerialPort_x::NoFlowControl);
    if (result < 0) {
        showMessage("Cannot open serial port, check device availability and permissions.", "Message");
        // The port keeps the error number itself, so showing the first message box cannot
        // overwrite it as it could errno. Zero means that the line settings text was refused, for
        // which there is no system message.
        const int error = console->port->lastError();
        showMessage(error ? wxString(std::strerror(error)) : wxString("Bad line settings"),
                    "Cannot open port, system message is:");
        return 0;
    }
    // Set only after a successful open: OnRefresh, OnChar and load all do nothing while this is 0.
    console->connected = 1;
    portChooser->SetEditable(false);
    portChooser->SetBackgroundColour(lightGrey);
    console->SetBackgroundColour(cyan);
    console->Refresh();
    toolbar->EnableTool(id("orvelterminal_connect"), false);
    toolbar->EnableTool(id("orvelterminal_disconnect"), true);
    // From here on each tick makes one receive pass, until disconnect() stops the timer.
    console->ticker->Start(terminal::pollMilliseconds, wxTIMER_CONTINUOUS);
    toolbar->Refresh();
    return 1;
}

void ov64Terminal::disconnect()
{
    // Stopping comes before closing, so no tick finds the port half shut. The whole method may be
    // called when nothing is connected; it then just restores the look.
    console->ticker->Stop();
    if (console->connected) {
        console->port->CloseDevice();
        console->connected = 0;
    }
    portChooser->SetEditable(true);
    portChooser->SetBackgroundColour(white);
    console->SetBackgroundColour(white);
    console->Refresh();
    toolbar->EnableTool(id("orvelterminal_disconnect"), false);
    toolbar->EnableTool(id("orvelterminal_connect"), true);
    toolbar->Refresh();
}

void ov64Terminal::lost()
{
    const wxString name = portName;
    // Disconnecting first stops the ticker, so the failed read is not repeated and the notice
    // appears once.
    disconnect();
    console->SetInsertionPointEnd();
    console->AppendText(wxString::Format("\nSerial port %s is gone: disconnected.\n", name));
}

void ov64Terminal::OnTerminalConnect(wxCommandEvent&) { connect(); }

void ov64Terminal::OnTerminalDisconnect(wxCommandEvent&) { disconnect(); }

void ov64Terminal::OnTerminalLoad(wxCommandEvent&)
{
    wxString chosen;
    // The dialog opens at the previously loaded file, or with no preset directory and name the
    // first time.
    const wxString directory = console->loadFile ? console->loadFile->GetPath(wxPATH_GET_VOLUME) : wxString();
    const wxString name = console->loadFile ? console->loadFile->GetFullName() : wxString();
    wxWindow* parent = console->loadFile ? nullptr : this;
    if (hooks.chooseFile) {
        chosen = hooks.chooseFile(parent, directory, name);
    } else {
        wxFileDialog dialog(parent, "Load file", directory, name, "Load file (*.s19)|*.s19|Any file (*.*)|*.*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
        if (dialog.ShowModal() == wxID_OK)
            chosen = dialog.GetPath();
    }
    // Cancelling leaves the earlier file in place, so Reload still works with it.
    if (chosen.empty())
        return;
    // The console owns this object: it is replaced here and deleted in the console's destructor.
    delete console->loadFile;
    console->loadFile = new wxFileName(chosen);
    // The stored path is made absolute because the dialog may change the working directory; a
    // relative path could name another file at the next Reload.
    console->loadFile->Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                                 wxPATH_NORM_LONG);
    console->load(console->loadFile->GetFullPath());
}

void ov64Terminal::OnTerminalReload(wxCommandEvent&)
{
    // The file is read from disk again each time, so a Reload after a rebuild sends the new
    // contents. Before any file has been chosen this does nothing.
    if (console->loadFile)
        console->load(console->loadFile->GetFullPath());
}

void ov64Terminal::OnComboDropdown(wxCommandEvent&)
{
    // The list is rebuilt at every opening, so adapters plugged in or removed since the last time
    // are reflected.
    portChooser->Clear();
    // Only a port that is really open is left out; when disconnected, the empty name matches no
    // device and the full list is shown.
    const std::string held = console->connected ? localPath(portName) : std::string();
    for (const std::string& device : terminal::serialDevices(held))
        portChooser->Append(wxString(device.c_str(), wxConvFile));
}

void ov64Terminal::OnComboCloseup(wxCommandEvent&)
{
    const int at = portChooser->GetSelection();
    // Closing the list without a choice keeps the previous portName.
    if (at != wxNOT_FOUND)
        portName = portChooser->GetString(static_cast<unsigned>(at));
}

void ov64Terminal::OnTextEnter(wxCommandEvent&)
{
    portName = portChooser->GetValue();
    connect();
}

void ov64Terminal::OnSize(wxSizeEvent&)
{
    // The toolbar keeps its height and the console takes the rest: in a client area of 600 by 400
    // with a bar 30 high, the console starts at y 30 and is 370 high.
    const wxSize client = GetClientSize();
    const wxSize bar = toolbar->GetSize();
    toolbar->SetSize(0, 0, client.GetWidth(), bar.GetHeight());
    console->SetSize(0, bar.GetHeight(), client.GetWidth(), client.GetHeight() - bar.GetHeight());
}
