// Debug session and run control of the main window: the session over the GDB
// client (start, load, restart, close), the run commands handed to the run
// control state machine, its two one-shot poll timers, and the connection's
// status texts, watch and loss.
#include "orvel8_debugger.h"

#include "file_paths.h"
#include "gdbtarget.h"
#include "menu_rules.h"
#include "orvel8_archmemory.h"
#include "orvel8_breakpoints.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "socket_watch.h"
#include "userbreak.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/socket.h>

std::function<void(const wxString& text, const wxString& caption)> debuggerMessageHook;
std::function<void(wxMenu& menu)> debuggerPopupHook;

namespace {

void messageBox(const wxString& text, const wxString& caption, long style)
{
    if (debuggerMessageHook)
        debuggerMessageHook(text, caption);
    else
        wxMessageBox(text, caption, style);
}

programWatch* watchOf(Orvel8Frame* frame) { return dynamic_cast<programWatch*>(frame->m_programView); }
archMemory* memoryOf(Orvel8Frame* frame) { return dynamic_cast<archMemory*>(frame->m_memoryView); }

// Run control's view of the main window.
class FrameRunHost : public RunControlHost {
public:
    Orvel8Frame* frame() { return GetFrame(); }

    vPlatform* board() override { return frame() ? frame()->m_board : nullptr; }
    vPlatform* selectedBoard() override { return vpGetCurrentPlatformHandle(); }
    void setWindowRunMode(int32_t mode) override { frame()->m_runMode = mode; }

    int step() override { return TargetStep(); }
    int go() override { return TargetGo(); }
    int interrupt() override { return TargetInterrupt(); }
    int setBreakpoint(uint64_t address) override
    {
        const int done = TargetSetBP(address);
        if (!done)
            frame()->SetStatusText(_("Cannot set breakpoint."), 0);
        return done;
    }
    int removeBreakpoint(uint64_t address) override { return TargetRemBP(address); }
    int instructionLength(uint64_t address) override { return TargetDasm(address); }
    int setBreakInfo(vPlatform* record) override
    {
        const int done = TargetSetBreakInfo(record);
        if (!done)
            frame()->SetStatusText(_("Cannot set breakpoint."), 0);
        return done;
    }
    int miscCommand(const char* word) override { return TargetMiscCommand(word); }
    int readRegisters(vPlatform* record) override { return TargetGetRegisters(record); }
    uint64_t cachedPC(vPlatform* record) override { return TargetGetCachedPC(record); }
    int messagePending(int clear) override { return TargetMessagePending(clear); }
    char message() override
    {
        GdbPacket* packet = TargetPollMessage();
        return packet && packet->length > 0 ? packet->data[0] : 0;
    }
    int reconnect() override
    {
        TargetConnection(-1);
        return TargetConnection(1);
    }
    bool connected() override { return TargetConnection(0) != 0; }

    bool breakOnIO() override { return watchOf(frame()) && watchOf(frame())->BreakOnIO(); }
    bool breakOnIRQ() override { return watchOf(frame()) && watchOf(frame())->BreakOnIRQ(); }
    void clearBreakOnIRQ() override
    {
        if (programWatch* w = watchOf(frame()))
            w->ClearBreakOnIRQ();
    }
    void refreshMemory() override
    {
        if (archMemory* m = memoryOf(frame()))
            m->refreshArchMemory(false);
    }
    void refreshDisassembly() override
    {
        if (programWatch* w = watchOf(frame()))
            w->UpdateDecodeWindow(frame()->m_board, 0);
    }
    void refreshRegisters() override
    {
        if (programWatch* w = watchOf(frame()))
            w->UpdateRegisterWindow(frame()->m_board);
    }
    void updateCommandStates() override
    {
        wxUpdateUIEvent event(ID_DEBUG_NEXT);
        frame()->OnUpdateBuildmenuUI(event);
    }
    void userBreakpointsChanged() override {}
    void armSlow() override { frame()->m_slowTimer->StartOnce(500); }
    void armFast() override { frame()->m_fastTimer->StartOnce(1000); }
    void stopTimers() override
    {
        if (frame()->m_slowTimer->IsRunning())
            frame()->m_slowTimer->Stop();
        if (frame()->m_fastTimer->IsRunning())
            frame()->m_fastTimer->Stop();
    }
};

FrameRunHost runHost;
RunControl runControl(runHost);

// Watches the connection on the GUI loop while it is open, so a server that
// goes while nobody asks it anything is noticed at once, whatever it sent
// before its close. The watch wakes on the close alone: input that nobody
// waits for (the stop reply of a run) stays in the socket for run control.
SocketWatch& connectionWatch()
{
    static SocketWatch* watch = new SocketWatch([] { gdbConnectionHungUp(); }, SocketWatch::Wake::endOnly);
    return *watch;
}

// The client reports to the status bar, its socket is watched, and a lost
// connection ends the session (after the request that noticed it has
// returned), as a socket event of the main window.
void connectClientToFrame(Orvel8Frame* frame)
{
    gdbClientPort = frame->m_gdbPort;
    gdbSetStatusHandler([](const char* text) {
        if (Orvel8Frame* f = GetFrame())
            f->SetStatusText(wxString::FromUTF8(text), 0);
    });
    gdbSetSocketHandler([](int descriptor) {
        SocketWatch& watch = connectionWatch();
        if (descriptor < 0)
            watch.stop();
        else
            watch.start(descriptor);
    });
    gdbSetLostHandler([] {
        if (Orvel8Frame* f = GetFrame()) {
            auto* lost = new wxSocketEvent(ID_SOCKET);
            lost->m_event = wxSOCKET_LOST;
            lost->m_clientData = nullptr;
            f->GetEventHandler()->QueueEvent(lost);
        }
    });
}

// Every normalisation but case, and no expansion of environment variables:
// a "$" in a file name stays part of the name.
constexpr int programPathNormalisation = wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG;

// What the user is told when a program was not loaded: what is wrong with
// the file where the file is at fault, else the simulator refused it.
wxString loadFailureText(LoadFailure failure, const wxString& path)
{
    switch (failure) {
    case LoadFailure::unreadable: return wxString::Format(_("Cannot read %s"), path);
    case LoadFailure::noSRecords: return wxString::Format(_("%s holds no S-records"), path);
    case LoadFailure::unknownRecordType:
        return wxString::Format(_("%s holds a record that is not of type S0-S3 or S7-S9"), path);
    default: return _("Load failed (check target memory configuration)");
    }
}

void clearRunFlags(vPlatform* record)
{
    record->break_on_io = 0;
    record->run_state = 0;
    record->catch_mode = 0;
    record->goto_break = 0;
    record->break_hit = 0;
    record->dasm_high = 0;
    record->dasm_low = 0;
}

} // namespace

