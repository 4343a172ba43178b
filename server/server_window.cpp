/*
 * Runs the server's main window, which owns the listening socket, a single client socket and two
 * timers, and passes their events to the server core. A connection is accepted in OnServerEvent,
 * wrapped and fed to gdbServerInput in OnSocketEvent, and released in dropConnection once the core
 * agrees. The core calls back through GdbServerHost. These steps share serverState (0 no server, 1
 * listening, 2 client connected), clientSocket (-1 for none) and connection, which stays null
 * until the first input. The constructor attaches the host and loads the configuration, so it must
 * finish before execute opens the port.
 */
#include "server_window.h"

#include "gdb_inout_wx.h"
#include "gdb_server.h"
#include "io_dialog.h"
#include "options_dialog.h"
#include "server_picture_data.h"
#include "server_trace.h"
#include "server_window_model.h"
#include "socket_watch.h"
#include "vantor_config.h"
#include "vp_boardnames.h"
#include "vplatform.h"
#include "vudaz_bus.h"
#include "vudaz_cyclecounter.h"
#include "vudaz_pictures.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Set by the constructor and cleared by the destructor, so GetServerWindow returns null outside
// the window's life.
GdbServerWindow* meServerWindow;

// The loopback address is named, not left to the resolver: the server must
// never listen on another interface.
const char* const loopbackAddress = "127.0.0.1";
const char* const loopbackName = "localhost";

// What a client socket holds, seen without taking a byte.
enum class PeerInput { none, bytes, ended };

// MSG_PEEK leaves the byte for the real reader and MSG_DONTWAIT keeps the window from blocking. A
// count of 1 means bytes, 0 the end of the stream, and -1 with EAGAIN that nothing has come yet;
// an interrupted call is repeated. Unread bytes hide a close: a client that sent a packet and left
// is reported as bytes until the packet has been read.
PeerInput peekPeer(int socket)
{
    char byte;
    ssize_t count;
    do {
        count = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    if (count > 0)
        return PeerInput::bytes;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return PeerInput::none;
    return PeerInput::ended; // the end of the stream, or the connection failed
}

} // namespace

// Created by the window's constructor and null again once the window closes, which is why
// addCycleCount tests it.
VudazCyclecounter* Cyclecounter;

GdbServerWindow* GetServerWindow() { return meServerWindow; }

// The server core's view of the window: timers, log pane, message box, cycle
// counter, title and status bar.
class GdbServerHost : public GdbHost {
public:
    explicit GdbServerHost(GdbServerWindow* w) : window(w) {}

    void startPollTimer(int ms) override
    {
        // The host is attached before the timers are created, and the destructor deletes them
        // before it detaches the host, so a call can find no timer. StartOnce fires a single time;
        // for another tick the core has to ask again.
        if (window->pollTimer)
            window->pollTimer->StartOnce(ms);
    }
    void stopPollTimer() override
    {
        if (window->pollTimer)
            window->pollTimer->Stop();
    }
    void startSimulatorTimer(int ms) override
    {
        if (window->simulatorTimer)
            window->simulatorTimer->StartOnce(ms);
    }
    void stopSimulatorTimer() override
    {
        if (window->simulatorTimer)
            window->simulatorTimer->Stop();
    }
    void appendLog(const char* text) override
    {
        // Messages are UTF-8; bytes that are not are shown one by one.
        wxString decoded = wxString::FromUTF8(text);
        // FromUTF8 returns an empty string for invalid input, so an empty result from a non-empty
        // text means that decoding failed. ISO 8859-1 gives every byte a character and cannot fail
        // that way.
        if (decoded.empty() && text && *text)
            decoded = wxString(text, wxConvISO8859_1);
        window->appendLog(decoded);
    }
    void raiseWindow() override
    {
        if (window->IsIconized())
            window->Iconize(false);
        window->SetFocus();
        window->Raise();
        window->Show(true);
    }
    void messageBox(const char* text, const char* caption) override
    {
        wxMessageBox(wxString(text, *wxConvCurrent), wxString(caption, *wxConvCurrent), wxOK | wxCENTRE, nullptr);
    }
    void addCycleCount(uint64_t cycles) override
    {
        if (Cyclecounter)
            Cyclecounter->Output(static_cast<unsigned int>(cycles));
    }
    void refreshTitle() override { window->doSetTitle(); }
    void statusChanged() override
    {
        // The window keeps its own copy of the core's status, because UpdateStatusBar also runs
        // for changes on the socket side.
        window->targetStatus = gdbServerTargetStatus();
        window->UpdateStatusBar();
    }
    void changeServerSettings() override { window->ChangeServerSettings(); }
    void dropConnection() override { window->dropConnection(); }

private:
    // Borrowed: the window owns this host and detaches it from the core in its destructor.
    GdbServerWindow* window;
};

