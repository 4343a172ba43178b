/*
 * Turns PNG data built into the program into shared bitmaps and picks one by the type of the board
 * in a registry slot. decodeComputerBitmaps has to run before getComputerBitmap can return a
 * picture.
 */
#include "board_pictures.h"

#include "board_picture_data.h"
#include "vplatform.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

wxBitmap bm_cairn_view, bm_holm_view, bm_skerry_view, bm_brae_view, bm_tarn_view, bm_fell_view;

namespace {

wxBitmap decode(const unsigned char* data, size_t size)
{
    wxMemoryInputStream stream(data, size);
    wxImage image;
    // Mutes the toolkit's log while in scope, so a failed load shows only as an empty bitmap.
    wxLogNull quiet;
    return image.LoadFile(stream, wxBITMAP_TYPE_PNG) ? wxBitmap(image) : wxBitmap();
}

} // namespace

// wxImage needs its PNG handler registered before this runs, or each load fails.
void decodeComputerBitmaps()
{
    bm_cairn_view = decode(cairn_view_png, cairn_view_png_size);
    bm_fell_view = decode(fell_view_png, fell_view_png_size);
    bm_tarn_view = decode(tarn_view_png, tarn_view_png_size);
    bm_holm_view = decode(holm_view_png, holm_view_png_size);
    bm_brae_view = decode(brae_view_png, brae_view_png_size);
    bm_skerry_view = decode(skerry_view_png, skerry_view_png_size);
}

wxBitmap getComputerBitmap(int32_t slot)
{
    switch (vpGetPlatformType(slot)) {
    case vpTypeCairn: return bm_cairn_view;
    case vpTypeHolm: return bm_holm_view;
    case vpTypeSkerry: return bm_skerry_view;
    case vpTypeBrae: return bm_brae_view;
    case vpTypeTarn: return bm_tarn_view;
    case vpTypeFell: return bm_fell_view;
    default: return wxBitmap();
    }
}
