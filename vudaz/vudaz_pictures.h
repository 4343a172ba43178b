// The pictures of the I/O cards that the simulator carries inside the
// program: one preview per device type (shown by the I/O setup dialog) and
// the pictures of the jumper and switch controls.
#pragma once

#include <wx/bitmap.h>

// Decoded once at start-up by InitVudazButtons; empty before.
extern wxBitmap bm_vudaz_bargraph8_view, bm_vudaz_switch8_view, bm_vudaz_hexdisplay_view, bm_vudaz_7seg_view,
    bm_vudaz_flipflop_view, bm_vudaz_terminal_view, bm_vudaz_keyboard_view, bm_vudaz_display_view, bm_vudaz_door_view,
    bm_vudaz_ioport_view, bm_vudaz_keypad_view, bm_vudaz_lcd_view, bm_vudaz_stepper_view;
extern wxBitmap bm_jumper_on, bm_jumper_off;

// Decodes the previews and both jumper pictures. Called once at start-up,
// after the image handlers are registered. A picture that does not decode
// stays empty.
void InitVudazButtons();

// The preview of a device type (types 1 to 9 and 11 to 14); an empty picture
// for every other value.
wxBitmap getDeviceBitmap(int type);

// A picture decoded from embedded PNG data; empty when the data do not decode.
wxBitmap vudazDecodePng(const unsigned char* data, size_t size);
