/*
 * Shows a latched byte as a seven-segment digit over a bitmap in a frame of its own. Output stores
 * the byte and invalidates the digit's area; at the paint event the canvas reads latch and option
 * back from the owner's model and draws picture, segments and title in that order. SetOption and
 * the Variant menu both end in SetVariant, which resizes and repaints the window.
 */
#include "vudaz_7seg.h"

#include "display_window_pictures.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <string>

wxBEGIN_EVENT_TABLE(Vudaz7seg, wxFrame)
    EVT_CLOSE(Vudaz7seg::OnClose)
    EVT_MENU(wxID_ANY, Vudaz7seg::OnOptions)
    EVT_UPDATE_UI(wxID_ANY, Vudaz7seg::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(Vudaz7segCanvas, wxPanel)
    EVT_PAINT(Vudaz7segCanvas::OnPaint)
wxEND_EVENT_TABLE()

Vudaz7seg::Vudaz7seg(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    wxMenuBar* bar = vudazVariantMenuBar();
    variantMenu = bar->GetMenu(0);
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new Vudaz7segCanvas(this);
    canvas->title = title;
}

void Vudaz7seg::Output(unsigned char value)
{
    // Stored every time: the same byte again still repaints the digit.
    model.latch = value;
    if (const SevenSegLook* look = sevenSegLook(model.option))
        canvas->RefreshRect(wxRect(look->update[0], look->update[1], look->update[2], look->update[3]), true);
}

// An option outside 0 to 2 is stored too: the window keeps its size and Render draws nothing.
void Vudaz7seg::SetOption(int option)
{
    model.option = option;
    SetVariant();
}

void Vudaz7seg::SetVariant()
{
    if (const SevenSegLook* look = sevenSegLook(model.option))
        SetClientSize(look->width, look->height);
    Refresh(true);
    Update();
}

void Vudaz7seg::OnOptions(wxCommandEvent& event)
{
    // A negative result means the command names no look, and the current one stays.
    const int look = vudazLookOfCommand(event.GetId());
    if (look >= 0)
        model.option = look;
    SetVariant();
}

void Vudaz7seg::OnUpdateMenu(wxUpdateUIEvent& event)
{
    // The handler is bound to every ID, so other items are filtered out by their distance from the
    // first look's ID.
    const int item = event.GetId() - ID_VUDAZ_KVARN;
    if (item < 0 || item > 2 || !sevenSegLook(model.option))
        return;
    event.Check(item == model.option);
}

void Vudaz7seg::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

Vudaz7segCanvas::Vudaz7segCanvas(Vudaz7seg* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    looks[0] = vudazDecodePng(vudaz_7seg_kvarn_png, vudaz_7seg_kvarn_png_size);
    looks[1] = vudazDecodePng(vudaz_7seg_lark_png, vudaz_7seg_lark_png_size);
    looks[2] = vudazDecodePng(vudaz_7seg_vexa_png, vudaz_7seg_vexa_png_size);
}

void Vudaz7segCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void Vudaz7segCanvas::Render(wxDC& dc)
{
    const int option = owner->model.option;
    const SevenSegLook* look = sevenSegLook(option);
    if (!look)
        return;
    if (looks[option].IsOk())
        dc.DrawBitmap(looks[option], 0, 0, false);
    Draw7seg(dc, look->originX, look->originY, owner->model.latch);
    // Roughly centres the title on x 72 from its byte count: 5 bytes give 72 - 6 * 2 = 60, as the
    // halving rounds down.
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, 72 - 6 * (length / 2), 5);
}

void Vudaz7segCanvas::Draw7seg(wxDC& dc, int x, int y, unsigned char value)
{
    const SevenSegLook* look = sevenSegLook(owner->model.option);
    if (!look)
        return;
    const wxColour off(look->off[0], look->off[1], look->off[2]);
    // Dark segments are drawn as well, in the look's off colour; value 0x81 paints segments 0 and
    // 7 red and the six others dark.
    for (int bit = 0; bit < 8; ++bit) {
        dc.SetPen(wxPen((value >> bit) & 1 ? *wxRED : off, 3, wxPENSTYLE_SOLID));
        const SevenSegLine& l = look->segment[bit];
        dc.DrawLine(x + l.x1, y + l.y1, x + l.x2, y + l.y2);
    }
}
