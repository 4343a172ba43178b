// Stepper motor (device type 14): four coil lamps on the low bits of the
// port's byte and a rotor that turns one step per half-step of the sequence.
#pragma once

#include "stepper_model.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazStepper;

class VudazStepperCanvas : public wxPanel {
public:
    explicit VudazStepperCanvas(VudazStepper* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    wxString title;
    VudazStepper* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazStepper : public wxFrame {
public:
    VudazStepper(const wxString& title, const wxPoint& position, const wxSize& size);
    void Output(unsigned char value);
    uint32_t Input();
    void OnClose(wxCloseEvent& event);

    VudazStepperCanvas* canvas;
    StepperModel model;
    VudazWindowDevice<VudazStepper> device;

private:
    wxDECLARE_EVENT_TABLE();
};
