// PNG decoding with libpng and BMP decoding with the general image library into cairo surfaces.
#include "ui/window/ImageDecoder.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "ui/picture/ImageLibrary.h"
#include "ui/picture/Premultiply.h"

namespace telvara {

namespace {

// Deleter for unique_ptr, so the file is closed on every return path; unique_ptr skips it for a
// null pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

SurfacePtr DecodePng(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return nullptr;
    // The 8-byte signature is checked first so that a non-PNG file fails before libpng is
    // involved.
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return nullptr;
    // The simplified reader starts at the stream's current position, so the signature bytes must
    // be read again by it.
    std::rewind(file.get());

    // The simplified reader expands palettes and low-bit grey, turns transparency into alpha,
    // reduces 16-bit channels to 8 and grey to RGB, all by asking for 8-bit RGBA.
    png_image image;
    // libpng requires a zeroed png_image with its version set before beginning a read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.get()))
        return nullptr;
    // begin_read fills format with the file's own layout; setting it afterwards asks for the
    // conversion to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    // Sizes above 32767 exceed what a cairo image surface can hold, so they are rejected before
    // the pixel buffer is allocated.
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
        png_image_free(&image);
        return nullptr;
    }
    // With RGBA this is width × height × 4 bytes, e.g. 100 × 50 gives 20000.
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows; the null background leaves alpha in place
    // instead of compositing.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    SurfacePtr surface = MakeImageSurface(width, height);
    if (!surface)
        return nullptr;
    // The surface is flushed before its memory is written directly and marked dirty afterwards, as
    // cairo requires around direct pixel access.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        // Input rows are packed at width × 4 bytes, while output rows use the cairo stride, which
        // may be wider.
        const png_byte* in = rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4)
            row[x] = Premultiply(in[0], in[1], in[2], in[3]);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

SurfacePtr DecodeBmp(const std::string& path)
{
    const ImageLibraryCalls* library = ImageLibrary();
    // Without the image library, BMP files cannot be decoded and give null.
    if (library == nullptr)
        return nullptr;
    const LibraryBitmap loaded(*library, library->Load(FIF_BMP, path.c_str(), 0));
    if (!loaded.get())
        return nullptr;
    // The bit depth is read before conversion: a 24-bit BMP gives hasAlpha false, so true is
    // passed on as the last argument.
    const bool hasAlpha = library->GetBPP(loaded.get()) == 32;
    const LibraryBitmap bitmap(*library, library->ConvertTo32Bits(loaded.get()));
    if (!bitmap.get())
        return nullptr;
    return SurfaceFromLibraryBitmap(*library, bitmap.get(), !hasAlpha);
}

} // namespace

ImageType ImageTypeFromPath(const std::string& path)
{
    // A path shorter than four characters cannot end in a four-character extension such as ".png".
    if (path.size() < 4)
        return kImageByExtension;
    // Only the last four characters count: "Icon.PNG" gives kImagePng, while "photo.jpeg" ends in
    // "jpeg" and gives kImageByExtension.
    std::string tail = path.substr(path.size() - 4);
    for (auto& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".bmp")
        return kImageBmp;
    if (tail == ".tga")
        return kImageTga;
    if (tail == ".png")
        return kImagePng;
    if (tail == ".jpg")
        return kImageJpg;
    return kImageByExtension;
}

SurfacePtr DecodeImageFile(const std::string& path, int type)
{
    // If the extension is not recognised either, the type stays kImageByExtension, which the
    // switch reads as BMP.
    if (type == kImageByExtension)
        type = ImageTypeFromPath(path);
    switch (type) {
    case kImageByExtension:
    case kImageBmp: return DecodeBmp(path);
    case kImagePng: return DecodePng(path);
    // TGA, JPEG and any other number give null.
    default: return nullptr;
    }
}

} // namespace telvara
