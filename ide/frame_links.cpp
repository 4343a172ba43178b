#include "frame_links.h"

#include "orvel8_frame.h"
#include "terminal_panel.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stc/stc.h>

// The editor's unit brings Edit and the frame's file operations; until it is
// part of the program the file calls do nothing.
#if __has_include("edit.h")
#include "edit.h"
#define ORVEL8_HAVE_EDITOR 1
#endif

FrameLinkHooks& frameLinkHooks()
{
    static FrameLinkHooks hooks;
    return hooks;
}

void linkOpenNamedFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().openNamedFile)
        return frameLinkHooks().openNamedFile(path);
#ifdef ORVEL8_HAVE_EDITOR
    frame->OpenNamedFile(path);
#else
    (void)frame;
#endif
}

bool linkIsEditorFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().isEditorFile)
        return frameLinkHooks().isEditorFile(path);
#ifdef ORVEL8_HAVE_EDITOR
    wxFileName name(path);
    return frame->IsEditorFile(name);
#else
    (void)frame;
    return false;
#endif
}

void linkRemoveNamedFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().removeNamedFile)
        return frameLinkHooks().removeNamedFile(path);
#ifdef ORVEL8_HAVE_EDITOR
    frame->RemoveNamedFile(path);
#else
    (void)frame;
#endif
}

void linkDebug(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().debug)
        return frameLinkHooks().debug(path);
    frame->Debug(&path);
}

void linkDebugLoad(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().debugLoad)
        return frameLinkHooks().debugLoad(path);
    // Loading into a running session joins with the debugger's unit.
    (void)frame;
}

void linkTerminalLoad(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().terminalLoad)
        return frameLinkHooks().terminalLoad(path);
    frame->TerminalLoad(path);
}

void linkAssembleNamedFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().assembleNamedFile)
        return frameLinkHooks().assembleNamedFile(path);
    frame->AssembleNamedFile(path);
}

void linkSaveEditorsOf(Orvel8Frame* frame, const wxString& fullPath)
{
#ifdef ORVEL8_HAVE_EDITOR
    for (size_t page = 0; page < frame->m_editorBook->GetPageCount(); ++page) {
        Edit* edit = frame->EditAt(page);
        if (!edit || !edit->filename().GetFullPath().IsSameAs(fullPath, false))
            continue;
        if (edit->Modified())
            edit->SaveFile(fullPath);
        edit->MarkerDeleteAll(0);
    }
#else
    (void)frame;
    (void)fullPath;
#endif
}

int linkMessage(const wxString& text, const wxString& caption, long style)
{
    if (frameLinkHooks().message)
        return frameLinkHooks().message(text, caption, style);
    return wxMessageBox(text, caption, style, nullptr);
}

wxString linkChooseSource(wxWindow* parent, const wxString& filter)
{
    if (frameLinkHooks().chooseSource)
        return frameLinkHooks().chooseSource(parent, filter);
    wxFileDialog dialog(parent, "Assemble file", wxEmptyString, wxEmptyString, filter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return wxEmptyString;
    return dialog.GetDirectory() + wxFileName::GetPathSeparator() + dialog.GetFilename();
}

bool linkTerminalConnected(Orvel8Frame* frame)
{
    return frame->m_terminal && frame->m_terminal->console && frame->m_terminal->console->connected;
}
