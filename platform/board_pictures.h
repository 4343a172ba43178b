// The pictures of the boards shown by the settings dialogs of the simulator
// and the IDE. Empty until a settings dialog is first built; each build of
// the dialog decodes them anew.
#pragma once

#include <wx/bitmap.h>

extern wxBitmap bm_cairn_view, bm_holm_view, bm_skerry_view, bm_brae_view, bm_tarn_view, bm_fell_view;

// Decodes the six embedded board pictures into the shared pictures.
void decodeComputerBitmaps();

// A copy of the picture of the board at a registry slot; an empty picture for
// slot 0, an empty slot, Voe and unknown types.
wxBitmap getComputerBitmap(int32_t slot);
