// Generates the main window's title-bar art for the four colour themes and its sprite configuration.
//
// Usage: telvara-skin-art <demo folder>
// Writes <demo folder>/images/<theme>/*.png and <demo folder>/spriteConfig.ini.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "tools/skin-art/ArtCanvas.h"
#include "tools/skin-art/LogoMark.h"
#include "tools/skin-art/SkinLayout.h"

namespace telvara::art {
namespace {

// One colour theme: its folder name under images/, the title-zone gradient ends (top to mid), the
// tab-row and frame shades (bottom, border) and the accent used by the logo's trend line.
struct Theme {
    const char* folder;
    Colour top;
    Colour mid;
    Colour bottom;
    Colour border;
    Colour accent;
};

// main renders one full set of art per entry, each into a folder named by its first field.
const Theme kThemes[] = {
    {"red", Hex(0xD9504A), Hex(0xB8302B), Hex(0x921F1C), Hex(0x4E0C0A), Hex(0xFFC247)},
    {"green", Hex(0x44AD63), Hex(0x2B8747), Hex(0x1C6634), Hex(0x0B3519), Hex(0xFFD54A)},
    {"blue", Hex(0x3F8FDD), Hex(0x236BBC), Hex(0x174F93), Hex(0x0A2A55), Hex(0xFFB63B)},
    {"black", Hex(0x50545A), Hex(0x303236), Hex(0x1D1E21), Hex(0x050506), Hex(0xE5B84C)},
};

const Colour kWhite = Hex(0xFFFFFF);
const Colour kPage = Hex(0xF4F6F9);
// The top bar is 96 rows, so rows 58 to 95 form the tab row; the home tab, 30 rows tall, sits on
// its lowest 30 rows.
constexpr int kTitleZone = 58; // the title zone above the tab row

// The pattern runs from y to y + h, so colour a lands on the rectangle's own top row and b on its
// bottom row, wherever the rectangle sits on the canvas.
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, const Colour& a, const Colour& b)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// An 8-pixel-wide strip that the layout tiles across the window's full width. The dark row at 57
// and the light row at 58 form a groove between the title zone and the tab row; row 0 is the outer
// border and row 1 a highlight under it.
void TopBar(const Theme& t, const std::string& folder)
{
    Canvas c(8, kTopBarHeight);
    cairo_t* cr = c.cr();
    VerticalGradient(cr, 0, 0, 8, kTitleZone, t.top, t.mid);
    // The tab row starts a quarter of the way from mid towards bottom, not at mid, so there is a
    // visible step in shade at the groove.
    VerticalGradient(cr, 0, kTitleZone, 8, kTopBarHeight - kTitleZone, Mix(t.mid, t.bottom, 0.25), t.bottom);
    // A soft gloss over the upper part of the title zone.
    VerticalGradient(cr, 0, 1, 8, 28, Hex(0xFFFFFF, 0.13), Hex(0xFFFFFF, 0.0));
    HLine(cr, 0, 8, 0, t.border);
    HLine(cr, 0, 8, 1, Hex(0xFFFFFF, 0.28));
    HLine(cr, 0, 8, kTitleZone - 1, Hex(0x000000, 0.16));
    HLine(cr, 0, 8, kTitleZone, Hex(0xFFFFFF, 0.09));
    HLine(cr, 0, 8, kTopBarHeight - 1, Mix(t.bottom, t.border, 0.6));
    c.Save(folder + "/top_bar.png");
}

// The three frame strips are 8 pixels long and tiled along the window. Left and right are mirrors,
// so the border colour is always the outermost column and the inner blend faces the client area;
// the bottom strip runs inner, mid, mid, border from top to bottom.
void Edges(const Theme& t, const std::string& folder)
{
    const Colour inner = Mix(t.mid, t.bottom, 0.5);
    Canvas left(kEdgeWidth, 8);
    VLine(left.cr(), 0, 0, 8, t.border);
    VLine(left.cr(), 1, 0, 8, t.mid);
    VLine(left.cr(), 2, 0, 8, inner);
    left.Save(folder + "/edge_left.png");

    Canvas right(kEdgeWidth, 8);
    VLine(right.cr(), 0, 0, 8, inner);
    VLine(right.cr(), 1, 0, 8, t.mid);
    VLine(right.cr(), 2, 0, 8, t.border);
    right.Save(folder + "/edge_right.png");

    Canvas bottom(8, kBottomEdgeHeight);
    HLine(bottom.cr(), 0, 8, 0, inner);
    HLine(bottom.cr(), 0, 8, 1, t.mid);
    HLine(bottom.cr(), 0, 8, 2, t.mid);
    HLine(bottom.cr(), 0, 8, 3, t.border);
    bottom.Save(folder + "/edge_bottom.png");
}

// A rounded window corner: the border colour outside a quarter circle, a highlight along it.
void Corner(const Theme& t, const std::string& path, bool right, bool bottom, bool highlight)
{
    // Each corner tile is kCornerSize (6) pixels square and is drawn over the ends of the edge
    // strips.
    const int size = kCornerSize;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The circle's centre is placed on the tile's corner that faces the window's inside: for the
    // top-left tile (right and bottom false) that is (6, 6), so the arc curves around the outer
    // corner.
    const double cx = right ? 0.0 : size;
    const double cy = bottom ? 0.0 : size;
    // Even-odd filling of the rectangle plus a circle of radius 5.5 leaves the inside of the
    // circle empty and fills only the tile's outer corner. The circle's part outside the rectangle
    // falls off the 6-by-6 canvas.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, size, size);
    cairo_arc(cr, cx, cy, size - 0.5, 0, 2 * std::numbers::pi);
    SetColour(cr, t.border);
    cairo_fill(cr);
    // The winding rule is put back so the highlight stroke and any later fills on this context are
    // not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // main asks for the highlight only on the two top corners, matching the highlight row at the
    // top of the top bar. The ring of radius 4.5 is stroked 1 wide, so it lies one pixel inside
    // the border.
    if (highlight) {
        cairo_set_line_width(cr, 1.0);
        cairo_arc(cr, cx, cy, size - 1.5, 0, 2 * std::numbers::pi);
        SetColour(cr, Hex(0xFFFFFF, 0.28));
        cairo_stroke(cr);
    }
    c.Save(path);
}

// Adapts a theme to the three colours DrawLogoMark takes: the bars use mid and bottom, the line
// uses accent.
void LogoMark(cairo_t* cr, const Theme& t, double x, double y)
{
    DrawLogoMark(cr, {t.mid, t.bottom, t.accent}, x, y);
}

void Title(const Theme& t, const std::string& folder)
{
    // The logo sits at (4, 5) and its 32-unit tile ends at x = 36, so the name starts at x = 45,
    // clear of it.
    Canvas c(kTitleWidth, kTitleHeight);
    cairo_t* cr = c.cr();
    LogoMark(cr, t, 4, 5);
    const char* nameFont = "Sans Bold 15";
    // The name is drawn first one row lower in translucent black, then in white on top, which
    // gives it a drop shadow.
    DrawText(cr, "Telvara", nameFont, 45, 4, Hex(0x000000, 0.28));
    DrawText(cr, "Telvara", nameFont, 45, 3, kWhite);
    DrawText(cr, "财经资讯 · 专业服务", "Sans 8", 46, 27, Hex(0xFFFFFF, 0.78));
    c.Save(folder + "/title.png");
}

// This art is the same for every theme: white ink on a transparent canvas.
void Tagline(const std::string& folder)
{
    const std::vector<std::string> words = {"行情", "资讯", "专栏", "会员"};
    const char* font = "Sans 8";
    Canvas c(kTaglineWidth, kTaglineHeight);
    cairo_t* cr = c.cr();
    // Words are laid out from the right edge leftwards, last word first. For example, if the last
    // word is 20 wide it is drawn at x = 150; the next 14 pixels hold a dot centred at 143; the
    // word before it then ends at 136. If the words and gaps exceed 170 pixels, x goes below zero
    // and the leftmost words are cut off by the canvas.
    double x = kTaglineWidth;
    // Right-aligned words with dots between them.
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        x -= TextWidth(*it, font);
        DrawText(cr, *it, font, x, 1, Hex(0xFFFFFF, 0.82));
        // There is a dot only between words, none before the first word.
        if (std::next(it) != words.rend()) {
            x -= 14;
            cairo_arc(cr, x + 7, kTaglineHeight / 2.0, 1.3, 0, 2 * std::numbers::pi);
            SetColour(cr, Hex(0xFFFFFF, 0.5));
            cairo_fill(cr);
        }
    }
    c.Save(folder + "/tagline.png");
}

