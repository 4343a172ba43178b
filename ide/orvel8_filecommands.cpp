// File commands of the main window: new, open, close, close all, save, save
// as, save all, recent files, page setup and print, and the operations other
// parts use to open, test and remove a source file by name. Every open file
// has an editor page and a backup "~~~" beside it while the page exists.
//
// Nothing a user typed is lost on the way: a save is checked, and a failed
// save is reported and keeps the page modified (closing, or ending the
// program, then stops); no editor closes and the program does not end over
// unsaved edits without asking, and every such question can be cancelled
// (only the end of the session asks nobody: the edits then go to copies
// beside their files); a file that cannot be read is reported and gets no
// editor, so a later save can never overwrite it with nothing.
#include "orvel8_frame.h"

#include "edit.h"
#include "edit_print.h"
#include "emergency_copy.h"
#include "file_paths.h"
#include "ide_dialogs.h"
#include "options.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString fileFilter()
{
    const char* filter = getTargetFilefilter(vpGetCurrentTargetPlatformType());
    return filter ? wxString::FromUTF8(filter) : wxString("*.*");
}

void removeBackup(Edit* edit)
{
    const wxString backup = edit->backupName().GetFullPath();
    if (!backup.empty() && wxFileName::FileExists(backup))
        wxRemoveFile(backup);
}

bool saveTo(Edit* edit, const wxString& path)
{
    if (edit->SaveFile(path))
        return true;
    ideDialogs().error(wxString::Format("The file %s could not be saved: %s", path, edit->saveError()), "Save file");
    return false;
}

// What became of a modified editor's edits when it was to close.
enum class Closing {
    Go,         // saved, or the user let the edits go: the editor may close
    SaveFailed, // Yes, but the save failed (reported): the editor stays
    Cancelled,  // Cancel: the editor stays, and nothing more is closed
};

// The Close question for a modified editor, with Yes, No and Cancel: Yes
// saves it, No lets the edits go, Cancel (or Escape) keeps them open.
Closing saveBeforeClosing(Edit* edit)
{
    if (!edit->Modified())
        return Closing::Go;
    using Reply = IdeDialogs::Reply;
    const Reply reply = ideDialogs().askOrCancel("File is not saved, save before closing?", "Close");
    if (reply == Reply::Cancel)
        return Closing::Cancelled;
    if (reply == Reply::Yes && !saveTo(edit, edit->filename().GetFullPath()))
        return Closing::SaveFailed;
    return Closing::Go;
}

} // namespace

bool Orvel8Frame::SaveEditor(Edit* edit, const wxString& path) { return saveTo(edit, path); }

Edit* Orvel8Frame::EditAt(size_t page)
{
    if (!m_editorBook || page >= m_editorBook->GetPageCount())
        return nullptr;
    return dynamic_cast<Edit*>(m_editorBook->GetPage(page));
}

void Orvel8Frame::OpenNamedFile(const wxString& path)
{
    if (path.empty())
        return;
    const wxFileName name = normalisedPath(path);
    const wxString full = name.GetFullPath();
    for (size_t i = 0; i < m_editorBook->GetPageCount(); ++i) {
        Edit* edit = EditAt(i);
        if (edit && samePath(edit->filename().GetFullPath(), full)) {
            m_editorBook->SetSelection(i);
            return;
        }
    }
    if (!wxFileName::FileExists(full) || !wxFileName::IsFileReadable(full)) {
        ideDialogs().error(wxString::Format("The file %s cannot be read.", full), "Open file");
        return;
    }
    auto* edit = new Edit(m_editorBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxVSCROLL);
    edit->SetFilename(full);
    if (!edit->LoadFile(name)) {
        edit->Destroy();
        ideDialogs().error(wxString::Format("The file %s cannot be read.", full), "Open file");
        return;
    }
    edit->BackupFile();
    edit->SetSelection(0, 0);
    m_editorBook->AddPage(edit, name.GetFullName(), false);
    m_editorBook->SetSelection(m_editorBook->GetPageIndex(edit));
    m_history.AddFileToHistory(full);
}

