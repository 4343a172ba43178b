/*
 * Builds the settings page, fills it from the platform registry in Init and turns the user's picks
 * into platform calls. List rows and registry slots are different numbers: Init fills rowSlots,
 * and slotOfRow and rowOfSlot translate between the two. Picking an item only stores its row in
 * selectedTarget; the closing of the list applies it, and Cancel goes back to startPlatform. Init
 * has to run once, after construction and before the dialog is shown, because the constructor
 * leaves the list, port and picture empty.
 */
#include "options_dialog.h"

#include "board_pictures.h"
#include "gdb_command.h"
#include "port_number.h"
#include "server_window.h"
#include "server_window_model.h"
#include "settings_target_page.h"
#include "vantor_config.h"
#include "vp_boardnames.h"
#include "vplatform.h"

#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


wxBEGIN_EVENT_TABLE(OptionsDialog, wxDialog)
    EVT_CHECKBOX(wxID_ANY, OptionsDialog::OnRadio)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, OptionsDialog::OnCloseup)
    EVT_COMBOBOX(wxID_ANY, OptionsDialog::OnComboItemSelect)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, OptionsDialog::OnSelChange)
wxEND_EVENT_TABLE()

OptionsDialog::OptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    decodeComputerBitmaps();
    SetSize(wxSize(540, 440));

    targetNotebook = new wxNotebook(this, wxID_ANY);
    targetPage = new wxPanel(targetNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    okButton = new wxButton(targetPage, wxID_OK, "OK", wxPoint(400, 310));
    cancelButton = new wxButton(targetPage, wxID_CANCEL, "Cancel", wxPoint(300, 310));
    auto* selectLabel = new wxStaticText(targetPage, wxID_ANY, "Select target", wxPoint(5, 20));
    targetCombo = new wxComboBox(targetPage, wxID_ANY, wxEmptyString, wxPoint(90, 20), wxSize(140, 25), 0, nullptr,
                                 wxCB_READONLY);
    auto* portLabel = new wxStaticText(targetPage, wxID_ANY, "Port number", wxPoint(5, 50));
    portNumberText = new wxTextCtrl(targetPage, wxID_ANY, wxEmptyString, wxPoint(90, 50), wxSize(60, 25));
    auto* descriptionBox = new wxStaticBox(targetPage, wxID_ANY, "Description", wxPoint(250, 10), wxSize(270, 80));
    descriptionText = new wxStaticText(descriptionBox, wxID_ANY, wxEmptyString, wxPoint(5, 20));
    computerBanner = new wxBannerWindow(targetPage, wxID_ANY, wxLEFT, wxPoint(50, 100), wxSize(400, 200));

    layOutSettingsTargetPage({targetPage, selectLabel, targetCombo, portLabel, portNumberText, descriptionBox,
                              descriptionText, computerBanner, cancelButton, okButton});

    targetNotebook->AddPage(targetPage, "Target", true);
    sizeSettingsDialog(this, targetNotebook);

    // Handlers bound on the buttons run before the dialog's own handling of wxID_OK and
    // wxID_CANCEL. That handling is what ends the modal loop, so OnOK and OnCancel must call
    // event.Skip().
    Bind(wxEVT_INIT_DIALOG, &OptionsDialog::OptionDialogEvent, this);
    cancelButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnCancel, this);
    okButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnOK, this);
}

OptionsDialog::~OptionsDialog()
{
    // The child buttons still exist here, since wxWidgets deletes them in the base class
    // destructor.
    Unbind(wxEVT_INIT_DIALOG, &OptionsDialog::OptionDialogEvent, this);
    cancelButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnCancel, this);
    okButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnOK, this);
}

void OptionsDialog::Init()
{
    // Kept before any pick can change the current platform; Cancel depends on it.
    startPlatform = vpGetCurrentPlatform();
    targetCombo->Append(wxString::FromUTF8(getTargetName(0)));
    // Row 0 stands for slot 0 and is added without asking for a handle. With handles only in slots
    // 1 and 3, rowSlots becomes {0, 1, 3}: row 2 means slot 3.
    rowSlots.assign(1, 0);
    for (int slot = 0; slot <= 7; ++slot) {
        if (vpGetPlatformHandle(slot)) {
            targetCombo->Append(wxString::FromUTF8(getTargetName(slot)));
            rowSlots.push_back(slot);
        }
    }
    selectedTarget = rowOfSlot(vpGetCurrentPlatform());
    // SetSelection sends no event, so selectedTarget is set by hand above.
    targetCombo->SetSelection(selectedTarget);
    portNumberText->AppendText(wxString::Format("%u", static_cast<unsigned>(GetServerWindow()->gdbPort)));
    descriptionText->SetLabel(wxString::FromUTF8(getTargetDescription(vpGetCurrentPlatform())));
    computerBanner->SetBitmap(getComputerBitmap(vpGetCurrentPlatform()));
}

void OptionsDialog::OptionDialogEvent(wxInitDialogEvent& event) { event.Skip(); }

void OptionsDialog::OnComboItemSelect(wxCommandEvent& event) { selectedTarget = event.GetSelection(); }

void OptionsDialog::OnRadio(wxCommandEvent&) {}

void OptionsDialog::OnCloseup(wxCommandEvent&)
{
    // GTK reports the list closing before the row picked in it, so the
    // chosen row is taken once the events of this pick have been handled.
    CallAfter([this] {
        descriptionText->SetLabel(wxString::FromUTF8(getTargetDescription(slotOfRow(selectedTarget))));
        // Selected before the picture is fetched, because the next line asks for the current
        // platform.
        vpSelectPlatform(slotOfRow(selectedTarget));
        computerBanner->SetBitmap(getComputerBitmap(vpGetCurrentPlatform()));
    });
}

void OptionsDialog::OnOK(wxCommandEvent& event)
{
    // Read from the control itself, so a row changed without the list closing counts too.
    int row = targetCombo->GetSelection();
    // Zero means the text is no usable port; the old port then stays, while the board is still
    // taken.
    const uint16_t port = portFromText(portNumberText->GetLineText(0).utf8_string());
    vpSelectPlatform(slotOfRow(row));
    // The user's own mistake: said in the log whatever its threshold, and
    // also before a client has connected.
    if (port)
        GetServerWindow()->gdbPort = port;
    else
        GetServerWindow()->appendLog("Invalid port number\n");
    // Board and port are both stored by now, as re-creating the server reads gdbPort.
    gdbHandlerReInit();
    if (!CoreToConfig())
        GetServerWindow()->appendLog(wxString::FromUTF8(vantorConfigFailure()) + "\n");
    event.Skip();
}

void OptionsDialog::OnCancel(wxCommandEvent& event)
{
    // Closing the list has already switched the board, so Cancel must switch it back. The port
    // needs no undoing: only OK stores it.
    vpSelectPlatform(startPlatform);
    gdbHandlerReInit();
    event.Skip();
}

int OptionsDialog::slotOfRow(int row) const
{
    // A row of -1 (nothing selected) or past the end gives slot 0.
    return row >= 0 && row < static_cast<int>(rowSlots.size()) ? rowSlots[row] : 0;
}

int OptionsDialog::rowOfSlot(int slot) const
{
    for (size_t row = 0; row < rowSlots.size(); ++row)
        if (rowSlots[row] == slot)
            return static_cast<int>(row);
    // A slot without a row falls back to the first row.
    return 0;
}

void OptionsDialog::OnSelChange(wxBookCtrlEvent&) {}

void OptionsDialog::SetOptions(tag_vPlatform*) {}

void OptionsDialog::OnDefault(wxCommandEvent&) {}
