// The folder of the settings files of the simulator and the IDE.
#pragma once

#include <wx/string.h>

// $XDG_CONFIG_HOME/Vexa, or $HOME/.config/Vexa without it.
wxString settingsFolder();
