// The text-box routine of the waiting boxes: wrapped text placed in a rectangle.
#pragma once

#include <cairo.h>

#include <string>

#include "geometry/Rect.h"

namespace telvara {

enum class TextAlign { Start = 0, Centre = 1, End = 2 };

// Prepares text for a box lineWidth average characters wide: "||" becomes a line break, a line
// break restarts the column count, and a break is inserted when a line reaches the width, never
// inside a character (wide characters count two columns).
std::string WrapTextBoxLines(const std::string& text, int lineWidth);

// Draws text with the current source colour in font (a font description such as
// "SimSun 12px"), wrapped and aligned inside rect. Returns the rectangle used; rect unchanged
// when it has no width or room for fewer than two characters.
Rect DrawTextBox(cairo_t* cr, const std::string& text, const Rect& rect, TextAlign horizontal, TextAlign vertical,
                 const std::string& font);

} // namespace telvara
