// Small controls that stand for the switches, jumpers, push buttons and keys
// of the simulated I/O cards. Each is a fixed-size child panel of its owner's
// drawing panel: it draws itself, changes state on a left press, repaints at
// once and asks the owner to repaint. The owner reads the public state.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

// One dip switch, 6 x 22, two stacked rectangles; state true = on.
class wxDipswitchButton : public wxPanel {
public:
    wxDipswitchButton(wxPanel* parent, wxPoint position);
    bool state = false;
    wxPanel* parentPanel;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);
    void mouseReleased(wxMouseEvent& event);
    void mouseLeftWindow(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A two-position toggle switch, 15 x 28, placed by its centre; state true =
// lever up.
class wxOnOnButton : public wxPanel {
public:
    wxOnOnButton(wxPanel* parent, wxPoint centre);
    wxPanel* parentPanel;
    bool state = false;
    wxBitmap upPicture, downPicture;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);
    void mouseReleased(wxMouseEvent& event);
    void mouseLeftWindow(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A jumper, 10 x 20; state true = fitted. Shares the pictures decoded at
// start-up, so one made before that shows nothing.
class wxJumperButton : public wxPanel {
public:
    wxJumperButton(wxPanel* parent, wxPoint position);
    wxPanel* parentPanel;
    bool state = false;
    wxBitmap onPicture, offPicture;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);
    void mouseReleased(wxMouseEvent& event);
    void mouseLeftWindow(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A momentary push switch, 15 x 28, placed by its centre: pressed follows the
// left button, clicked latches every press until the owner clears it.
class wxToggleOnButton : public wxPanel {
public:
    wxToggleOnButton(wxPanel* parent, wxPoint centre);
    bool pressed = false;
    bool clicked = false;
    wxPanel* parentPanel;
    wxBitmap downPicture, upPicture;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);
    void mouseReleased(wxMouseEvent& event);
    void mouseLeftWindow(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A key of the keyboard module, 20 x 20 square; state true = down. Each press
// flips it.
class wxKbdPushButton : public wxPanel {
public:
    wxKbdPushButton(wxPanel* parent, wxPoint position);
    wxPanel* parentPanel;
    bool state = false;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// A key of the keypad, 20 x 17, with the owner's pictures of a pressed key
// and of the key's face; state true = down. Each press flips it.
class wxKpadPushButton : public wxPanel {
public:
    wxKpadPushButton(wxPanel* parent, wxBitmap pressed, wxBitmap released, wxPoint position);
    wxPanel* parentPanel;
    bool state = false;
    wxBitmap pressedPicture, releasedPicture;

    void render(wxDC& dc);
    void paintNow();
    void paintEvent(wxPaintEvent& event);
    void mouseDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
