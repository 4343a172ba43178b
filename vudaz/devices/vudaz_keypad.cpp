/*
 * Connects a 4 x 4 panel of picture buttons to the keypad model. Each port access first copies the
 * buttons into the model, then lets it handle the write or work out the value read. The interrupt
 * enable is bit 0 of the model's option word, shared by the port's option and the menu. The canvas
 * shows the model's pressed state as a diode.
 */
#include "vudaz_keypad.h"

#include "display_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <string>

wxBEGIN_EVENT_TABLE(VudazKeypad, wxFrame)
    EVT_CLOSE(VudazKeypad::OnClose)
    EVT_MENU(ID_VUDAZ_IRQ_ENABLE, VudazKeypad::OnIrqControl)
    EVT_MENU(ID_VUDAZ_IRQ_DISABLE, VudazKeypad::OnIrqControl)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_ENABLE, VudazKeypad::OnUpdateMenu)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_DISABLE, VudazKeypad::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazKeypadCanvas, wxPanel)
    EVT_PAINT(VudazKeypadCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazKeypad::VudazKeypad(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    interruptMenu = new wxMenu;
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_ENABLE, _("Enable"));
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_DISABLE, _("Disable"));
    auto* bar = new wxMenuBar;
    bar->Append(interruptMenu, _("Interrupts"));
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazKeypadCanvas(this);
    canvas->title = title;
}

void VudazKeypad::SetOption(int option) { model.option = option; }

// Buttons and model use the same [row][column] order, so no index has to be converted.
void VudazKeypad::takeKeys()
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            model.keys[row][col] = canvas->keys[row][col]->state;
}

// The register number is ignored because the keypad has a single port; Input does the same.
void VudazKeypad::Output(unsigned char value, int)
{
    takeKeys();
    model.output(value);
    // Only the diode that Render draws at (178, 74) can change here, so a square of 6 pixels to
    // each side of it is enough.
    canvas->RefreshRect(wxRect(172, 68, 12, 12), false);
}

uint32_t VudazKeypad::Input(int)
{
    takeKeys();
    return model.input();
}

int VudazKeypad::IsIrq() { return model.isIrq(); }

void VudazKeypad::OnIrqControl(wxCommandEvent& event)
{
    // The enable is bit 0 here, while the keyboard module keeps its own in bit 1; other option
    // bits are left alone.
    if (event.GetId() == ID_VUDAZ_IRQ_ENABLE)
        model.option |= 1;
    else
        model.option &= ~1;
}

void VudazKeypad::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const bool enabled = model.option & 1;
    // Each item gets its own update event, and the two marks are opposites, so exactly one is set.
    event.Check(event.GetId() == ID_VUDAZ_IRQ_ENABLE ? enabled : !enabled);
}

void VudazKeypad::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazKeypadCanvas::VudazKeypadCanvas(VudazKeypad* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_keypad_png, vudaz_keypad_png_size))
{
// Pastes the key name into the names of the picture data and its size: VUDAZ_KEY(star) decodes
// keypad_star_png with keypad_star_png_size.
#define VUDAZ_KEY(name) vudazDecodePng(keypad_##name##_png, keypad_##name##_png_size)
    const wxBitmap faces[4][4] = {{VUDAZ_KEY(1), VUDAZ_KEY(2), VUDAZ_KEY(3), VUDAZ_KEY(a)},
                                  {VUDAZ_KEY(4), VUDAZ_KEY(5), VUDAZ_KEY(6), VUDAZ_KEY(b)},
                                  {VUDAZ_KEY(7), VUDAZ_KEY(8), VUDAZ_KEY(9), VUDAZ_KEY(c)},
                                  {VUDAZ_KEY(star), VUDAZ_KEY(0), VUDAZ_KEY(hash), VUDAZ_KEY(d)}};
    // One picture of a pressed key serves all 16 buttons; only the faces differ.
    const wxBitmap pressed = VUDAZ_KEY(pressed);
#undef VUDAZ_KEY
    static const int xs[4] = {60, 94, 128, 163}, ys[4] = {116, 148, 179, 212};
    // Faces and positions share the indices: row 2, column 3 gets face c at (163, 179). Swapping
    // the loops' indices in one place would put labels on the wrong keys.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            keys[row][col] = new wxKpadPushButton(this, pressed, faces[row][col], wxPoint(xs[col], ys[row]));
}

void VudazKeypadCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazKeypadCanvas::Render(wxDC& dc)
{
    dc.Clear();
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    // Centred near x = 120 at 6 pixels a character, so a length of 8 starts at 120 - 24 = 96.
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, 120 - 6 * (length / 2), 5);
    paintDiode(dc, 178, 74, 0, owner->model.pressed == 1);
}