enum class Glyph { Menu, Minimise, Maximise, Restore, Close };

// Every glyph fits a 10-by-10 box. The box's top-left corner is the centre minus 5, floored to
// whole pixels, so filled bars cover exact rows and the 0.5 offsets centre 1-wide strokes on pixel
// rows. Line width and cap set here stay on the context until the caller's cairo_restore.
void DrawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, const Colour& colour)
{
    SetColour(cr, colour);
    const double l = std::floor(cx - 5);
    const double t = std::floor(cy - 5);
    switch (glyph) {
    case Glyph::Menu:
        for (int i = 0; i < 3; ++i)
            cairo_rectangle(cr, l, t + 1 + i * 4, 10, 1.0);
        cairo_fill(cr);
        break;
    case Glyph::Minimise:
        cairo_rectangle(cr, l, t + 9, 10, 1.0);
        cairo_fill(cr);
        break;
    // Maximise is a 9-by-9 outline with a 2-row bar across the top, like a small window's title
    // bar.
    case Glyph::Maximise:
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, l + 0.5, t + 0.5, 9, 9);
        cairo_stroke(cr);
        cairo_rectangle(cr, l, t, 10, 2);
        cairo_fill(cr);
        break;
    // Restore draws the back window's visible top and right edges first, then a 7-by-7 front
    // window with its own thick top bar.
    case Glyph::Restore:
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, l + 2.5, t + 2);
        cairo_line_to(cr, l + 2.5, t + 0.5);
        cairo_line_to(cr, l + 9.5, t + 0.5);
        cairo_line_to(cr, l + 9.5, t + 7.5);
        cairo_line_to(cr, l + 8, t + 7.5);
        cairo_stroke(cr);
        cairo_rectangle(cr, l + 0.5, t + 2.5, 7, 7);
        cairo_stroke(cr);
        cairo_rectangle(cr, l, t + 2, 8, 2);
        cairo_fill(cr);
        break;
    case Glyph::Close:
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, l + 0.5, t + 0.5);
        cairo_line_to(cr, l + 9.5, t + 9.5);
        cairo_move_to(cr, l + 9.5, t + 0.5);
        cairo_line_to(cr, l + 0.5, t + 9.5);
        cairo_stroke(cr);
        break;
    }
}

