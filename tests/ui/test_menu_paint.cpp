// Tests of menu item drawing and the menu shadow, by the pixels they leave in an image.
#include <gtest/gtest.h>

#include "tests/ui/PixelTools.h"
#include "ui/menu/MenuFont.h"
#include "ui/menu/MenuItemPainter.h"
#include "ui/menu/MenuShadow.h"

namespace telvara {
namespace {

using testing::Argb;

// The expected pixel for a colour drawn fully opaque.
uint32_t Opaque(ColourRef c)
{
    return Argb(255, RedOf(c), GreenOf(c), BlueOf(c));
}

// Each Draw makes a new 160 by 20 image and builds the look from the current palette, settings and
// font, so a test changes settings before drawing. Here 8 bits per pixel gives the plain column,
// and 24 or 32 gives the gradient.
class ItemCanvas : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 20;

    void Draw(const MenuItem& item, const MenuItemState& state, int bitsPerPixel = 32)
    {
        surface = MakeImageSurface(kWidth, kHeight);
        ContextPtr cr(cairo_create(surface.get()));
        const MenuLook look{palette, settings, font, bitsPerPixel, true};
        DrawMenuItem(cr.get(), item, {0, 0, kWidth, kHeight}, state, look);
    }
    // Reads from the image of the latest Draw, so Draw must come first.
    uint32_t At(int x, int y) { return testing::PixelAt(surface.get(), x, y); }
    // The rightmost column in rows 2..17 whose pixel differs from background.
    int RightmostInk(uint32_t background)
    {
        // Scans columns from the right over rows 2 to 17, so the top and bottom two rows never
        // count. Returns -1 when every pixel matches the background.
        for (int x = kWidth - 1; x >= 0; --x)
            for (int y = 2; y < kHeight - 2; ++y)
                if (At(x, y) != background)
                    return x;
        return -1;
    }

    MenuItem PopupItem(const std::string& text, unsigned flags = 0)
    {
        MenuItem item = MenuCommand(1, text, flags);
        // Packs text width 100, accelerator width 20 and the 20-pixel height as PrepareMenu stores
        // them, so no measuring is needed.
        item.itemData = 100u << 16 | 20u << 8 | kHeight;
        return item;
    }

    MenuPalette palette = MakeMenuPalette();
    MenuSettings settings;
    MenuFont font;
    SurfacePtr surface;
};

TEST_F(ItemCanvas, EightBitDisplayGetsThePlainColumn)
{
    Draw(PopupItem(""), {}, 8);
    // The plain column covers x 0 to 21, and the item colour starts at x 22.
    EXPECT_EQ(At(0, 10), Opaque(palette.column));
    EXPECT_EQ(At(21, 10), Opaque(palette.column));
    EXPECT_EQ(At(22, 10), Opaque(palette.item));
    EXPECT_EQ(At(100, 10), Opaque(palette.item));
}

TEST_F(ItemCanvas, DeepDisplayGetsTheGradientColumn)
{
    Draw(PopupItem(""), {}, 24);
    // 194 steps over 30 pixels: strips 0-5 have no width, so x 0 shows step 6 of the default colours.
    EXPECT_EQ(At(0, 10), Opaque(Rgb(34 + 6, 125 + 6 * 117 / 194, 240 + 6 * 14 / 194)));
    EXPECT_NE(At(15, 10), At(0, 10));
    // From x 30 on, the item area shows the default end colour. 30 is also the default
    // gradientWidth.
    EXPECT_EQ(At(30, 10), Opaque(Rgb(228, 242, 254)));
    EXPECT_EQ(At(100, 10), Opaque(Rgb(228, 242, 254)));
}

TEST_F(ItemCanvas, GradientSwitchedOffGivesThePlainColumn)
{
    settings.showGradient = false;
    // With the gradient off, even a 32-bit display gets the plain split at x 21 and 22.
    Draw(PopupItem(""), {}, 32);
    EXPECT_EQ(At(21, 10), Opaque(palette.column));
    EXPECT_EQ(At(22, 10), Opaque(palette.item));
}

TEST_F(ItemCanvas, SelectionIsAGradientBoxWithAHighlightBorder)
{
    MenuItemState selected;
    selected.selected = true;
    Draw(PopupItem(""), selected);
    // The highlight border takes the outermost pixels, corners included, and the gradient lies
    // inside it.
    EXPECT_EQ(At(0, 0), Opaque(palette.system.highlight));
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), Opaque(palette.system.highlight));
    // The gradient spans the whole item: over 160 pixels x 1 shows step 2 and x 158 step 192 of 194.
    EXPECT_EQ(At(1, 10), Opaque(Rgb(36, 126, 240)));
    EXPECT_EQ(At(kWidth - 2, 10), Opaque(Rgb(226, 240, 253)));
}

TEST_F(ItemCanvas, SelectionWithoutGradientIsFilled)
{
    settings.showGradientSelection = false;
    MenuItemState selected;
    selected.selected = true;
    Draw(PopupItem(""), selected);
    EXPECT_EQ(At(0, 0), Opaque(palette.system.highlight));
    // Without the gradient, the inside of the box is a single fill of palette.selection.
    EXPECT_EQ(At(80, 10), Opaque(palette.selection));
}

