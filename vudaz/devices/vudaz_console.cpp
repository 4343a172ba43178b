/*
 * Runs a read-only text control as a terminal for one serial port. Bytes sent by the program pass
 * through the model, which returns the text to append, possibly none. Keys go the other way:
 * OnKeyDown decodes them and latches them in the model, from which the frame's Input takes them.
 * Typed keys are not echoed here.
 */
#include "vudaz_console.h"

#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(VudazConsole, wxFrame)
    EVT_SIZE(VudazConsole::OnSize)
    EVT_CLOSE(VudazConsole::OnClose)
    EVT_MENU(ID_VUDAZ_CLEAR, VudazConsole::OnClearDisplay)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazConsoleCanvas, wxTextCtrl)
    EVT_CHAR(VudazConsoleCanvas::OnChar)
    EVT_KEY_DOWN(VudazConsoleCanvas::OnKeyDown)
    EVT_KEY_UP(VudazConsoleCanvas::OnKeyUp)
wxEND_EVENT_TABLE()

VudazConsole::VudazConsole(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP), device(this)
{
    canvas = new VudazConsoleCanvas(this);
    auto* menu = new wxMenu;
    menu->Append(ID_VUDAZ_CLEAR, _("Clear"), "");
    auto* bar = new wxMenuBar;
    bar->Append(menu, _("Terminal"));
    SetMenuBar(bar);
}

void VudazConsole::Output(unsigned char value)
{
    const std::string text = model.output(value);
    if (text.empty())
        return;
    // Bytes from the program are 8-bit text, one byte one character.
    canvas->AppendText(wxString(text.data(), wxConvISO8859_1, text.size()));
}

// Empties only the window's text; a latched key stays in the model.
void VudazConsole::OnClearDisplay(wxCommandEvent&) { canvas->Clear(); }

void VudazConsole::OnSize(wxSizeEvent& event)
{
    if (canvas)
        canvas->SetSize(GetClientSize());
    // Lets the default size handling run as well.
    event.Skip();
}

void VudazConsole::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazConsoleCanvas::VudazConsoleCanvas(VudazConsole* o)
    : wxTextCtrl(o, wxID_ANY, wxEmptyString, wxDefaultPosition, o->GetClientSize(),
                 wxTE_MULTILINE | wxTE_READONLY | wxTE_PROCESS_TAB),
      owner(o)
{
    SetSize(o->GetClientSize());
    SetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "COURIER"));
    SetBackgroundColour(wxColour(0, 0, 0));
    SetForegroundColour(wxColour(0, 255, 0));
    // AppendText uses the default style, so added text comes out green on black.
    SetDefaultStyle(wxTextAttr(wxColour(0, 255, 0), wxColour(0, 0, 0)));
}

void VudazConsoleCanvas::OnKeyDown(wxKeyEvent& event)
{
    const int key = static_cast<int>(event.GetUnicodeKey());
    // Keys without a character, such as the arrows, end here.
    if (key == WXK_NONE)
        return;
    // A result of 0 is not latched. The event is not skipped, so the control does not process the
    // key itself.
    const int c = ascii_keyboard_decode(event.ControlDown(), event.ShiftDown(), event.AltDown(), event.MetaDown(), key);
    if (c)
        owner->model.latch(static_cast<uint8_t>(c));
}

void VudazConsoleCanvas::OnChar(wxKeyEvent& event) { event.Skip(); }

void VudazConsoleCanvas::OnKeyUp(wxKeyEvent& event) { event.Skip(); }
