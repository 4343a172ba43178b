// Keyboard module (device type 7): 16 keys in a 4 x 4 matrix, scanned through
// a row-drive register (Robin mode) or read by key code (Heron mode).
#pragma once

#include "keyboard_model.h"
#include "vudaz_buttons.h"
#include "vudaz_device_window.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

class VudazKeyboard;

class VudazKeyboardCanvas : public wxPanel {
public:
    explicit VudazKeyboardCanvas(VudazKeyboard* owner);
    void OnPaint(wxPaintEvent& event);
    void Render(wxDC& dc);

    wxKbdPushButton* keys[16]; // key index = 4 * column + row
    VudazKeyboard* owner;
    wxBitmap picture;

private:
    wxDECLARE_EVENT_TABLE();
};

class VudazKeyboard : public wxFrame {
public:
    VudazKeyboard(const wxString& title, const wxPoint& position, const wxSize& size);
    void SetOption(int option);
    void Output(unsigned char value, int reg);
    uint32_t Input(int reg);
    int IsIrq();
    void OnOptions(wxCommandEvent& event);
    void OnIrqControl(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);

    VudazKeyboardCanvas* canvas;
    wxMenu* interruptMenu;
    KeyboardModel model;
    VudazWindowDevice<VudazKeyboard> device;

private:
    // The model sees the keys as they are when the program looks.
    void takeKeys();
    wxDECLARE_EVENT_TABLE();
};
