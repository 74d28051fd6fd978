// Stepped gradient and solid fills in whole pixels.
#include "ui/menu/GradientFill.h"

#include <algorithm>
#include <cstdlib>

namespace telvara {

// Saves and restores the cairo state around the fill, so the source colour set here does not stay
// on cr; an empty rectangle draws nothing.
void FillSolid(cairo_t* cr, const Rect& rect, ColourRef colour)
{
    if (rect.IsEmpty())
        return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void FillGradient(cairo_t* cr, const Rect& rect, ColourRef a, ColourRef b)
{
    const int ra = RedOf(a), ga = GreenOf(a), ba = BlueOf(a);
    const int dr = RedOf(b) - ra, dg = GreenOf(b) - ga, db = BlueOf(b) - ba;
    // One strip per unit of the largest channel change. From (0,0,0) to (10,5,0) gives 10 strips,
    // and strip i has the colour (i, i*5/10, 0), so the last strip is (9,4,0) and b itself is
    // never reached by a strip.
    const int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    if (steps == 0) {
        FillSolid(cr, rect, a);
        return;
    }
    const int width = rect.Width();
    int x = rect.left;
    for (int i = 0; i < steps; ++i) {
        // Boundaries come from integer division, which spreads the width evenly. With more steps
        // than pixels, some strips get zero width and are skipped.
        const int from = rect.left + i * width / steps;
        const int to = rect.left + (i + 1) * width / steps;
        if (to > from) {
            const ColourRef colour =
                Rgb(static_cast<uint8_t>(ra + i * dr / steps), static_cast<uint8_t>(ga + i * dg / steps),
                    static_cast<uint8_t>(ba + i * db / steps));
            FillSolid(cr, {from, rect.top, to, rect.bottom}, colour);
        }
        x = to;
    }
    if (x < rect.right)
        FillSolid(cr, {x, rect.top, rect.right, rect.bottom}, b);
}

} // namespace telvara