// States side by side: normal, hover, pressed, disabled.
void CaptionButton(const Theme& t, Glyph glyph, int width, const std::string& path)
{
    // The canvas is four cells of width pixels each, one per state. For example, the menu button
    // (24 wide) has its pressed cell spanning x 48 to 72 with the glyph centred at x = 60.
    const int height = kCaptionButtonHeight;
    Canvas c(width * 4, height);
    cairo_t* cr = c.cr();
    const bool close = glyph == Glyph::Close;
    for (int state = 0; state < 4; ++state) {
        const double x = state * width;
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, width, height);
        // Clipping to the cell keeps the rounded background, its stroke and the glyph shadow from
        // bleeding into the neighbouring state.
        cairo_clip(cr);
        double dy = 0;
        if (state == 1 || state == 2) {
            // Only hover (1) and pressed (2) get a background. It is inset by half a pixel so its
            // 1-wide outline covers whole pixels.
            RoundedRect(cr, x + 0.5, 0.5, width - 1, height - 1, 3);
            // The close button uses its own fixed fill colours in both states rather than the
            // theme's.
            if (close) {
                SetColour(cr, state == 1 ? Hex(0xE8484A) : Hex(0xB3292C));
                cairo_fill_preserve(cr);
                SetColour(cr, Hex(0x000000, 0.25));
            } else if (state == 1) {
                SetColour(cr, Hex(0xFFFFFF, 0.17));
                cairo_fill_preserve(cr);
                SetColour(cr, Hex(0xFFFFFF, 0.30));
            } else {
                SetColour(cr, Mix(t.bottom, t.border, 0.3));
                cairo_fill_preserve(cr);
                SetColour(cr, Hex(0x000000, 0.30));
            }
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            if (state == 1)
                HLine(cr, x + 3, x + width - 3, 1, Hex(0xFFFFFF, 0.25));
            // The pressed glyph moves down one pixel so it looks pushed in.
            dy = state == 2 ? 1 : 0;
        }
        const double cx = x + width / 2.0;
        const double cy = height / 2.0 + dy;
        // The disabled cell gets faint ink and no shadow; every other cell gets a shadow one pixel
        // below its glyph.
        const double alpha = state == 3 ? 0.38 : 0.95;
        if (state != 3)
            DrawGlyph(cr, glyph, cx, cy + 1, Hex(0x000000, 0.22)); // a soft drop shadow
        DrawGlyph(cr, glyph, cx, cy, Hex(0xFFFFFF, alpha));
        cairo_restore(cr);
        (void)t;
    }
    c.Save(path);
}

// The icon is 12 wide: a roof from the left edge up to an apex at x + 6 and down to x + 12, a
// 7-by-6 body under it, and a filled 2-by-3.5 door.
void HouseIcon(cairo_t* cr, double x, double y, const Colour& colour)
{
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x, y + 6);
    cairo_line_to(cr, x + 6, y + 0.5);
    cairo_line_to(cr, x + 12, y + 6);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 2.5, y + 5.5, 7, 6);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 5, y + 8, 2, 3.5);
    cairo_fill(cr);
}

