#include "number_text_ctrl.h"

#include "cyclecounter_model.h"

#include <wx/intl.h>

void NumberTextEditCtrl::SetDoubleValue(float value)
{
    wxString format = wxGetTranslation("%.2f");
    ChangeValue(wxString::FromUTF8(formatTwoDecimals(value, format.utf8_str()).c_str()));
}
