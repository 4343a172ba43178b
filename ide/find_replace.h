// The Find/Replace dialog: searches the editor's text forwards from the
// selection and replaces the selected text. Search and replace texts, their
// histories and the two options live on between openings for the whole run.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class Edit;
class wxButton;
class wxCheckBox;
class wxComboBox;

extern wxString lastfindchoice;
extern wxString lastreplacechoice;
extern wxArrayString findchoices;
extern wxArrayString replacechoices;
extern int do_match_case;
extern int do_match_wholeword;

// Appends the text when the list holds no equal entry and fewer than 20.
void addToHistory(wxArrayString& list, const wxString& text);

enum : int {
    ID_FIND_TEXT = 23369,
    ID_REPLACE_TEXT = 23370,
    ID_REPLACE_WITH = 23371,
    ID_FIND_NEXT_BUTTON = 23372,
    ID_REPLACE_BUTTON = 23373,
    ID_REPLACE_ALL_BUTTON = 23374,
};

class findReplace : public wxDialog {
public:
    findReplace(Edit* editor, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);
    ~findReplace() override;

    void OnFindNextButton(wxCommandEvent& event);
    void OnReplaceRadio(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnFindReplaceButton(wxCommandEvent& event);
    void OnFindReplaceAllButton(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void findText(Edit* editor);

    Edit* editor;
    wxButton* findNextButton;
    wxButton* replaceButton;
    wxButton* replaceAllButton;
    wxButton* closeButton;
    wxCheckBox* replaceWith;
    wxCheckBox* matchCase;
    wxCheckBox* matchWholeWord;
    wxComboBox* replaceBox;
    wxComboBox* findBox;

private:
    void storeOptions();
    wxDECLARE_EVENT_TABLE();
};
