/*
 * Feeds control and data writes to the LCD model and repaints as its answer demands. The model
 * holds both the text lines and the dot columns, and each paint draws the two displays anew from
 * it over the panel picture. Clearing from the menu empties the model first and then asks for a
 * repaint.
 */
#include "vudaz_lcd.h"

#include "display_window_pictures.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/strconv.h>

wxBEGIN_EVENT_TABLE(VudazLcd, wxFrame)
    EVT_CLOSE(VudazLcd::OnClose)
    EVT_MENU(ID_VUDAZ_CLEAR, VudazLcd::OnClearDisplay)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazLcdCanvas, wxPanel)
    EVT_PAINT(VudazLcdCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazLcd::VudazLcd(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    auto* settings = new wxMenu;
    settings->Append(ID_VUDAZ_CLEAR, _("Clear displays"));
    auto* bar = new wxMenuBar;
    bar->Append(settings, _("Settings"));
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazLcdCanvas(this);
}

void VudazLcd::Output(unsigned char value, int reg)
{
    // Refresh alone only queues a paint, which waits for the event loop; Update carries it out
    // before this call returns. Any other answer leaves the window untouched.
    switch (model.output(value, reg)) {
    case LcdModel::repaintNow:
        canvas->Refresh();
        canvas->Update();
        break;
    case LcdModel::refresh: canvas->Refresh(); break;
    default: break;
    }
}

uint32_t VudazLcd::Input(int reg) { return model.input(reg); }

void VudazLcd::ClearDisplay()
{
    model.clear();
    canvas->Refresh();
}

void VudazLcd::OnClearDisplay(wxCommandEvent&) { ClearDisplay(); }

void VudazLcd::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazLcdCanvas::VudazLcdCanvas(VudazLcd* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_lcd_png, vudaz_lcd_png_size)),
      font(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD)
{
}

void VudazLcdCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazLcdCanvas::Render(wxDC& dc)
{
    dc.Clear();
    // The modern family is fixed-pitch, which keeps the characters of both lines in columns.
    dc.SetFont(font);
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    // The program's bytes are Latin-1 characters, one byte one character, so
    // no byte is dropped for not being valid in the desktop's encoding.
    for (int n = 0; n < 2; ++n) {
        const std::string line = owner->model.line(n);
        // The length is passed along so that a zero byte does not end the line early.
        dc.DrawText(wxString(line.data(), wxConvISO8859_1, line.size()), 24, n ? 222 : 205);
    }
    dc.SetPen(*wxBLACK_PEN);
    for (int c = 0; c < 128; ++c)
        for (int p = 0; p < 8; ++p) {
            // One byte holds eight dots below each other, bit 0 on top. With c = 10, p = 2 and
            // byte 0x05, dots appear at x = 78 and y = 104 and 106. A zero byte skips the bit
            // loop.
            const uint8_t byte = owner->model.shown[c][p];
            for (int b = 0; byte && b < 8; ++b)
                if ((byte >> b) & 1)
                    dc.DrawPoint(68 + c, 88 + 8 * p + b);
        }
}
