// Cairo helpers of the skin art generator.
#include "tools/skin-art/ArtCanvas.h"

#include <cmath>
#include <numbers>

#include <pango/pangocairo.h>

#include "platform/GObjectHolders.h"

namespace telvara::art {

// Each channel is masked out and scaled to 0..1: 0x236BBC gives r = 35/255 ≈ 0.137, g = 107/255 ≈
// 0.420 and b = 188/255 ≈ 0.737; bits above the low 24 are ignored.
Colour Hex(unsigned rgb, double alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Channels, alpha included, are interpolated linearly; t is not clamped, so t = 0.5 gives the
// average and values outside 0..1 extrapolate.
Colour Mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Members are initialised in declaration order, and surface is declared before context, so the
// surface exists when cairo_create uses it.
Canvas::Canvas(int w, int h)
    : width(w), height(h), surface(MakeImageSurface(w, h)), context(cairo_create(surface.get()))
{
}

bool Canvas::Save(const std::string& path) const
{
    // Flushing first makes sure drawing still pending on the surface is included in the PNG.
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// cairo_new_sub_path keeps the path from joining the current point; the four quarter arcs run
// clockwise from the top-right corner, and close_path adds the final edge.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// The path starts at the bottom-left corner, arcs over the two top corners, drops straight to the
// bottom-right corner and closes along the bottom edge, so the bottom has square corners.
void TabShape(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y + h);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
}

// A rectangle one unit high at integer y fills exactly one pixel row under an identity transform;
// save and restore keep the caller's source colour.
void HLine(cairo_t* cr, double x0, double x1, int y, const Colour& c)
{
    cairo_save(cr);
    SetColour(cr, c);
    cairo_rectangle(cr, x0, y, x1 - x0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void VLine(cairo_t* cr, int x, double y0, double y1, const Colour& c)
{
    cairo_save(cr);
    SetColour(cr, c);
    cairo_rectangle(cr, x, y0, 1, y1 - y0);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// The caller owns the returned layout, and both callers here hold it in a GObjectPtr. The font
// description is copied by the layout, so it is freed at once.
PangoLayout* Layout(cairo_t* cr, const std::string& text, const char* font)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.c_str(), -1);
    // Grey-scale anti-aliasing with hinting keeps small text crisp on any background.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout only picks up the font options set on its context after this call.
    pango_layout_context_changed(layout);
    return layout;
}

} // namespace

// Pango draws the layout from the current point as its top-left corner, and the width returned is
// the layout's logical pixel width.
int DrawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, const Colour& c)
{
    GObjectPtr<PangoLayout> layout(Layout(cr, text, font));
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    cairo_save(cr);
    SetColour(cr, c);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    return width;
}

// A 1x1 scratch canvas supplies a cairo context, and Layout applies the same font options as
// DrawText, so the widths match what DrawText returns.
int TextWidth(const std::string& text, const char* font)
{
    Canvas scratch(1, 1);
    GObjectPtr<PangoLayout> layout(Layout(scratch.cr(), text, font));
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    return width;
}

} // namespace telvara::art