// The log and exceptions menus have one update handler each, attached to the first item of their
// radio group. That handler checks the right item for the whole group, so the other items need no
// entry.
wxBEGIN_EVENT_TABLE(GdbServerWindow, wxFrame)
    EVT_MENU(ID_SET_TARGET, GdbServerWindow::OnTargetSettings)
    EVT_MENU(ID_IO_SETUP, GdbServerWindow::OnIoConnect)
    EVT_MENU(ID_CLOSE_CONNECTION, GdbServerWindow::OnDropConnection)
    EVT_MENU(wxID_EXIT, GdbServerWindow::OnQuit)
    EVT_MENU(wxID_ABOUT, GdbServerWindow::OnAbout)
    EVT_MENU(ID_CLEAR_LOG, GdbServerWindow::OnClearLog)
    EVT_MENU(ID_LOG_OFF, GdbServerWindow::OnDisableLog)
    EVT_MENU(ID_LOG_MODERATE, GdbServerWindow::OnModerateLog)
    EVT_MENU(ID_LOG_VERBOSE, GdbServerWindow::OnVerboseLog)
    EVT_MENU(ID_HALT_TARGET, GdbServerWindow::OnHaltTarget)
    EVT_MENU(ID_RESET_TARGET, GdbServerWindow::OnResetTarget)
    EVT_MENU(ID_NO_CATCH, GdbServerWindow::OnTrueException)
    EVT_MENU(ID_CATCH_SYSTEM, GdbServerWindow::OnCatchException)
    EVT_MENU(ID_CATCH_ALL, GdbServerWindow::OnCatchEscalatedException)
    EVT_UPDATE_UI(ID_NO_CATCH, GdbServerWindow::OnUpdateExceptionMenu)
    EVT_UPDATE_UI(ID_SHOW_CYCLES, GdbServerWindow::OnUpdateShowCycles)
    EVT_UPDATE_UI(ID_LOG_OFF, GdbServerWindow::OnUpdateLogMenu)
    EVT_MENU(ID_RESTART_TARGET, GdbServerWindow::OnRestartTarget)
    EVT_MENU(ID_SHOW_CYCLES, GdbServerWindow::OnShowCycles)
    EVT_TIMER(ID_POLL_TIMER, GdbServerWindow::OnTimer)
    EVT_TIMER(ID_SIMULATOR_TIMER, GdbServerWindow::OnSimulatorTimer)
    EVT_CLOSE(GdbServerWindow::OnCloseWindow)
    EVT_ERASE_BACKGROUND(GdbServerWindow::OnEraseBackground)
wxEND_EVENT_TABLE()

