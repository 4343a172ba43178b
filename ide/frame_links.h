// The build, the output pane and the navigator reach the editor's file
// commands and the debugger through these few calls, each with a hook that a
// test can set to see the call instead of running it. The message box and
// the file dialog of the build go through hooks as well, so that no test
// opens a modal window.
#pragma once

#include <wx/string.h>

#include <functional>

class Orvel8Frame;
class wxFileName;
class wxWindow;

struct FrameLinkHooks {
    std::function<void(const wxString& path)> openNamedFile;
    std::function<bool(const wxString& path)> isEditorFile;
    std::function<void(const wxString& path)> removeNamedFile;
    std::function<void(const wxString& path)> debug;
    std::function<void(const wxString& path)> debugLoad;
    std::function<void(const wxString& path)> terminalLoad;
    std::function<void(const wxString& path)> assembleNamedFile;
    // Answers a message box; the result is that of wxMessageBox.
    std::function<int(const wxString& text, const wxString& caption, long style)> message;
    // Answers the build's file dialog: the chosen path, or "" for Cancel.
    std::function<wxString(wxWindow* parent, const wxString& filter)> chooseSource;
};
FrameLinkHooks& frameLinkHooks();

void linkOpenNamedFile(Orvel8Frame* frame, const wxString& path);
bool linkIsEditorFile(Orvel8Frame* frame, const wxString& path);
void linkRemoveNamedFile(Orvel8Frame* frame, const wxString& path);
void linkDebug(Orvel8Frame* frame, const wxString& path);
void linkDebugLoad(Orvel8Frame* frame, const wxString& path);
void linkTerminalLoad(Orvel8Frame* frame, const wxString& path);
void linkAssembleNamedFile(Orvel8Frame* frame, const wxString& path);
// Saves the editors that hold the file at that full path (letter case
// ignored) and whose text changed, and clears their build-error markers.
void linkSaveEditorsOf(Orvel8Frame* frame, const wxString& fullPath);
int linkMessage(const wxString& text, const wxString& caption, long style);
wxString linkChooseSource(wxWindow* parent, const wxString& filter);
bool linkTerminalConnected(Orvel8Frame* frame);
