// Tests of the cairo renderer: the four blit modes, clipping, image loading and text.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tests/ui/PixelTools.h"
#include "tests/ui/PngWriter.h"
#include "ui/window/DirtyRegion.h"
#include "ui/picture/ImageLibrary.h"
#include "ui/window/ImageDecoder.h"
#include "ui/window/Renderer.h"

namespace telvara {
namespace {

using testing::Argb;
using testing::PixelAt;

// Each colour is one packed ARGB word built as Argb(alpha, red, green, blue). The checks compare
// these words directly with what PixelAt reads back.
constexpr uint32_t kWhite = Argb(255, 255, 255, 255);
constexpr uint32_t kRed = Argb(255, 255, 0, 0);
constexpr uint32_t kGreen = Argb(255, 0, 255, 0);
constexpr uint32_t kBlue = Argb(255, 0, 0, 255);
constexpr uint32_t kMagenta = Argb(255, 255, 0, 255);

class RendererFixture : public ::testing::Test {
protected:
    // Makes a blank renderer image and fills its surface with one colour, so a test knows every
    // destination pixel before drawing. The returned handle is what DrawImage and Pixel take.
    int Target(int width, int height, uint32_t fill)
    {
        const int handle = renderer.CreateBlankImage(width, height);
        testing::Fill(renderer.ImageSurface(handle), fill);
        return handle;
    }
    // Reads through the renderer's surface for the handle, so a check sees exactly what drawing
    // left in that image.
    uint32_t Pixel(int handle, int x, int y) { return PixelAt(renderer.ImageSurface(handle), x, y); }

