#include "settings_target_page.h"

#include "vp_boardnames.h"
#include "vplatform.h"

#include <wx/bannerwindow.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

void layOutSettingsTargetPage(const SettingsTargetPage& p)
{
    // The list and the description box are sized for every board, so that
    // choosing another board moves nothing.
    int widestName = 0;
    wxSize description;
    // Every registry slot, with the row of "No target".
    for (int slot = 0; slot < vpRegistrySlots; ++slot) {
        widestName = std::max(widestName, p.boards->GetTextExtent(wxString::FromUTF8(getTargetName(slot))).x);
        p.description->SetLabel(wxString::FromUTF8(getTargetDescription(slot)));
        description.IncTo(p.description->GetBestSize());
    }
    p.description->SetLabel(wxString());
    p.description->SetMinSize(description);
    // The toolkit measures the list's frame more closely once it has drawn
    // it: two characters more leave room for that.
    const wxSize list = p.boards->GetSizeFromTextSize(widestName + 2 * p.boards->GetCharWidth());
    p.boards->SetInitialSize(wxSize(std::max(140, list.x), std::max(25, list.y)));
    const wxSize port = p.port->GetSizeFromTextSize(p.port->GetTextExtent("65535").x);
    p.port->SetInitialSize(wxSize(std::max(60, port.x), std::max(25, p.boards->GetMinSize().y)));

    // Labels at x 5, fields at x 90, rows 30 pixels apart from y 20.
    auto* fields = new wxFlexGridSizer(2, 2, 5, 5);
    fields->Add(p.selectLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(p.boards, 0);
    fields->Add(p.portLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(p.port, 0);
    auto* box = new wxStaticBoxSizer(p.descriptionBox, wxVERTICAL);
    box->Add(p.description, 0, wxALL, 5);
    box->SetMinSize(wxSize(270, 80));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fields, 0, wxTOP, 10);
    top->AddStretchSpacer();
    top->Add(box, 0, wxLEFT, 10);

    // The picture at x 50, the buttons at the bottom right.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(p.cancel, 0, wxRIGHT, 15);
    buttons->Add(p.ok, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxLEFT | wxTOP | wxRIGHT, 5);
    column->AddSpacer(10);
    column->Add(p.picture, 0, wxLEFT, 50);
    column->AddStretchSpacer();
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    p.picture->SetMinSize(wxSize(400, 200));
    p.page->SetSizer(column);
}

void sizeSettingsDialog(wxDialog* dialog, wxWindow* notebook)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND);
    dialog->SetSizer(sizer);
    wxSize size(540, 440);
    size.IncTo(dialog->GetBestSize());
    dialog->SetMinSize(dialog->GetBestSize());
    dialog->SetSize(size);
}
