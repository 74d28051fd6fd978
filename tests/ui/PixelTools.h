// Pixel access and small image fixtures for drawing tests.
#pragma once

#include <cstdint>
#include <cstring>

#include <cairo.h>

#include "platform/CairoHolders.h"

namespace telvara::testing {

// A premultiplied ARGB32 pixel value.
constexpr uint32_t Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Shifts each channel into its byte of the 32-bit word, alpha highest and blue lowest; for
    // example Argb(255, 100, 100, 100) is 0xFF646464.
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// Reads the pixel at column x, row y as the native 32-bit word cairo stores for ARGB32. Nothing is
// checked, so x and y must lie inside the image.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    // Flushing first makes any pending cairo drawing visible in the raw data.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint32_t value = 0;
    // Rows are stride bytes apart, which may be more than width * 4, and each pixel takes four
    // bytes. memcpy avoids an unaligned or type-punned read.
    std::memcpy(&value, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    return value;
}

inline void SetPixel(cairo_surface_t* surface, int x, int y, uint32_t value)
{
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &value, 4);
    // Tells cairo the bytes were changed outside it, so later drawing and reads use them.
    cairo_surface_mark_dirty(surface);
}

// Goes through SetPixel, so each pixel is flushed and marked dirty on its own.
inline void Fill(cairo_surface_t* surface, uint32_t value)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(surface, x, y, value);
}

// An image whose columns are filled with colourOfColumn(x).
template <typename F>
SurfacePtr ColumnImage(int width, int height, F colourOfColumn)
{
    // colourOfColumn is called once per pixel, which is height times for each column.
    SurfacePtr surface = MakeImageSurface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(surface.get(), x, y, colourOfColumn(x));
    return surface;
}

} // namespace telvara::testing