    Renderer renderer;
};

TEST_F(RendererFixture, AlphaBlendOfHalfTransparentPixel)
{
    const int target = Target(2, 1, kWhite);
    // Red at half coverage, premultiplied: alpha 128, red 128.
    const int source = renderer.AddImage(testing::ColumnImage(1, 1, [](int) { return Argb(128, 128, 0, 0); }));
    // Rectangles here are left, top, right, bottom, so only pixel 0 is drawn. Premultiplied
    // blending over white gives red 128 + 255 × (1 − 128/255) = 255, and green and blue 0 + 255 ×
    // 127/255 = 127.
    renderer.DrawImage(target, {0, 0, 1, 1}, source, {0, 0, 1, 1}, {kBlitAlphaBlend, 255, 0});
    EXPECT_EQ(Pixel(target, 0, 0), Argb(255, 255, 127, 127));
    EXPECT_EQ(Pixel(target, 1, 0), kWhite);
}

TEST_F(RendererFixture, AlphaBlendScalesByConstantAlpha)
{
    const int target = Target(1, 1, Argb(255, 0, 0, 0));
    const int source = renderer.AddImage(testing::ColumnImage(1, 1, [](int) { return kWhite; }));
    // Only the low byte of the parameter is the constant alpha.
    renderer.DrawImage(target, {0, 0, 1, 1}, source, {0, 0, 1, 1}, {kBlitAlphaBlend, 0x1233, 0});
    // 0x1233 keeps 0x33 = 51 as the constant alpha. White at 51/255 over black gives 51 = 0x33 in
    // each channel, with the destination staying opaque.
    EXPECT_EQ(Pixel(target, 0, 0), Argb(255, 0x33, 0x33, 0x33));
}

TEST_F(RendererFixture, ColourKeyLeavesOutTheTopLeftColour)
{
    const int target = Target(3, 1, kBlue);
    const int source = renderer.AddImage(testing::ColumnImage(3, 1, [](int x) { return x == 1 ? kRed : kMagenta; }));
    // The source's top-left pixel (magenta at x 0) is the key colour. Every source pixel equal to
    // it is skipped, so x 0 and x 2 keep the blue target, and only the red at x 1 is copied.
    renderer.DrawImage(target, {0, 0, 3, 1}, source, {0, 0, 3, 1}, {kBlitColourKey, 255, 0});
    EXPECT_EQ(Pixel(target, 0, 0), kBlue);
    EXPECT_EQ(Pixel(target, 1, 0), kRed);
    EXPECT_EQ(Pixel(target, 2, 0), kBlue);
}

TEST_F(RendererFixture, TilingPatternStartsAtTheParameters)
{
    const int target = Target(5, 1, kWhite);
    const uint32_t pattern[3] = {kRed, kGreen, kBlue};
    const int source = renderer.AddImage(testing::ColumnImage(3, 1, [&](int x) { return pattern[x]; }));
    // Origin x = 1: the pattern's first column lands on x 1, 4, ...; x 0 shows its last column.
    renderer.DrawImage(target, {0, 0, 5, 1}, source, {0, 0, 3, 1}, {kBlitTile, 1, 0});
    // Traced with origin 1: x 0 takes column (0 − 1) mod 3 = 2 (blue), x 1 column 0 (red), x 2
    // column 1 (green), x 3 column 2 (blue) and x 4 column 0 (red).
    const uint32_t expected[5] = {kBlue, kRed, kGreen, kBlue, kRed};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Pixel(target, x, 0), expected[x]) << "x " << x;
}

TEST_F(RendererFixture, OpaqueCopyStretchesAndReplaces)
{
    const int target = Target(4, 2, kWhite);
    const int source = renderer.AddImage(testing::ColumnImage(1, 1, [](int) { return Argb(128, 0, 128, 0); }));
    // The destination {1,0,4,2} is 3 × 2 pixels filled from one source pixel. The half-transparent
    // pixel replaces the white instead of blending, so alpha 128 is kept in the target, and x 0
    // outside the rectangle stays white.
    renderer.DrawImage(target, {1, 0, 4, 2}, source, {0, 0, 1, 1}, {kBlitOpaque, 255, 0});
    EXPECT_EQ(Pixel(target, 0, 0), kWhite);
    EXPECT_EQ(Pixel(target, 1, 0), Argb(128, 0, 128, 0));
    EXPECT_EQ(Pixel(target, 3, 1), Argb(128, 0, 128, 0));
}

TEST_F(RendererFixture, UnknownModeAndBadHandlesDrawNothing)
{
    const int target = Target(2, 2, kWhite);
    const int source = renderer.AddImage(testing::ColumnImage(2, 2, [](int) { return kRed; }));
    // Four failing calls, each of which must leave the target white: an unknown mode 7, a source
    // handle 999, a source rectangle {5,5,9,9} lying wholly outside the 2 × 2 source, and a target
    // handle 999.
    renderer.DrawImage(target, {0, 0, 2, 2}, source, {0, 0, 2, 2}, {7, 255, 0});
    renderer.DrawImage(target, {0, 0, 2, 2}, 999, {0, 0, 2, 2}, {kBlitOpaque, 255, 0});
    renderer.DrawImage(target, {0, 0, 2, 2}, source, {5, 5, 9, 9}, {kBlitOpaque, 255, 0});
    renderer.DrawImage(999, {0, 0, 2, 2}, source, {0, 0, 2, 2}, {kBlitOpaque, 255, 0});
    EXPECT_EQ(Pixel(target, 0, 0), kWhite);
    EXPECT_EQ(Pixel(target, 1, 1), kWhite);
}

TEST_F(RendererFixture, DrawingIsLimitedToDirtyRectanglesAndBlendsOverlapsOnce)
{
    const int target = Target(4, 1, Argb(255, 0, 0, 0));
    const int source = renderer.AddImage(testing::ColumnImage(1, 1, [](int) { return Argb(128, 128, 128, 128); }));
    // The two dirty rectangles cover x 0..1 and x 1..2 and overlap at x 1. If x 1 were drawn once
    // per rectangle, the grey would blend twice: 128 + 128 × 127/255 ≈ 192 instead of 128.
    DirtyRegion region;
    region.SetClientSize(4, 1);
    region.Add({0, 0, 2, 1});
    region.Add({1, 0, 3, 1}); // overlaps the first at x 1 with another extent
    // Drawing between BeginDrawing and EndDrawing is clipped to the region. The DrawImage call
    // asks for all four pixels, but x 3 lies in neither rectangle.
    renderer.BeginDrawing(&region);
    renderer.DrawImage(target, {0, 0, 4, 1}, source, {0, 0, 1, 1}, {kBlitAlphaBlend, 255, 0});
    renderer.EndDrawing();
    EXPECT_EQ(Pixel(target, 0, 0), Argb(255, 128, 128, 128));
    EXPECT_EQ(Pixel(target, 1, 0), Argb(255, 128, 128, 128)) << "blended once, not twice";
    EXPECT_EQ(Pixel(target, 3, 0), Argb(255, 0, 0, 0)) << "outside every dirty rectangle";
}

class ImageFiles : public RendererFixture {
protected:
    // Joins a file name onto the test's temporary folder.
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    // m_temp is declared before folder, so it is constructed first and folder can be initialised
    // from its Root().
    testing::TempFolder m_temp{"telvara-img"};
    std::filesystem::path folder = m_temp.Root();
};

TEST_F(ImageFiles, TypeComesFromTheExtensionWithoutCase)
{
    // The extension is matched without regard to case. ".jpeg", and a name with no dot at all,
    // give kImageByExtension rather than a type.
    EXPECT_EQ(ImageTypeFromPath("a/b.PNG"), kImagePng);
    EXPECT_EQ(ImageTypeFromPath("a.Bmp"), kImageBmp);
    EXPECT_EQ(ImageTypeFromPath("a.tga"), kImageTga);
    EXPECT_EQ(ImageTypeFromPath("a.jpg"), kImageJpg);
    EXPECT_EQ(ImageTypeFromPath("a.jpeg"), kImageByExtension);
    EXPECT_EQ(ImageTypeFromPath("png"), kImageByExtension);
}

TEST_F(ImageFiles, PngNamedInCapitalsLoads)
{
    // Column 0 is opaque red, and columns 1 and 2 are half-transparent premultiplied blue. Writing
    // to PNG and loading back must return the same premultiplied words.
    SurfacePtr image = testing::ColumnImage(3, 2, [](int x) { return x == 0 ? kRed : Argb(128, 0, 0, 128); });
    ASSERT_EQ(cairo_surface_write_to_png(image.get(), PathOf("BUTTON.PNG").c_str()), CAIRO_STATUS_SUCCESS);
    const int handle = renderer.LoadImage(PathOf("BUTTON.PNG"));
    ASSERT_NE(handle, kNoHandle);
    EXPECT_EQ(renderer.ImageSize(handle), (Size{3, 2}));
    EXPECT_EQ(Pixel(handle, 0, 1), kRed);
    EXPECT_EQ(Pixel(handle, 2, 0), Argb(128, 0, 0, 128)) << "alpha kept, premultiplied";
}

TEST_F(ImageFiles, JpegAndTargaAreRecognisedButGiveNoImage)
{
    SurfacePtr image = testing::ColumnImage(2, 2, [](int) { return kRed; });
    // Even a decodable file gives nothing when it is named as an undecoded type.
    ASSERT_EQ(cairo_surface_write_to_png(image.get(), PathOf("photo.jpg").c_str()), CAIRO_STATUS_SUCCESS);
    // The .tga copy holds the same PNG bytes, so only its name differs.
    std::filesystem::copy_file(PathOf("photo.jpg"), PathOf("photo.tga"));
    EXPECT_EQ(renderer.LoadImage(PathOf("photo.jpg")), kNoHandle);
    EXPECT_EQ(renderer.LoadImage(PathOf("photo.tga")), kNoHandle);
    // Passing kImagePng overrides the ".jpg" name, and the same PNG bytes then load.
    EXPECT_NE(renderer.LoadImage(PathOf("photo.jpg"), kImagePng), kNoHandle) << "an explicit type wins";
}

TEST_F(ImageFiles, BrokenFilesGiveNoImage)
{
    // The temporary stream writes the text and closes at the end of this statement.
    std::ofstream(PathOf("text.png")) << "not a picture at all";
    SurfacePtr image = testing::ColumnImage(8, 8, [](int) { return kRed; });
    cairo_surface_write_to_png(image.get(), PathOf("whole.png").c_str());
    const auto size = std::filesystem::file_size(PathOf("whole.png"));
    std::filesystem::copy_file(PathOf("whole.png"), PathOf("cut.png"));
    // Keeping only the first half gives a file that starts as a valid PNG but ends early.
    std::filesystem::resize_file(PathOf("cut.png"), size / 2);
    // The list covers plain text named .png, a truncated PNG, missing files of two types, and a
    // ".gif" extension.
    for (const char* name : {"text.png", "cut.png", "missing.png", "missing.bmp", "text.gif"})
        EXPECT_EQ(renderer.LoadImage(PathOf(name)), kNoHandle) << name;
}

// One parameterised case: name becomes the instantiated test's name, fixture describes the PNG to
// write, and the two words are the expected pixels at x 0 and x 1.
struct PngCase {
    const char* name;
    testing::PngFixture fixture;
    uint32_t firstPixel;
    uint32_t secondPixel;
};

class PngExpansion : public ImageFiles, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngExpansion, DecodesToArgb)
{
    const std::string path = PathOf("fixture.png");
    ASSERT_TRUE(testing::WritePng(path, GetParam().fixture));
    const int handle = renderer.LoadImage(path);
    ASSERT_NE(handle, kNoHandle);
    EXPECT_EQ(Pixel(handle, 0, 0), GetParam().firstPixel);
    EXPECT_EQ(Pixel(handle, 1, 0), GetParam().secondPixel);
}

