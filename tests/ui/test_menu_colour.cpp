// Tests of the menu colour arithmetic and the stepped gradient on known values.
#include <gtest/gtest.h>

#include "tests/ui/PixelTools.h"
#include "ui/menu/GradientFill.h"
#include "ui/menu/MenuColours.h"
#include "ui/menu/MenuPalette.h"

namespace telvara {
namespace {

// Expected HLS for an RGB input. All three channels run from 0 to 255.
struct HlsCase {
    ColourRef rgb;
    HlsColour hls;
};

class RgbToHlsValues : public ::testing::TestWithParam<HlsCase> {};

// Compares channel by channel, so a failure names the channel that differs.
TEST_P(RgbToHlsValues, Convert)
{
    const HlsColour hls = RgbToHls(GetParam().rgb);
    EXPECT_EQ(HueOf(hls), HueOf(GetParam().hls));
    EXPECT_EQ(LightnessOf(hls), LightnessOf(GetParam().hls));
    EXPECT_EQ(SaturationOf(hls), SaturationOf(GetParam().hls));
}

// Hue uses a 0-255 scale on which green is 85 and blue is 170. Lightness is (max + min) / 2
// truncated, so pure red gives 127. For Rgb(0, 120, 215) blue is largest, and the hue is (4 + (0 -
// 120) / 215) / 6 of 255, about 146.3, truncated to 146. Rgb(255, 200, 200) gets saturation 55 *
// 255 / (510 - 455) = 255.
INSTANTIATE_TEST_SUITE_P(Known, RgbToHlsValues,
                         ::testing::Values(HlsCase{Rgb(255, 0, 0), MakeHls(255, 127, 255)}, // 360 degrees stays 360
                                           HlsCase{Rgb(0, 255, 0), MakeHls(85, 127, 255)},
                                           HlsCase{Rgb(0, 0, 255), MakeHls(170, 127, 255)},
                                           HlsCase{Rgb(128, 128, 128), MakeHls(0, 128, 0)},
                                           HlsCase{Rgb(255, 255, 255), MakeHls(0, 255, 0)},
                                           // Light: saturation over 510 - max - min.
                                           HlsCase{Rgb(255, 200, 200), MakeHls(255, 227, 255)},
                                           HlsCase{Rgb(0, 120, 215), MakeHls(146, 107, 255)}));

// Lightness 127 is just under half, so the strongest channel comes out as 254 and not 255.
TEST(MenuColours, HlsToRgbKnownValues)
{
    EXPECT_EQ(HlsToRgb(MakeHls(0, 128, 0)), Rgb(128, 128, 128));
    EXPECT_EQ(HlsToRgb(MakeHls(255, 127, 255)), Rgb(254, 0, 0));
    EXPECT_EQ(HlsToRgb(MakeHls(85, 127, 255)), Rgb(0, 254, 0));
    EXPECT_EQ(HlsToRgb(MakeHls(146, 210, 109)), Rgb(190, 212, 229));
}

// 131 is 100 + 155 * 20 / 100 truncated, and a lightness of 255 stays at 255. The scale functions
// multiply and truncate: 100 * 0.82 = 82, and 255 * 0.43 = 109.65 gives 109.
TEST(MenuColours, LightenAndScaleTruncate)
{
    EXPECT_EQ(LightenHls(MakeHls(10, 100, 50), 20), MakeHls(10, 131, 50));
    EXPECT_EQ(LightenHls(MakeHls(10, 255, 50), 70), MakeHls(10, 255, 50));
    EXPECT_EQ(ScaleLightnessHls(MakeHls(10, 100, 50), 0.82), MakeHls(10, 82, 50));
    EXPECT_EQ(ScaleSaturationHls(MakeHls(10, 100, 255), 0.43), MakeHls(10, 100, 109));
}

// With these system colours, the selection equals HlsToRgb(MakeHls(146, 210, 109)) from
// HlsToRgbKnownValues. 146 is the hue RgbToHlsValues finds for this highlight.
TEST(MenuColours, PaletteFromSystemColours)
{
    SystemColours system;
    system.face = Rgb(240, 240, 240);
    system.highlight = Rgb(0, 120, 215);
    const MenuPalette p = MakeMenuPalette(system);
    EXPECT_EQ(p.column, Rgb(243, 243, 243));
    EXPECT_EQ(p.item, Rgb(251, 251, 251));
    EXPECT_EQ(p.disabledSelection, Rgb(250, 250, 250));
    EXPECT_EQ(p.separator, Rgb(196, 196, 196));
    EXPECT_EQ(p.selection, Rgb(190, 212, 229));
}

// The expected pixel for a colour drawn fully opaque. With alpha 255, premultiplying leaves the
// channels unchanged.
uint32_t Opaque(ColourRef c)
{
    return testing::Argb(255, RedOf(c), GreenOf(c), BlueOf(c));
}

// Draws a one-pixel-high gradient across width pixels and returns those pixels from left to right.
std::vector<uint32_t> GradientRow(int width, ColourRef a, ColourRef b)
{
    SurfacePtr surface = MakeImageSurface(width, 1);
    ContextPtr cr(cairo_create(surface.get()));
    FillGradient(cr.get(), {0, 0, width, 1}, a, b);
    std::vector<uint32_t> row;
    for (int x = 0; x < width; ++x)
        row.push_back(testing::PixelAt(surface.get(), x, 0));
    return row;
}

// The largest channel change is red's 4, so 8 pixels get 4 strips of 2 pixels each. Strip i shows
// start + i * change / 4 per channel, truncated, so blue goes 0, 0, 1, 1 as 2 * i / 4.
TEST(GradientFill, OneStripPerLargestChannelStep)
{
    const auto row = GradientRow(8, Rgb(0, 0, 0), Rgb(4, 0, 2));
    const std::vector<uint32_t> expected = {Opaque(Rgb(0, 0, 0)), Opaque(Rgb(0, 0, 0)), Opaque(Rgb(1, 0, 0)),
                                            Opaque(Rgb(1, 0, 0)), Opaque(Rgb(2, 0, 1)), Opaque(Rgb(2, 0, 1)),
                                            Opaque(Rgb(3, 0, 1)), Opaque(Rgb(3, 0, 1))};
    EXPECT_EQ(row, expected);
}

// The results fit strip i covering x from i * width / steps to (i + 1) * width / steps. With 2
// pixels and 4 steps, strips 0 and 2 are empty, x 0 gets strip 1 and x 1 gets strip 3.
TEST(GradientFill, NarrowerThanTheStepsSkipsEmptyStrips)
{
    EXPECT_EQ(GradientRow(2, Rgb(0, 0, 0), Rgb(4, 0, 0)),
              (std::vector<uint32_t>{Opaque(Rgb(1, 0, 0)), Opaque(Rgb(3, 0, 0))}));
}

// No channel changes, so the whole width gets the one colour.
TEST(GradientFill, EqualColoursFillSolid)
{
    EXPECT_EQ(GradientRow(3, Rgb(9, 8, 7), Rgb(9, 8, 7)), std::vector<uint32_t>(3, Opaque(Rgb(9, 8, 7))));
}

// A falling channel steps down by one per strip, from 10 to 7, and never reaches the end colour 6.
TEST(GradientFill, DescendingChannels)
{
    const auto row = GradientRow(4, Rgb(10, 0, 0), Rgb(6, 0, 0));
    EXPECT_EQ(row, (std::vector<uint32_t>{Opaque(Rgb(10, 0, 0)), Opaque(Rgb(9, 0, 0)), Opaque(Rgb(8, 0, 0)),
                                          Opaque(Rgb(7, 0, 0))}));
}

} // namespace
} // namespace telvara
