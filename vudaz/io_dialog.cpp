/*
 * Runs the modal dialog that ties device windows to the board's ports. Init loads the board's
 * tables, fills both lists and publishes the dialog in ioDialogPtr. A click on a port narrows the
 * device list to fitting types, a click in either list decides whether Connect is enabled, and
 * Connect passes both selections to ioSetupConnect. Links made this way carry a dirty mark until
 * the dialog ends: OK clears the marks, Cancel closes the marked links. While the dialog exists,
 * ioDialogUpdate lets a closing device window reset its device selection.
 */
#include "io_dialog.h"

#include "io_setup.h"
#include "vplatform.h"
#include "vudaz_pictures.h"

#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

ioDialog* ioDialogPtr;

wxBEGIN_EVENT_TABLE(ioDialog, wxDialog)
    EVT_LISTBOX(wxID_ANY, ioDialog::OnListBoxClick)
    EVT_LISTBOX_DCLICK(wxID_ANY, ioDialog::OnListBoxDClick)
    EVT_BUTTON(wxID_APPLY, ioDialog::OnConnect)
    EVT_BUTTON(wxID_CLOSE, ioDialog::OnOK)
    EVT_BUTTON(wxID_CANCEL, ioDialog::OnCancel)
wxEND_EVENT_TABLE()

ioDialog::ioDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);

    auto* portsBox = new wxStaticBoxSizer(wxVERTICAL, this, "IO-ports");
    portList = new wxListBox(portsBox->GetStaticBox(), ID_IO_PORT_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxLB_SINGLE);
    // The lists fill their boxes, so that they show as many rows as fit.
    portsBox->Add(portList, 1, wxEXPAND | wxALL, 5);
    portsBox->SetMinSize(300, 200);

    auto* devicesBox = new wxStaticBoxSizer(wxVERTICAL, this, "IO-devices");
    deviceList = new wxListBox(devicesBox->GetStaticBox(), ID_IO_DEVICE_LIST, wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxLB_SINGLE);
    devicesBox->Add(deviceList, 1, wxEXPAND | wxALL, 5);
    devicesBox->SetMinSize(300, 200);

    banner = new wxBannerWindow(this, wxID_ANY, wxLEFT, wxDefaultPosition, wxDefaultSize);
    // As large as the largest device picture, so that none is cut off.
    wxSize pictures(200, 200);
    // Types without a picture yield an invalid bitmap and are skipped; the area never gets smaller
    // than 200 by 200.
    for (int type = 0; type < 32; ++type) {
        const wxBitmap picture = getDeviceBitmap(type);
        if (picture.IsOk())
            pictures.IncTo(picture.GetSize());
    }
    banner->SetMinSize(pictures);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    connectButton = new wxButton(this, wxID_APPLY, _("Connect"));
    connectButton->SetDefault();
    okButton = new wxButton(this, wxID_CLOSE, _("OK"));
    cancelButton = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(connectButton, 0, wxALL, 5);
    buttons->Add(okButton, 0, wxALL, 5);
    buttons->Add(cancelButton, 0, wxALL, 5);

    grid->Add(portsBox, 1, wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(devicesBox, 1, wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    grid->Add(banner, 0, wxALIGN_CENTER | wxALL, 5);
    grid->Add(buttons, 1, wxEXPAND | wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    SetSizer(grid);
    SetMinSize(wxSize(400, 300));
    Fit();
    // Escape and the close box act like OK: connected devices stay.
    SetEscapeId(wxID_CLOSE);
    Centre(wxBOTH);
}

ioDialog::~ioDialog()
{
    // Another dialog may have registered itself since, and its pointer must survive this one's
    // destruction.
    if (ioDialogPtr == this)
        ioDialogPtr = nullptr;
}

int ioDialog::Init()
{
    // On failure the lists stay as they were and the dialog is not published.
    if (!ioSetupInit(vpGetCurrentTargetPlatformType()))
        return 0;
    portList->Clear();
    for (int i = 0; i < nb_ports; ++i)
        portList->Append(wxString(ports[i].list_text, *wxConvCurrent));
    deviceList->Clear();
    for (int i = 0; i < nb_iodevices; ++i)
        deviceList->Append(wxString::FromUTF8(ioSetupDeviceEntry(iosimtype[i]).c_str()));
    // Published only once the lists are filled, because ioDialogUpdate works on them without
    // further checks.
    ioDialogPtr = this;
    return 1;
}

void ioDialog::OnListBoxClick(wxCommandEvent& event)
{
    // Connect starts out disabled, so the early return for a missing port leaves it that way.
    connectButton->Disable();
    std::string portText = portList->GetStringSelection().utf8_string().substr(0, 64);
    const VudazPort* port = ioSetupFindPort(portText.c_str());
    if (!port)
        return;
    connectButton->Enable(ioSetupPortFree(*port));
    // Only a port click rebuilds the device list; doing so on a device click would wipe out the
    // selection just made.
    if (event.GetId() != ID_IO_DEVICE_LIST) {
        deviceList->Clear();
        for (int i = 0; i < nb_iodevices; ++i)
            if (ioSetupTypeFits(iosimtype[i], *port))
                deviceList->Append(wxString::FromUTF8(ioSetupDeviceEntry(iosimtype[i]).c_str()));
    }
    // Read after the rebuild: a port click has just emptied the selection, so a device must be
    // chosen again for the new port.
    int type = ioSetupEntryType(deviceList->GetStringSelection().utf8_string().c_str());
    if (type < 0)
        connectButton->Disable();
    showDevicePicture(type);
}

void ioDialog::showDevicePicture(int type)
{
    bannerType = type;
    banner->SetBitmap(getDeviceBitmap(type));
}

// The single click has already been handled by OnListBoxClick; a double click adds nothing and
// makes no connection.
void ioDialog::OnListBoxDClick(wxCommandEvent&) {}

void ioDialog::OnConnect(wxCommandEvent&)
{
    std::string portText = portList->GetStringSelection().utf8_string().substr(0, 64);
    const VudazPort* port = ioSetupFindPort(portText.c_str());
    if (!port)
        return;
    IoConnectResult result = ioSetupConnect(*port, deviceList->GetStringSelection().utf8_string().c_str());
    // Disabled even when the attempt failed; the next click in a list works out the state afresh.
    if (result.attempted)
        connectButton->Disable();
}

void ioDialog::OnOK(wxCommandEvent&)
{
    // Dropping the marks makes the links permanent, so a later Cancel does not close them.
    cleanDirty();
    EndModal(1);
}

void ioDialog::OnCancel(wxCommandEvent&)
{
    // Done while the dialog is still open, since a closing window can call back into
    // ioDialogUpdate.
    removeDirty();
    EndModal(0);
}

void ioDialogUpdate()
{
    if (!ioDialogPtr)
        return;
    // Setting the selection from code raises no list event, so OnListBoxClick does not run and the
    // picture has to be cleared separately.
    ioDialogPtr->deviceList->SetSelection(wxNOT_FOUND);
    ioDialogPtr->showDevicePicture(-1);
}
