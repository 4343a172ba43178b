// Console (device type 6): a terminal window on a serial port of the board.
// Transmitted bytes appear as text; one typed key is latched for the program.
#pragma once

#include "console_model.h"
#include "vudaz_device_window.h"

#include <wx/textctrl.h>

class VudazConsole;

class VudazConsoleCanvas : public wxTextCtrl {
public:
    explicit VudazConsoleCanvas(VudazConsole* owner);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    VudazConsole* owner;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazConsole : public wxFrame {
public:
    VudazConsole(const wxString& title, const wxPoint& position, const wxSize& size);
    void Init() { model.reset(); }
    void Output(unsigned char value);
    int Query() { return model.query(); }
    uint32_t Input() { return model.take(); }
    void OnClearDisplay(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazConsoleCanvas* canvas;
    ConsoleModel model;
    VudazWindowDevice<VudazConsole> device;

private:
    wxDECLARE_EVENT_TABLE();
};
