// The I/O setup dialog: lists the selected board's ports and the device types
// that fit the selected port, shows a picture of the chosen type, and
// connects a device window with Connect. OK keeps the devices connected while
// it was open, Cancel closes them again. The rules live in io_setup.h.
#pragma once

#include <wx/dialog.h>

class wxBannerWindow;
class wxButton;
class wxListBox;

class ioDialog : public wxDialog {
public:
    ioDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
    ~ioDialog() override;

    // Fills the lists for the selected board; 0 when no board is selected.
    int Init();

    void OnListBoxClick(wxCommandEvent& event);
    void OnListBoxDClick(wxCommandEvent& event);
    void OnConnect(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxButton* okButton;
    wxButton* cancelButton;
    wxButton* connectButton;
    wxListBox* portList;
    wxListBox* deviceList;
    wxBannerWindow* banner;
    // The device type whose picture the banner shows; -1 for none.
    int bannerType = -1;
    void showDevicePicture(int type);

private:
    wxDECLARE_EVENT_TABLE();
};

// The dialog that is open and filled, or null.
extern ioDialog* ioDialogPtr;

// A device window freed its link: an open dialog clears its device selection
// and picture.
void ioDialogUpdate();

// Identifiers of the dialog's controls.
enum : int {
    ID_IO_PORT_LIST = 1,
    ID_IO_DEVICE_LIST = 2,
};
