/*
 * Formats a number through a translatable format string and puts it in the control with
 * ChangeValue, which raises no text event.
 */
#include "number_text_ctrl.h"

#include "cyclecounter_model.h"

#include <wx/intl.h>

void NumberTextEditCtrl::SetDoubleValue(float value)
{
    wxString format = wxGetTranslation("%.2f");
    ChangeValue(wxString::FromUTF8(formatTwoDecimals(value, format.utf8_str()).c_str()));
}

void NumberTextEditCtrl::SetHexValue(uint32_t value, int width)
{
    const char* format = width == 8 ? "%2.2X" : width == 16 ? "%4.4X" : "%8.8X";
    ChangeValue(wxString::Format(wxGetTranslation(format), value));
}
