/*
 * Turns embedded PNG data into bitmaps and hands out device pictures by type number. The shared
 * bitmaps start empty and are filled by InitVudazButtons, which must run before anything copies
 * them.
 */
#include "vudaz_pictures.h"

#include "vudaz_picture_data.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

wxBitmap bm_vudaz_bargraph8_view, bm_vudaz_switch8_view, bm_vudaz_hexdisplay_view, bm_vudaz_7seg_view,
    bm_vudaz_flipflop_view, bm_vudaz_terminal_view, bm_vudaz_keyboard_view, bm_vudaz_display_view, bm_vudaz_door_view,
    bm_vudaz_ioport_view, bm_vudaz_keypad_view, bm_vudaz_lcd_view, bm_vudaz_stepper_view;
wxBitmap bm_jumper_on, bm_jumper_off;

wxBitmap vudazDecodePng(const unsigned char* data, size_t size)
{
    wxMemoryInputStream stream(data, size);
    wxImage image;
    // Quietly empty on bad data: the callers show nothing rather than a message.
    wxLogNull quiet;
    // Needs wxWidgets' PNG handler to be registered beforehand; without it the load fails and the
    // result is empty, just as with bad data.
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image);
}

// Builds the names by pasting: jumper_on becomes bm_jumper_on = vudazDecodePng(jumper_on_png,
// jumper_on_png_size), so a new picture must follow this naming.
#define VUDAZ_DECODE(name) bm_##name = vudazDecodePng(name##_png, name##_png_size)

void InitVudazButtons()
{
    VUDAZ_DECODE(vudaz_bargraph8_view);
    VUDAZ_DECODE(vudaz_switch8_view);
    VUDAZ_DECODE(vudaz_hexdisplay_view);
    VUDAZ_DECODE(vudaz_7seg_view);
    VUDAZ_DECODE(vudaz_flipflop_view);
    VUDAZ_DECODE(vudaz_terminal_view);
    VUDAZ_DECODE(vudaz_keyboard_view);
    VUDAZ_DECODE(vudaz_display_view);
    VUDAZ_DECODE(vudaz_door_view);
    VUDAZ_DECODE(vudaz_ioport_view);
    VUDAZ_DECODE(vudaz_keypad_view);
    VUDAZ_DECODE(vudaz_lcd_view);
    VUDAZ_DECODE(vudaz_stepper_view);
    VUDAZ_DECODE(jumper_on);
    VUDAZ_DECODE(jumper_off);
}

// Type 10 has no case and, like an unknown number, gives an empty bitmap, as does a picture not
// yet decoded; test IsOk before drawing.
wxBitmap getDeviceBitmap(int type)
{
    switch (type) {
    case 1: return bm_vudaz_bargraph8_view;
    case 2: return bm_vudaz_switch8_view;
    case 3: return bm_vudaz_hexdisplay_view;
    case 4: return bm_vudaz_7seg_view;
    case 5: return bm_vudaz_flipflop_view;
    case 6: return bm_vudaz_terminal_view;
    case 7: return bm_vudaz_keyboard_view;
    case 8: return bm_vudaz_display_view;
    case 9: return bm_vudaz_door_view;
    case 11: return bm_vudaz_ioport_view;
    case 12: return bm_vudaz_keypad_view;
    case 13: return bm_vudaz_lcd_view;
    case 14: return bm_vudaz_stepper_view;
    default: return wxBitmap();
    }
}
