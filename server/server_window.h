// The simulator's main window: menus to select the board, connect device
// windows, drop the GDB client, set the log level, reset, restart and halt
// the target, choose how exceptions are caught and show the cycle counter; a
// log pane and a three-field status bar. It owns the TCP server for the one
// GDB client and the timers of run control, and forwards their events to the
// server core (gdb_server.h), for which it is the host.
#pragma once

#include <wx/frame.h>
#include <wx/socket.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class GdbInOutWx;
class GdbServerHost;
class SocketWatch;
class VudazCyclecounter;
class wxMenu;
class wxMenuBar;
class wxPanel;
class wxTextCtrl;

// Identifiers of the main window's menus, sockets and timers.
enum : int {
    ID_IO_SETUP = 60,
    ID_SET_TARGET = 61,
    ID_CLEAR_LOG = 62,
    ID_CLOSE_CONNECTION = 64,
    ID_LOG_OFF = 66,
    ID_LOG_MODERATE = 67,
    ID_LOG_VERBOSE = 68,
    ID_POLL_TIMER = 69,
    ID_SIMULATOR_TIMER = 70,
    ID_RESET_TARGET = 72,
    ID_RESTART_TARGET = 73,
    ID_SHOW_CYCLES = 75,
    ID_HALT_TARGET = 77,
    ID_NO_CATCH = 78,
    ID_CATCH_SYSTEM = 79,
    ID_CATCH_ALL = 80,
    ID_SERVER_SOCKET = 100,
    ID_CLIENT_SOCKET = 101,
};

class GdbServerWindow : public wxFrame {
public:
    GdbServerWindow();
    ~GdbServerWindow() override;

    // ---- TCP server and client connection
    int execute(bool unused = false);
    void createServer();
    void closeServer();
    wxString getAddr(const wxIPV4address& address);
    // The listening socket has a connection waiting (or reported an error).
    void OnServerEvent();
    // The client's socket has input, or the client has gone.
    void OnSocketEvent();
    void dropConnection();
    bool confirmDropConnection();
    void OnDropConnection(wxCommandEvent& event);
    void ChangeServerSettings();

    // ---- run-control timers
    void OnTimer(wxTimerEvent& event);
    void pollTarget();
    void OnSimulatorTimer(wxTimerEvent& event);

    // ---- log pane
    // Appends text to the log pane as it stands, whatever the threshold.
    void appendLog(const wxString& text);
    void OnClearLog(wxCommandEvent& event);
    void OnDisableLog(wxCommandEvent& event);
    void OnModerateLog(wxCommandEvent& event);
    void OnVerboseLog(wxCommandEvent& event);
    void OnUpdateLogMenu(wxUpdateUIEvent& event);
    void setLoggingLevel(int level);

    // ---- target and exceptions menus, cycle counter
    void OnHaltTarget(wxCommandEvent& event);
    void OnRestartTarget(wxCommandEvent& event);
    void OnResetTarget(wxCommandEvent& event);
    void OnTrueException(wxCommandEvent& event);
    void OnCatchException(wxCommandEvent& event);
    void OnCatchEscalatedException(wxCommandEvent& event);
    void OnUpdateExceptionMenu(wxUpdateUIEvent& event);
    int getExceptionHandling();
    void setExceptionHandling(int mode);
    void OnShowCycles(wxCommandEvent& event);
    void OnUpdateShowCycles(wxUpdateUIEvent& event);

    // ---- about box and status bar
    void OnAbout(wxCommandEvent& event);
    void UpdateStatusBar();

    // ---- settings and I/O setup dialogs, title
    void OnTargetSettings(wxCommandEvent& event);
    void doSetTitle();
    void OnIoConnect(wxCommandEvent& event);

    // ---- the window
    void OnCloseWindow(wxCloseEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    wxTimer* simulatorTimer = nullptr;
    uint16_t gdbPort = 1234; // a run without a settings folder keeps the default
    int serverState = 0;
    wxPanel* panel;
    wxTextCtrl* logText;
    wxMenuBar* menuBar;
    wxMenu* exceptionsMenu;
    wxMenu* targetMenu;
    wxMenu* logMenu;
    wxString serverAddress;
    wxString clientAddress;
    wxSocketServer* serverSocket = nullptr;
    int clientSocket = -1; // the client's socket descriptor, -1 for none
    int loggingLevel = 3;
    int targetStatus = 0;
    GdbInOutWx* connection = nullptr;
    wxTimer* pollTimer = nullptr;
    bool dropPending = false;
    bool newConnection = false;

private:
    // Puts the watch of the client's socket back after the core has taken
    // input that arrived while it was busy.
    void watchClient();
    // A connection arrived while a client is held: serves what the held
    // client has sent, then tells whether it has closed its end (or was
    // dropped meanwhile), so that it need not keep the newcomer out.
    bool heldClientHasLeft();

    std::unique_ptr<GdbServerHost> host;
    // Both sockets are watched on the GUI loop directly and the watches stay
    // on for the whole connection: a request then costs the loop's poll, one
    // recv and one send, and nothing is queued between input and reply.
    std::unique_ptr<SocketWatch> serverWatch, clientWatch;
    // What the status bar shows, so an unchanged status is not set again.
    wxString shownStatus[2];
    bool statusShown = false;

    wxDECLARE_EVENT_TABLE();
};

// The single main window; null before its constructor has run.
GdbServerWindow* GetServerWindow();

// The cycle counter window, created hidden by the main window.
extern VudazCyclecounter* Cyclecounter;