// Wide enough for the status bar's address texts.
GdbServerWindow::GdbServerWindow()
    : wxFrame(nullptr, wxID_ANY, _("Pirn GDB Server"), wxDefaultPosition, wxSize(640, 400))
{
    // Set before anything else is built, so code called from the rest of the constructor can
    // already find the window.
    meServerWindow = this;
    host = std::make_unique<GdbServerHost>(this);
    serverWatch = std::make_unique<SocketWatch>([this] { OnServerEvent(); });
    clientWatch = std::make_unique<SocketWatch>([this] { OnSocketEvent(); });
    gdbServerAttach(host.get());

    auto* serverMenu = new wxMenu;
    serverMenu->Append(wxID_ABOUT, _("About\tAlt-A"), wxEmptyString);
    serverMenu->AppendSeparator();
    serverMenu->Append(ID_SET_TARGET, _("Set target\tAlt-T"), _("Select target computer simulator"));
    serverMenu->Append(ID_IO_SETUP, _("IO Setup\tAlt-S"), _("Setup IO-devices"));
    serverMenu->Append(ID_CLOSE_CONNECTION, _("Close Connection\tAlt-C"), _("Close connection with client"));
    serverMenu->AppendSeparator();
    serverMenu->Append(wxID_EXIT, _("Exit\tAlt-X"), _("Quit Vantor"));

    logMenu = new wxMenu;
    logMenu->Append(ID_CLEAR_LOG, _("Clear"), _("Clear log window"));
    // Neighbouring radio items form one group, so checking one clears the others.
    logMenu->AppendRadioItem(ID_LOG_OFF, _("Off"), _("Turn off logging"));
    logMenu->AppendRadioItem(ID_LOG_MODERATE, _("Moderate"), _("Turn on moderate logging"));
    logMenu->AppendRadioItem(ID_LOG_VERBOSE, _("Verbose"), _("Turn on verbose logging"));

    targetMenu = new wxMenu;
    targetMenu->Append(ID_RESET_TARGET, _("Reset"), _("Reset simulator target"));
    targetMenu->Append(ID_RESTART_TARGET, _("Restart"), _("Restart simulator target"));
    targetMenu->Append(ID_HALT_TARGET, _("Halt"), _("Stop simulator target"));
    targetMenu->AppendSeparator();
    targetMenu->AppendCheckItem(ID_SHOW_CYCLES, _("Cycle counter"), _("Show cycle counter"));

    exceptionsMenu = new wxMenu;
    exceptionsMenu->AppendRadioItem(ID_NO_CATCH, _("No catch"), _("Just simulate all exceptions"));
    exceptionsMenu->AppendRadioItem(ID_CATCH_SYSTEM, _("System"), _("Stop on system exceptions (faults and traps)"));
    exceptionsMenu->AppendRadioItem(ID_CATCH_ALL, _("All"), _("Stop on any (fault, trap or interrupt"));

    menuBar = new wxMenuBar;
    // No mnemonics on the titles that would take Alt+S and Alt+T from the
    // entries: on GTK a menu-bar mnemonic wins over an accelerator.
    menuBar->Append(serverMenu, _("Server"));
    menuBar->Append(logMenu, _("&Log"));
    menuBar->Append(targetMenu, _("Target"));
    menuBar->Append(exceptionsMenu, _("&Exceptions"));
    SetMenuBar(menuBar);

    // Field 0 is left to the menu help texts, which wxFrame shows there by default;
    // UpdateStatusBar writes fields 1 and 2.
    CreateStatusBar(3);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "mypanel");
    panel->SetSizer(sizer);
    logText = new wxTextCtrl(panel, wxID_ANY, _("GDB Simulator server\n"), wxDefaultPosition, wxSize(400, 100),
                             wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(logText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);

    wxBitmap iconPicture = vudazDecodePng(vantor_png, vantor_png_size);
    if (iconPicture.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(iconPicture);
        SetIcon(icon);
    }

    Cyclecounter = new VudazCyclecounter("Cyclecounter", wxDefaultPosition, wxSize(227, 184));
    Cyclecounter->shown = false;

    vpStartPlatform();
    // The configuration gets the addresses of gdbPort and loggingLevel before it is opened, and
    // the core is given the level only afterwards. The log pane must exist by now, since a failure
    // text (empty when there is none) is appended to it.
    vantorConfigBind({&gdbPort, &loggingLevel});
    OpenConfig();
    if (*vantorConfigFailure())
        appendLog(wxString::FromUTF8(vantorConfigFailure()) + "\n");
    gdbSetLoggingLevel(loggingLevel);

    pollTimer = new wxTimer(this, ID_POLL_TIMER);
    simulatorTimer = new wxTimer(this, ID_SIMULATOR_TIMER);
}

GdbServerWindow::~GdbServerWindow()
{
    // Each watch is stopped before its descriptor is closed, so that it never waits on a number
    // the system may have given to something else.
    serverWatch->stop();
    delete serverSocket;
    serverSocket = nullptr;
    clientWatch->stop();
    if (clientSocket >= 0)
        ::close(clientSocket);
    clientSocket = -1;
    delete pollTimer;
    pollTimer = nullptr;
    delete simulatorTimer;
    simulatorTimer = nullptr;
    // The core must let go of the host here, because the host is destroyed with the window's
    // members right after this body.
    gdbServerAttach(nullptr);
    if (meServerWindow == this)
        meServerWindow = nullptr;
}

