/*
 * Filters character events so that typing cannot grow the port field past four characters.
 */
#include "settings_port_field.h"

#include <wx/textctrl.h>

void limitTypedPortLength(wxTextCtrl* field)
{
    field->Bind(wxEVT_CHAR, [field](wxKeyEvent& event) {
        long from, to;
        field->GetSelection(&from, &to);
        const bool adds = event.GetUnicodeKey() >= ' ' && !event.HasAnyModifiers();
        // Typing replaces the selection: 65535 with two digits selected counts as three, so the
        // key passes.
        if (adds && field->GetLastPosition() - (to - from) >= 4)
            return;
        event.Skip();
    });
}
