/*
 * Shows a stepper motor as four diodes and a pointer. Output hands the written byte to the model
 * and marks the two changing areas; at the next paint the canvas takes the coil pattern and the
 * pointer position from the model.
 */
#include "vudaz_stepper.h"

#include "display_window_pictures.h"
#include "vudaz_draw.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

#include <string>

wxBEGIN_EVENT_TABLE(VudazStepper, wxFrame)
    EVT_CLOSE(VudazStepper::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazStepperCanvas, wxPanel)
    EVT_PAINT(VudazStepperCanvas::OnPaint)
wxEND_EVENT_TABLE()

VudazStepper::VudazStepper(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle), device(this)
{
    SetClientSize(size);
    canvas = new VudazStepperCanvas(this);
    canvas->title = title;
}

void VudazStepper::Output(unsigned char value)
{
    model.output(value);
    // These areas must enclose the pointer around (60, 225) and the diode row at y = 96, or old
    // pixels would remain. No erase is asked for since Render clears by itself.
    canvas->RefreshRect(wxRect(38, 202, 40, 43), false);
    canvas->RefreshRect(wxRect(36, 91, 64, 10), false);
}

// A read gives all ones, independent of the motor's state.
uint32_t VudazStepper::Input() { return 0xFF; }

void VudazStepper::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazStepperCanvas::VudazStepperCanvas(VudazStepper* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o),
      picture(vudazDecodePng(vudaz_stepper_png, vudaz_stepper_png_size))
{
}

void VudazStepperCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazStepperCanvas::Render(wxDC& dc)
{
    dc.Clear();
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
    // Centred near x = 72 at 6 pixels a character: a length of 8 starts at 48.
    const int length = static_cast<int>(std::string(title.mb_str()).size());
    dc.DrawText(title, 72 - 6 * (length / 2), 5);
    // Bit 3 is the leftmost diode and bit 0 the rightmost, so pattern 9 lights the two outer ones.
    const unsigned char pattern = owner->model.pattern;
    colourDiode(dc, 42, 96, 1, pattern & 8);
    colourDiode(dc, 60, 96, 2, pattern & 4);
    colourDiode(dc, 76, 96, 1, pattern & 2);
    colourDiode(dc, 94, 96, 2, pattern & 1);
    int x, y;
    // The model fills in both offsets from the hub. As y grows downwards, (0, -15) would point
    // straight up, to (60, 210).
    owner->model.pointer(&x, &y);
    dc.SetPen(wxPen(*wxWHITE, 3, wxPENSTYLE_SOLID));
    dc.DrawLine(60, 225, 60 + x, 225 + y);
}