// ---- TCP server and client connection --------------------------------------------

int GdbServerWindow::execute(bool)
{
    Show(true);
    createServer();
    return 0;
}

wxString GdbServerWindow::getAddr(const wxIPV4address& address)
{
    if (address.IPAddress() == loopbackAddress)
        return wxString::Format("%s:%u", loopbackName, static_cast<unsigned>(address.Service()));
    return wxString::Format("%s:%u", address.IPAddress(), static_cast<unsigned>(address.Service()));
}

void GdbServerWindow::createServer()
{
    wxIPV4address address;
    address.Hostname(loopbackAddress);
    address.Service(gdbPort);

    // An earlier server has to release the port first. This also sets serverState to 0, which the
    // failure return below leaves in place.
    closeServer();

    // Reusing the address lets the server come back on its port at once after
    // a settings change, while connections of the last client still linger.
    serverSocket = new wxSocketServer(address, wxSOCKET_NOWAIT | wxSOCKET_REUSEADDR);
    if (!serverSocket->IsOk()) {
        appendLog(_("ERROR: Could not create server at the specified port !\n"));
        delete serverSocket;
        serverSocket = nullptr;
        UpdateStatusBar();
        return;
    }
    wxIPV4address bound;
    // Asks the socket for the address it is really bound to. A failure is only logged: listening
    // still starts, with serverAddress left empty by closeServer.
    if (!serverSocket->GetLocal(bound)) {
        appendLog(_("ERROR: couldn't get the address we bound to\n"));
    } else {
        serverAddress = getAddr(bound);
        appendLog(wxString::Format(_("Server created @%s\n"), serverAddress));
        appendLog(wxString::Format(_("Listening on the loopback address %s only.\n"), bound.IPAddress()));
        appendLog(_("Connection to simulator ready.\n"));
    }
    // The toolkit's socket only listens; connections are taken from its
    // descriptor by the window's own watch.
    serverSocket->Notify(false);
    serverWatch->start(static_cast<int>(serverSocket->GetSocket()));
    serverState = 1;
    UpdateStatusBar();
}

void GdbServerWindow::closeServer()
{
    // The client goes before the listener. This call may set serverState to 1, so the final 0 has
    // to be assigned after it.
    dropConnection();
    serverAddress.clear();
    clientAddress.clear();
    serverWatch->stop();
    if (serverSocket) {
        appendLog(_("Stopping Server\n"));
        // Destroy lets the toolkit delete the socket once its pending events are dealt with, where
        // a plain delete could leave an event pointing at it.
        serverSocket->Destroy();
        serverSocket = nullptr;
    }
    serverState = 0;
    UpdateStatusBar();
}

void GdbServerWindow::OnServerEvent()
{
    if (!serverSocket)
        return;
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // Accepted even while a client is held, because a connection has to be taken from the queue
    // before it can be refused. The new socket is non-blocking, so a slow client cannot stall the
    // window, and is not inherited by started programs.
    const int socket = ::accept4(static_cast<int>(serverSocket->GetSocket()), reinterpret_cast<sockaddr*>(&peer),
                                 &peerLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED))
        return; // the client gave up before it was taken
    if (clientSocket >= 0 && heldClientHasLeft()) {
        serverState = 1;
        dropConnection();
    }
    // Still set if the held client is alive, or if its drop has to wait for a step in progress.
    // Either way the newcomer is closed, and the held connection is not touched.
    if (clientSocket >= 0) {
        appendLog(_("Client connection while busy - rejected\n"));
        if (socket >= 0)
            ::close(socket);
        return;
    }
    if (socket < 0) {
        appendLog(_("Error: couldn't accept a new connection\n"));
        return;
    }
    // The window owns the descriptor from here until dropConnection or the destructor closes it.
    clientSocket = socket;
    // Replies are small writes; without this each waits for a delayed ack.
    int noDelay = 1;
    ::setsockopt(clientSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    char dotted[INET_ADDRSTRLEN];
    if (peer.sin_family == AF_INET && ::inet_ntop(AF_INET, &peer.sin_addr, dotted, sizeof dotted)) {
        wxIPV4address address;
        address.Hostname(dotted);
        address.Service(ntohs(peer.sin_port));
        clientAddress = getAddr(address);
        appendLog(_("\n=====================================\nNew client connection from ") + clientAddress +
                  _(" accepted\n"));
    } else {
        appendLog(_("New connection from unknown client accepted.\n"));
    }
    clientWatch->start(clientSocket);
    // The window and the core each have this flag. Both are cleared, so a drop left pending by an
    // earlier client cannot end the new connection.
    dropPending = false;
    gdbSetDropPending(false);
    newConnection = true;
    gdbServerClientAccepted();
    serverState = 2;
    UpdateStatusBar();
}

