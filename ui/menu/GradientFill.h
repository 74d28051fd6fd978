// The stepped horizontal gradient of menu columns and selections.
#pragma once

#include <cairo.h>

#include "ui/window/BlitRecord.h"
#include "geometry/Rect.h"

namespace telvara {

// Fills rect from colour a at the left to b at the right in as many solid strips as the largest
// channel difference; equal colours give one solid fill.
void FillGradient(cairo_t* cr, const Rect& rect, ColourRef a, ColourRef b);

// Fills rect with one colour.
void FillSolid(cairo_t* cr, const Rect& rect, ColourRef colour);

} // namespace telvara
