// The cairo renderer: the font table, text measuring and text drawing with escapement.
#include "ui/window/Renderer.h"

#include <cmath>
#include <numbers>

#include <pango/pangocairo.h>

#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

// Builds a layout on cr holding the text in the font. An empty face falls back to
// kDefaultGuiFontFace. A weight of 0 or below becomes 400 before it is clamped to 100-1000, so 0
// gives 400 and 1200 gives 1000.
GObjectPtr<PangoLayout> MakeLayout(cairo_t* cr, const std::string& text, const std::string& face, int height,
                                   int weight)
{
    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), face.empty() ? kDefaultGuiFontFace : face.c_str());
    // The size is the height's absolute value in pango units, so heights -12 and 12 both give
    // 12-pixel text.
    pango_font_description_set_absolute_size(description.get(), std::abs(height) * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      static_cast<PangoWeight>(std::clamp(weight <= 0 ? 400 : weight, 100, 1000)));
    pango_layout_set_font_description(layout.get(), description.get());
    // Invalid UTF-8 would make pango warn and draw nothing useful; it is shown with replacements.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    } else {
        GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
        pango_layout_set_text(layout.get(), valid.get(), -1);
    }
    return layout;
}

// True for odd multiples of 900: 900, 2700 and -900 qualify, while 0, 1800, 3600 and 450 do not.
bool IsQuarterTurn(int escapement)
{
    return escapement % 900 == 0 && escapement % 1800 != 0;
}

} // namespace

// Handles count up from 0 and are never reused; a height of 0 takes the default height and the
// orientation is ignored.
int Renderer::CreateFont(int height, int escapement, int /*orientation*/, int weight, const std::string& face)
{
    const int handle = m_nextFont++;
    m_fonts[handle] = Font{face, height == 0 ? kDefaultGuiFontHeight : height, escapement, weight};
    return handle;
}

// Any unknown handle, kNoHandle included, gets a static font with the default face and height,
// weight 400 and no escapement.
const Renderer::Font& Renderer::FontOrDefault(int font) const
{
    static const Font fallback{kDefaultGuiFontFace, kDefaultGuiFontHeight, 0, 400};
    auto it = m_fonts.find(font);
    return it == m_fonts.end() ? fallback : it->second;
}

Size Renderer::MeasureText(const std::string& text, int font) const
{
    const Font& f = FontOrDefault(font);
    // A 1 x 1 scratch surface only gives pango a cairo context to measure in; nothing is drawn on
    // it.
    SurfacePtr scratch = MakeImageSurface(1, 1);
    ContextPtr cr(cairo_create(scratch.get()));
    GObjectPtr<PangoLayout> layout = MakeLayout(cr.get(), text, f.face, f.height, f.weight);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    if (text.empty())
        width = 0;
    // A 40 x 14 line in a font with escapement 900 or 2700 measures 14 x 40.
    if (IsQuarterTurn(f.escapement))
        std::swap(width, height);
    return {width, height};
}

void Renderer::DrawText(int target, const Rect& rect, const std::string& text, ColourRef colour, int font)
{
    if (text.empty())
        return;
    const Font& f = FontOrDefault(font);
    // Each context gets its own colour, origin, rotation and layout, since an image with a hole
    // yields one context for each piece the rect meets.
    for (const ContextPtr& cr : BeginTargets(target, rect)) {
        cairo_t* c = cr.get();
        cairo_set_source_rgb(c, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0);
        // The text starts at the corner its direction of writing begins from.
        const int escapement = ((f.escapement % 3600) + 3600) % 3600;
        switch (escapement) {
        case 0: cairo_translate(c, rect.left, rect.top); break;
        case 900: cairo_translate(c, rect.left, rect.bottom); break;
        case 1800: cairo_translate(c, rect.right, rect.bottom); break;
        case 2700: cairo_translate(c, rect.right, rect.top); break;
        default: cairo_translate(c, rect.left, rect.top); break;
        }
        // Cairo's y axis points down, so the negated angle turns counter-clockwise: 900 rotates by
        // -pi/2 and the text runs upward from the bottom-left corner.
        cairo_rotate(c, -escapement / 10.0 * std::numbers::pi / 180.0);
        GObjectPtr<PangoLayout> layout = MakeLayout(c, text, f.face, f.height, f.weight);
        pango_cairo_show_layout(c, layout.get());
        cairo_surface_flush(cairo_get_target(c));
    }
}

} // namespace telvara
