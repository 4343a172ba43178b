// The IDE's settings dialog: on the "Target" page the board the IDE works
// with (its description and picture) and the TCP port of the debug
// connection, on the "Options" page the selected board's build options. A
// board chosen in the list takes effect when the list closes; OK takes the
// rest and writes the settings file, Apply takes it and stays open, Cancel
// selects the board of the dialog's start again.
#pragma once

#include <wx/dialog.h>

#include <vector>

class wxBannerWindow;
class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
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
    void SetOptions(tag_vPlatform* board);
    // Copies the "Options" page into the record. False, with a message and
    // the record unchanged, when an option string does not fit its field.
    bool CollectOptions(tag_vPlatform* board);
    // 1 the own assembler's controls, 0 the GNU fields, else none.
    void set_visible_options(int mode);
    void layOutOptionsPage();

    virtual void OptionDialogEvent(wxInitDialogEvent& event);
    void OnComboItemSelect(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnCloseup(wxCommandEvent& event);
    void OnSelChange(wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);

    int startPlatform = 0;
    int selectedTarget = 0;
    wxNotebook* targetNotebook;
    wxPanel* targetPage;
    wxPanel* optionsPage;
    wxComboBox* targetCombo;
    wxTextCtrl* portNumberText;
    wxStaticText* descriptionText;
    wxBannerWindow* computerBanner;
    wxButton* okButton;
    wxButton* cancelButton;
    wxButton* applyButton;
    wxButton* defaultButton;
    wxCheckBox* gnuCheck;
    wxStaticText* ownLabel;
    wxCheckBox* listCheck;
    wxCheckBox* warningsCheck;
    wxCheckBox* symbolsCheck;
    wxStaticText* gnuLabels[4];
    wxTextCtrl* gnuFields[4];

private:
    std::vector<int> rowSlots;
    int slotOfRow(int row) const;
    int rowOfSlot(int slot) const;
    // The port field into the main window; a field that names no port (no
    // digits, or 0) keeps the port there and says so.
    void takePort();

    wxDECLARE_EVENT_TABLE();
};
