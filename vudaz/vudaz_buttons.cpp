/*
 * Handles painting and mouse input for six small controls that share one path: a mouse handler
 * changes a flag, paintNow draws the control at once, and askOwner marks the owner panel for a
 * later repaint. Both paintNow and paintEvent go through render, so an immediate repaint and a
 * system repaint look the same. Five controls flip state on a press and keep it; wxToggleOnButton
 * is down just while held and leaves a separate latch for the owner. No handler passes the new
 * value on, so the owner has to read the flags itself.
 */
#include "vudaz_buttons.h"

#include "vudaz_picture_data.h"
#include "vudaz_pictures.h"

#include <wx/dcclient.h>

namespace {

// The switch controls are placed by their centre.
wxPoint fromCentre(wxPoint centre) { return wxPoint(centre.x - 7, centre.y - 14); }

// An empty bitmap, such as a failed decode gives, is skipped because wxWidgets does not accept an
// invalid one in DrawBitmap; the control then stays blank but still takes clicks.
void drawPicture(wxDC& dc, const wxBitmap& picture)
{
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, false);
}

// The owner repaints without erasing, so the control's neighbours do not flicker.
void askOwner(wxPanel* owner, bool erase = false)
{
    if (owner)
        owner->Refresh(erase);
}

} // namespace

// ---- wxDipswitchButton --------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxDipswitchButton, wxPanel)
    EVT_LEFT_DOWN(wxDipswitchButton::mouseDown)
    EVT_LEFT_UP(wxDipswitchButton::mouseReleased)
    EVT_LEAVE_WINDOW(wxDipswitchButton::mouseLeftWindow)
    EVT_PAINT(wxDipswitchButton::paintEvent)
wxEND_EVENT_TABLE()

wxDipswitchButton::wxDipswitchButton(wxPanel* parent, wxPoint position)
    : wxPanel(parent, wxID_ANY, position, wxSize(6, 22)), parentPanel(parent)
{
}

// The white half shows where the lever is: with state true the upper 11 rows are white and the
// lower 11 grey, with state false the reverse. Together the halves fill the 22-pixel height.
void wxDipswitchButton::render(wxDC& dc)
{
    const wxColour white(255, 255, 255), grey(128, 128, 128);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(state ? white : grey));
    dc.DrawRectangle(0, 0, 6, 11);
    dc.SetBrush(wxBrush(state ? grey : white));
    dc.DrawRectangle(0, 11, 6, 11);
}

void wxDipswitchButton::paintNow()
{
    // A client DC draws outside a paint event, so the new position shows without waiting for the
    // event loop. Nothing drawn this way is remembered; paintEvent has to restore it after the
    // control is uncovered.
    wxClientDC dc(this);
    render(dc);
}

void wxDipswitchButton::paintEvent(wxPaintEvent&)
{
    // A paint handler must create a wxPaintDC even if it draws nothing; on Windows the area
    // otherwise stays invalid and paint events keep coming.
    wxPaintDC dc(this);
    render(dc);
}

void wxDipswitchButton::mouseDown(wxMouseEvent&)
{
    // The flip comes before paintNow because render reads state; in the other order the old
    // position would be drawn.
    state = !state;
    paintNow();
    askOwner(parentPanel);
}

// The press has already settled the state, so a release just redraws.
void wxDipswitchButton::mouseReleased(wxMouseEvent&) { paintNow(); }

// Moving off the control does not undo a press; state keeps its new value.
void wxDipswitchButton::mouseLeftWindow(wxMouseEvent&) { paintNow(); }

// ---- wxOnOnButton -------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxOnOnButton, wxPanel)
    EVT_LEFT_DOWN(wxOnOnButton::mouseDown)
    EVT_LEFT_UP(wxOnOnButton::mouseReleased)
    EVT_LEAVE_WINDOW(wxOnOnButton::mouseLeftWindow)
    EVT_PAINT(wxOnOnButton::paintEvent)
wxEND_EVENT_TABLE()

wxOnOnButton::wxOnOnButton(wxPanel* parent, wxPoint centre)
    : wxPanel(parent, wxID_ANY, fromCentre(centre), wxSize(15, 28)), parentPanel(parent),
      upPicture(vudazDecodePng(switch_up_png, switch_up_png_size)),
      downPicture(vudazDecodePng(switch_down_png, switch_down_png_size))
{
}

// Both pictures were decoded in the constructor, so a repaint only chooses between them.
void wxOnOnButton::render(wxDC& dc) { drawPicture(dc, state ? upPicture : downPicture); }

void wxOnOnButton::paintNow()
{
    wxClientDC dc(this);
    render(dc);
}

void wxOnOnButton::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    render(dc);
}

void wxOnOnButton::mouseDown(wxMouseEvent&)
{
    state = !state;
    paintNow();
    askOwner(parentPanel);
}

void wxOnOnButton::mouseReleased(wxMouseEvent&) { paintNow(); }

void wxOnOnButton::mouseLeftWindow(wxMouseEvent&) { paintNow(); }

// ---- wxJumperButton -----------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxJumperButton, wxPanel)
    EVT_LEFT_DOWN(wxJumperButton::mouseDown)
    EVT_LEFT_UP(wxJumperButton::mouseReleased)
    EVT_LEAVE_WINDOW(wxJumperButton::mouseLeftWindow)
    EVT_PAINT(wxJumperButton::paintEvent)
wxEND_EVENT_TABLE()

