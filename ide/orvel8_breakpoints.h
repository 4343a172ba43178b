// The breakpoint dialog: the user breakpoint list in a grid of addresses and
// check marks, an address entry with Add, and Remove for selected rows.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>

class wxButton;
class wxGrid;
class wxGridEvent;
class wxTextCtrl;

class breakpointDialog : public wxDialog {
public:
    breakpointDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style);
    bool Init();
    // Refills the grid from the list.
    void Update() override;

    wxButton* okButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* addButton = nullptr;
    wxTextCtrl* addressText = nullptr;
    wxGrid* breakGrid = nullptr;
    wxFont dialogFont;
    int rowsShown = 0;

    void OnAdd(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnLabelLeftClick(wxGridEvent& event);
    void OnAddressTextEnter(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