bool Orvel8Frame::IsEditorFile(wxFileName& name)
{
    name = normalisedPath(name.GetFullPath());
    const wxString full = name.GetFullPath();
    for (size_t i = 0; i < m_editorBook->GetPageCount(); ++i) {
        Edit* edit = EditAt(i);
        if (edit && samePath(edit->filename().GetFullPath(), full))
            return true;
    }
    return false;
}

bool Orvel8Frame::FileClose()
{
    const int selected = m_editorBook->GetSelection();
    if (selected == wxNOT_FOUND)
        return true;
    wxWindow* page = m_editorBook->GetPage(static_cast<size_t>(selected));
    if (page == m_startPage) {
        m_startPage = nullptr;
        return true;
    }
    Edit* edit = dynamic_cast<Edit*>(page);
    if (!edit)
        return true;
    if (saveBeforeClosing(edit) != Closing::Go)
        return false; // the edits stay in the open page
    removeBackup(edit);
    return true;
}

void Orvel8Frame::OnFileNew(wxCommandEvent&)
{
    const wxString chosen =
        ideDialogs().chooseFile(this, _("Create file"), wxFileName::GetCwd(), wxString(), fileFilter(), true);
    if (chosen.empty())
        return;
    const wxString full = normalisedPath(chosen).GetFullPath();
    const int fd = ::open(full.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        DoUpdateNavigator();
        return;
    }
    ::close(fd);
    OpenNamedFile(full);
}

void Orvel8Frame::OnFileOpen(wxCommandEvent&)
{
    const wxString chosen = ideDialogs().chooseFile(this, "Open file", wxString(), wxString(), fileFilter(), false);
    if (!chosen.empty())
        OpenNamedFile(chosen);
}

void Orvel8Frame::OnFileClose(wxCommandEvent&)
{
    const int selected = m_editorBook->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    if (!FileClose())
        return;
    m_editorBook->DeletePage(static_cast<size_t>(selected));
    DoUpdateNavigator();
}

void Orvel8Frame::OnFileCloseAll(wxCommandEvent&)
{
    for (size_t i = m_editorBook->GetPageCount(); i-- > 0;) {
        Edit* edit = EditAt(i);
        if (!edit)
            continue;
        if (edit->Modified())
            m_editorBook->SetSelection(i); // the question names no file: its page is shown
        const Closing closing = saveBeforeClosing(edit);
        if (closing == Closing::Cancelled)
            break; // this editor and those not yet asked stay
        if (closing == Closing::SaveFailed)
            continue;
        removeBackup(edit);
        m_editorBook->DeletePage(i);
    }
    DoUpdateNavigator();
}

void Orvel8Frame::OnFileSave(wxCommandEvent&)
{
    Edit* edit = dynamic_cast<Edit*>(GetEditFromTab());
    if (!edit)
        return;
    if (!saveTo(edit, edit->filename().GetFullPath()))
        return;
    edit->BackupFile();
    DoUpdateNavigator();
    SetStatusText(_("File: ") + edit->filename().GetFullName() + " saved", 0);
}

void Orvel8Frame::OnFileSaveas(wxCommandEvent&)
{
    Edit* edit = dynamic_cast<Edit*>(GetEditFromTab());
    if (!edit)
        return;
    const wxString chosen = ideDialogs().chooseFile(this, _("Save file"), wxFileName::GetCwd(),
                                                    edit->filename().GetFullName(), fileFilter(), true);
    if (chosen.empty())
        return;
    if (edit->Modified() && ideDialogs().ask("Original file is not saved, save before making a copy?", "Close") &&
        !saveTo(edit, edit->filename().GetFullPath()))
        return;
    const wxString full = normalisedPath(chosen).GetFullPath();
    if (!saveTo(edit, full))
        return; // still the old file, with its edits and backup
    removeBackup(edit);
    edit->SetFilename(full);
    edit->BackupFile();
    const int selected = m_editorBook->GetSelection();
    if (selected != wxNOT_FOUND) {
        m_editorBook->SetPageText(static_cast<size_t>(selected), edit->filename().GetFullName());
        m_history.AddFileToHistory(full);
        DoUpdateNavigator();
    }
}

