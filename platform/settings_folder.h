// The folder of the settings files of the simulator and the IDE.
#pragma once

#include <wx/string.h>

// $XDG_CONFIG_HOME/Vexa, or $HOME/.config/Vexa without it or when it is not
// an absolute name.
wxString settingsFolder();
