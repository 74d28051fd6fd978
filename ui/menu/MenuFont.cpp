// Pango layouts and measurements in the menu font.
#include "ui/menu/MenuFont.h"

namespace telvara {

// Copies bytes until an ampersand. A "&&" adds one "&", and the first lone "&" with a character
// after it records that character's offset in the shown text. Later lone ampersands and a trailing
// one are dropped without a mark: "A&&B&c&d" gives "A&Bcd" with mnemonic 3.
std::string StripMnemonics(const std::string& text, int& mnemonic)
{
    mnemonic = -1;
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '&') {
            shown += '&';
            ++i;
        } else if (mnemonic < 0 && i + 1 < text.size()) {
            mnemonic = static_cast<int>(shown.size());
        }
    }
    return shown;
}

MenuFont::MenuFont(const std::string& family, int pixels)
{
    m_normal = pango_font_description_new();
    pango_font_description_set_family(m_normal, family.c_str());
    // Absolute size in pixels, converted to Pango units.
    pango_font_description_set_absolute_size(m_normal, pixels * PANGO_SCALE);
    m_bold = pango_font_description_copy(m_normal);
    pango_font_description_set_weight(m_bold, PANGO_WEIGHT_BOLD);
    // A 1x1 image surface gives a cairo context for making layouts to measure with, without any
    // window.
    m_scratchSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    m_scratch.reset(cairo_create(m_scratchSurface.get()));

    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(m_scratch.get()));
    PangoContext* context = pango_layout_get_context(layout.get());
    PangoFontMetrics* metrics = pango_context_get_metrics(context, m_normal, nullptr);
    // The height is the normal font's ascent plus descent, rounded up to whole pixels.
    m_height = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
}

MenuFont::~MenuFont()
{
    pango_font_description_free(m_bold);
    pango_font_description_free(m_normal);
}

GObjectPtr<PangoLayout> MenuFont::CreateLayout(cairo_t* cr, const std::string& text, bool bold,
                                               Mnemonics mnemonics) const
{
    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cr));
    pango_layout_set_font_description(layout.get(), bold ? m_bold : m_normal);
    int mnemonic = -1;
    std::string shown = mnemonics == Mnemonics::Raw ? text : StripMnemonics(text, mnemonic);
    // Invalid UTF-8 is replaced before pango sees it. The mnemonic offset is dropped because the
    // replacement can move bytes.
    if (!g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr)) {
        GCharPtr valid(g_utf8_make_valid(shown.data(), static_cast<gssize>(shown.size())));
        shown = valid.get();
        mnemonic = -1;
    }
    pango_layout_set_text(layout.get(), shown.c_str(), static_cast<int>(shown.size()));
    if (mnemonics == Mnemonics::Underlined && mnemonic >= 0) {
        const char* start = shown.c_str() + mnemonic;
        // The underline spans one whole UTF-8 character, from the mnemonic's byte offset to the
        // start of the next character, so a multi-byte letter is underlined completely.
        const char* end = g_utf8_next_char(start);
        PangoAttrList* attributes = pango_attr_list_new();
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        underline->start_index = static_cast<guint>(mnemonic);
        underline->end_index = static_cast<guint>(end - shown.c_str());
        pango_attr_list_insert(attributes, underline);
        pango_layout_set_attributes(layout.get(), attributes);
        // The layout keeps its own reference to the list, so the local reference is released here.
        pango_attr_list_unref(attributes);
    }
    return layout;
}

int MenuFont::TextWidth(const std::string& text, bool bold) const
{
    // An empty text returns 0 before any layout is made. Other texts are measured Raw, ampersands
    // included, against the scratch context.
    if (text.empty())
        return 0;
    GObjectPtr<PangoLayout> layout = CreateLayout(m_scratch.get(), text, bold, Mnemonics::Raw);
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    return width;
}

} // namespace telvara
