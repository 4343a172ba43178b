/*
 * Register writes go into the model, and when a write yields a command number the frame has the
 * canvas draw that command's figure into a bitmap. Painting only copies this bitmap, so earlier
 * figures stay visible without being drawn again. The canvas reaches the model through its owner,
 * and the model turns a command number into a shape with points, box and colours. A new
 * resolution, from the port's option or the menu, resizes model, window and bitmap together and
 * starts a fresh picture.
 */
#include "vudaz_gamedisplay.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <vector>

wxBEGIN_EVENT_TABLE(VudazGamedisplay, wxFrame)
    EVT_CLOSE(VudazGamedisplay::OnClose)
    EVT_MENU(wxID_ANY, VudazGamedisplay::OnOptions)
    EVT_UPDATE_UI(wxID_ANY, VudazGamedisplay::OnUpdateMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(VudazGamedisplayCanvas, wxPanel)
    EVT_PAINT(VudazGamedisplayCanvas::OnPaint)
    EVT_ERASE_BACKGROUND(VudazGamedisplayCanvas::OnEraseBgnd)
wxEND_EVENT_TABLE()

namespace {

// Entry i is the menu text for option i, which is also the index handed to gameResolution, so the
// two lists must keep the same order.
const char* const resolutionNames[5] = {"Game Boy (160x144)", "Nintendo ES (256x240)", "Super Nintendo ES (512x448)",
                                        "PC Screen (640x480)", "PC Screen (1024x768)"};

wxColour toColour(const GameColour& c) { return wxColour(c.red, c.green, c.blue); }

} // namespace

VudazGamedisplay::VudazGamedisplay(const wxString&, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, position, wxDefaultSize, vudazFrameStyle & ~wxMINIMIZE_BOX),
      device(this)
{
    resolutionMenu = new wxMenu;
    for (int i = 0; i < 5; ++i)
        resolutionMenu->AppendCheckItem(ID_VUDAZ_RESOLUTION_FIRST + i, wxGetTranslation(resolutionNames[i]));
    auto* bar = new wxMenuBar;
    bar->Append(resolutionMenu, _("Resolution"));
    SetMenuBar(bar);
    SetClientSize(size);
    canvas = new VudazGamedisplayCanvas(this);
    // Until the port's option picks one (and when it names none), the
    // display has the first resolution, so that commands always have a
    // surface of a known size.
    const GameResolution* first = gameResolution(0);
    SetDisplaySize(first->width, first->height);
}

void VudazGamedisplay::Output(unsigned int value, int offset, int width)
{
    // A negative result draws nothing; zero is a real command, the one NewSurface uses to clear.
    const int command = model.output(value, offset, width);
    if (command >= 0)
        canvas->DoCommand(command);
}

uint32_t VudazGamedisplay::Input(int offset, int width) { return model.input(offset, width); }

// A value for which gameResolution gives null is still stored, but size and picture stay as they
// were. A known value, even the current one, makes a new surface and so loses the picture.
void VudazGamedisplay::SetOption(int value)
{
    option = value;
    if (const GameResolution* r = gameResolution(option))
        SetDisplaySize(r->width, r->height);
}

// The model gets the size first, because NewSurface asks it at once for the figure of command 0.
// The canvas must exist by the time of this call.
void VudazGamedisplay::SetDisplaySize(int width, int height)
{
    model.width = width;
    model.height = height;
    SetClientSize(width, height);
    canvas->SetSize(GetClientSize());
    canvas->NewSurface(width, height);
    canvas->Refresh(false);
}

void VudazGamedisplay::OnOptions(wxCommandEvent& event)
{
    const int id = event.GetId();
    int chosen = option;
    if (id >= ID_VUDAZ_RESOLUTION_FIRST && id <= ID_VUDAZ_RESOLUTION_LAST)
        chosen = id - ID_VUDAZ_RESOLUTION_FIRST;
    SetOption(chosen);
}

void VudazGamedisplay::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const int item = event.GetId() - ID_VUDAZ_RESOLUTION_FIRST;
    if (item < 0 || item > 4 || option < 0 || option > 4)
        return;
    event.Check(item == option);
}

void VudazGamedisplay::OnClose(wxCloseEvent&)
{
    vudazCloseDeviceWindow(device);
    Destroy();
}

VudazGamedisplayCanvas::VudazGamedisplayCanvas(VudazGamedisplay* o)
    : wxPanel(o, wxID_ANY, wxDefaultPosition, wxDefaultSize, vudazCanvasStyle), owner(o)
{
    // Each paint covers the panel with the bitmap, so erasing beforehand would only cause flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void VudazGamedisplayCanvas::NewSurface(int width, int height)
{
    surface = wxBitmap(width, height, 24);
    DoCommand(0);
}

void VudazGamedisplayCanvas::OnEraseBgnd(wxEraseEvent&) {}

void VudazGamedisplayCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Render(dc);
}

void VudazGamedisplayCanvas::Render(wxDC& dc)
{
    if (surface.IsOk())
        dc.DrawBitmap(surface, 0, 0, false);
}

void VudazGamedisplayCanvas::DoCommand(int command)
{
    const GameFigure f = owner->model.figure(command);
    if (f.shape == GameFigure::none || !surface.IsOk())
        return;
    {
        // The inner block ends the memory DC before the refresh, which releases the bitmap so that
        // Render can draw it.
        wxMemoryDC dc(surface);
        // A dot display: every figure sets whole pixels, edges are not blended.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetPen(wxPen(toColour(f.pen), 1, wxPENSTYLE_SOLID));
        dc.SetBrush(f.filled ? wxBrush(toColour(f.fill)) : *wxTRANSPARENT_BRUSH);
        // A point reads entry 0 and a line entries 0 and 1, so the model must count at least one
        // and two points for these shapes.
        std::vector<wxPoint> points;
        for (int i = 0; i < f.count; ++i)
            points.emplace_back(f.x[i], f.y[i]);
        switch (f.shape) {
        case GameFigure::surface: dc.DrawRectangle(0, 0, f.box[2], f.box[3]); break;
        case GameFigure::point: dc.DrawPoint(points[0]); break;
        case GameFigure::line: dc.DrawLine(points[0], points[1]); break;
        case GameFigure::polygon:
            dc.DrawPolygon(static_cast<int>(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
            break;
        case GameFigure::ellipse: dc.DrawEllipse(f.box[0], f.box[1], f.box[2], f.box[3]); break;
        default: break;
        }
    }
    Refresh(false);
}
