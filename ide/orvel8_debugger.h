// What the debugger's windows share with the debug session and run control.
#pragma once

#include "run_control.h"

#include <wx/string.h>

#include <functional>

class wxMenu;

// The run control of the main window (selectedAddress included).
RunControl& debuggerRunControl();

// Tests replace these to see a message box or the disassembly row menu
// instead of showing them.
extern std::function<void(const wxString& text, const wxString& caption)> debuggerMessageHook;
extern std::function<void(wxMenu& menu)> debuggerPopupHook;