wxJumperButton::wxJumperButton(wxPanel* parent, wxPoint position)
    : wxPanel(parent, wxID_ANY, position, wxSize(10, 20)), parentPanel(parent), onPicture(bm_jumper_on),
      offPicture(bm_jumper_off)
{
}

// The two pictures are the values the shared bitmaps had at construction; assigning the shared
// ones later does not change this control.
void wxJumperButton::render(wxDC& dc) { drawPicture(dc, state ? onPicture : offPicture); }

void wxJumperButton::paintNow()
{
    wxClientDC dc(this);
    render(dc);
}

void wxJumperButton::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    render(dc);
}

void wxJumperButton::mouseDown(wxMouseEvent&)
{
    state = !state;
    paintNow();
    askOwner(parentPanel);
}

void wxJumperButton::mouseReleased(wxMouseEvent&) { paintNow(); }

void wxJumperButton::mouseLeftWindow(wxMouseEvent&) { paintNow(); }

// ---- wxToggleOnButton ---------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxToggleOnButton, wxPanel)
    EVT_LEFT_DOWN(wxToggleOnButton::mouseDown)
    EVT_LEFT_UP(wxToggleOnButton::mouseReleased)
    EVT_LEAVE_WINDOW(wxToggleOnButton::mouseLeftWindow)
    EVT_PAINT(wxToggleOnButton::paintEvent)
wxEND_EVENT_TABLE()

wxToggleOnButton::wxToggleOnButton(wxPanel* parent, wxPoint centre)
    : wxPanel(parent, wxID_ANY, fromCentre(centre), wxSize(15, 28)), parentPanel(parent),
      downPicture(vudazDecodePng(switch_down_png, switch_down_png_size)),
      upPicture(vudazDecodePng(switch_up_png, switch_up_png_size))
{
}

// The look follows pressed and not clicked, so the owner can clear the latch without altering what
// is drawn.
void wxToggleOnButton::render(wxDC& dc) { drawPicture(dc, pressed ? downPicture : upPicture); }

void wxToggleOnButton::paintNow()
{
    wxClientDC dc(this);
    render(dc);
}

void wxToggleOnButton::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    render(dc);
}

void wxToggleOnButton::mouseDown(wxMouseEvent&)
{
    pressed = true;
    // Kept apart from pressed so that a quick press and release still counts if the owner paints
    // after the release. It is a flag and not a count: two presses before the owner looks are seen
    // as one.
    clicked = true;
    paintNow();
    askOwner(parentPanel);
}

// Ends the press but leaves clicked set for the owner to consume. Unlike the press, it asks for
// the owner's background to be erased before the repaint.
void wxToggleOnButton::mouseReleased(wxMouseEvent&)
{
    pressed = false;
    paintNow();
    askOwner(parentPanel, true);
}

void wxToggleOnButton::mouseLeftWindow(wxMouseEvent&)
{
    // Without this test, merely passing the pointer over the control would erase and repaint the
    // whole owner panel.
    if (!pressed)
        return;
    // The mouse is not captured, so a release outside would not arrive here and the switch would
    // stay drawn down. Leaving therefore ends the press, but clicked stays set: dragging off does
    // not cancel it.
    pressed = false;
    paintNow();
    askOwner(parentPanel, true);
}

// ---- wxKbdPushButton ----------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxKbdPushButton, wxPanel)
    EVT_LEFT_DOWN(wxKbdPushButton::mouseDown)
    EVT_PAINT(wxKbdPushButton::paintEvent)
wxEND_EVENT_TABLE()

wxKbdPushButton::wxKbdPushButton(wxPanel* parent, wxPoint position)
    : wxPanel(parent, wxID_ANY, position, wxSize(20, 20)), parentPanel(parent)
{
}

// When down, the fill matches the black outline and the key becomes a solid square; when up, it is
// light grey with a black edge.
void wxKbdPushButton::render(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(state ? wxColour(0, 0, 0) : wxColour(192, 192, 192)));
    dc.DrawRectangle(0, 0, 20, 20);
}

void wxKbdPushButton::paintNow()
{
    wxClientDC dc(this);
    render(dc);
}

void wxKbdPushButton::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    render(dc);
}

// There is no release or leave handler, so a key stays down after the mouse button is let go,
// until a second press flips it back.
void wxKbdPushButton::mouseDown(wxMouseEvent&)
{
    state = !state;
    paintNow();
    askOwner(parentPanel);
}

// ---- wxKpadPushButton ---------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxKpadPushButton, wxPanel)
    EVT_LEFT_DOWN(wxKpadPushButton::mouseDown)
    EVT_PAINT(wxKpadPushButton::paintEvent)
wxEND_EVENT_TABLE()

wxKpadPushButton::wxKpadPushButton(wxPanel* parent, wxBitmap pressed, wxBitmap released, wxPoint position)
    : wxPanel(parent, wxID_ANY, position, wxSize(20, 17)), parentPanel(parent), pressedPicture(pressed),
      releasedPicture(released)
{
}

// The pictures come from the owner through the constructor; an empty one leaves the key blank in
// that state.
void wxKpadPushButton::render(wxDC& dc) { drawPicture(dc, state ? pressedPicture : releasedPicture); }

void wxKpadPushButton::paintNow()
{
    wxClientDC dc(this);
    render(dc);
}

void wxKpadPushButton::paintEvent(wxPaintEvent&)
{
    wxPaintDC dc(this);
    render(dc);
}

// Latches like the keyboard key: the first press sets state, the next clears it, and letting go
// changes nothing.
void wxKpadPushButton::mouseDown(wxMouseEvent&)
{
    state = !state;
    paintNow();
    askOwner(parentPanel);
}
