/*
 * Runs the two-page settings dialog over the platform records. The constructor only creates, lays
 * out and binds the controls; Init then fills them and builds rowSlots, which translates the rows
 * of the target list into slots, so it has to run before a row is used. SetOptions carries a
 * record into the "Options" page and CollectOptions carries the page back, while the board
 * selection itself lives outside the dialog and changes as soon as the list closes. That is why
 * startPlatform remembers the slot to which Cancel returns.
 */
#include "settings_dialog.h"

#include "board_pictures.h"
#include "config.h"
#include "ide_dialogs.h"
#include "options.h"
#include "orvel8_frame.h"
#include "port_number.h"
#include "settings_target_page.h"
#include "vp_boardnames.h"
#include "vplatform.h"

#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

// clang-format off
wxBEGIN_EVENT_TABLE(OptionsDialog, wxDialog)
    EVT_CHECKBOX(wxID_ANY, OptionsDialog::OnRadio)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, OptionsDialog::OnCloseup)
    EVT_COMBOBOX(wxID_ANY, OptionsDialog::OnComboItemSelect)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, OptionsDialog::OnSelChange)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Pointers to members let one loop serve the four option strings. Index i has to mean the same
// tool here, in optionNames, in gnuLabels and in gnuFields: 2 is objcopy in each of them.
char (vpAssemblerOptions::*const optionFields[4])[256] = {
    &vpAssemblerOptions::gas_option_string,
    &vpAssemblerOptions::ld_option_string,
    &vpAssemblerOptions::objcopy_option_string,
    &vpAssemblerOptions::objdump_option_string,
};
// Used both as the row labels and as the tool name in the message about an over-long option.
const char* const optionNames[4] = {"gas", "ld", "objcopy", "objdump"};

} // namespace

OptionsDialog::OptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Called first, ahead of the getComputerBitmap calls in Init and OnCloseup.
    decodeComputerBitmaps();
    SetSize(wxSize(540, 440));

    targetNotebook = new wxNotebook(this, wxID_ANY);
    targetPage = new wxPanel(targetNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* selectLabel = new wxStaticText(targetPage, wxID_ANY, "Select target", wxPoint(5, 20));
    targetCombo = new wxComboBox(targetPage, wxID_ANY, wxEmptyString, wxPoint(90, 20), wxSize(140, 25), 0, nullptr,
                                 wxCB_READONLY);
    auto* portLabel = new wxStaticText(targetPage, wxID_ANY, "Port number", wxPoint(5, 50));
    portNumberText = new wxTextCtrl(targetPage, wxID_ANY, wxEmptyString, wxPoint(90, 50), wxSize(60, 25));
    auto* descriptionBox = new wxStaticBox(targetPage, wxID_ANY, "Description", wxPoint(250, 10), wxSize(270, 80));
    descriptionText = new wxStaticText(descriptionBox, wxID_ANY, wxEmptyString, wxPoint(5, 20));
    computerBanner = new wxBannerWindow(targetPage, wxID_ANY, wxLEFT, wxPoint(50, 100), wxSize(400, 200));
    okButton = new wxButton(targetPage, wxID_OK, "OK", wxPoint(400, 310));
    cancelButton = new wxButton(targetPage, wxID_CANCEL, "Cancel", wxPoint(300, 310));

    optionsPage = new wxPanel(targetNotebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    gnuCheck = new wxCheckBox(optionsPage, wxID_ANY, "Use Gnu toolchain", wxPoint(10, 10));
    ownLabel = new wxStaticText(optionsPage, wxID_ANY, "Vexa assembler options", wxPoint(10, 30));
    listCheck = new wxCheckBox(optionsPage, wxID_ANY, "Create listfile (-L)", wxPoint(10, 60));
    warningsCheck = new wxCheckBox(optionsPage, wxID_ANY, "Display warnings (-w)", wxPoint(10, 90));
    symbolsCheck = new wxCheckBox(optionsPage, wxID_ANY, "Print symbol table (-S)", wxPoint(10, 120));
    // The rows start at y 40, 70, 100 and 130. These are only starting places, since the sizer
    // made in layOutOptionsPage positions the controls afterwards.
    for (int i = 0; i < 4; ++i) {
        const int y = 40 + 30 * i;
        gnuLabels[i] = new wxStaticText(optionsPage, wxID_ANY, optionNames[i], wxPoint(10, y), wxSize(60, -1));
        gnuFields[i] = new wxTextCtrl(optionsPage, wxID_ANY, wxEmptyString, wxPoint(80, y), wxSize(380, -1));
        // The limit counts characters, whereas the record's field holds 256 bytes. Text outside
        // ASCII can pass here and still be too long in UTF-8, so CollectOptions measures the bytes
        // again.
        gnuFields[i]->SetMaxLength(255);
    }
    applyButton = new wxButton(optionsPage, wxID_APPLY, "Apply", wxPoint(400, 310));
    defaultButton = new wxButton(optionsPage, wxID_ANY, "Default", wxPoint(300, 310));

    // The braces fill the argument by position. Cancel stands before OK and both have the same
    // type, so swapping them would still compile.
    layOutSettingsTargetPage({targetPage, selectLabel, targetCombo, portLabel, portNumberText, descriptionBox,
                              descriptionText, computerBanner, cancelButton, okButton});
    layOutOptionsPage();

    targetNotebook->AddPage(targetPage, "Target", true);
    targetNotebook->AddPage(optionsPage, "Options", false);
    sizeSettingsDialog(this, targetNotebook);

    // These handlers are bound at run time and need a matching Unbind in the destructor; the check
    // box, list and notebook events come through the static event table instead.
    Bind(wxEVT_INIT_DIALOG, &OptionsDialog::OptionDialogEvent, this);
    cancelButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnCancel, this);
    okButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnOK, this);
    applyButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnApply, this);
    defaultButton->Bind(wxEVT_BUTTON, &OptionsDialog::OnDefault, this);
}

