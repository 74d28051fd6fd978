// Loading pictures of each format and drawing them stretched; the failures the user is told of.
#include "ui/picture/Picture.h"

#include <FreeImage.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

// Channels are in the 0 to 255 range, for both the encoded pictures and the canvas reads.
struct Rgb {
    int red;
    int green;
    int blue;
};

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{0x80, 0x80, 0x80};

// A 16 x 16 picture in four solid quadrants (red, green / blue, white, top row first), encoded
// in format. Large solid areas survive lossy encoding and palette reduction.
std::vector<std::uint8_t> QuadrantPicture(FREE_IMAGE_FORMAT format)
{
    FIBITMAP* bitmap = FreeImage_Allocate(16, 16, 24);
    for (unsigned y = 0; y < 16; ++y) {
        for (unsigned x = 0; x < 16; ++x) {
            const Rgb c = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            RGBQUAD quad{static_cast<BYTE>(c.blue), static_cast<BYTE>(c.green), static_cast<BYTE>(c.red), 0};
            // Image rows are flipped when written, so row y of the picture appears at the top of
            // the image as seen.
            FreeImage_SetPixelColor(bitmap, x, 15 - y, &quad); // the library's rows run bottom-up
        }
    }
    // GIF holds only palette images, so the 24-bit bitmap is reduced to at most 256 colours before
    // saving. The original is freed and replaced.
    if (format == FIF_GIF) {
        FIBITMAP* paletted = FreeImage_ColorQuantizeEx(bitmap, FIQ_NNQUANT, 256);
        FreeImage_Unload(bitmap);
        bitmap = paletted;
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    // Superb JPEG quality keeps solid quadrants within the tolerance of 40 used for JPEG below.
    const int flags = format == FIF_JPEG ? JPEG_QUALITYSUPERB : 0;
    EXPECT_TRUE(FreeImage_SaveToMemory(format, bitmap, memory, flags));
    BYTE* data = nullptr;
    DWORD size = 0;
    // The acquired pointer refers to the memory stream's own buffer, so the bytes are copied
    // before the stream is closed.
    FreeImage_AcquireMemory(memory, &data, &size);
    std::vector<std::uint8_t> bytes(data, data + size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// A 2 x 1 PNG: a fully transparent pixel and an opaque grey one.
std::vector<std::uint8_t> TransparentPng()
{
    // RGBQUAD order is blue, green, red, alpha. The first pixel is white with alpha 0, so only its
    // transparency can make the test pass.
    FIBITMAP* bitmap = FreeImage_Allocate(2, 1, 32);
    RGBQUAD clear{0xFF, 0xFF, 0xFF, 0};
    RGBQUAD grey{0x80, 0x80, 0x80, 0xFF};
    FreeImage_SetPixelColor(bitmap, 0, 0, &clear);
    FreeImage_SetPixelColor(bitmap, 1, 0, &grey);
    FIMEMORY* memory = FreeImage_OpenMemory();
    EXPECT_TRUE(FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, 0));
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    std::vector<std::uint8_t> bytes(data, data + size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
}

// Writes bytes to a file of that name in folder; returns its path.
std::string WriteBytes(const testing::TempFolder& folder, const std::string& name,
                       const std::vector<std::uint8_t>& bytes)
{
    const std::string path = folder.File(name);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A canvas filled with one colour, drawn on through cairo.
class Canvas {
public:
    Canvas(int width, int height, Rgb fill)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_cr(cairo_create(m_surface))
    {
        // The fill is opaque, so later reads see the background at full value wherever nothing is
        // drawn.
        cairo_set_source_rgb(m_cr, fill.red / 255.0, fill.green / 255.0, fill.blue / 255.0);
        cairo_paint(m_cr);
    }
    ~Canvas()
    {
        // The context holds the surface, so it is destroyed first.
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    cairo_t* Context() const { return m_cr; }
    Rgb Pixel(int x, int y) const
    {
        // Flushing brings pending drawing into the surface before its memory is read directly.
        cairo_surface_flush(m_surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        // ARGB32 pixels are native 32-bit words with red in bits 16 to 23. The alpha byte is
        // dropped, which is exact for the opaque canvas.
        const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF)};
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance)
{
    if (std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << actual.red << "," << actual.green << "," << actual.blue
                                         << ") expected (" << expected.red << "," << expected.green << ","
                                         << expected.blue << ")";
}

struct FormatCase {
    const char* name;
    FREE_IMAGE_FORMAT format;
    int tolerance;
};

// Lossless formats must match exactly. JPEG and the quantised GIF get the slack their encoding
// needs.
const FormatCase kFormats[] = {
    {"quadrants.png", FIF_PNG, 0},
    {"quadrants.bmp", FIF_BMP, 0},
    {"quadrants.jpg", FIF_JPEG, 40},
    {"quadrants.gif", FIF_GIF, 8},
};

TEST(Picture, LoadsEachFormatFromAFileAndDrawsItStretched)
{
    testing::TempFolder folder{"telvara-picture"};
    for (const auto& c : kFormats) {
        SCOPED_TRACE(c.name);
        const auto bytes = QuadrantPicture(c.format);
        const std::string path = WriteBytes(folder, c.name, bytes);
        std::vector<std::string> reported;
        CPicture picture([&](const std::string& text) { reported.push_back(text); });
        ASSERT_TRUE(picture.Load(path));
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 16);
        // The size is the byte count of the file, not the pixel data.
        EXPECT_EQ(picture.Size(), static_cast<int>(bytes.size()));

        // A wide rectangle inside a larger canvas: each quadrant stretches to 40 x 20 and
        // nothing outside the rectangle is touched.
        Canvas canvas(100, 60, kGrey);
        // Rectangle (10, 10) to (90, 50) is 80 x 40, so each quadrant covers 40 x 20. Point (25,
        // 18) lies in the top-left quadrant and (75, 42) in the bottom-right.
        ASSERT_TRUE(picture.Draw(canvas.Context(), {10, 10, 90, 50}));
        EXPECT_TRUE(Near(canvas.Pixel(25, 18), kRed, c.tolerance));
        EXPECT_TRUE(Near(canvas.Pixel(75, 18), kGreen, c.tolerance));
        EXPECT_TRUE(Near(canvas.Pixel(25, 42), kBlue, c.tolerance));
        EXPECT_TRUE(Near(canvas.Pixel(75, 42), kWhite, c.tolerance));
        EXPECT_TRUE(Near(canvas.Pixel(5, 5), kGrey, 0));
        EXPECT_TRUE(Near(canvas.Pixel(95, 55), kGrey, 0));
        // Columns 9 and 90 lie just outside the left and right edges, so drawing ends before the
        // right coordinate.
        EXPECT_TRUE(Near(canvas.Pixel(9, 30), kGrey, 0));
        EXPECT_TRUE(Near(canvas.Pixel(90, 30), kGrey, 0));
    }
}

TEST(Picture, LoadsFromMemory)
{
    const auto bytes = QuadrantPicture(FIF_JPEG);
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromBuffer(bytes.data(), bytes.size()));
    EXPECT_EQ(picture.Width(), 16);
    Canvas canvas(8, 8, kGrey);
    // The 16 x 16 picture is drawn into 8 x 8, so each quadrant is 4 x 4. Points (1, 1) and (6, 6)
    // sit well inside the red and white quadrants.
    ASSERT_TRUE(picture.Draw(canvas.Context(), {0, 0, 8, 8}));
    EXPECT_TRUE(Near(canvas.Pixel(1, 1), kRed, 40));
    EXPECT_TRUE(Near(canvas.Pixel(6, 6), kWhite, 40));
}

TEST(Picture, TransparentPixelsLeaveTheBackground)
{
    const auto bytes = TransparentPng();
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromBuffer(bytes.data(), bytes.size()));
    Canvas canvas(20, 10, kBlue);
    ASSERT_TRUE(picture.Draw(canvas.Context(), {0, 0, 20, 10}));
    // The left half of the canvas is the stretched transparent pixel, so the blue background must
    // show unchanged. The right half is the opaque grey pixel.
    EXPECT_TRUE(Near(canvas.Pixel(2, 5), kBlue, 0));
    EXPECT_TRUE(Near(canvas.Pixel(17, 5), kGrey, 0));
}

TEST(Picture, MissingFileReportsTheSystemTextAndDrawsNothing)
{
    testing::TempFolder folder{"telvara-picture"};
    const auto good = QuadrantPicture(FIF_PNG);
    std::vector<std::string> reported;
    CPicture picture([&](const std::string& text) { reported.push_back(text); });
    // A good picture is loaded first, so the failure below must also clear what was already
    // loaded.
    ASSERT_TRUE(picture.Load(WriteBytes(folder, "good.png", good)));

    EXPECT_FALSE(picture.Load(folder.File("startapp_bj.jpg")));
    ASSERT_EQ(reported.size(), 1u);
    // Exactly one report is made, holding the system's text for a missing file.
    EXPECT_EQ(reported[0], std::strerror(ENOENT));
    EXPECT_FALSE(picture.HasPicture());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_EQ(picture.Size(), 0);
    Canvas canvas(10, 10, kGrey);
    EXPECT_FALSE(picture.Draw(canvas.Context(), {0, 0, 10, 10}));
    EXPECT_TRUE(Near(canvas.Pixel(5, 5), kGrey, 0));
}

TEST(Picture, DataThatIsNoPictureFailsAndDrawsNothing)
{
    testing::TempFolder folder{"telvara-picture"};
    auto truncatedPng = QuadrantPicture(FIF_PNG);
    // Cutting to 40 and 30 bytes leaves headers that start like real files, unlike the empty and
    // text cases.
    truncatedPng.resize(40);
    auto truncatedJpeg = QuadrantPicture(FIF_JPEG);
    truncatedJpeg.resize(30);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty.jpg", {}},
        {"text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"cut.png", truncatedPng},
        {"cut.jpg", truncatedJpeg},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> reported;
        CPicture picture([&](const std::string& text) { reported.push_back(text); });
        EXPECT_FALSE(picture.Load(WriteBytes(folder, name, bytes)));
        // Loading the same bytes from memory must fail the same way as loading from the file.
        EXPECT_FALSE(picture.LoadFromBuffer(bytes.data(), bytes.size()));
        EXPECT_FALSE(picture.HasPicture());
        EXPECT_EQ(picture.Width(), 0);
        EXPECT_EQ(picture.Height(), 0);
        // Any report text must not contain "Can not"; whether a report is made at all is not
        // checked.
        for (const auto& text : reported)
            EXPECT_EQ(text.find("Can not"), std::string::npos) << text;
        Canvas canvas(10, 10, kGrey);
        EXPECT_FALSE(picture.Draw(canvas.Context(), {0, 0, 10, 10}));
        EXPECT_TRUE(Near(canvas.Pixel(5, 5), kGrey, 0));
    }
}

TEST(Picture, FileSizeIsKeptEvenWhenTheDataIsNoPicture)
{
    testing::TempFolder folder{"telvara-picture"};
    CPicture picture;
    // The five bytes are counted even though decoding fails.
    EXPECT_FALSE(picture.Load(WriteBytes(folder, "text.jpg", {'a', 'b', 'c', 'd', 'e'})));
    EXPECT_EQ(picture.Size(), 5);
}

TEST(Picture, DrawRefusesAMissingTargetOrAnEmptyRectangle)
{
    const auto bytes = QuadrantPicture(FIF_BMP);
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromBuffer(bytes.data(), bytes.size()));
    EXPECT_FALSE(picture.Draw(nullptr, {0, 0, 10, 10}));
    Canvas canvas(10, 10, kGrey);
    // Zero width and right before left are both refused.
    EXPECT_FALSE(picture.Draw(canvas.Context(), {5, 5, 5, 9}));
    EXPECT_FALSE(picture.Draw(canvas.Context(), {5, 5, 2, 9}));
    // Refusing must leave the cairo context without an error status and the canvas unpainted.
    EXPECT_EQ(cairo_status(canvas.Context()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(Near(canvas.Pixel(5, 5), kGrey, 0));
}

} // namespace
} // namespace telvara
