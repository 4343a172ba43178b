#include "vudaz_cyclecounter.h"

#include "number_text_ctrl.h"
#include "vplatform.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"
#include "vudaz_picture_data.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(VudazCyclecounter, wxFrame)
    EVT_CLOSE(VudazCyclecounter::OnClose)
wxEND_EVENT_TABLE()

VudazCyclecounter::VudazCyclecounter(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle)
{
    SetClientSize(size);
    canvas = new VudazCyclecounterCanvas(this);
    canvas->title = title;
}

void VudazCyclecounter::Output(unsigned int cycles)
{
    for (int i = 0; i < 2; ++i)
        canvas->model.enabled[i] = canvas->enable[i]->state;
    canvas->model.add(cycles);
    canvas->Refresh(true);
}

void VudazCyclecounter::OnClose(wxCloseEvent& event)
{
    // The main window owns this window and destroys it at its own close; the
    // user's close box only hides it.
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    event.Veto();
    Hide();
    shown = false;
}

wxBEGIN_EVENT_TABLE(VudazCyclecounterCanvas, wxPanel)
    EVT_PAINT(VudazCyclecounterCanvas::OnPaint)
    EVT_TEXT_ENTER(wxID_ANY, VudazCyclecounterCanvas::OnTextEnter)
wxEND_EVENT_TABLE()

VudazCyclecounterCanvas::VudazCyclecounterCanvas(VudazCyclecounter* frame)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(frame),
      picture(vudazDecodePng(vudaz_cyclecounter_png, vudaz_cyclecounter_png_size))
{
    // The picture leaves 90 pixels for each text; the desktop's usual font is
    // too wide for that, so the window uses a small one.
    SetFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS));
    enable[0] = new wxOnOnButton(this, wxPoint(22, 100));
    enable[1] = new wxOnOnButton(this, wxPoint(22, 160));
    enable[0]->state = enable[1]->state = true;
    clear[0] = new wxToggleOnButton(this, wxPoint(54, 100));
    clear[1] = new wxToggleOnButton(this, wxPoint(54, 160));
    clockEntry = new NumberTextEditCtrl(this, wxID_ANY, wxEmptyString, wxPoint(133, 4), wxSize(80, -1),
                                        wxTE_PROCESS_ENTER);
    clockEntry->SetDoubleValue(static_cast<float>(model.clock));
    // An entry's frame and padding take more room under GTK than elsewhere:
    // at 80 pixels the first digit of the clock scrolls out of sight. The
    // entry grows as far as the picture's right edge to show the whole value.
    int needed = clockEntry->GetSizeFromTextSize(clockEntry->GetTextExtent(clockEntry->GetValue()).x).x;
    int room = 227 - 133;
    if (needed > 80)
        clockEntry->SetSize(std::min(needed, room), -1);
    clockEntry->SetToolTip(_("Press ENTER to update clock frequency"));
}

void VudazCyclecounterCanvas::OnTextEnter(wxCommandEvent&)
{
    vPlatform* board = vpGetCurrentPlatformHandle();
    std::string text = clockEntry->GetValue().utf8_string();
    if (model.enter(text.c_str(), board != nullptr, board ? board->clock_hz : 0.0))
        clockEntry->SetDoubleValue(static_cast<float>(model.clock));
    Refresh(true);
}

void VudazCyclecounterCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, true);
    for (int i = 0; i < 2; ++i) {
        if (clear[i]->clicked) {
            model.reset(i);
            clear[i]->clicked = false;
        }
    }
    auto text = [&](const std::string& s, int y) { dc.DrawText(wxString::FromUTF8(s.c_str()), 137, y); };
    text(formatCycleTime(model.period), 37);
    text(std::to_string(model.counter[0]), 66);
    text(formatCycleTime(model.time(0)), 94);
    text(std::to_string(model.counter[1]), 128);
    text(formatCycleTime(model.time(1)), 156);
}
