// Window colours written 0x00BBGGRR.
#include "dialogs/DialogColour.h"

namespace telvara {

GdkRGBA ColourFromRef(std::uint32_t colourRef)
{
    return GdkRGBA{(colourRef & 0xFF) / 255.0, ((colourRef >> 8) & 0xFF) / 255.0, ((colourRef >> 16) & 0xFF) / 255.0,
                   1.0};
}

void SetSourceColour(cairo_t* cr, std::uint32_t colourRef)
{
    const GdkRGBA colour = ColourFromRef(colourRef);
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

} // namespace telvara
