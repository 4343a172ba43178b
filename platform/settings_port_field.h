// The port field of the settings dialogs of the simulator and the IDE.
#pragma once

class wxTextCtrl;

// At most four characters can be typed into the field, while a five-digit
// port that the settings file set still shows in full: the toolkit's own
// length limit would cut that one too.
void limitTypedPortLength(wxTextCtrl* field);
