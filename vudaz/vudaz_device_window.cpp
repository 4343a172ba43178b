/*
 * Connects device type numbers to the functions that build their windows, and supplies the shared
 * Variant menu. Registration fills a table, and the factory handed to the bus looks a type up
 * there at each opening, so a maker may be registered before or after installation, but before its
 * type is opened.
 */
#include "vudaz_device_window.h"

#include "io_dialog.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/strconv.h>

namespace {

// Indexed directly by type, 1 to 16; slot 0 stays unused. Unregistered slots are null.
VudazWindowMaker makers[17];

VudazDevice* openWindow(int32_t type, const char* title, int width, int height)
{
    if (type < 1 || type > 16 || !makers[type])
        return nullptr;
    wxString text(title ? title : "", *wxConvCurrent);
    return makers[type](text, wxSize(width, height));
}

} // namespace

int vudazLookOfCommand(int id)
{
    switch (id) {
    case ID_VUDAZ_KVARN: return vudazLookKvarn;
    case ID_VUDAZ_LARK: return vudazLookLark;
    case ID_VUDAZ_VEXA: return vudazLookVexa;
    default: return -1;
    }
}

wxMenuBar* vudazVariantMenuBar()
{
    auto* variant = new wxMenu;
    variant->AppendCheckItem(ID_VUDAZ_KVARN, _("Kvarn"));
    variant->AppendCheckItem(ID_VUDAZ_LARK, _("Lark"));
    variant->AppendCheckItem(ID_VUDAZ_VEXA, _("Vexa"));
    auto* bar = new wxMenuBar;
    bar->Append(variant, _("Variant"));
    return bar;
}

void vudazCheckVariant(wxMenuBar* bar, int look)
{
    if (!bar || look < vudazLookKvarn || look > vudazLookVexa)
        return;
    // Relies on the three identifiers being consecutive and in look order: look 1 checks 23354 + 1
    // = 23355.
    for (int item = vudazLookKvarn; item <= vudazLookVexa; ++item)
        bar->Check(ID_VUDAZ_KVARN + item, item == look);
}

void vudazRegisterWindowType(int32_t type, VudazWindowMaker maker)
{
    if (type >= 1 && type <= 16)
        makers[type] = maker;
}

bool vudazHasWindowType(int32_t type) { return type >= 1 && type <= 16 && makers[type]; }

void vudazInstallWindowFactory()
{
    vudazSetWindowFactory(openWindow);
    vudazSetDialogUpdate(ioDialogUpdate);
}
