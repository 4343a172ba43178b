/*
 * Connects a panel of 16 push buttons to the keyboard model. Both register writes and reads first
 * copy the button states into the model, which then does the work. The model's option word holds
 * the mode in bit 0 and the interrupt enable in bit 1, and the port's option and the menu change
 * the same word. The canvas draws its diodes from the model's state.
 */
#include "vudaz_keyboard.h"

#include "display_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(VudazKeyboard, wxFrame)
    EVT_CLOSE(VudazKeyboard::OnClose)
    EVT_MENU(ID_VUDAZ_ROBIN, VudazKeyboard::OnOptions)
    EVT_MENU(ID_VUDAZ_HERON, VudazKeyboard::OnOptions)
    EVT_MENU(ID_VUDAZ_IRQ_ENABLE, VudazKeyboard::OnIrqControl)
    EVT_MENU(ID_VUDAZ_IRQ_DISABLE, VudazKeyboard::OnIrqControl)
    EVT_UPDATE_UI(ID_VUDAZ_ROBIN, VudazKeyboard::OnUpdateMenu)
    EVT_UPDATE_UI(ID_VUDAZ_IRQ_ENABLE, VudazKeyboard::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazKeyboardCanvas, wxPanel)
    EVT_PAINT(VudazKeyboardCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazKeyboard::VudazKeyboard(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    // The mode comes from the port's option only; no mode menu is made.
    interruptMenu = new wxMenu;
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_ENABLE, _("Enable"));
    interruptMenu->AppendCheckItem(ID_VUDAZ_IRQ_DISABLE, _("Disable"));
    auto* bar = new wxMenuBar;
    bar->Append(interruptMenu, _("Interrupts"));
    SetMenuBar(bar);
    // Done after the menu bar is attached, so that the bar's height is added around the wanted
    // client area instead of taken from it.
    SetClientSize(size);
    canvas = new VudazKeyboardCanvas(this);
}

// Replaces the whole word, so an interrupt choice made earlier in the menu is overwritten by bit 1
// of the new option.
void VudazKeyboard::SetOption(int option) { model.option = option; }

void VudazKeyboard::takeKeys()
{
    for (int i = 0; i < 16; ++i)
        model.keys[i] = canvas->keys[i]->state;
}

void VudazKeyboard::Output(unsigned char value, int reg)
{
    // A write needs fresh keys too, so that whatever the model derives from it matches the buttons
    // held at that moment.
    takeKeys();
    model.output(value, reg);
}

uint32_t VudazKeyboard::Input(int reg)
{
    takeKeys();
    return model.input(reg);
}

int VudazKeyboard::IsIrq() { return model.isIrq(); }

void VudazKeyboard::OnOptions(wxCommandEvent& event)
{
    if (event.GetId() == ID_VUDAZ_ROBIN)
        model.option |= 1;
    else
        model.option &= ~1;
}

void VudazKeyboard::OnIrqControl(wxCommandEvent& event)
{
    // Only bit 1 changes and the mode bit survives: an option of 3 becomes 1 on Disable and 3
    // again on Enable.
    if (event.GetId() == ID_VUDAZ_IRQ_ENABLE)
        model.option |= 2;
    else
        model.option &= ~2;
}

void VudazKeyboard::OnUpdateMenu(wxUpdateUIEvent& event)
{
    // The event for Enable sets both check marks, as the event table has no update entry for
    // Disable.
    if (event.GetId() != ID_VUDAZ_IRQ_ENABLE)
        return;
    const bool enabled = model.option & 2;
    interruptMenu->Check(ID_VUDAZ_IRQ_ENABLE, enabled);
    interruptMenu->Check(ID_VUDAZ_IRQ_DISABLE, !enabled);
}

void VudazKeyboard::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazKeyboardCanvas::VudazKeyboardCanvas(VudazKeyboard* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_keyboard_png, vudaz_keyboard_png_size))
{
    static const int xs[4] = {72, 108, 145, 181}, ys[4] = {141, 177, 213, 250};
    // Must match the key index the model uses: column 2, row 1 is key 9, at (145, 177).
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            keys[4 * col + row] = new wxKbdPushButton(this, wxPoint(xs[col], ys[row]));
}

void VudazKeyboardCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazKeyboardCanvas::Render(wxDC& dc)
{
    dc.Clear();
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    const KeyboardModel& m = owner->model;
    static const int driveY[4] = {152, 189, 225, 261};
    // The drive lines count as active when low, so a diode lights for a 0 bit: drive 0x0E lights
    // only the top one, at y = 152.
    for (int bit = 0; bit < 4; ++bit)
        paintDiode(dc, 48, driveY[bit], 1, !((m.drive >> bit) & 1));
    static const int returnX[4] = {81, 117, 155, 191}; // bits 3, 2, 1, 0
    // The leftmost diode belongs to the highest bit, so a returned value of 8 lights only the one
    // at x = 81.
    for (int i = 0; i < 4; ++i)
        paintDiode(dc, returnX[i], 121, 1, (m.returned >> (3 - i)) & 1);
    paintDiode(dc, 99, 69, 1, m.pressed == 1);
    paintDiode(dc, 134, 69, 1, m.pressed == 0);
}
