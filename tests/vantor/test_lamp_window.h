// A device window for tests of the window half of the bus: it follows the
// conventions of the real device windows (a frame with a bus device member,
// a close handler that frees the link and destroys the frame) and remembers
// what the bus handed it.
#pragma once

#include "vudaz_device_window.h"

#include <wx/frame.h>

class VudazTestLamp : public wxFrame {
public:
    VudazTestLamp(const wxString& title, const wxPoint& position, const wxSize& size)
        : wxFrame(nullptr, wxID_ANY, title, position, wxDefaultSize, vudazFrameStyle), device(this)
    {
        SetClientSize(size);
        Bind(wxEVT_CLOSE_WINDOW, &VudazTestLamp::OnClose, this);
        ++opened;
    }
    ~VudazTestLamp() override { --opened; }
    void Output(unsigned char value) { last = value; }
    void SetOption(int value) { option = value; }
    void OnClose(wxCloseEvent&)
    {
        vudazCloseDeviceWindow(device);
        Destroy();
    }

    VudazWindowDevice<VudazTestLamp> device;
    unsigned char last = 0;
    int option = -1;
    static inline int opened = 0;
};
