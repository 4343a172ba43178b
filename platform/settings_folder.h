// The folder of the settings files of the simulator and the IDE.
#pragma once

#include <wx/string.h>

// $XDG_CONFIG_HOME/Vexa, else HOME/.config/Vexa with the home from $HOME or,
// without it, from the user's password entry. Only absolute names count; an
// empty result (no absolute folder anywhere) means no settings folder.
wxString settingsFolder();
