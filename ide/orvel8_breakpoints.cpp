/*
 * Lets the user add, remove, enable and disable breakpoints in a modal dialog. The breakpoint list
 * is the only store: handlers change it directly and then call Update, which rebuilds the grid
 * from it and redraws the disassembly. In the other direction, a row is tied to its list entry
 * only by the address text in column 0, which the handlers parse again. Changes take effect at
 * once, so closing has nothing to save or undo.
 */
#include "orvel8_breakpoints.h"

#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "userbreak.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

// clang-format off
wxBEGIN_EVENT_TABLE(breakpointDialog, wxDialog)
    EVT_BUTTON(wxID_ADD, breakpointDialog::OnAdd)
    EVT_BUTTON(wxID_CLOSE, breakpointDialog::OnOK)
    EVT_BUTTON(wxID_REMOVE, breakpointDialog::OnRemove)
    EVT_GRID_CELL_LEFT_CLICK(breakpointDialog::OnCellLeftClick)
    EVT_GRID_LABEL_LEFT_CLICK(breakpointDialog::OnLabelLeftClick)
    EVT_TEXT(ID_BREAK_ADDRESS, breakpointDialog::OnAddressTextEnter)
wxEND_EVENT_TABLE()
// clang-format on

breakpointDialog::breakpointDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    dialogFont = GetFrame() ? GetFrame()->m_font : GetFont();
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Breakpoints");
    box->SetMinSize(400, 200);
    breakGrid = new wxGrid(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    breakGrid->CreateGrid(0, 2);
    breakGrid->SetColFormatBool(1);
    breakGrid->SetColLabelValue(0, "address");
    breakGrid->SetColLabelValue(1, "enabled");
    breakGrid->SetDefaultCellFont(dialogFont);
    // No cell editor opens; OnCellLeftClick switches the check mark itself.
    breakGrid->EnableEditing(false);
    breakGrid->AutoSizeColumns();
    box->Add(breakGrid, 1, wxALL | wxEXPAND, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    addressText = new wxTextCtrl(this, ID_BREAK_ADDRESS);
    addressText->SetFont(dialogFont);
    addButton = new wxButton(this, wxID_ADD, "Add");
    removeButton = new wxButton(this, wxID_REMOVE, "Remove");
    okButton = new wxButton(this, wxID_CLOSE, "OK");
    for (wxWindow* w : {static_cast<wxWindow*>(addressText), static_cast<wxWindow*>(addButton),
                        static_cast<wxWindow*>(removeButton), static_cast<wxWindow*>(okButton)})
        row->Add(w, 0, wxALL, 5);
    // Nothing has been typed and no row is selected yet. Typing turns Add on, and clicking a row
    // turns Remove on.
    addButton->Enable(false);
    removeButton->Enable(false);

    sizer->Add(box, 1, wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(row, 1, wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(sizer);
    // Fills the grid before Fit measures the dialog; breakGrid and dialogFont must be set by now.
    Update();
    SetMinSize(wxSize(400, 300));
    sizer->Fit(this);
    // Escape acts as the OK button and goes through OnOK.
    SetEscapeId(wxID_CLOSE);
    CentreOnParent(wxBOTH);
}

bool breakpointDialog::Init() { return true; }

// Overrides the toolkit's repaint call of the same name, so calling Update on this dialog refills
// the grid rather than just painting it.
void breakpointDialog::Update()
{
    const int n = CountUserBreaks();
    // rowsShown includes the blank filler rows, so exactly the rows appended last time are
    // deleted.
    if (rowsShown) {
        breakGrid->DeleteRows(0, rowsShown);
        rowsShown = 0;
    }
    // Three breakpoints give 8 rows, five of them blank; twelve give 12. Handlers know a blank row
    // by its empty text.
    const int rows = n > 8 ? n : 8;
    breakGrid->AppendRows(rows);
    int j = 0;
    for (UserBreakNode* node = userbreak; node; node = node->next, ++j) {
        breakGrid->SetCellFont(j, 0, dialogFont);
        // OnRemove and OnCellLeftClick read this text back with parseBreakAddress, so the format
        // must stay one it accepts.
        breakGrid->SetCellValue(j, 0, wxString::Format("%llX", static_cast<unsigned long long>(node->address)));
        breakGrid->SetReadOnly(j, 0, true);
        // The grid takes ownership of the renderer and the editor, so a new pair is made for each
        // row and not deleted here.
        breakGrid->SetCellRenderer(j, 1, new wxGridCellBoolRenderer);
        breakGrid->SetCellEditor(j, 1, new wxGridCellBoolEditor);
        breakGrid->SetCellValue(j, 1, node->enabled ? "1" : "0");
        breakGrid->SetReadOnly(j, 1, false);
    }
    rowsShown = rows;
    breakGrid->AutoSizeColumns();
    breakGrid->ForceRefresh();
    // The disassembly rows follow the list's colours at once.
    if (Orvel8Frame* frame = GetFrame())
        if (auto* watch = dynamic_cast<programWatch*>(frame->m_programView))
            watch->UpdateDecodeWindow(vpGetCurrentPlatformHandle(), 0);
}

void breakpointDialog::OnAdd(wxCommandEvent&)
{
    const wxString text = addressText->GetValue();
    if (text.empty())
        return;
    uint64_t address = 0;
    // An address that does not parse leaves the list, the grid and the typed text as they were.
    if (!parseBreakAddress(text.utf8_string().c_str(), &address))
        return;
    InsertUserBreak(address);
    Update();
}

// Ends the modal loop, so the dialog must have been opened with ShowModal. The frame's command
// ignores the result and destroys the dialog itself.
void breakpointDialog::OnOK(wxCommandEvent&) { EndModal(1); }

void breakpointDialog::OnRemove(wxCommandEvent&)
{
    const wxArrayInt rows = breakGrid->GetSelectedRows();
    // Only the list changes inside the loop. The grid is refilled afterwards, so the collected row
    // numbers stay valid; blank rows are skipped.
    for (int r : rows) {
        const wxString text = breakGrid->GetCellValue(r, 0);
        uint64_t address = 0;
        if (!text.empty() && parseBreakAddress(text.utf8_string().c_str(), &address))
            RemoveUserBreak(address);
    }
    Update();
}

void breakpointDialog::OnCellLeftClick(wxGridEvent& event)
{
    const int r = event.GetRow();
    const int c = event.GetCol();
    if (c == 0 || c == 1) {
        breakGrid->SelectRow(r);
        removeButton->Enable(true);
        addButton->Enable(false);
    } else {
        removeButton->Enable(false);
    }
    uint64_t address = 0;
    // Only the "enabled" column toggles, and only where the row holds an address and a mark;
    // filler rows fail the test.
    if (c == 1 && parseBreakAddress(breakGrid->GetCellValue(r, 0).utf8_string().c_str(), &address) &&
        !breakGrid->GetCellValue(r, 1).empty()) {
        // Changes the list entry, not the cell: "1" sets enabled to 0, and Update below draws the
        // new mark.
        if (UserBreakNode* node = GetUserBreak(address))
            node->enabled = breakGrid->GetCellValue(r, 1) == "1" ? 0 : 1;
    }
    Update();
    event.Skip();
}

void breakpointDialog::OnLabelLeftClick(wxGridEvent& event)
{
    // Row -1 means a column header was clicked, which selects nothing. For a row label the grid is
    // not refilled, so the selection stands when OnRemove reads it.
    if (event.GetRow() != -1) {
        breakGrid->SelectRow(event.GetRow());
        removeButton->Enable(true);
        addButton->Enable(false);
    }
    event.Skip();
}

// Runs at each change of the text, not at the Enter key. Add is enabled even when the field has
// been emptied, which is why OnAdd checks for empty text.
void breakpointDialog::OnAddressTextEnter(wxCommandEvent&)
{
    removeButton->Enable(false);
    addButton->Enable(true);
}