RunControl& debuggerRunControl() { return runControl; }

// ---- session ----------------------------------------------------------------------------

void Orvel8Frame::Debug(const wxString* file)
{
    if (vpGetCurrentTargetPlatformType() == 0) {
        // The settings dialog chooses the board; leaving it without one ends
        // the attempt.
        wxCommandEvent settings(wxEVT_MENU, ID_BUILD_SETTINGS);
        GetEventHandler()->ProcessEvent(settings);
        if (vpGetCurrentTargetPlatformType() == 0)
            return;
    }
    connectClientToFrame(this);
    if (!TargetConnection(1)) {
        const wxString text = wxString::Format(
            _("No server connection, make sure that 'Vantor' is started\n(port:%d) and try again"), int(m_gdbPort));
        // The status bar shows one line: there the port follows on the same one.
        wxString line = text;
        line.Replace("\n", " ");
        SetStatusText(line, 0);
        messageBox(text, _("Cannot start debugger"), wxOK);
        return;
    }
    vPlatform* selected = vpGetCurrentPlatformHandle();
    if (!selected || !TargetSetType(selected->name)) {
        SetStatusText(_("Cannot set target type."), 0);
        TargetConnection(-1);
        return;
    }
    wxString path;
    if (file) {
        path = *file;
    } else {
        wxFileDialog dialog(this, _("Debug file"), wxEmptyString, wxEmptyString,
                            _("Load file (*.s19)|*.s19|Any file (*.*)|*.*"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
        if (dialog.ShowModal() == wxID_CANCEL)
            return;
        path = dialog.GetPath();
    }
    delete m_programFile;
    m_programFile = new wxFileName(path);
    m_programFile->Normalize(programPathNormalisation);

    m_board = vpSelectPlatformByType(vpGetCurrentTargetPlatformType());
    if (!m_board) {
        messageBox(_("Bad handle from vpSelectPlatform"), _("Internal"), wxOK | wxCENTRE);
        return;
    }
    LoadFailure failure;
    if (!TargetLoad(selected, m_programFile->GetFullPath().utf8_string().c_str(), &failure)) {
        TargetConnection(-1);
        // The status bar said "Connected" until now.
        const wxString text = loadFailureText(failure, m_programFile->GetFullPath());
        SetStatusText(text, 0);
        messageBox(text, _("Cannot start debugger"), wxOK | wxCENTRE);
        return;
    }
    if (!TargetRestart()) {
        SetStatusText(_("Cannot restart target."), 0);
        TargetConnection(-1);
        return;
    }
    if (!TargetGetRegisters(selected)) {
        SetStatusText(_("Cannot get target registers."), 0);
        TargetConnection(-1);
        return;
    }

    m_debugging = 1;
    m_runMode = 0;
    m_board->run_state = 0;
    m_board->dasm_low = 0;
    m_board->dasm_high = 0;
    if (programWatch* watch = watchOf(this))
        watch->createProgramWatch();
    archMemory* memory = memoryOf(this);
    if (memory)
        memory->createArchMemory();
    InitBreak();
    if (memory)
        memory->refreshArchMemory(true);
    if (programWatch* watch = watchOf(this)) {
        watch->UpdateRegisterWindow(m_board);
        watch->UpdateDecodeWindow(m_board, 0);
    }
    m_mgr.GetPane("Debugger").Show();
    m_mgr.Update();
    wxUpdateUIEvent update(ID_DEBUG_NEXT);
    OnUpdateBuildmenuUI(update);
}

void Orvel8Frame::DebugLoad(const wxString& path)
{
    if (!m_board)
        return;
    if (m_debugging) {
        if (m_programFile && samePath(m_programFile->GetFullPath(), path))
            return;
        delete m_programFile;
        m_programFile = new wxFileName(path);
        m_programFile->Normalize(programPathNormalisation);
        DebugRestart();
        return;
    }
    LoadFailure failure;
    if (TargetLoad(m_board, path.utf8_string().c_str(), &failure))
        DebugRestart();
    else
        messageBox(loadFailureText(failure, path), _("Cannot start debugger"), wxOK | wxCENTRE);
}

void Orvel8Frame::DebugRestart()
{
    // Nothing to reload before a program was ever chosen.
    if (!m_programFile || !m_board)
        return;
    LoadFailure failure;
    if (!TargetLoad(m_board, m_programFile->GetFullPath().utf8_string().c_str(), &failure)) {
        messageBox(loadFailureText(failure, m_programFile->GetFullPath()), _("Skipping restart..."), wxOK | wxCENTRE);
        return;
    }
    if (!TargetRestart()) {
        messageBox(_("Cannot restart target"), _("Skipping restart..."), wxOK | wxCENTRE);
        // A target that did not restart is in no known state.
        DebugClose();
        return;
    }
    if (!TargetGetRegisters(m_board)) {
        SetStatusText(_("Cannot get target registers."), 0);
        TargetConnection(-1);
        return;
    }
    m_runMode = 0;
    clearRunFlags(m_board);
    if (archMemory* memory = memoryOf(this))
        memory->refreshArchMemory(false);
    if (programWatch* watch = watchOf(this)) {
        watch->UpdateRegisterWindow(m_board);
        watch->UpdateDecodeWindow(m_board, 0);
    }
}

void Orvel8Frame::DebugClose()
{
    InitBreak();
    m_debugging = 0;
    TargetConnection(-1);
    SetStatusText(_("Closed connection with target."), 0);
    m_mgr.GetPane("Debugger").Hide();
    m_mgr.Update();
}

// ---- commands ------------------------------------------------------------------------------

void Orvel8Frame::OnBuildDebugStart(wxCommandEvent&) { Debug(nullptr); }
void Orvel8Frame::OnDebugRestart(wxCommandEvent&) { DebugRestart(); }
void Orvel8Frame::OnDebugClosedebugger(wxCommandEvent&) { DebugClose(); }

void Orvel8Frame::OnDebugNext(wxCommandEvent&) { runControl.next(); }
void Orvel8Frame::OnDebugStep(wxCommandEvent&) { runControl.step(); }
void Orvel8Frame::OnDebugRunSlow(wxCommandEvent&) { runControl.runSlow(); }
void Orvel8Frame::OnDebugRun(wxCommandEvent&) { runControl.run(); }
void Orvel8Frame::OnDebugRunnob(wxCommandEvent&) { runControl.runIgnoringBreakpoints(); }
void Orvel8Frame::OnDebugBreak(wxCommandEvent&) { runControl.halt(); }
void Orvel8Frame::OnDebugGoto(wxCommandEvent&) { runControl.gotoSelected(); }
void Orvel8Frame::OnDebugSetBreakpoint(wxCommandEvent&) { runControl.setBreakpoint(); }
void Orvel8Frame::OnDebugRemoveBreakpoint(wxCommandEvent&) { runControl.removeBreakpoint(); }

void Orvel8Frame::OnDebugBreakpoints(wxCommandEvent&)
{
    auto* dialog = new breakpointDialog(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 300),
                                        wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
    if (!dialog->Init())
        messageBox(_("There was a problem with breakpoint dialog.\n                         Perhaps your current "
                     "target is not correctly setup?"),
                   _("Breakpoint dialog"), wxOK);
    else
        dialog->ShowModal();
    dialog->Destroy();
}

// The client does not use the toolkit's sockets: input is polled, and the
// client reports a lost connection (found by a request or by the watch) with
// this event, having let the socket go and said so in the status bar.
void Orvel8Frame::OnSocketEvent(wxSocketEvent& event)
{
    // A session opened since the loss has a connection of its own.
    if (event.GetSocketEvent() != wxSOCKET_LOST || TargetConnection(0))
        return;
    InitBreak();
    m_debugging = 0;
    m_mgr.GetPane("Debugger").Hide();
    m_mgr.Update();
}

void Orvel8Frame::OnSlowTimer(wxTimerEvent&) { runControl.slowTick(); }
void Orvel8Frame::OnFastTimer(wxTimerEvent&) { runControl.fastTick(); }
