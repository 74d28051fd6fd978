// The flat menu item: background, separator, texts, check box and marks.
#include "ui/menu/MenuItemPainter.h"

#include <cmath>
#include <numbers>

#include "ui/menu/GradientFill.h"
#include "ui/menu/MenuFont.h"

namespace telvara {

namespace {

// Scales the 0-255 channels to cairo's 0-1 range.
void SetColour(cairo_t* cr, ColourRef c)
{
    cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// A 1-pixel outline inside rect, as a pen draws a rectangle.
void Outline(cairo_t* cr, const Rect& rect, ColourRef pen)
{
    if (rect.IsEmpty())
        return;
    cairo_save(cr);
    SetColour(cr, pen);
    cairo_set_line_width(cr, 1);
    // Half-pixel offsets put the 1-pixel stroke on pixel centres, so it covers exactly the
    // outermost ring of rect. For {0,0,10,4} the path runs from 0.5 to 9.5 across and lights pixel
    // columns 0 to 9.
    cairo_rectangle(cr, rect.left + 0.5, rect.top + 0.5, rect.Width() - 1, rect.Height() - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void PenRectangle(cairo_t* cr, const Rect& rect, ColourRef pen, ColourRef brush)
{
    // The fill comes first so that the outline lies on top of it.
    FillSolid(cr, rect, brush);
    Outline(cr, rect, pen);
}

enum class Align { Left, Right, Centre };

// Each call makes a fresh layout, places it by its pixel size and clips to rect so long text
// cannot spill. Centring truncates, so a 51-pixel text in 100 pixels starts 24 pixels in.
void Text(cairo_t* cr, const MenuLook& look, const std::string& text, bool bold, MenuFont::Mnemonics mnemonics,
          const Rect& rect, Align align, ColourRef colour)
{
    if (text.empty() || rect.IsEmpty())
        return;
    GObjectPtr<PangoLayout> layout = look.font.CreateLayout(cr, text, bold, mnemonics);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    int x = rect.left;
    if (align == Align::Right)
        x = rect.right - width;
    else if (align == Align::Centre)
        x = rect.left + (rect.Width() - width) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    SetColour(cr, colour);
    cairo_move_to(cr, x, rect.top + (rect.Height() - height) / 2);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

void CheckMark(cairo_t* cr, int left, int top, int height, ColourRef colour)
{
    // The mark fills a 15-pixel box starting at (left + 5, top + 3).
    const double x = left + 5;
    // Dividing by 2.0 lets odd heights centre the mark between two rows: a height of 19 gives top
    // + 9.5.
    const double middle = top + height / 2.0;
    cairo_save(cr);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x + 3.5, middle);
    cairo_line_to(cr, x + 6.5, middle + 3);
    cairo_line_to(cr, x + 11.5, middle - 3.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void RadioDot(cairo_t* cr, int left, int middle, ColourRef colour)
{
    cairo_save(cr);
    SetColour(cr, colour);
    cairo_arc(cr, left + 12, middle, 3.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Three cases: a selected menu-bar item; an idle item, which includes a hot item while the menu is
// inactive; and otherwise a highlighted item in the selection brush.
void DrawBackground(cairo_t* cr, const MenuItem& item, const Rect& r, const MenuItemState& state, const MenuLook& look,
                    bool menuBar)
{
    const MenuPalette& p = look.palette;
    const MenuSettings& s = look.settings;
    const bool disabled = item.Is(kMenuDisabled);
    // Gradients need more than 8 bits per pixel. Otherwise the plain two-colour column is used.
    const bool gradients = s.showGradient && look.bitsPerPixel > 8;
    const ColourRef start = s.StartColour(p.column);
    const ColourRef end = s.EndColour(p.item);
    // Menu-bar items leave a 4-pixel strip at the right, which is filled in the face colour.
    const Rect barBox{r.left, r.top, r.right - 4, r.bottom};
    const Rect barStrip{r.right - 4, r.top, r.right, r.bottom};

    if (menuBar && state.selected) {
        PenRectangle(cr, barBox, p.system.darkShadow, p.column);
        FillSolid(cr, barStrip, p.system.face);
    } else if (!state.selected && (!state.hot || state.inactive)) {
        if (menuBar) {
            FillSolid(cr, r, p.system.face);
        } else if (gradients) {
            // A negative gradient width counts as 0, and the column never passes r.right. With
            // r.left 3, width 24 and r.right 20, the column ends at 20 and the solid fill after it
            // is empty.
            const int column = std::min(r.left + std::max(s.gradientWidth, 0), r.right);
            FillGradient(cr, {r.left, r.top, column, r.bottom}, start, end);
            FillSolid(cr, {column, r.top, r.right, r.bottom}, end);
        } else {
            const int column = std::min(r.left + kMenuPlainColumnWidth, r.right);
            FillSolid(cr, {r.left, r.top, column, r.bottom}, p.column);
            FillSolid(cr, {column, r.top, r.right, r.bottom}, p.item);
        }
    } else {
        const ColourRef brush = disabled ? p.disabledSelection : p.selection;
        if (menuBar) {
            PenRectangle(cr, barBox, p.system.highlight, brush);
            FillSolid(cr, barStrip, p.system.face);
        } else if (gradients && s.showGradientSelection) {
            // A disabled item's gradient starts from the disabled-selection brush instead of the
            // column colour.
            FillGradient(cr, r, disabled ? brush : start, end);
            Outline(cr, r, p.system.highlight);
        } else {
            PenRectangle(cr, r, p.system.highlight, brush);
        }
    }
}

} // namespace

void DrawMenuItem(cairo_t* cr, const MenuItem& item, const Rect& r, const MenuItemState& state, const MenuLook& look)
{
    const bool separator = item.Is(kMenuSeparator);
    // Non-separators whose packed height byte is 0 are drawn as menu-bar items, so an item without
    // measurements takes that path.
    const bool menuBar = !separator && (item.itemData & 0xFF) == 0;
    const bool disabled = item.Is(kMenuDisabled);
    const MenuPalette& p = look.palette;

    DrawBackground(cr, item, r, state, look, menuBar);
    const int middle = r.top + r.Height() / 2;
    if (separator) {
        // Draws a 1-pixel line on the middle row, from the text indent to one pixel short of the
        // right edge. Rows 0-8 put it on row 4.
        FillSolid(cr, {r.left + kMenuTextIndent, middle, r.right - 1, middle + 1}, p.separator);
        return;
    }

    // Inactive takes precedence over disabled for the text colour.
    ColourRef ink = p.system.menuText;
    if (state.inactive)
        ink = p.system.buttonShadow;
    else if (disabled)
        ink = p.disabledText;
    const auto mnemonics =
        state.noAccel && !look.keyboardCues ? MenuFont::Mnemonics::Hidden : MenuFont::Mnemonics::Underlined;
    // Splits at the first tab. With no tab the accelerator is empty, and Text draws nothing for
    // it.
    const size_t tab = item.text.find('\t');
    const std::string label = item.text.substr(0, tab);
    const std::string accelerator = tab == std::string::npos ? std::string() : item.text.substr(tab + 1);

    if (menuBar) {
        // Menu-bar labels are centred in the box left of the 4-pixel strip. They are never bold
        // and get no accelerator or check.
        Text(cr, look, label, false, mnemonics, {r.left, r.top, r.right - 4, r.bottom}, Align::Centre, ink);
        return;
    }
    const bool bold = item.Is(kMenuDefault);
    Text(cr, look, label, bold, mnemonics, {r.left + kMenuTextIndent, r.top, r.right, r.bottom}, Align::Left, ink);
    // Accelerators keep their ampersands and end kMenuAcceleratorGap pixels before the right edge.
    Text(cr, look, accelerator, bold, MenuFont::Mnemonics::Raw,
         {r.left + kMenuTextIndent, r.top, r.right - kMenuAcceleratorGap, r.bottom}, Align::Right, ink);

    if (item.Is(kMenuChecked)) {
        // Disabled wins over selected for the check box fill.
        const ColourRef fill = disabled ? p.checkDisabled : state.selected ? p.checkSelected : p.checkNormal;
        // The box spans from r.left+1 to r.left+20, one pixel inside the top and bottom.
        PenRectangle(cr, {r.left + 1, r.top + 1, r.left + 20, r.bottom - 1}, p.system.highlight, fill);
        if (item.Is(kMenuRadio))
            RadioDot(cr, r.left, middle, disabled ? p.disabledImage : p.system.menuText);
        else
            CheckMark(cr, r.left, r.top, r.Height(), disabled ? p.disabledImage : p.system.menuText);
    }
}

} // namespace telvara
