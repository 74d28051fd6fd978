// Wrapping and placing the waiting box's text with Pango on cairo.
#include "browser/DrawTextBox.h"

#include <pango/pangocairo.h>

#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

// Offset of a span of used within available from start: with start 10, available 100 and used 40,
// Centre gives 40, End gives 70 and Start gives 10; used larger than available gives an offset
// before start.
int Place(int start, int available, int used, TextAlign align)
{
    switch (align) {
    case TextAlign::Centre: return start + (available - used) / 2;
    case TextAlign::End: return start + available - used;
    default: return start;
    }
}

} // namespace

std::string WrapTextBoxLines(const std::string& text, int lineWidth)
{
    std::string out;
    int column = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        // Checked before decoding a character; a lone '\n' is not a break here and counts as one
        // column.
        if (p + 1 < end && p[0] == '|' && p[1] == '|') {
            out += "\r\n";
            column = 0;
            p += 2;
            continue;
        }
        if (p + 1 < end && p[0] == '\r' && p[1] == '\n') {
            out += "\r\n";
            column = 0;
            p += 2;
            continue;
        }
        // At the end of the text the next character is null, so end closes the last character.
        const char* next = g_utf8_find_next_char(p, end);
        if (next == nullptr)
            next = end;
        // Invalid or partial UTF-8 yields -1 or -2; such bytes count one column and are copied
        // unchanged.
        gunichar c = g_utf8_get_char_validated(p, next - p);
        int width = (c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2) && g_unichar_iswide(c)) ? 2 : 1;
        // The column check keeps a character wider than the line from breaking an empty line: with
        // lineWidth 3, "ab" fills two columns and a wide character would make four, so a break
        // goes before it.
        if (column > 0 && column + width > lineWidth) {
            out += "\r\n";
            column = 0;
        }
        out.append(p, next);
        column += width;
        p = next;
    }
    return out;
}

Rect DrawTextBox(cairo_t* cr, const std::string& text, const Rect& rect, TextAlign horizontal, TextAlign vertical,
                 const std::string& font)
{
    if (rect.Width() <= 0 || cr == nullptr)
        return rect;
    GObjectPtr<PangoLayout> layoutHolder(pango_cairo_create_layout(cr));
    PangoLayout* layout = layoutHolder.get();
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    PangoFontMetrics* metrics = pango_context_get_metrics(pango_layout_get_context(layout), description, nullptr);
    // The font's approximate character width, converted from Pango units to whole pixels.
    int averageWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    // A font that reports no width would divide by zero below; one pixel is used instead.
    if (averageWidth <= 0)
        averageWidth = 1;
    // For example, a 200-pixel box with an 8-pixel average character holds 25 columns.
    int lineWidth = rect.Width() / averageWidth;
    if (lineWidth <= 1)
        return rect;

    std::string prepared = WrapTextBoxLines(text, lineWidth);
    pango_layout_set_text(layout, prepared.c_str(), -1);
    // Pango also wraps, at word or character boundaries, within a width one average character
    // narrower than rect; the breaks WrapTextBoxLines inserted remain.
    pango_layout_set_width(layout, (rect.Width() - averageWidth) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, horizontal == TextAlign::Centre ? PANGO_ALIGN_CENTER
                                       : horizontal == TextAlign::End  ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT);
    PangoRectangle logical;
    // Logical extents in pixels; x and y give how far the text's box sits from the layout origin.
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // The layout spans its set width; the box used is the width of the widest line.
    int usedWidth = logical.width;
    int usedHeight = logical.height;
    const Rect used = Rect::FromSize(Place(rect.left, rect.Width(), usedWidth, horizontal),
                                     Place(rect.top, rect.Height(), usedHeight, vertical), usedWidth, usedHeight);

    cairo_save(cr);
    // Subtracting logical.x and logical.y moves the layout so its text box starts exactly at
    // used's corner, even when alignment insets the lines.
    cairo_move_to(cr, used.left - logical.x, used.top - logical.y);
    pango_cairo_show_layout(cr, layout);
    // Restoring drops the path and current point that drawing left, so the caller's cairo state is
    // as it was.
    cairo_restore(cr);
    return used;
}

} // namespace telvara