// Worked cases. In the two-bit grey row byte 0b11000000, sample 11 is white and sample 00 is
// black. In the 16-bit RGB row, six bytes per pixel give FFFF,0,0 (red) and then 0,0,FFFF (blue).
// Grey-alpha (255,255) is opaque white, and (255,0) is fully transparent, which is all zeros once
// premultiplied.
INSTANTIATE_TEST_SUITE_P(
    Types, PngExpansion,
    ::testing::Values(
        PngCase{"PaletteWithTransparency",
                {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}}, {{255, 0, 0}, {0, 0, 255}}, {0}},
                Argb(0, 0, 0, 0),
                kBlue},
        PngCase{"TwoBitGrey", {2, 1, PNG_COLOR_TYPE_GRAY, 2, {{0b11000000}}, {}, {}}, kWhite, Argb(255, 0, 0, 0)},
        PngCase{"SixteenBitRgb",
                {2, 1, PNG_COLOR_TYPE_RGB, 16, {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}}, {}, {}},
                kRed,
                kBlue},
        PngCase{"GreyWithAlpha",
                {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{255, 255, 255, 0}}, {}, {}},
                kWhite,
                Argb(0, 0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFiles, BmpLoadsTopDown)
{
    // The test stops here if ImageLibrary() gives null, before any FreeImage call.
    ASSERT_NE(ImageLibrary(), nullptr);
    FIBITMAP* bitmap = FreeImage_Allocate(2, 2, 24);
    ASSERT_NE(bitmap, nullptr);
    RGBQUAD red{0, 0, 255, 0}; // blue, green, red, reserved
    RGBQUAD blue{255, 0, 0, 0};
    // FreeImage counts rows from the bottom: row 1 is the top row of the picture.
    FreeImage_SetPixelColor(bitmap, 0, 1, &red);
    FreeImage_SetPixelColor(bitmap, 1, 1, &red);
    FreeImage_SetPixelColor(bitmap, 0, 0, &blue);
    FreeImage_SetPixelColor(bitmap, 1, 0, &blue);
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, bitmap, PathOf("skin.bmp").c_str(), 0));
    FreeImage_Unload(bitmap);

    const int handle = renderer.LoadImage(PathOf("skin.bmp"));
    ASSERT_NE(handle, kNoHandle);
    // The picture's top row is red, so the loaded image's row 0 must be red and row 1 blue; rows
    // come out top-down.
    EXPECT_EQ(Pixel(handle, 0, 0), kRed);
    EXPECT_EQ(Pixel(handle, 1, 1), kBlue);
}

