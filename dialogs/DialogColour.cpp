// Window colours written 0x00BBGGRR.
#include "dialogs/DialogColour.h"

namespace telvara {

namespace {

// Takes the byte at shift and scales 0..255 to cairo's 0.0..1.0; a byte of 0x80 gives about 0.502.
double Channel(std::uint32_t colourRef, int shift)
{
    return ((colourRef >> shift) & 0xFF) / 255.0;
}

} // namespace

void SetSourceColour(cairo_t* cr, std::uint32_t colourRef)
{
    // Shifts 0, 8 and 16 pick red, green and blue, since red is the lowest byte.
    cairo_set_source_rgb(cr, Channel(colourRef, 0), Channel(colourRef, 8), Channel(colourRef, 16));
}

} // namespace telvara
