// The simulator's settings dialog: the board and the TCP port of the GDB
// server, on the "Target" page with the board's description and picture. A
// board chosen in the list takes effect when the list closes; OK also takes
// the port, re-creates the server and writes the settings file; Cancel
// selects the board of the dialog's start again.
#pragma once

#include <wx/dialog.h>

#include <vector>

class wxBannerWindow;
class wxBookCtrlEvent;
class wxButton;
class wxComboBox;
class wxInitDialogEvent;
class wxNotebook;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
struct tag_vPlatform;

class OptionsDialog : public wxDialog {
public:
    OptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                  long style);
    ~OptionsDialog() override;

    void Init();

    virtual void OptionDialogEvent(wxInitDialogEvent& event);
    void OnComboItemSelect(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnCloseup(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSelChange(wxBookCtrlEvent& event);
    // Build options belong to the IDE's dialog; nothing here.
    void SetOptions(tag_vPlatform* board);
    void OnDefault(wxCommandEvent& event);

    int startPlatform = 0;
    wxNotebook* targetNotebook;
    wxPanel* targetPage;
    wxTextCtrl* portNumberText;
    wxComboBox* targetCombo;
    wxStaticText* descriptionText;
    wxButton* okButton;
    wxButton* cancelButton;
    wxBannerWindow* computerBanner;
    int selectedTarget = 0;

private:
    // The registry slot of each row of the board list. With every board built
    // row n is slot n; a slot without a board has no row, so the rows after it
    // name later slots.
    std::vector<int> rowSlots;
    int slotOfRow(int row) const;
    int rowOfSlot(int slot) const;

    wxDECLARE_EVENT_TABLE();
};
