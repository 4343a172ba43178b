// The build, the output pane and the navigator reach the editor's file
// commands and the debugger through these few calls, each with a hook that a
// test can set to see the call instead of running it. Message boxes and file
// dialogs go through the IDE's dialog seam (ide_dialogs.h).
#pragma once

#include <wx/string.h>

#include <functional>

class Orvel8Frame;
class wxFileName;

struct FrameLinkHooks {
    std::function<void(const wxString& path)> openNamedFile;
    std::function<bool(const wxString& path)> isEditorFile;
    std::function<void(const wxString& path)> removeNamedFile;
    std::function<void(const wxString& path)> debug;
    std::function<void(const wxString& path)> debugLoad;
    std::function<void(const wxString& path)> terminalLoad;
    std::function<void(const wxString& path)> assembleNamedFile;
};
FrameLinkHooks& frameLinkHooks();

void linkOpenNamedFile(Orvel8Frame* frame, const wxString& path);
bool linkIsEditorFile(Orvel8Frame* frame, const wxString& path);
void linkRemoveNamedFile(Orvel8Frame* frame, const wxString& path);
void linkDebug(Orvel8Frame* frame, const wxString& path);
void linkDebugLoad(Orvel8Frame* frame, const wxString& path);
void linkTerminalLoad(Orvel8Frame* frame, const wxString& path);
void linkAssembleNamedFile(Orvel8Frame* frame, const wxString& path);
// Saves the editors that hold the file at that full path (the same file as
// samePath decides) and whose text changed, and clears their build-error
// markers. False when a save failed (reported to the user).
bool linkSaveEditorsOf(Orvel8Frame* frame, const wxString& fullPath);
bool linkTerminalConnected(Orvel8Frame* frame);
