// Debug session and run control. The session over the GDB client joins with
// the debugger's units; until then starting a session does nothing, and
// ending one hides the debugger pane and clears the session flag.
#include "orvel8_frame.h"

#include <wx/socket.h>

void Orvel8Frame::Debug(const wxString*) {}

void Orvel8Frame::DebugClose()
{
    m_debugging = 0;
    m_mgr.GetPane("Debugger").Hide();
    m_mgr.Update();
}

void Orvel8Frame::DebugRestart() {}

void Orvel8Frame::OnBuildDebugStart(wxCommandEvent&) { Debug(nullptr); }
void Orvel8Frame::OnDebugRestart(wxCommandEvent&) { DebugRestart(); }
void Orvel8Frame::OnDebugClosedebugger(wxCommandEvent&) { DebugClose(); }

void Orvel8Frame::OnDebugNext(wxCommandEvent&) {}
void Orvel8Frame::OnDebugStep(wxCommandEvent&) {}
void Orvel8Frame::OnDebugRunSlow(wxCommandEvent&) {}
void Orvel8Frame::OnDebugRun(wxCommandEvent&) {}
void Orvel8Frame::OnDebugRunnob(wxCommandEvent&) {}
void Orvel8Frame::OnDebugBreak(wxCommandEvent&) {}
void Orvel8Frame::OnDebugBreakpoints(wxCommandEvent&) {}
void Orvel8Frame::OnDebugGoto(wxCommandEvent&) {}
void Orvel8Frame::OnDebugSetBreakpoint(wxCommandEvent&) {}
void Orvel8Frame::OnDebugRemoveBreakpoint(wxCommandEvent&) {}
void Orvel8Frame::OnSocketEvent(wxSocketEvent&) {}
void Orvel8Frame::OnSlowTimer(wxTimerEvent&) {}
void Orvel8Frame::OnFastTimer(wxTimerEvent&) {}
