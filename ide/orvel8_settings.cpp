// The Tools menu's Settings command.
#include "orvel8_frame.h"
#include "settings_dialog.h"

void Orvel8Frame::OnBuildSettings(wxCommandEvent&)
{
    OptionsDialog dialog(this, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    dialog.ShowModal();
    // The navigator's source files and the title depend on the board.
    DoUpdateNavigator();
    SetWindowLabel();
}
