// The "Target" page of the settings dialogs of the simulator and the IDE,
// laid out so that no text or picture is cut off.
#pragma once

class wxBannerWindow;
class wxButton;
class wxComboBox;
class wxDialog;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

struct SettingsTargetPage {
    wxWindow* page;
    wxStaticText* selectLabel;
    wxComboBox* boards;
    wxStaticText* portLabel;
    wxTextCtrl* port;
    wxStaticBox* descriptionBox;
    wxStaticText* description;
    wxBannerWindow* picture;
    wxButton* cancel;
    wxButton* ok;
};

// "Select target" and the board list, "Port number" and the port field on
// the left, the "Description" box to their right, the board picture below
// and Cancel and OK at the bottom right, in the places the dialogs have
// always had. The board list is as wide as the longest board name, the box
// as large as the longest description, and a control that needs more room
// moves those after it.
void layOutSettingsTargetPage(const SettingsTargetPage& page);

// Gives the dialog, whose only child is its notebook, its usual size of
// 540 x 440 pixels, or the size its pages need where that is more.
void sizeSettingsDialog(wxDialog* dialog, wxWindow* notebook);
