/*
 * Shows eight switch buttons over one of three board pictures and packs their positions into a
 * byte when the program reads the port. The frame's variant number selects both the layout record
 * and the picture; it is set by the port's option or by the menu, and SetVariant then resizes the
 * frame, moves the buttons and repaints. The switch positions live in the buttons themselves, so
 * changing the look leaves them as they are.
 */
#include "vudaz_switch8.h"

#include "console_window_pictures.h"
#include "switch8_model.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(VudazSwitch8, wxFrame)
    EVT_CLOSE(VudazSwitch8::OnClose)
    EVT_MENU(wxID_ANY, VudazSwitch8::OnOptions)
    EVT_UPDATE_UI(wxID_ANY, VudazSwitch8::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazSwitch8Canvas, wxPanel)
    EVT_PAINT(VudazSwitch8Canvas::OnPaint)
wxEND_EVENT_TABLE()

VudazSwitch8::VudazSwitch8(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle),
      device(this)
{
    variantMenu = new wxMenu;
    variantMenu->AppendCheckItem(ID_VUDAZ_KVARN, _("KVARN"), "");
    variantMenu->AppendCheckItem(ID_VUDAZ_LARK, _("LARK"), "");
    variantMenu->AppendCheckItem(ID_VUDAZ_VEXA, _("VEXA"), "");
    auto* bar = new wxMenuBar;
    bar->Append(variantMenu, _("Variant"));
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazSwitch8Canvas(this);
    canvas->title = title;
}

void VudazSwitch8::SetOption(int option)
{
    variant = option;
    SetVariant();
}

void VudazSwitch8::SetVariant()
{
    // A variant without a layout keeps the present size and button places; the repaint below then
    // draws a plain white panel.
    if (const Switch8Look* look = switch8Look(variant)) {
        SetClientSize(look->width, look->height);
        // Bit 7 is the leftmost switch and each lower bit sits 9 pixels further right, which puts
        // bit 0 at bit7x + 63.
        for (int bit = 7; bit >= 0; --bit)
            canvas->switches[bit]->Move(look->bit7x + 9 * (7 - bit), look->row);
    }
    Refresh(true);
    Update();
}

uint32_t VudazSwitch8::Input()
{
    bool on[8];
    for (int i = 0; i < 8; ++i)
        on[i] = canvas->switches[i]->state;
    return switch8Value(on);
}

void VudazSwitch8::OnOptions(wxCommandEvent& event)
{
    const int look = vudazLookOfCommand(event.GetId());
    // The handler is bound to every menu id, so a negative look means the command names no variant
    // and the current one stays.
    if (look >= 0)
        variant = look;
    SetVariant();
}

void VudazSwitch8::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const int item = event.GetId() - ID_VUDAZ_KVARN;
    // Update events of every id arrive here too. The three menu ids must be consecutive and in
    // variant order: with variant 1, only the item at ID_VUDAZ_KVARN + 1 is checked.
    if (item < 0 || item > 2 || !switch8Look(variant))
        return;
    event.Check(item == variant);
}

void VudazSwitch8::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazSwitch8Canvas::VudazSwitch8Canvas(VudazSwitch8* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    looks[0] = vudazDecodePng(vudaz_switch8_kvarn_png, vudaz_switch8_kvarn_png_size);
    looks[1] = vudazDecodePng(vudaz_switch8_lark_png, vudaz_switch8_lark_png_size);
    looks[2] = vudazDecodePng(vudaz_switch8_vexa_png, vudaz_switch8_vexa_png_size);
    // With this style the toolkit erases nothing itself, so Render has to clear the whole panel
    // before drawing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Look 0 matches the frame's initial variant, so the buttons are in place before any option
    // arrives.
    const Switch8Look* kvarn = switch8Look(0);
    for (int bit = 7; bit >= 0; --bit) {
        switches[bit] = new wxDipswitchButton(this, wxPoint(kvarn->bit7x + 9 * (7 - bit), kvarn->row));
        switches[bit]->state = false;
    }
}

void VudazSwitch8Canvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazSwitch8Canvas::Render(wxDC& dc)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const Switch8Look* look = switch8Look(owner->variant);
    if (!look)
        return;
    const wxBitmap& picture = looks[owner->variant];
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    // Centres the title by estimate, taking 4 pixels as half a character: 6 bytes of text start 24
    // pixels left of titleCentre.
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, look->titleCentre - 4 * length, 5);
}