// The toolchain box at the top; below it, in the same place, either the own
// assembler's label and boxes or the four GNU option rows; Default and Apply
// at the bottom right. Each control is as large as its text.
void OptionsDialog::layOutOptionsPage()
{
    // Both option groups go into the same column. A sizer gives hidden windows no room, so
    // whichever group set_visible_options shows moves up directly under the toolchain box.
    auto* own = new wxBoxSizer(wxVERTICAL);
    own->Add(ownLabel, 0, wxBOTTOM, 10);
    for (wxWindow* box : {listCheck, warningsCheck, symbolsCheck})
        own->Add(box, 0, wxBOTTOM, 10);
    auto* gnu = new wxFlexGridSizer(4, 2, 5, 10);
    // The text fields are in column 1 and take up the extra width; the labels keep theirs.
    gnu->AddGrowableCol(1);
    for (int i = 0; i < 4; ++i) {
        // A label is at least 60 wide, and wider when its text needs it: a best width of 75 gives
        // 75, one of 40 gives 60.
        gnuLabels[i]->SetMinSize(wxSize(std::max(60, gnuLabels[i]->GetBestSize().x), -1));
        gnu->Add(gnuLabels[i], 0, wxALIGN_CENTER_VERTICAL);
        gnu->Add(gnuFields[i], 1, wxEXPAND);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(defaultButton, 0, wxRIGHT, 15);
    buttons->Add(applyButton, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(gnuCheck, 0, wxALL, 10);
    column->Add(own, 0, wxLEFT | wxRIGHT, 10);
    column->Add(gnu, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // Takes up the spare height, which keeps the buttons at the bottom edge whichever group is
    // shown.
    column->AddStretchSpacer();
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    optionsPage->SetSizer(column);
}

// The handlers are removed while the buttons still exist; the base class destroys the child
// windows only after this body has run.
OptionsDialog::~OptionsDialog()
{
    Unbind(wxEVT_INIT_DIALOG, &OptionsDialog::OptionDialogEvent, this);
    cancelButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnCancel, this);
    okButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnOK, this);
    applyButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnApply, this);
    defaultButton->Unbind(wxEVT_BUTTON, &OptionsDialog::OnDefault, this);
}

// Reads the present selection, port and options into the controls and remembers the selected slot
// for Cancel. It can be called again, because the list and rowSlots are rebuilt from the start.
void OptionsDialog::Init()
{
    startPlatform = vpGetCurrentPlatform();
    SetOptions(vpGetCurrentPlatformHandle());
    targetCombo->Clear();
    targetCombo->Append(wxString::FromUTF8(getTargetName(0)));
    // Row 0 stands for slot 0 whether or not that slot has a record. Each later Append needs its
    // push_back, or rows and slots drift apart. With records in slots 2 and 5 only, rowSlots
    // becomes {0, 2, 5} and slot 5 is row 2.
    rowSlots.assign(1, 0);
    for (int slot = 0; slot <= 7; ++slot) {
        if (vpGetPlatformHandle(slot)) {
            targetCombo->Append(wxString::FromUTF8(getTargetName(slot)));
            rowSlots.push_back(slot);
        }
    }
    selectedTarget = rowOfSlot(vpGetCurrentPlatform());
    targetCombo->SetSelection(selectedTarget);
    Orvel8Frame* frame = GetFrame();
    // ChangeValue sets the text without sending a text event. Without a main window the field
    // shows 0.
    portNumberText->ChangeValue(wxString::Format("%u", frame ? static_cast<unsigned>(frame->m_gdbPort) : 0u));
    descriptionText->SetLabel(wxString::FromUTF8(getTargetDescription(vpGetCurrentPlatform())));
    computerBanner->SetBitmap(getComputerBitmap(vpGetCurrentPlatform()));
}

