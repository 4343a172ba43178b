// A text control that shows one number. The simulator uses its two-decimal
// form (the cycle counter's clock); the IDE's memory view its hexadecimal form.
#pragma once

#include <wx/textctrl.h>

#include <cstdint>

class NumberTextEditCtrl : public wxTextCtrl {
public:
    NumberTextEditCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0)
        : wxTextCtrl(parent, id, value, pos, size, style)
    {
    }
    // The value with two decimals ("%.2f"), set without a text-changed event.
    void SetDoubleValue(float value);
    // The value in upper-case hexadecimal, at least 2, 4 or 8 digits for a
    // width of 8, 16 or any other number of bits; no text-changed event.
    void SetHexValue(uint32_t value, int width);
};
