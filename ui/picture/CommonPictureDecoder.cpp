// JPEG and PNG bytes through the toolkit's image loader into cairo surfaces.
#include "ui/picture/CommonPictureDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "platform/CairoHolders.h"
#include "platform/GObjectHolders.h"
#include "ui/picture/Premultiply.h"

namespace telvara {

namespace {

constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Checks for null and for length ≥ N, so memcmp never reads past the buffer.
template <std::size_t N>
bool StartsWith(const std::uint8_t* bytes, std::size_t length, const std::uint8_t (&signature)[N])
{
    return bytes != nullptr && length >= N && std::memcmp(bytes, signature, N) == 0;
}

// Accepts only 8-bit samples in 3 channels without alpha or 4 channels with alpha; anything else
// gives null. If a step fails, the SurfacePtr frees the new surface; on success, release hands
// ownership to the caller.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3) || width <= 0 || height <= 0)
        return nullptr;
    SurfacePtr made = MakeImageSurface(width, height);
    if (!made)
        return nullptr;
    cairo_surface_t* surface = made.get();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The pixbuf rows hold unpremultiplied R, G, B(, A) bytes at their own rowstride. Each pixel
    // is premultiplied into a 32-bit word, and pictures without alpha get 0xFF.
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        const guchar* in = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, in += channels)
            row[x] = Premultiply(in[0], in[1], in[2], alpha ? in[3] : 0xFF);
    }
    // Without marking the surface dirty, cairo could keep using stale cached contents of the data
    // written directly.
    cairo_surface_mark_dirty(surface);
    return made.release();
}

} // namespace

bool IsCommonPictureFormat(const std::uint8_t* bytes, std::size_t length)
{
    return StartsWith(bytes, length, kJpegSignature) || StartsWith(bytes, length, kPngSignature);
}

cairo_surface_t* DecodeCommonPicture(const std::uint8_t* bytes, std::size_t length)
{
    // The loader is created for the type the signature names rather than sniffing the data. Data
    // with neither signature gives null without a loader being made.
    const char* type = StartsWith(bytes, length, kJpegSignature)  ? "jpeg"
                       : StartsWith(bytes, length, kPngSignature) ? "png"
                                                                  : nullptr;
    if (type == nullptr)
        return nullptr;
    GError* failure = nullptr;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(type, &failure));
    if (!loader) {
        // Releases the error that GLib may have set on a failed creation.
        g_clear_error(&failure);
        return nullptr;
    }
    // Closing always, also after a failed write, so the loader never warns about an unfinished load.
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes, length, &failure);
    // Only the success flags matter. Each error is cleared right away because GLib requires the
    // GError to be null when it is passed again.
    g_clear_error(&failure);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &failure);
    g_clear_error(&failure);
    // The pixbuf belongs to the loader and is not unreferenced here. SurfaceFromPixbuf copies it
    // before the loader is released on return.
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    return pixbuf != nullptr ? SurfaceFromPixbuf(pixbuf) : nullptr;
}

} // namespace telvara
