// The source editor: one Edit per open file, a styled text control with the
// assembly lexer, the board's colours, the Edit-menu commands, the build-error
// marker, and loading, saving and backing up its file.
//
// Text is kept byte for byte: a file that is valid UTF-8 is edited as UTF-8,
// any other file as Latin-1 (one byte one character, as older lab material
// is written) and saved back the same way.
#pragma once

#include <wx/filename.h>
#include <wx/stc/stc.h>

#include <string>

class Edit : public wxStyledTextCtrl {
public:
    Edit(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxVSCROLL | wxBORDER_SUNKEN);
    ~Edit() override;

    void SetFilename(const wxString& path);
    // Loads the file named by SetFilename. False when it cannot be read; the
    // editor then stays empty and must not be offered to the user.
    bool LoadFile(const wxFileName& name);
    bool InitializePrefs(const wxFileName& name);
    // Writes the whole text to the file the path names, as Unix tools write
    // a user's file: through a symbolic link, with the file's mode, owner and
    // other hard links kept, and a failed write leaving the old file whole.
    // On success the text counts as saved; on failure saveError() says why.
    bool SaveFile(const wxString& path);
    bool BackupFile();
    // The text as a save writes it: UTF-8, or Latin-1 for a Latin-1 file.
    std::string fileBytes();
    // The system's reason for the last failed save or backup ("Permission
    // denied"); empty after a good one.
    const wxString& saveError() const { return m_saveError; }
    bool Modified();

    const wxFileName& filename() const { return m_filename; }
    const wxFileName& backupName() const { return m_backupname; }
    // The encoding the file is kept in: false UTF-8, true Latin-1.
    bool latin1() const { return m_latin1; }
    // Styles the text from the line of the first unstyled position up to the
    // position, with the lexer and the selected board (the container lexer's
    // work; tests call it directly).
    void StyleUpTo(int position);

    void OnEditUndo(wxCommandEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    void OnEditCut(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnEditClear(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnEditSelectAll(wxCommandEvent& event);
    void OnEditIndentInc(wxCommandEvent& event);
    void OnEditIndentRed(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnReplaceNext(wxCommandEvent& event);
    void OnGoto(wxCommandEvent& event);
    void OnEditSelectLine(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnChange(wxStyledTextEvent& event);
    void OnStyleNeeded(wxStyledTextEvent& event);

private:
    wxFileName m_filename;
    wxFileName m_backupname;
    int m_marginNumber = 0;
    bool m_latin1 = false;
    wxString m_saveError;

    bool writeTo(const wxString& path);
    wxDECLARE_EVENT_TABLE();
};