void GdbServerWindow::OnSocketEvent()
{
    if (clientSocket < 0)
        return;
    // The connection object is made at the first event, not at accept. A client that has sent
    // nothing therefore has a socket but no connection, and dropConnection has to test both.
    if (newConnection) {
        newConnection = false;
        connection = new GdbInOutWx(clientSocket, logText);
        // The watch is switched off while the core is busy; this callback switches it on again
        // when the kept input is read.
        connection->onRead = [this] { watchClient(); };
    }
    connection->inputReady();
    if (!connection->open()) {
        // The conversation is over (a kill): what still comes is the
        // client's last acknowledgement; its close ends the connection.
        if (connection->discardInput()) {
            // Off until the drop (which waits for a step in progress), so a
            // nested loop meanwhile does not spin on the closed socket.
            clientWatch->stop();
            // Set before the drop, which may have to wait: from now on confirmDropConnection no
            // longer asks about a client that has already gone.
            serverState = 1;
            dropConnection();
        }
        return;
    }
    if (gdbServerBusy()) {
        // Inside a step, a slice or a batch (a message box's loop): the core
        // keeps the input for afterwards; the watch stays off until it reads
        // it, so the loop does not spin on the waiting bytes meanwhile.
        clientWatch->stop();
        gdbServerInput(connection);
        return;
    }
    gdbServerInput(connection);
    // Tested again because the core can drop the connection while it handles the input;
    // dropConnection then deletes the object and sets the pointer to null.
    if (connection && connection->peerGone()) {
        clientWatch->stop();
        serverState = 1;
        dropConnection();
    }
    UpdateStatusBar();
}

bool GdbServerWindow::heldClientHasLeft()
{
    // A client that closed and connected again at once: its new connection
    // can be reported before the close of the old one. What it sent before
    // closing is served first (it may be the kill or detach that ends it).
    if (!gdbServerBusy() && peekPeer(clientSocket) == PeerInput::bytes)
        OnSocketEvent();
    // Serving the last bytes may already have dropped the client, leaving -1. For a client that
    // sent a kill and closed, the first peek gives bytes, OnSocketEvent serves them, and the
    // client then counts as gone. An idle client gives none and keeps its place. While the core is
    // busy nothing is served, so waiting bytes also count as still connected.
    return clientSocket < 0 || peekPeer(clientSocket) == PeerInput::ended;
}

void GdbServerWindow::watchClient()
{
    // Runs on reads, including those made while the watch is already on, hence the test. After a
    // drop there is no socket left to watch.
    if (clientSocket >= 0 && !clientWatch->watching())
        clientWatch->start(clientSocket);
}

void GdbServerWindow::dropConnection()
{
    if (connection || clientSocket >= 0) {
        // Inside a step or slice the core finishes it first and asks again.
        if (!gdbServerDropConnection(connection))
            return;
    } else {
        // The core is told even when there is no client, and its answer does not matter then, as
        // there is nothing to wait for.
        gdbServerDropConnection(nullptr);
    }
    if (connection) {
        // Deleted only after the core has agreed, since until then it may still be using the
        // object. Callers that go on after a drop must look at the pointer again.
        delete connection;
        connection = nullptr;
    }
    if (pollTimer)
        pollTimer->Stop();
    if (clientSocket >= 0) {
        // The watch stops first, then the descriptor is closed and forgotten. The drop is logged
        // only when a socket was held, so closing an idle server does not report one.
        clientWatch->stop();
        ::close(clientSocket);
        clientSocket = -1;
        appendLog(_("\n=====================\nDropped connection\n"));
    }
    newConnection = false;
    serverState = 1;
    clientAddress = "None";
    targetStatus = 0;
    UpdateStatusBar();
}

