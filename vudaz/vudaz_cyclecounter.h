// The cycle counter window: executed clock cycles in two counters with enable
// switches and clear buttons, and the time they take at a clock the user can
// set. Not a port device: the main window creates it hidden, shows and hides
// it from its Target menu and hands it the cycles of each step or run.
#pragma once

#include "cyclecounter_model.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/panel.h>

class NumberTextEditCtrl;
class VudazCyclecounterCanvas;
class wxOnOnButton;
class wxToggleOnButton;

class VudazCyclecounter : public wxFrame {
public:
    VudazCyclecounter(const wxString& title, const wxPoint& position, const wxSize& size);

    // Adds the cycles to every enabled counter and repaints; also while hidden.
    void Output(unsigned int cycles);
    void OnClose(wxCloseEvent& event);

    VudazCyclecounterCanvas* canvas;
    bool shown = false;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazCyclecounterCanvas : public wxPanel {
public:
    VudazCyclecounterCanvas(VudazCyclecounter* owner);

    void OnPaint(wxPaintEvent& event);
    void OnTextEnter(wxCommandEvent& event);

    wxString title;
    VudazCyclecounter* owner;
    wxOnOnButton* enable[2];
    wxToggleOnButton* clear[2];
    NumberTextEditCtrl* clockEntry;
    CycleCounterModel model;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};