void Orvel8Frame::OnFileSaveAll(wxCommandEvent&)
{
    for (size_t i = m_editorBook->GetPageCount(); i-- > 0;) {
        Edit* edit = EditAt(i);
        if (edit && edit->Modified() && saveTo(edit, edit->filename().GetFullPath()))
            edit->BackupFile();
    }
    DoUpdateNavigator();
}

void Orvel8Frame::OnRecentFile(wxCommandEvent& event)
{
    wxArrayString files;
    m_history.GetFiles(files);
    const unsigned index = static_cast<unsigned>(event.GetId() - 23152);
    if (index < files.size())
        OpenNamedFile(files[index]);
}

void Orvel8Frame::RemoveNamedFile(const wxString& path)
{
    if (path.empty())
        return;
    const wxFileName name = normalisedPath(path);
    const wxString full = name.GetFullPath();
    if (!ideDialogs().ask("Delete file '" + name.GetFullName() + "', are you sure?", "Remove file"))
        return;
    for (size_t i = m_editorBook->GetPageCount(); i-- > 0;) {
        Edit* edit = EditAt(i);
        if (edit && samePath(edit->filename().GetFullPath(), full)) {
            removeBackup(edit);
            m_editorBook->DeletePage(i);
        }
    }
    if (!wxRemoveFile(full)) {
        ideDialogs().error(wxString::Format("The file %s could not be deleted.", full), "Remove file");
        return;
    }
    m_history.RemoveFilenameFromHistory(full);
    DoUpdateNavigator();
}

void Orvel8Frame::OnFilePrintsetup(wxCommandEvent&) { ideDialogs().pageSetup(this); }

void Orvel8Frame::OnFilePrint(wxCommandEvent&)
{
    Edit* edit = dynamic_cast<Edit*>(GetEditFromTab());
    if (!edit)
        return;
    EditPrint printout(edit, wxT(""));
    if (ideDialogs().print(this, &printout) == 2)
        ideDialogs().error(_("There was a problem with printing.\n                         Perhaps your current "
                             "printer is not correctly setup?"),
                           _("Previewing"));
}


bool Orvel8Frame::SaveOrDiscardEdits()
{
    for (size_t i = 0; i < m_editorBook->GetPageCount(); ++i) {
        Edit* edit = EditAt(i);
        if (!edit || !edit->Modified())
            continue;
        // The question names no file: the page it is about is shown.
        m_editorBook->SetSelection(i);
        if (saveBeforeClosing(edit) != Closing::Go)
            return false;
    }
    return true;
}

void Orvel8Frame::RescueEdits()
{
    const std::string folder(wxFileName::GetCwd().fn_str());
    for (size_t i = 0; i < m_editorBook->GetPageCount(); ++i) {
        Edit* edit = EditAt(i);
        if (!edit || !edit->Modified())
            continue;
        const wxString path = edit->filename().GetFullPath();
        const std::string file = path.empty() ? untitledCopyName(folder, m_editorBook->GetPageText(i).utf8_string())
                                              : std::string(path.fn_str());
        const EmergencyCopy copy = writeEmergencyCopy(file, edit->fileBytes(), folder);
        if (copy.name.empty())
            std::fprintf(stderr, "%s: the unsaved edits of %s could not be written: %s\n", program_invocation_short_name,
                         file.c_str(), copy.error.c_str());
        else
            std::fprintf(stderr, "%s: the unsaved edits of %s were written to %s\n", program_invocation_short_name,
                         file.c_str(), copy.name.c_str());
    }
    std::fflush(stderr);
}

void Orvel8Frame::OnFileExit(wxCommandEvent&)
{
    if (SaveOrDiscardEdits())
        DoExit();
}

void Orvel8Frame::OnCloseWindow(wxCloseEvent& event)
{
    // Only the title bar's close can be refused: the Exit command has asked
    // already, and a termination signal has no one to answer.
    if (event.CanVeto() && !SaveOrDiscardEdits()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void Orvel8Frame::OnNotebookPageClose(wxAuiNotebookEvent& event)
{
    // The notebook removes the page itself after this handler.
    const int page = event.GetSelection();
    if (page != wxNOT_FOUND)
        m_editorBook->SetSelection(static_cast<size_t>(page));
    if (!FileClose()) {
        event.Veto();
        return;
    }
    event.Skip();
}
