// The client's logo mark, drawn in the caption and, scaled, as the application icon.
#pragma once

#include <cairo.h>

#include "tools/skin-art/ArtCanvas.h"

namespace telvara::art {

// The theme colours the mark takes: the bars shade from mid towards bottom, the line is accent.
struct LogoColours {
    Colour mid;
    Colour bottom;
    Colour accent;
};

// The size of the mark's tile; its shadow reaches 1.5 units further down.
inline constexpr double kLogoMarkSize = 32;

// Draws the mark with its tile's top-left corner at (x, y), in the context's units.
void DrawLogoMark(cairo_t* cr, const LogoColours& colours, double x, double y);

} // namespace telvara::art