bool GdbServerWindow::confirmDropConnection()
{
    // Only state 2 has a client to lose. In the other states the answer is yes without a question,
    // so an idle server can be closed or restarted unasked.
    if (serverState != 2)
        return true;
    return wxMessageBox(_("There is a current GDB connection.\n\nDrop this connection?"),
                        _("Active Connection Warning"), wxOK | wxCANCEL, this) == wxOK;
}

void GdbServerWindow::OnDropConnection(wxCommandEvent&)
{
    if (clientSocket >= 0 && confirmDropConnection())
        dropConnection();
}

void GdbServerWindow::ChangeServerSettings()
{
    // Declining keeps the running server and its client. A changed gdbPort stays stored and is
    // used the next time createServer runs.
    if (!confirmDropConnection())
        return;
    closeServer();
    createServer();
}

// ---- run-control timers ----------------------------------------------------------

void GdbServerWindow::OnTimer(wxTimerEvent&) { pollTarget(); }

void GdbServerWindow::pollTarget() { gdbServerPollTimer(); }

void GdbServerWindow::OnSimulatorTimer(wxTimerEvent&) { gdbServerSimulatorTimer(); }

// ---- log pane ------------------------------------------------------------------

void GdbServerWindow::appendLog(const wxString& text)
{
    logText->AppendText(text);
    serverTrace("log", text);
}

void GdbServerWindow::setLoggingLevel(int level)
{
    // The window's copy is the one bound to the configuration and shown in the menu, while the
    // core filters by its own. Lower levels log more: 0 is verbose, 1 moderate and 3 off.
    loggingLevel = level;
    gdbSetLoggingLevel(level);
}

void GdbServerWindow::OnClearLog(wxCommandEvent&) { logText->Clear(); }

void GdbServerWindow::OnDisableLog(wxCommandEvent&) { setLoggingLevel(3); }

void GdbServerWindow::OnModerateLog(wxCommandEvent&) { setLoggingLevel(1); }

void GdbServerWindow::OnVerboseLog(wxCommandEvent&) { setLoggingLevel(0); }

void GdbServerWindow::OnUpdateLogMenu(wxUpdateUIEvent&)
{
    // A level without a menu entry, such as 2, gives item 0, and the check mark stays where it
    // was.
    int item = loggingLevel == 3 ? ID_LOG_OFF : loggingLevel == 1 ? ID_LOG_MODERATE : loggingLevel == 0 ? ID_LOG_VERBOSE : 0;
    if (item)
        logMenu->Check(item, true);
}

// ---- target and exceptions menus, cycle counter ---------------------------------------

void GdbServerWindow::OnResetTarget(wxCommandEvent&)
{
    // These three commands act on the board without going through the client, which goes on
    // showing its old registers until it next stops; the message tells the user how to catch up.
    appendLog(_("User reset of target - step GDB to synchronise\n"));
    vpTargetReset(0);
}

void GdbServerWindow::OnRestartTarget(wxCommandEvent&)
{
    appendLog(_("User restart of target - step GDB to synchronise\n"));
    vpTargetRestart();
}

void GdbServerWindow::OnHaltTarget(wxCommandEvent&)
{
    appendLog(_("User halt of target - step GDB to synchronise\n"));
    vpTargetHalt();
}

// The leading :: picks the global function; without it the method would call itself.
int GdbServerWindow::getExceptionHandling() { return ::getExceptionHandling(); }

void GdbServerWindow::setExceptionHandling(int mode) { ::setExceptionHandling(mode); }

void GdbServerWindow::OnTrueException(wxCommandEvent&)
{
    // The three exception handlers set mode 0, 1 or 2, and do nothing while no board is selected.
    if (vpGetCurrentPlatformHandle())
        setExceptionHandling(0);
}

void GdbServerWindow::OnCatchException(wxCommandEvent&)
{
    if (vpGetCurrentPlatformHandle())
        setExceptionHandling(1);
}

void GdbServerWindow::OnCatchEscalatedException(wxCommandEvent&)
{
    if (vpGetCurrentPlatformHandle())
        setExceptionHandling(2);
}

