/*
 * Searches an editor forwards for a literal text and replaces the current selection, with that
 * selection as the only search position kept between clicks. Find Next records the text in
 * lastfindchoice and its history, and findText reads it from there, not from the box. Replace
 * swaps the selected text, then calls findText for the next match. The file-level variables carry
 * texts and options from one dialog to the next, whose constructor puts them back into its
 * controls.
 */
#include "find_replace.h"

#include "edit.h"
#include "orvel8_frame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

wxString lastfindchoice;
wxString lastreplacechoice;
wxArrayString findchoices;
wxArrayString replacechoices;
int do_match_case = 0;
int do_match_wholeword = 0;

// Case counts, so "Loop" and "loop" are separate entries; once 20 are held, new text is dropped
// and the old entries stay.
void addToHistory(wxArrayString& list, const wxString& text)
{
    if (list.Index(text, true) == wxNOT_FOUND && list.size() < 20)
        list.Add(text);
}

namespace {

// With no main frame, the message is dropped.
void status(const wxString& text)
{
    if (Orvel8Frame_handle)
        Orvel8Frame_handle->SetStatusText(text, 0);
}

} // namespace

wxBEGIN_EVENT_TABLE(findReplace, wxDialog)
    EVT_TEXT_ENTER(ID_FIND_TEXT, findReplace::OnFindNextButton)
    EVT_CHECKBOX(ID_REPLACE_WITH, findReplace::OnReplaceRadio)
    EVT_CLOSE(findReplace::OnClose)
    EVT_BUTTON(ID_FIND_NEXT_BUTTON, findReplace::OnFindNextButton)
    EVT_BUTTON(ID_REPLACE_BUTTON, findReplace::OnFindReplaceButton)
    EVT_BUTTON(ID_REPLACE_ALL_BUTTON, findReplace::OnFindReplaceAllButton)
    EVT_BUTTON(wxID_CLOSE, findReplace::OnCloseButton)
wxEND_EVENT_TABLE()

findReplace::findReplace(Edit* e, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxDialog(e, id, title, pos, size, style), editor(e)
{
    new wxStaticText(this, wxID_ANY, "Find what...", wxPoint(20, 10), wxDefaultSize, wxALIGN_RIGHT);
    replaceWith = new wxCheckBox(this, ID_REPLACE_WITH, "Replace with", wxPoint(20, 35), wxDefaultSize,
                                 wxALIGN_RIGHT);
    matchCase = new wxCheckBox(this, wxID_ANY, "Match case", wxPoint(20, 65));
    matchWholeWord = new wxCheckBox(this, wxID_ANY, "Match whole word", wxPoint(20, 85));
    // wxTE_PROCESS_ENTER makes Enter in this box raise the event that the table routes to
    // OnFindNextButton.
    findBox = new wxComboBox(this, ID_FIND_TEXT, lastfindchoice, wxPoint(120, 10), wxSize(250, 20), findchoices,
                             wxTE_PROCESS_ENTER);
    replaceBox = new wxComboBox(this, ID_REPLACE_TEXT, lastreplacechoice, wxPoint(120, 35), wxSize(250, 20),
                                replacechoices);
    findNextButton = new wxButton(this, ID_FIND_NEXT_BUTTON, _("Find Next"), wxPoint(400, 10));
    replaceButton = new wxButton(this, ID_REPLACE_BUTTON, _("Replace"), wxPoint(400, 40));
    replaceAllButton = new wxButton(this, ID_REPLACE_ALL_BUTTON, _("Replace all"), wxPoint(400, 70));
    closeButton = new wxButton(this, wxID_CLOSE, _("Close"), wxPoint(400, 110));
    matchCase->SetValue(do_match_case != 0);
    matchWholeWord->SetValue(do_match_wholeword != 0);
    // The handler ignores its event, so an empty one serves to disable the replace controls while
    // the checkbox starts unticked.
    wxCommandEvent none;
    OnReplaceRadio(none);
    Centre(wxBOTH);
}

findReplace::~findReplace() = default;

void findReplace::storeOptions()
{
    do_match_case = matchCase->GetValue() ? 1 : 0;
    do_match_wholeword = matchWholeWord->GetValue() ? 1 : 0;
}

void findReplace::OnReplaceRadio(wxCommandEvent&)
{
    const bool on = replaceWith->GetValue();
    replaceBox->Enable(on);
    replaceButton->Enable(on);
    replaceAllButton->Enable(on);
}

void findReplace::OnFindNextButton(wxCommandEvent&)
{
    const wxString text = findBox->GetValue();
    if (text.empty())
        return;
    lastfindchoice = text;
    addToHistory(findchoices, text);
    storeOptions();
    findText(editor);
}

void findReplace::OnFindReplaceButton(wxCommandEvent&)
{
    if (editor->GetSelectionEnd() - editor->GetSelectionStart() <= 0)
        return;
    const wxString text = replaceBox->GetValue();
    if (text.empty())
        return;
    lastreplacechoice = text;
    addToHistory(replacechoices, text);
    editor->SetTargetStart(editor->GetSelectionStart());
    editor->SetTargetEnd(editor->GetSelectionEnd());
    editor->ReplaceTarget(lastreplacechoice);
    findText(editor);
}

void findReplace::OnFindReplaceAllButton(wxCommandEvent&) {}

// Close() raises the close event, so this button also goes through OnClose and keeps the options.
void findReplace::OnCloseButton(wxCommandEvent&) { Close(); }

void findReplace::OnClose(wxCloseEvent&)
{
    storeOptions();
    EndModal(wxID_CLOSE);
}

void findReplace::findText(Edit* e)
{
    const int selectionStart = e->GetSelectionStart(), selectionEnd = e->GetSelectionEnd();
    // Starting after a selected match keeps it from being found again: with 10 to 14 selected, the
    // range runs from 14 to the end. With nothing selected it starts at 0, not at the caret.
    const int start = selectionEnd > selectionStart ? selectionEnd : 0;
    const int end = e->GetTextLength();
    storeOptions();
    int flags = 0;
    if (do_match_case)
        flags |= wxSTC_FIND_MATCHCASE;
    if (do_match_wholeword)
        flags |= wxSTC_FIND_WHOLEWORD;
    e->SetTargetStart(start);
    e->SetTargetEnd(end);
    e->SetSearchFlags(flags);
    const int found = e->SearchInTarget(lastfindchoice);
    status(_("Ready"));
    if (found < 0) {
        status(_("Passed end of document"));
        // The empty selection makes the next search start at 0, so another Find Next wraps to the
        // top.
        e->SetSelection(0, 0);
        e->SetFirstVisibleLine(e->LineFromPosition(start));
        return;
    }
    // SearchInTarget has moved the target onto the match, so its bounds are now the match's.
    e->SetSelection(e->GetTargetStart(), e->GetTargetEnd());
    e->SetFirstVisibleLine(e->LineFromPosition(found));
}
