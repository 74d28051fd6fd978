// The soft 4-pixel shadow at the right and bottom of a pop-up menu.
#pragma once

#include <cairo.h>

namespace telvara {

inline constexpr int kMenuShadowSize = 4;

// Darkens the shadow bands of image, a copy of what lies under the whole menu window (shadow
// included): each shadow pixel keeps (93 - 5k) % of its red, green and blue, k growing from 0
// at the outer edge to 3 next to the menu, with tapered ends.
void ApplyMenuShadow(cairo_surface_t* image);

} // namespace telvara