void GdbServerWindow::OnUpdateExceptionMenu(wxUpdateUIEvent&)
{
    if (!vpGetCurrentPlatformHandle())
        return;
    // The mode is read back at each update rather than remembered, so the menu also follows a
    // change made by another route.
    switch (getExceptionHandling()) {
    case 0: exceptionsMenu->Check(ID_NO_CATCH, true); break;
    case 1: exceptionsMenu->Check(ID_CATCH_SYSTEM, true); break;
    case 2: exceptionsMenu->Check(ID_CATCH_ALL, true); break;
    default: break;
    }
}

void GdbServerWindow::OnShowCycles(wxCommandEvent&)
{
    Cyclecounter->shown = !Cyclecounter->shown;
    Cyclecounter->Show(Cyclecounter->shown);
}

void GdbServerWindow::OnUpdateShowCycles(wxUpdateUIEvent&)
{
    // The null test covers updates that arrive after OnCloseWindow has given the counter up.
    targetMenu->Check(ID_SHOW_CYCLES, Cyclecounter && Cyclecounter->shown);
}

// ---- about box and status bar -------------------------------------------------------

void GdbServerWindow::OnAbout(wxCommandEvent&)
{
    wxMessageBox(_("Vantor (0.992) Release date:2022-05-11\n"
                   "A computer simulator for education.\n"
                   "Free software for teaching; it comes with no warranty."),
                 _("About Vantor"), wxOK, this);
}

void GdbServerWindow::UpdateStatusBar()
{
    ServerStatusText server = serverStatusText(serverState);
    // An empty text is not looked up, because gettext catalogs keep their header under the empty
    // message.
    wxString field1 = *server.text ? wxGetTranslation(server.text) : wxString();
    if (server.address == StatusAddress::server)
        field1 += serverAddress;
    else if (server.address == StatusAddress::client)
        field1 += clientAddress;
    const char* target = targetStatusText(targetStatus);
    wxString field2 = *target ? wxGetTranslation(target) : wxString();
    // statusShown makes the first call draw the bar even if both texts are empty and so equal the
    // initial strings.
    if (statusShown && field1 == shownStatus[0] && field2 == shownStatus[1])
        return; // called after every request; an unchanged bar is not drawn again
    statusShown = true;
    shownStatus[0] = field1;
    shownStatus[1] = field2;
    SetStatusText(field1, 1);
    SetStatusText(field2, 2);
    serverTrace("status", field1 + "|" + field2);
}

// ---- settings and I/O setup dialogs, title ------------------------------------------------

void GdbServerWindow::OnTargetSettings(wxCommandEvent&)
{
    // The size given here does not last, as the dialog's constructor sets its own.
    OptionsDialog dialog(this, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    dialog.ShowModal();
    // Done after OK and Cancel alike, since the board may have been switched while the dialog was
    // open.
    doSetTitle();
}

void GdbServerWindow::doSetTitle()
{
    wxString title = wxString("Vexa GDB-Vantor (") + wxString::FromUTF8(getTargetName(vpGetCurrentPlatform())) + ")";
    SetTitle(title);
    serverTrace("title", title);
}

void GdbServerWindow::OnIoConnect(wxCommandEvent&)
{
    ioDialog dialog(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 300),
                    wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
    // A false result from Init skips the dialog; ioDialogPtr is cleared in both cases, before the
    // local dialog object ends.
    if (dialog.Init())
        dialog.ShowModal();
    ioDialogPtr = nullptr;
}

// ---- the window --------------------------------------------------------------------------

void GdbServerWindow::OnQuit(wxCommandEvent&) { Close(false); }

void GdbServerWindow::OnEraseBackground(wxEraseEvent& event) { event.Skip(); }

void GdbServerWindow::OnCloseWindow(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes ahead without the question, because the answer could not
    // be honoured.
    if (event.CanVeto() && !confirmDropConnection()) {
        event.Veto();
        return;
    }
    serverAddress.clear();
    clientAddress.clear();
    if (Cyclecounter) {
        Cyclecounter->Destroy();
        // Set to null at once, so cycle counts that arrive during the rest of the shutdown are
        // ignored.
        Cyclecounter = nullptr;
    }
    // The client is dropped while the platform still exists; vpStopPlatform comes afterwards.
    dropConnection();
    CloseConfig();
    vpStopPlatform();
    DestroyIosimulator();
    // Destroy defers the deletion of a frame until pending events are handled. The listening
    // socket and the timers last until the destructor runs.
    Destroy();
}
