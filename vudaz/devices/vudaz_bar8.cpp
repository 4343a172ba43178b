/*
 * Shows the port's byte as eight LEDs drawn over a look's bitmap. Output hands the byte to the
 * model and repaints the LED area only if the model returns true; the canvas takes option and
 * latch from the owner's model at each paint. A look change goes through SetVariant, which resizes
 * the frame before repainting it.
 */
#include "vudaz_bar8.h"

#include "display_window_pictures.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <string>

wxBEGIN_EVENT_TABLE(VudazBar8, wxFrame)
    EVT_CLOSE(VudazBar8::OnClose)
    EVT_MENU(wxID_ANY, VudazBar8::OnOptions)
    EVT_UPDATE_UI(wxID_ANY, VudazBar8::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazBar8Canvas, wxPanel)
    EVT_PAINT(VudazBar8Canvas::OnPaint)
wxEND_EVENT_TABLE()

VudazBar8::VudazBar8(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    wxMenuBar* bar = vudazVariantMenuBar();
    variantMenu = bar->GetMenu(0);
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazBar8Canvas(this);
    canvas->title = title;
}

void VudazBar8::Output(unsigned char value)
{
    if (!model.output(value))
        return;
    if (const Bar8Look* look = bar8Look(model.option)) {
        canvas->RefreshRect(wxRect(look->update[0], look->update[1], look->update[2], look->update[3]), false);
        // Paints now instead of waiting for the event loop, so a quick series of writes can show
        // its intermediate patterns.
        canvas->Update();
    }
}

void VudazBar8::SetOption(int option)
{
    model.option = option;
    SetVariant();
}

void VudazBar8::SetVariant()
{
    // Without a matching look the client size stays, and Render returns before it draws.
    if (const Bar8Look* look = bar8Look(model.option))
        SetClientSize(look->width, look->height);
    Refresh(true);
    Update();
}

void VudazBar8::OnOptions(wxCommandEvent& event)
{
    const int look = vudazLookOfCommand(event.GetId());
    if (look >= 0)
        model.option = look;
    SetVariant();
}

void VudazBar8::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const int item = event.GetId() - ID_VUDAZ_KVARN;
    if (item < 0 || item > 2 || !bar8Look(model.option))
        return;
    event.Check(item == model.option);
}

void VudazBar8::OnClose(wxCloseEvent&)
{
    // device is a member of this frame, so it has to be dealt with before Destroy schedules the
    // deletion.
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazBar8Canvas::VudazBar8Canvas(VudazBar8* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    looks[0] = vudazDecodePng(vudaz_bargraph8_kvarn_png, vudaz_bargraph8_kvarn_png_size);
    looks[1] = vudazDecodePng(vudaz_bargraph8_lark_png, vudaz_bargraph8_lark_png_size);
    looks[2] = vudazDecodePng(vudaz_bargraph8_vexa_png, vudaz_bargraph8_vexa_png_size);
}

void VudazBar8Canvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazBar8Canvas::Render(wxDC& dc)
{
    const int option = owner->model.option;
    const Bar8Look* look = bar8Look(option);
    if (!look)
        return;
    // The picture goes first: it covers LEDs lit by the previous paint, since dark ones are drawn
    // with neither pen nor brush.
    if (looks[option].IsOk())
        dc.DrawBitmap(looks[option], 0, 0, false);
    DrawBargraph(dc, *look, owner->model.latch);
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, look->titleCentre - 4 * length, 5);
}

void VudazBar8Canvas::DrawBargraph(wxDC& dc, const Bar8Look& look, unsigned char value)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 8; ++i) {
        // LED 0 shows bit 7: value 0x81 fills i = 0 and i = 7.
        dc.SetBrush((value & (0x80 >> i)) ? *wxRED_BRUSH : *wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(look.ledX[i] + look.originX, look.rowY, look.ledWidth, look.ledHeight);
    }
}