// Only visibility changes here; the record's opt_usegas stays as it is until CollectOptions or
// SetOptions writes it. The Apply button is not touched, so it remains even with mode -1.
void OptionsDialog::set_visible_options(int mode)
{
    const bool any = mode == 0 || mode == 1;
    defaultButton->Show(any);
    gnuCheck->Show(any);
    for (wxWindow* w : {static_cast<wxWindow*>(ownLabel), static_cast<wxWindow*>(listCheck),
                        static_cast<wxWindow*>(warningsCheck), static_cast<wxWindow*>(symbolsCheck)})
        w->Show(mode == 1);
    for (int i = 0; i < 4; ++i) {
        gnuLabels[i]->Show(mode == 0);
        gnuFields[i]->Show(mode == 0);
    }
    // The controls shown take the place of those hidden.
    optionsPage->Layout();
}

// Shows a record's options, and also settles opt_usegas in the record when just one toolchain is
// present.
void OptionsDialog::SetOptions(tag_vPlatform* board)
{
    // Without a record there is nothing to edit: the groups are hidden and their controls
    // disabled. The path below enables the fields and boxes again once a board with a record is
    // chosen.
    if (!board) {
        set_visible_options(-1);
        for (wxWindow* w : {static_cast<wxWindow*>(listCheck), static_cast<wxWindow*>(warningsCheck),
                            static_cast<wxWindow*>(symbolsCheck), static_cast<wxWindow*>(gnuCheck)})
            w->Enable(false);
        for (wxTextCtrl* field : gnuFields)
            field->Enable(false);
        return;
    }
    // With both toolchains the user may choose. With just one, the check box is fixed to it and
    // the record is corrected to match, so a stored choice of an absent toolchain does not
    // survive.
    const bool gnu = board->opt_have_gnu_toolchain, own = board->opt_have_vexa_toolchain;
    if (gnu && own) {
        gnuCheck->SetValue(board->opt_usegas != 0);
        gnuCheck->Enable(true);
    } else if (gnu) {
        gnuCheck->SetValue(true);
        gnuCheck->Enable(false);
        board->opt_usegas = 1;
    } else if (own) {
        gnuCheck->SetValue(false);
        gnuCheck->Enable(false);
        board->opt_usegas = 0;
    } else {
        gnuCheck->Enable(true);
    }
    // Has to follow the branches above, which may just have changed opt_usegas.
    set_visible_options(board->opt_usegas ? 0 : 1);
    for (int i = 0; i < 4; ++i) {
        gnuFields[i]->ChangeValue(wxString::FromUTF8(board->asOpt.*optionFields[i]));
        gnuFields[i]->Enable(true);
    }
    for (wxCheckBox* box : {listCheck, warningsCheck, symbolsCheck})
        box->Enable(true);
    listCheck->SetValue(board->asOpt.opt_create_listfile != 0);
    warningsCheck->SetValue(board->asOpt.opt_print_warnings != 0);
    symbolsCheck->SetValue(board->asOpt.opt_print_symbol_table != 0);
}

// Stores only the group that belongs to the chosen toolchain; the other group's values in the
// record stay as they were. A null record counts as success, as there is nothing to store.
bool OptionsDialog::CollectOptions(tag_vPlatform* board)
{
    if (!board)
        return true;
    if (gnuCheck->GetValue()) {
        // Every string is checked before any is stored, so a refusal leaves
        // the record as it was.
        std::string texts[4];
        for (int i = 0; i < 4; ++i) {
            texts[i] = gnuFields[i]->GetLineText(0).utf8_string();
            // 255 bytes plus the terminating zero just fill the 256-byte field. For example, 200
            // letters of two bytes each pass the field's character limit but make 400 bytes and
            // are refused.
            if (texts[i].size() > 255) {
                ideDialogs().error(wxString::Format(_("The %s options are longer than 255 bytes; they were not "
                                               "stored."),
                                             optionNames[i]), _("Settings"));
                return false;
            }
        }
        board->opt_usegas = 1;
        // The size + 1 copies the terminating zero too; the check above guarantees that it fits.
        for (int i = 0; i < 4; ++i)
            std::memcpy(board->asOpt.*optionFields[i], texts[i].c_str(), texts[i].size() + 1);
    } else {
        board->opt_usegas = 0;
        board->asOpt.opt_create_listfile = listCheck->GetValue();
        board->asOpt.opt_print_warnings = warningsCheck->GetValue();
        board->asOpt.opt_print_symbol_table = symbolsCheck->GetValue();
    }
    return true;
}

