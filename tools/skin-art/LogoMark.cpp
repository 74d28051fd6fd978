// The client's logo mark: a light tile with three rising bars and a trend line.
#include "tools/skin-art/LogoMark.h"

#include <numbers>

namespace telvara::art {

void DrawLogoMark(cairo_t* cr, const LogoColours& t, double x, double y)
{
    const double s = kLogoMarkSize;
    // Drop shadow, then the tile with a faint vertical sheen.
    RoundedRect(cr, x, y + 1.5, s, s, 8);
    SetColour(cr, Hex(0x000000, 0.22));
    cairo_fill(cr);
    RoundedRect(cr, x, y, s, s, 8);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y, 0, y + s);
    cairo_pattern_add_color_stop_rgb(sheen, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(sheen, 1, 0.89, 0.92, 0.96);
    cairo_set_source(cr, sheen);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sheen);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0xFFFFFF, 0.9));
    cairo_stroke(cr);
    // Three rising bars in the theme colour.
    const double base = y + 25;
    const double heights[3] = {7, 11, 15};
    for (int i = 0; i < 3; ++i) {
        RoundedRect(cr, x + 8 + i * 6, base - heights[i], 4, heights[i], 1);
        SetColour(cr, Mix(t.mid, t.bottom, 0.2 * i));
        cairo_fill(cr);
    }
    // The trend line over them, ending in a dot.
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x + 6, y + 17);
    cairo_line_to(cr, x + 12, y + 12.5);
    cairo_line_to(cr, x + 17, y + 14.5);
    cairo_line_to(cr, x + 25, y + 7.5);
    SetColour(cr, t.accent);
    cairo_stroke(cr);
    cairo_arc(cr, x + 25.5, y + 7.5, 2.2, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

} // namespace telvara::art
