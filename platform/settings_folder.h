// The folder of the settings files of the simulator and the IDE.
#pragma once

#include <wx/string.h>

// $XDG_CONFIG_HOME/Vexa, else HOME/.config/Vexa with the home from $HOME or,
// without it, from the user's password entry. Only absolute names count; an
// empty result (no absolute folder anywhere) means no settings folder.
wxString settingsFolder();

// The settings file "<program>.config" in that folder, the folder made when
// it is missing (a fresh account may not have the configuration folder
// itself yet); empty where there is no folder or it cannot be made, and the
// program then runs without settings.
wxString settingsFile(const wxString& program);
