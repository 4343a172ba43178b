/*
 * Gives the build, the output pane and the navigator one free function per operation of the frame.
 * Most of them first look in the shared FrameLinkHooks; a hook that is set takes the call and the
 * frame is not touched. Otherwise the call goes to the frame, directly or through a template that
 * checks at compile time whether the frame has the operation. Saving editors and asking for the
 * terminal connection have no hook.
 */
#include "frame_links.h"

#include "file_paths.h"
#include "orvel8_frame.h"
#include "terminal_panel.h"

#include <wx/filename.h>
#include <wx/stc/stc.h>

#include <type_traits>
#include <utility>

// The editor's unit brings Edit and the frame's file operations, the
// debugger's unit the loading into a running session. Each call below is
// made once the frame has the operation; until then it does nothing.
#if __has_include("edit.h")
#include "edit.h"
#endif

namespace {

// The general form says no. The specialization after it is chosen only when the call inside void_t
// compiles for F, which turns a missing member into false instead of a compile error.
template <class F, class = void> struct HasOpenNamedFile : std::false_type {};
template <class F>
struct HasOpenNamedFile<F, std::void_t<decltype(std::declval<F&>().OpenNamedFile(std::declval<const wxString&>()))>>
    : std::true_type {};
// Probed with a non-const wxFileName lvalue, so an operation that takes its argument by reference
// is found too.
template <class F, class = void> struct HasIsEditorFile : std::false_type {};
template <class F>
struct HasIsEditorFile<F, std::void_t<decltype(std::declval<F&>().IsEditorFile(std::declval<wxFileName&>()))>>
    : std::true_type {};
template <class F, class = void> struct HasRemoveNamedFile : std::false_type {};
template <class F>
struct HasRemoveNamedFile<F,
                          std::void_t<decltype(std::declval<F&>().RemoveNamedFile(std::declval<const wxString&>()))>>
    : std::true_type {};
template <class F, class = void> struct HasEditAt : std::false_type {};
template <class F>
struct HasEditAt<F, std::void_t<decltype(std::declval<F&>().EditAt(size_t{}))>> : std::true_type {};
template <class F, class = void> struct HasDebugLoad : std::false_type {};
template <class F>
struct HasDebugLoad<F, std::void_t<decltype(std::declval<F&>().DebugLoad(std::declval<const wxString&>()))>>
    : std::true_type {};

// Has to be a template: only there does if constexpr leave the untaken branch uncompiled, so that
// a frame without the member still builds.
template <class F> void openNamed(F* frame, const wxString& path)
{
    if constexpr (HasOpenNamedFile<F>::value)
        frame->OpenNamedFile(path);
}

template <class F> bool isEditor(F* frame, const wxString& path)
{
    if constexpr (HasIsEditorFile<F>::value) {
        // A named object, since the probe asked for a call with an lvalue and a temporary would
        // not bind to a non-const reference.
        wxFileName name(path);
        return frame->IsEditorFile(name);
    }
    // Without the operation no file counts as an editor file.
    return false;
}

template <class F> void removeNamed(F* frame, const wxString& path)
{
    if constexpr (HasRemoveNamedFile<F>::value)
        frame->RemoveNamedFile(path);
}

template <class F> void debugLoad(F* frame, const wxString& path)
{
    if constexpr (HasDebugLoad<F>::value)
        frame->DebugLoad(path);
}

// Only an editor whose text changed is written, and only to its own file.
// A save that fails is reported and ends the walk: the build must not run
// on the text the file still holds.
template <class F> bool saveEditorsOf(F* frame, const wxString& fullPath)
{
    if constexpr (HasEditAt<F>::value) {
        // The walk goes on after a match, so two pages that hold the same file are both handled.
        for (size_t page = 0; page < frame->m_editorBook->GetPageCount(); ++page) {
            auto* edit = frame->EditAt(page);
            if (!edit || !samePath(edit->filename().GetFullPath(), fullPath))
                continue;
            // An unmodified editor skips the save but still loses its markers below. The editor's
            // own spelling of the path is used, which may differ from fullPath.
            if (edit->Modified() && !frame->SaveEditor(edit, edit->filename().GetFullPath()))
                return false;
            edit->MarkerDeleteAll(0);
        }
    }
    return true;
}

} // namespace

FrameLinkHooks& frameLinkHooks()
{
    // Built on the first call and shared from then on. A hook set through the reference stays in
    // force until it is reset.
    static FrameLinkHooks hooks;
    return hooks;
}

void linkOpenNamedFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().openNamedFile)
        return frameLinkHooks().openNamedFile(path);
    openNamed(frame, path);
}

bool linkIsEditorFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().isEditorFile)
        return frameLinkHooks().isEditorFile(path);
    return isEditor(frame, path);
}

void linkRemoveNamedFile(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().removeNamedFile)
        return frameLinkHooks().removeNamedFile(path);
    removeNamed(frame, path);
}

void linkDebug(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().debug)
        return frameLinkHooks().debug(path);
    // Debug takes a pointer, here to the caller's string, which is valid only as long as that
    // string lives.
    frame->Debug(&path);
}

void linkDebugLoad(Orvel8Frame* frame, const wxString& path)
{
    if (frameLinkHooks().debugLoad)
        return frameLinkHooks().debugLoad(path);
    debugLoad(frame, path);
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

bool linkSaveEditorsOf(Orvel8Frame* frame, const wxString& fullPath) { return saveEditorsOf(frame, fullPath); }

bool linkTerminalConnected(Orvel8Frame* frame)
{
    // Tested from the outside in, so a frame without a terminal or a console answers false rather
    // than following a null pointer.
    return frame->m_terminal && frame->m_terminal->console && frame->m_terminal->console->connected;
}
