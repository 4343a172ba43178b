// What every device window shares, and the window half of the device bus.
//
// A device window is a frame (Vudaz + device) with a drawing panel (the same
// name + Canvas). The frame offers the entry points of its device type with
// the plain signatures the bus uses for that type (Output(unsigned char),
// Input(int offset), IsIrq(), SetOption(int) ...), and holds a
// VudazWindowDevice<Frame> member through which the bus reaches them. Its
// close handler frees the link (vudazCloseDeviceWindow) and destroys the
// frame. Each window type registers a maker with vudazRegisterWindowType; the
// bus opens windows through vudazInstallWindowFactory's factory.
#pragma once

#include "vudaz_bus.h"

#include <wx/frame.h>
#include <wx/string.h>

#include <type_traits>
#include <utility>

// Command and timer identifiers shared by all device windows.
enum : int {
    ID_VUDAZ_IRQ_POLL_TIMER = 23144,
    ID_VUDAZ_ROBIN = 23349,
    ID_VUDAZ_HERON = 23350,
    ID_VUDAZ_IRQ_ENABLE = 23351,
    ID_VUDAZ_IRQ_DISABLE = 23352,
    ID_VUDAZ_CLEAR = 23353,
    ID_VUDAZ_KVARN = 23354,
    ID_VUDAZ_LARK = 23355,
    ID_VUDAZ_VEXA = 23356,
    ID_VUDAZ_RESOLUTION_FIRST = 23357,
    ID_VUDAZ_RESOLUTION_LAST = 23361,
};

// Look variants of the windows that offer three looks.
enum : int {
    vudazLookKvarn = 0,
    vudazLookLark = 1,
    vudazLookVexa = 2,
};
// The look for a menu identifier (23354 to 23356), or -1.
int vudazLookOfCommand(int id);

class wxMenuBar;

// The menu bar of a window with three looks: a menu "Variant" with the check
// items "Kvarn", "Lark" and "Vexa" (23354 to 23356).
wxMenuBar* vudazVariantMenuBar();
// Checks the item of the look and unchecks the other two; a look outside 0 to
// 2 changes nothing.
void vudazCheckVariant(wxMenuBar* bar, int look);

// Frame style of a device window: no resize border, no maximise box, stays on
// top. The graphics display drops the minimise box; the console adds the
// resize border and the maximise box.
constexpr long vudazFrameStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxCLIP_CHILDREN;
// The drawing panel: no border, no tab traversal.
constexpr long vudazCanvasStyle = wxBORDER_NONE;

namespace vudaz_detail {

template <class T, class = void> struct HasInput2 : std::false_type {};
template <class T>
struct HasInput2<T, std::void_t<decltype(std::declval<T&>().Input(0, 0))>> : std::true_type {};
template <class T, class = void> struct HasInput1 : std::false_type {};
template <class T> struct HasInput1<T, std::void_t<decltype(std::declval<T&>().Input(0))>> : std::true_type {};
template <class T, class = void> struct HasInput0 : std::false_type {};
template <class T> struct HasInput0<T, std::void_t<decltype(std::declval<T&>().Input())>> : std::true_type {};
template <class T, class = void> struct HasOutput3 : std::false_type {};
template <class T>
struct HasOutput3<T, std::void_t<decltype(std::declval<T&>().Output(0u, 0, 0))>> : std::true_type {};
template <class T, class = void> struct HasOutput2 : std::false_type {};
template <class T>
struct HasOutput2<T, std::void_t<decltype(std::declval<T&>().Output((unsigned char)0, 0))>> : std::true_type {};
template <class T, class = void> struct HasOutput1 : std::false_type {};
template <class T>
struct HasOutput1<T, std::void_t<decltype(std::declval<T&>().Output((unsigned char)0))>> : std::true_type {};
template <class T, class = void> struct HasIsIrq : std::false_type {};
template <class T> struct HasIsIrq<T, std::void_t<decltype(std::declval<T&>().IsIrq())>> : std::true_type {};
template <class T, class = void> struct HasSetOption : std::false_type {};
template <class T> struct HasSetOption<T, std::void_t<decltype(std::declval<T&>().SetOption(0))>> : std::true_type {};
template <class T, class = void> struct HasInit : std::false_type {};
template <class T> struct HasInit<T, std::void_t<decltype(std::declval<T&>().Init())>> : std::true_type {};
template <class T, class = void> struct HasQuery : std::false_type {};
template <class T> struct HasQuery<T, std::void_t<decltype(std::declval<T&>().Query())>> : std::true_type {};

} // namespace vudaz_detail

// How the bus reaches a device window: maps the bus's calls onto the entry
// points the frame has. The bus already picks the arguments per device type;
// an entry point the frame lacks answers as an absent device would.
template <class Frame> class VudazWindowDevice final : public VudazDevice {
public:
    explicit VudazWindowDevice(Frame* frame) : frame_(frame) {}
    Frame* frame() const { return frame_; }

    uint32_t Input(int32_t offset, int32_t width) override
    {
        using namespace vudaz_detail;
        if constexpr (HasInput2<Frame>::value)
            return frame_->Input(offset, width);
        else if constexpr (HasInput1<Frame>::value)
            return frame_->Input(offset);
        else if constexpr (HasInput0<Frame>::value)
            return frame_->Input();
        else
            return 0xFF;
    }
    void Output(uint32_t value, int32_t offset, int32_t width) override
    {
        using namespace vudaz_detail;
        if constexpr (HasOutput3<Frame>::value)
            frame_->Output(value, offset, width);
        else if constexpr (HasOutput2<Frame>::value)
            frame_->Output(static_cast<unsigned char>(value), offset);
        else if constexpr (HasOutput1<Frame>::value)
            frame_->Output(static_cast<unsigned char>(value));
    }
    int IsIrq() override
    {
        if constexpr (vudaz_detail::HasIsIrq<Frame>::value)
            return frame_->IsIrq();
        else
            return 0;
    }
    void SetOption(int32_t option) override
    {
        if constexpr (vudaz_detail::HasSetOption<Frame>::value)
            frame_->SetOption(option);
    }
    int Query() override
    {
        if constexpr (vudaz_detail::HasQuery<Frame>::value)
            return frame_->Query();
        else
            return 0;
    }
    void Refresh() override { frame_->Refresh(true); }
    void Close() override { frame_->Close(false); }

private:
    Frame* frame_;
};

// The close handler's bus part: frees the link of the window (the I/O setup
// dialog, when open, clears its device selection). The handler then destroys
// the frame.
inline void vudazCloseDeviceWindow(VudazDevice& device) { destroySHWindowHandle(&device); }

// Makes the window of one device type with the title, the default position
// and the size the bus gives; returns its bus device, or null.
typedef VudazDevice* (*VudazWindowMaker)(const wxString& title, const wxSize& size);
void vudazRegisterWindowType(int32_t type, VudazWindowMaker maker);
bool vudazHasWindowType(int32_t type);

// The usual maker: constructs the frame (title, default position, size), lets
// the console initialise itself, shows it and hands out its device member.
template <class Frame> VudazDevice* vudazMakeWindow(const wxString& title, const wxSize& size)
{
    Frame* frame = new Frame(title, wxDefaultPosition, size);
    if constexpr (vudaz_detail::HasInit<Frame>::value)
        frame->Init();
    frame->Show();
    return &frame->device;
}

// Installs the window factory and the dialog refresh in the bus. The factory
// converts the title from the locale's multibyte text and opens the window of
// the type when one is registered; other types give no window.
void vudazInstallWindowFactory();