void OptionsDialog::takePort()
{
    const uint16_t port = portFromText(portNumberText->GetLineText(0).utf8_string());
    Orvel8Frame* frame = GetFrame();
    if (!frame)
        return;
    // portFromText gives 0 for text that names no port, so 0 serves as the refusal and is not
    // stored.
    if (port)
        frame->m_gdbPort = port;
    else
        ideDialogs().error(_("Invalid port number"), _("Settings"));
}

void OptionsDialog::OptionDialogEvent(wxInitDialogEvent& event) { event.Skip(); }

// Only notes the row. The switch to that board follows in the call that OnCloseup has queued.
void OptionsDialog::OnComboItemSelect(wxCommandEvent& event) { selectedTarget = event.GetSelection(); }

// The event table sends every check box of the dialog here. Looking at gnuCheck rather than at the
// sender makes a click on one of the other boxes harmless: the same group is simply shown again.
void OptionsDialog::OnRadio(wxCommandEvent&) { set_visible_options(gnuCheck->GetValue() ? 0 : 1); }

void OptionsDialog::OnCloseup(wxCommandEvent&)
{
    // GTK reports the list closing before the row picked in it, so the
    // chosen row is taken once the events of this pick have been handled.
    CallAfter([this] {
        descriptionText->SetLabel(wxString::FromUTF8(getTargetDescription(slotOfRow(selectedTarget))));
        vpSelectPlatform(slotOfRow(selectedTarget));
        SetOptions(vpGetCurrentPlatformHandle());
        computerBanner->SetBitmap(getComputerBitmap(vpGetCurrentPlatform()));
    });
}

// Reloads the "Options" page from the record each time it is opened, so it matches the board now
// selected. Edits that were not stored before leaving the page are replaced.
void OptionsDialog::OnSelChange(wxBookCtrlEvent& event)
{
    if (event.GetEventObject() == targetNotebook && event.GetSelection() == 1)
        SetOptions(vpGetCurrentPlatformHandle());
}

// The port is taken before the options, so it is kept even when an over-long option holds the
// dialog open. The settings file is written only after the options were accepted, and Skip then
// lets wxDialog's own handler close the dialog.
void OptionsDialog::OnOK(wxCommandEvent& event)
{
    const int slot = slotOfRow(targetCombo->GetSelection());
    vpSelectPlatform(slot);
    takePort();
    if (vpGetPlatformHandle(slot) && !CollectOptions(vpGetPlatformHandle(slot)))
        return; // stays open so the over-long option can be shortened
    CoreToConfig();
    event.Skip();
}

// Moves startPlatform to the applied slot, so a later Cancel returns to this board and not to the
// one selected at the start.
void OptionsDialog::OnApply(wxCommandEvent& event)
{
    const int slot = slotOfRow(targetCombo->GetSelection());
    vpSelectPlatform(slot);
    startPlatform = slot;
    if (vPlatform* board = vpGetPlatformHandle(slot)) {
        // Shows the record again after a successful store. After a refusal the page is left alone,
        // so the text typed is still there to be shortened.
        if (CollectOptions(board))
            SetOptions(board);
    }
    takePort();
    event.Skip();
}

// Undoes the selection OnCloseup made while the dialog was open. Values already stored in a record
// or in the main window are not restored.
void OptionsDialog::OnCancel(wxCommandEvent& event)
{
    vpSelectPlatform(startPlatform);
    event.Skip();
}

void OptionsDialog::OnDefault(wxCommandEvent&)
{
    setDefaultAssemblerOptions(vpGetCurrentPlatformHandle());
    SetOptions(vpGetCurrentPlatformHandle());
}

// A row outside the list, such as the -1 for no selection, gives slot 0, as does any row before
// Init has filled rowSlots.
int OptionsDialog::slotOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(rowSlots.size()) ? rowSlots[row] : 0;
}

// Returns the first match, and row 0 for a slot that is not listed.
int OptionsDialog::rowOfSlot(int slot) const
{
    for (size_t row = 0; row < rowSlots.size(); ++row)
        if (rowSlots[row] == slot)
            return static_cast<int>(row);
    return 0;
}
