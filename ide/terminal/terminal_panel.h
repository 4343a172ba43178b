// The Console page of the IDE: a serial terminal to a real lab computer's
// monitor. The panel has a toolbar with Connect, Disconnect and the port
// chooser; the console below it shows what the lab computer sends, sends
// every key typed, and downloads S-record files to the monitor's "load"
// command. The rules live in terminal_model.h; this is their window.
#pragma once

#include "serial_port.h"

#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>

class Console;
class ov64Terminal;

// Command identifiers of the terminal, one per name, the same wherever the
// name is used.
int terminalCommandId(const char* name);

// Seams for tests: how the terminal shows a message box and asks for a file
// to load. The defaults are the toolkit's message box and file dialog.
struct TerminalHooks {
    std::function<void(const wxString& text, const wxString& caption)> message;
    // Returns the chosen path, or an empty text when the user cancels.
    std::function<wxString(wxWindow* parent, const wxString& directory, const wxString& name)> chooseFile;
};
void setTerminalHooks(const TerminalHooks& hooks);

class Ticker : public wxTimer {
public:
    explicit Ticker(Console* console);
    ~Ticker() override;
    void Notify() override;

private:
    Console* console;
};

class Console : public wxTextCtrl {
public:
    Console(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
            long style);
    ~Console() override;

    // Downloads the file to the monitor; nothing when not connected. A file
    // that cannot be read or a failed write is reported in the console.
    void load(const wxString& path);
    // One receive pass: up to 127 bytes from the port into the text.
    void OnRefresh();

    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnConsoleDoubleClick(wxMouseEvent& event);
    void OnConsoleRightClick(wxMouseEvent& event);

    ov64Terminal* terminal;
    SerialPort* port;
    int connected;
    Ticker* ticker;
    wxFileName* loadFile;

private:
    void appendLatin1(const std::string& bytes);
    void report(const wxString& line);
    wxDECLARE_EVENT_TABLE();
};

class ov64Terminal : public wxWindow {
public:
    ov64Terminal(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~ov64Terminal() override;

    int connect();
    void disconnect();
    // The device went away while connected: disconnect and say so.
    void lost();

    void OnTerminalConnect(wxCommandEvent& event);
    void OnTerminalDisconnect(wxCommandEvent& event);
    void OnTerminalLoad(wxCommandEvent& event);
    void OnTerminalReload(wxCommandEvent& event);
    void OnComboDropdown(wxCommandEvent& event);
    void OnComboCloseup(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    Console* console;
    wxAuiToolBar* toolbar;
    wxString portName;
    wxComboBox* portChooser;

private:
    wxDECLARE_EVENT_TABLE();
};