// The canvas is four 84-by-30 cells holding the normal, hover, selected and disabled looks. The
// preview tools put button 5 in state 2 to show this tab as selected.
void HomeTab(const Theme& t, const std::string& folder)
{
    const int w = kHomeTabWidth;
    const int h = kHomeTabHeight;
    Canvas c(w * 4, h);
    cairo_t* cr = c.cr();
    const char* font = "Sans Bold 9";
    const std::string label = "首页";
    const int labelWidth = TextWidth(label, font);
    for (int state = 0; state < 4; ++state) {
        const double x = state * w;
        cairo_save(cr);
        cairo_rectangle(cr, x, 0, w, h);
        cairo_clip(cr);
        Colour ink = Hex(0xFFFFFF, state == 3 ? 0.4 : 0.92);
        if (state == 1) {
            // The hover shape starts at y = 3.5, one row lower than the selected shape, so the
            // selected tab stands taller.
            TabShape(cr, x + 0.5, 3.5, w - 1, h - 3.5, 5);
            SetColour(cr, Hex(0xFFFFFF, 0.14));
            cairo_fill_preserve(cr);
            SetColour(cr, Hex(0xFFFFFF, 0.28));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        } else if (state == 2) {
            // The selected tab opens into the page below it.
            TabShape(cr, x + 0.5, 2.5, w - 1, h - 2.5, 5);
            SetColour(cr, kPage);
            cairo_fill_preserve(cr);
            SetColour(cr, Mix(t.border, t.bottom, 0.5));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Painting the page colour over the cell's bottom row erases the outline's lower edge,
            // so the tab merges with the page instead of closing off.
            cairo_rectangle(cr, x + 1, h - 1, w - 2, 1);
            SetColour(cr, kPage);
            cairo_fill(cr);
            HLine(cr, x + 5, x + w - 5, 3, Hex(0xFFFFFF));
            // On the light page fill the icon and label switch from white to the theme's mid
            // colour.
            ink = t.mid;
        }
        // The content is the 12-wide icon, a 6-pixel gap and the label. For example, a 24-wide
        // label gives 42 pixels of content, so left = x + 21. It is rounded to a whole pixel to
        // keep the icon crisp.
        const double contentWidth = 12 + 6 + labelWidth;
        const double left = std::round(x + (w - contentWidth) / 2.0);
        // The selected tab starts one row higher, so its content moves up one row with it.
        const double top = state == 2 ? 9 : 10;
        HouseIcon(cr, left, top + 0.5, ink);
        DrawText(cr, label, font, left + 18, top - 2, ink);
        cairo_restore(cr);
    }
    c.Save(folder + "/home_tab.png");
}

void WriteConfig(const std::string& path)
{
    // Binary mode writes the config's '\n' line ends unchanged on every platform.
    std::ofstream out(path, std::ios::binary);
    out << SpriteConfigText();
}

} // namespace
} // namespace telvara::art

// The tool returns 2 on a wrong argument count. create_directories throws if a folder cannot be
// made, which ends the run.
int main(int argc, char** argv)
{
    using namespace telvara::art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <demo folder>\n", argv[0]);
        return 2;
    }
    const std::string demo = argv[1];
    for (const Theme& theme : kThemes) {
        const std::string folder = demo + "/images/" + theme.folder;
        std::filesystem::create_directories(folder);
        TopBar(theme, folder);
        Edges(theme, folder);
        // Only the two top corners get a highlight ring.
        Corner(theme, folder + "/corner_top_left.png", false, false, true);
        Corner(theme, folder + "/corner_top_right.png", true, false, true);
        Corner(theme, folder + "/corner_bottom_right.png", true, true, false);
        Corner(theme, folder + "/corner_bottom_left.png", false, true, false);
        Title(theme, folder);
        Tagline(folder);
        CaptionButton(theme, Glyph::Menu, kMenuButtonWidth, folder + "/btn_menu.png");
        CaptionButton(theme, Glyph::Minimise, kCaptionButtonWidth, folder + "/btn_min.png");
        CaptionButton(theme, Glyph::Maximise, kCaptionButtonWidth, folder + "/btn_max.png");
        CaptionButton(theme, Glyph::Restore, kCaptionButtonWidth, folder + "/btn_restore.png");
        CaptionButton(theme, Glyph::Close, kCloseButtonWidth, folder + "/btn_close.png");
        HomeTab(theme, folder);
    }
    // The config is written once, after all themes, because it names images by file name only and
    // its SkinPath picks a single theme folder.
    WriteConfig(demo + "/spriteConfig.ini");
    return 0;
}