TEST_F(ItemCanvas, DisabledSelectionStartsFromItsOwnColour)
{
    MenuItemState selected;
    selected.selected = true;
    // gradientEnd holds a colour as an int; here it is the disabled fill itself.
    settings.gradientEnd = static_cast<int>(palette.disabledSelection);
    Draw(PopupItem("", kMenuDisabled), selected);
    // From the disabled fill to an equal end colour: one solid fill, not the start colour.
    EXPECT_EQ(At(1, 10), Opaque(palette.disabledSelection));
    EXPECT_EQ(At(80, 10), Opaque(palette.disabledSelection));
}

TEST_F(ItemCanvas, SeparatorLineStartsThirtyPixelsIn)
{
    MenuItem separator = MenuSeparatorItem();
    // A separator's itemData is just its height.
    separator.itemData = kHeight;
    Draw(separator, {}, 8);
    EXPECT_EQ(At(29, 10), Opaque(palette.item));
    // The line is one pixel high on row 10 and runs from x 30 to x 158. The last column and row 9
    // stay in the item colour.
    EXPECT_EQ(At(30, 10), Opaque(palette.separator));
    EXPECT_EQ(At(kWidth - 2, 10), Opaque(palette.separator));
    EXPECT_EQ(At(kWidth - 1, 10), Opaque(palette.item));
    EXPECT_EQ(At(30, 9), Opaque(palette.item));
}

TEST_F(ItemCanvas, CheckedItemGetsItsBox)
{
    Draw(PopupItem("Auto start", kMenuChecked), {}, 8);
    // The box border in the highlight colour runs from (1, 1) to (19, 18), with checkNormal inside
    // it.
    EXPECT_EQ(At(1, 1), Opaque(palette.system.highlight));
    EXPECT_EQ(At(19, 18), Opaque(palette.system.highlight));
    EXPECT_EQ(At(3, 3), Opaque(palette.checkNormal));
    EXPECT_EQ(At(20, 10), Opaque(palette.column)) << "the box ends at left + 20";
}

TEST_F(ItemCanvas, RadioItemGetsADotInTheMenuTextColour)
{
    Draw(PopupItem("Blue", kMenuChecked | kMenuRadio), {}, 8);
    // The dot covers the point (12, 10) and is drawn in the menu text colour.
    EXPECT_EQ(At(12, 10), Opaque(palette.system.menuText));
}

TEST_F(ItemCanvas, AcceleratorEndsTwelvePixelsBeforeTheRightEdge)
{
    Draw(PopupItem("Exit\tAlt+X"), {}, 8);
    // The last inked column of "Alt+X" must be one of x 145 to 147, the three columns ending 13
    // pixels from the right edge.
    const int right = RightmostInk(Opaque(palette.item));
    EXPECT_LT(right, kWidth - 12);
    EXPECT_GE(right, kWidth - 12 - 3);
}

TEST_F(ItemCanvas, DisabledTextUsesTheDisabledColour)
{
    Draw(PopupItem("MMMM", kMenuDisabled), {}, 8);
    bool sawDisabled = false;
    // Antialiased edges blend into other colours, so one pixel exactly in disabledText is enough.
    // No pixel in x 30 to 79 may be in menuText.
    for (int x = 30; x < 80; ++x)
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_NE(At(x, y), Opaque(palette.system.menuText));
            sawDisabled = sawDisabled || At(x, y) == Opaque(palette.disabledText);
        }
    EXPECT_TRUE(sawDisabled);
}

TEST(MenuShadow, BandsDarkenTowardsTheMenu)
{
    SurfacePtr image = MakeImageSurface(40, 30);
    // A 40 by 30 grey image. The shadow darkens 4-pixel bands at the bottom and the right, from 93
    // at the outer edge to 78 at the inner one, and leaves row 25 and column 35 as they were.
    const uint32_t grey = Argb(255, 100, 100, 100);
    testing::Fill(image.get(), grey);
    ApplyMenuShadow(image.get());
    auto at = [&](int x, int y) { return testing::PixelAt(image.get(), x, y); };
    const uint32_t k0 = Argb(255, 93, 93, 93);
    const uint32_t k3 = Argb(255, 78, 78, 78);
    // Bottom band.
    EXPECT_EQ(at(14, 29), k0);
    EXPECT_EQ(at(14, 26), k3);
    EXPECT_EQ(at(14, 25), grey);
    EXPECT_EQ(at(2, 29), grey) << "the block at the bottom left keeps the background";
    EXPECT_EQ(at(4, 27), k0) << "the band's first column tapers";
    EXPECT_EQ(at(4, 29), grey);
    // Right band.
    EXPECT_EQ(at(39, 14), k0);
    EXPECT_EQ(at(36, 14), k3);
    EXPECT_EQ(at(35, 14), grey);
    EXPECT_EQ(at(39, 5), grey) << "the top right keeps the background";
    EXPECT_EQ(at(39, 2), grey);
}

TEST(MenuShadow, TinyImagesAreLeftAlone)
{
    SurfacePtr image = MakeImageSurface(5, 5);
    testing::Fill(image.get(), Argb(255, 100, 100, 100));
    // An image this small is left as it is, and a null surface is accepted and the call returns.
    ApplyMenuShadow(image.get());
    ApplyMenuShadow(nullptr);
    EXPECT_EQ(testing::PixelAt(image.get(), 4, 4), Argb(255, 100, 100, 100));
}

} // namespace
} // namespace telvara