TEST_F(RendererFixture, QuarterTurnSwapsTheMeasuredSize)
{
    const int flat = renderer.CreateFont(16, 0, 0, 400, "Sans");
    const int turned = renderer.CreateFont(16, 900, 900, 400, "Sans");
    const int half = renderer.CreateFont(16, 1800, 1800, 400, "Sans");
    const Size a = renderer.MeasureText("Telvara", flat);
    // A 900 escapement swaps the measured width and height, while 1800 keeps the flat size.
    EXPECT_EQ(renderer.MeasureText("Telvara", turned), (Size{a.height, a.width}));
    EXPECT_EQ(renderer.MeasureText("Telvara", half), a);
}

// For each escapement the text starts at the corner its direction of writing begins from, so
// the rotated run fills its measured box; a wrong corner would put the ink outside the box.
class TextEscapement : public RendererFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TextEscapement, RotatedTextFillsItsMeasuredBox)
{
    const int font = renderer.CreateFont(20, GetParam(), 0, 700, "Sans");
    const Size size = renderer.MeasureText("MMMM", font);
    // The target is padded by 20 transparent pixels on each side of the measured box, so ink drawn
    // past any edge lands on a pixel the loop can find.
    const int target = Target(size.width + 40, size.height + 40, Argb(0, 0, 0, 0));
    const Rect box = Rect::FromSize(20, 20, size.width, size.height);
    renderer.DrawText(target, box, "MMMM", Rgb(0, 0, 0), font);
    long total = 0;
    long sumX = 0;
    long sumY = 0;
    for (int y = 0; y < size.height + 40; ++y)
        for (int x = 0; x < size.width + 40; ++x)
            if (Pixel(target, x, y) != 0) {
                // Each inked pixel is tested as a 1 × 1 rectangle against the box.
                ASSERT_TRUE(box.Intersects({x, y, x + 1, y + 1})) << "ink outside the box at " << x << "," << y;
                ++total;
                sumX += x - box.left;
                sumY += y - box.top;
            }
    ASSERT_GT(total, 0) << "text drew nothing";
    // The ink's centroid is taken relative to the box and divided by its size. Both axes must fall
    // in 0.3..0.7, so the run is centred in the box rather than crowded against one side of it.
    const double cx = static_cast<double>(sumX) / total / size.width;
    const double cy = static_cast<double>(sumY) / total / size.height;
    EXPECT_GT(cx, 0.3);
    EXPECT_LT(cx, 0.7);
    EXPECT_GT(cy, 0.3);
    EXPECT_LT(cy, 0.7);
}

// The four escapements are the four quarter turns.
INSTANTIATE_TEST_SUITE_P(Corners, TextEscapement, ::testing::Values(0, 900, 1800, 2700));

} // namespace
} // namespace telvara
