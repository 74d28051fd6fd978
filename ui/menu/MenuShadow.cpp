// Shading the background copy under a pop-up menu's shadow bands.
#include "ui/menu/MenuShadow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace telvara {

namespace {

// Treats each pixel as a 32-bit word with red, green and blue in bits 16-23, 8-15 and 0-7, and
// keeps the top byte untouched. memcpy avoids unaligned word access. Integer division rounds down:
// a channel of 200 becomes 186 at k = 0 and 156 at k = 3.
void Darken(unsigned char* data, int stride, int width, int height, int x, int y, int k)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint32_t pixel = 0;
    std::memcpy(&pixel, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    const uint32_t factor = static_cast<uint32_t>(93 - 5 * k);
    const uint32_t r = ((pixel >> 16) & 0xFF) * factor / 100;
    const uint32_t g = ((pixel >> 8) & 0xFF) * factor / 100;
    const uint32_t b = (pixel & 0xFF) * factor / 100;
    pixel = (pixel & 0xFF000000u) | r << 16 | g << 8 | b;
    std::memcpy(data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &pixel, 4);
}

} // namespace

void ApplyMenuShadow(cairo_surface_t* image)
{
    // Flushing before touching the data, and marking it dirty at the end, keeps cairo's view of
    // the pixels in step with the direct writes.
    if (!image || cairo_image_surface_get_format(image) == CAIRO_FORMAT_INVALID)
        return;
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    // Images under 8 pixels wide or high are left alone.
    if (!data || width < 8 || height < 8)
        return;

    // Bottom band: columns from x = 4, rows counted up from the bottom edge.
    for (int i = 0; i <= width - 2; ++i) {
        // The middle columns darken rows j = 0..3 with k = j, from the bottom edge inward. At the
        // left, i = 0 touches only j = 2..3 with k = 0, and i = 1 touches only j = 1..3. At the
        // right, for width 100, i = 93 covers j = 0..2, i = 94 covers j = 1 only, and i ≥ 95
        // covers none.
        const int first = i <= 1 ? 2 - i : (i > width - 7 ? i - width + 7 : 0);
        const int last = i > width - 8 ? width - i - 4 : 4;
        for (int j = first; j < last; ++j) {
            int k = j;
            if (i == 0)
                k = 0;
            else if (i == 1)
                k = j >= 2 ? 1 : 0;
            else if (i == 2)
                k = j >= 2 ? 2 : j;
            Darken(data, stride, width, height, i + 4, height - j - 1, k);
        }
    }
    // Right band: columns counted in from the right edge, rows from y = 4.
    for (int e = 0; e < 4; ++e) {
        const int n = 2 - e;
        // The outermost column (e = 0) starts at row 6 and ends at row height-7; the innermost (e
        // = 3) runs from row 4 to row height-9. The first rows stay lighter: j = 0 always gets k =
        // 0, and j = 1 gets at most 1.
        const int last = height - e - 5 - (e == 0 ? 1 : 0);
        for (int j = std::max(n, 0); j < last; ++j) {
            int k = e;
            if (j == 0)
                k = 0;
            else if (j == 1)
                k = e > 1 ? 1 : 0;
            else if (j == 2 && n <= 0)
                k = 2;
            Darken(data, stride, width, height, width - e - 1, j + 4, k);
        }
    }
    cairo_surface_mark_dirty(image);
}

} // namespace telvara
