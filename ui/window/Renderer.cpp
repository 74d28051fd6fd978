// The cairo renderer: the image table and the four blit modes.
#include "ui/window/Renderer.h"

#include <climits>
#include <cstring>

#include "ui/window/DirtyRegion.h"
#include "ui/window/HostWindow.h"
#include "ui/window/ImageDecoder.h"

namespace telvara {

namespace {

// Chooses the sampling filter: an unscaled copy takes pixels as they are, a scaled one is smoothed.
void SetScaledSource(cairo_t* cr, cairo_surface_t* source, const Rect& destination, const Rect& sourceRect,
                     cairo_filter_t scaledFilter)
{
    // Example: a destination 200 wide from a source 100 wide gives sx 2; callers pass a non-empty
    // source rectangle, so there is no division by zero.
    const double sx = static_cast<double>(destination.Width()) / sourceRect.Width();
    const double sy = static_cast<double>(destination.Height()) / sourceRect.Height();
    // Translating before scaling places the source rectangle's top-left pixel at the destination's
    // top-left corner.
    cairo_translate(cr, destination.left, destination.top);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source, -sourceRect.left, -sourceRect.top);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, (sx == 1.0 && sy == 1.0) ? CAIRO_FILTER_NEAREST : scaledFilter);
    // Outside the surface its edge pixels are repeated instead of transparent, so a smoothed edge
    // does not fade out.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// An image of width x height pixels that holds scale x scale device pixels for each of them.
SurfacePtr MakeScaledImage(int width, int height, int scale)
{
    // A scale below 1 or a product that would overflow int gives null instead of a surface of the
    // wrong size.
    if (scale < 1 || width > INT_MAX / scale || height > INT_MAX / scale)
        return nullptr;
    SurfacePtr surface = MakeImageSurface(width * scale, height * scale);
    if (surface)
        cairo_surface_set_device_scale(surface.get(), scale, scale);
    return surface;
}

// The image's size in the pixels drawing uses.
Size DrawingSize(cairo_surface_t* surface)
{
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    // Example: a 200 × 100 surface with device scale 2 measures 100 × 50.
    return Size{static_cast<int>(cairo_image_surface_get_width(surface) / scaleX),
                static_cast<int>(cairo_image_surface_get_height(surface) / scaleY)};
}

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

bool Renderer::AttachToWindow(HostWindow* window)
{
    m_window = window;
    // Any non-null window is accepted and kept for Present.
    return window != nullptr;
}

int Renderer::AddImage(SurfacePtr surface)
{
    if (!surface)
        return kNoHandle;
    // Handles come from a counter that only increases, so a released handle is not handed out
    // again.
    const int handle = m_nextImage++;
    m_images[handle] = Image{std::move(surface), nullptr, {}, {}};
    return handle;
}

int Renderer::CreateBlankImage(int width, int height)
{
    return AddImage(MakeImageSurface(width, height));
}

// The format argument is ignored; the surface is made by MakeScaledImage, or by MakeImageSurface
// for each piece.
bool Renderer::ResizeImage(int handle, int width, int height, int /*format*/, int scale, const Rect& hole)
{
    auto it = m_images.find(handle);
    if (it == m_images.end())
        return false;
    // The hole is clipped to the image; if nothing of it is left, the image is a single surface.
    const Rect whole{0, 0, width, height};
    const Rect gap = hole.Intersect(whole);
    if (gap.IsEmpty()) {
        SurfacePtr surface = MakeScaledImage(width, height, scale);
        if (!surface)
            return false;
        // Replacing the entry also drops the old colour-keyed copy.
        it->second = Image{std::move(surface), nullptr, {}, {}};
        return true;
    }
    // The bands above and below the hole, and the stretches left and right of it.
    Image image{nullptr, nullptr, {}, Size{width, height}};
    // Example: 100 × 80 with hole {20, 10, 60, 50} gives top {0, 0, 100, 10}, bottom {0, 50, 100,
    // 80}, left {0, 10, 20, 50} and right {60, 10, 100, 50}; a hole touching an edge leaves an
    // empty piece that is skipped.
    for (const Rect& area : {Rect{0, 0, width, gap.top}, Rect{0, gap.bottom, width, height},
                             Rect{0, gap.top, gap.left, gap.bottom}, Rect{gap.right, gap.top, width, gap.bottom}}) {
        if (area.IsEmpty())
            continue;
        SurfacePtr surface = MakeScaledImage(area.Width(), area.Height(), scale);
        // The entry is only replaced at the end, so a failure here leaves the old image in place.
        if (!surface)
            return false;
        image.pieces.push_back(Piece{area, std::move(surface)});
    }
    it->second = std::move(image);
    return true;
}

int Renderer::LoadImage(const std::string& path, int type)
{
    return AddImage(DecodeImageFile(path, type));
}

void Renderer::ReleaseImage(int handle)
{
    // Erasing a handle that is not in the table does nothing.
    m_images.erase(handle);
}

std::optional<Size> Renderer::ImageSize(int handle) const
{
    auto it = m_images.find(handle);
    if (it == m_images.end())
        return std::nullopt;
    // A holed image reports the size stored at resize time.
    if (!it->second.surface)
        return it->second.size;
    return DrawingSize(it->second.surface.get());
}

bool Renderer::PaintImage(int handle, cairo_t* target) const
{
    auto it = m_images.find(handle);
    if (it == m_images.end() || target == nullptr)
        return false;
    cairo_save(target);
    // SOURCE copies the pixels, alpha included, instead of blending them over the target.
    cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
    if (it->second.surface) {
        cairo_set_source_surface(target, it->second.surface.get(), 0, 0);
        cairo_paint(target);
    }
    for (const Piece& piece : it->second.pieces) {
        // Each piece is placed at its own offset and filled only over its area, so the part of the
        // target under the hole is left untouched.
        cairo_set_source_surface(target, piece.surface.get(), piece.area.left, piece.area.top);
        cairo_rectangle(target, piece.area.left, piece.area.top, piece.area.Width(), piece.area.Height());
        cairo_fill(target);
    }
    cairo_restore(target);
    return true;
}

cairo_surface_t* Renderer::ImageSurface(int handle) const
{
    auto it = m_images.find(handle);
    return it == m_images.end() ? nullptr : it->second.surface.get();
}

std::vector<ContextPtr> Renderer::BeginTargets(int target, const Rect& bounds) const
{
    std::vector<ContextPtr> contexts;
    auto it = m_images.find(target);
    // An unknown target or empty bounds gives no contexts, so the drawing calls that loop over
    // them do nothing.
    if (it == m_images.end() || bounds.IsEmpty())
        return contexts;
    // A context on surface, whose top-left pixel is origin in the image, limited to limit.
    auto begin = [&](cairo_surface_t* surface, int originX, int originY, const Rect& limit) {
        ContextPtr cr(cairo_create(surface));
        // The translation lets callers draw in whole-image coordinates even on a piece whose
        // top-left lies elsewhere.
        cairo_translate(cr.get(), -originX, -originY);
        // All dirty rectangles form one clip, so that an area two rectangles share is blended once.
        bool any = false;
        auto add = [&](const Rect& rect) {
            const Rect part = rect.Intersect(limit);
            if (part.IsEmpty())
                return;
            cairo_rectangle(cr.get(), part.left, part.top, part.Width(), part.Height());
            any = true;
        };
        if (m_clip) {
            for (const Rect& rect : m_clip->Rects())
                add(rect);
        } else {
            // Without a region, one huge rectangle stands for everything and clips down to limit;
            // halving keeps its width and height within int.
            add(Rect{-INT_MAX / 2, -INT_MAX / 2, INT_MAX / 2, INT_MAX / 2});
        }
        // When no rectangle meets limit, no context is made, and that surface is skipped.
        if (!any)
            return;
        cairo_clip(cr.get());
        contexts.push_back(std::move(cr));
    };
    if (it->second.surface)
        begin(it->second.surface.get(), 0, 0, bounds);
    for (const Piece& piece : it->second.pieces) {
        // Each piece is limited to the part of the bounds that lies inside its area.
        const Rect limit = bounds.Intersect(piece.area);
        if (!limit.IsEmpty())
            begin(piece.surface.get(), piece.area.left, piece.area.top, limit);
    }
    return contexts;
}

cairo_surface_t* Renderer::KeyedSurface(Image& image)
{
    // The keyed copy is built once and cached; replacing or resizing the image drops it.
    if (image.keyed)
        return image.keyed.get();
    cairo_surface_t* source = image.surface.get();
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    SurfacePtr keyed = MakeImageSurface(width, height);
    if (!keyed)
        return nullptr;
    cairo_surface_flush(source);
    cairo_surface_flush(keyed.get());
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(keyed.get());
    const int inStride = cairo_image_surface_get_stride(source);
    const int outStride = cairo_image_surface_get_stride(keyed.get());
    // The transparent colour is the image's top-left pixel.
    uint32_t key = 0;
    // The top-left pixel's stored 32-bit value is the key, so only pixels equal to it in all four
    // channels are keyed out.
    std::memcpy(&key, in, sizeof key);
    for (int y = 0; y < height; ++y) {
        const auto* inRow = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y) * inStride);
        auto* outRow = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
        for (int x = 0; x < width; ++x)
            outRow[x] = inRow[x] == key ? 0u : inRow[x];
    }
    cairo_surface_mark_dirty(keyed.get());
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(source, &scaleX, &scaleY);
    // The device scale is copied so the keyed copy has the same drawing size as the source.
    cairo_surface_set_device_scale(keyed.get(), scaleX, scaleY);
    image.keyed = std::move(keyed);
    return image.keyed.get();
}

void Renderer::DrawImage(int target, const Rect& destination, int source, const Rect& sourceRect,
                         const BlitRecord& blit)
{
    auto it = m_images.find(source);
    // Drawing an image onto itself is refused.
    if (it == m_images.end() || target == source)
        return;
    cairo_surface_t* image = it->second.surface.get();
    if (image == nullptr)
        return; // an image with a hole is only ever a target
    const Size size = DrawingSize(image);
    const Rect bounds{0, 0, size.width, size.height};
    // Example: a source rectangle {-10, 0, 50, 20} on a 40 × 20 image becomes {0, 0, 40, 20}.
    const Rect src = sourceRect.Intersect(bounds);
    if (src.IsEmpty() || destination.IsEmpty())
        return;
    for (const ContextPtr& cr : BeginTargets(target, destination)) {
        // Blit fails only when the keyed copy cannot be made; the remaining targets are then
        // skipped.
        if (!Blit(cr.get(), it->second, destination, src, blit))
            return;
        cairo_surface_flush(cairo_get_target(cr.get()));
    }
}

bool Renderer::Blit(cairo_t* c, Image& source, const Rect& destination, const Rect& src, const BlitRecord& blit)
{
    cairo_surface_t* image = source.surface.get();
    switch (blit.mode) {
    case kBlitOpaque:
        SetScaledSource(c, image, destination, src, CAIRO_FILTER_GOOD);
        // SOURCE replaces the destination pixels within the clip, alpha included.
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_paint(c);
        break;
    case kBlitTile: {
        // Tiling ignores both rectangles: param1 and param2 give the tiling origin, and the paint
        // covers the whole clip.
        cairo_set_source_surface(c, image, static_cast<int32_t>(blit.param1), static_cast<int32_t>(blit.param2));
        cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_paint(c);
        break;
    }
    case kBlitColourKey: {
        cairo_surface_t* keyed = KeyedSurface(source);
        if (!keyed)
            return false;
        // A colour key has no partial pixels, so it is never smoothed.
        SetScaledSource(c, keyed, destination, src, CAIRO_FILTER_NEAREST);
        // The fresh context uses cairo's default OVER operator, so keyed-out pixels leave the
        // target unchanged.
        cairo_paint(c);
        break;
    }
    case kBlitAlphaBlend:
        SetScaledSource(c, image, destination, src, CAIRO_FILTER_GOOD);
        // Example: a constant alpha of 128 paints at about 0.502 opacity.
        cairo_paint_with_alpha(c, blit.ConstantAlpha() / 255.0);
        break;
    // An unknown mode draws nothing but still counts as success.
    default: break;
    }
    return true;
}

void Renderer::FillRect(int target, const Rect& rect, ColourRef colour)
{
    for (const ContextPtr& cr : BeginTargets(target, rect)) {
        // SOURCE with an RGB colour makes the filled pixels fully opaque, whatever was there
        // before.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr.get(), RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0);
        cairo_paint(cr.get());
    }
}

void Renderer::BeginDrawing(const DirtyRegion* clip)
{
    // Only the pointer is kept: the region must stay alive until EndDrawing, and drawing in
    // between is clipped to its rectangles.
    m_clip = clip;
}

void Renderer::EndDrawing()
{
    // Once it is cleared, drawing is no longer clipped to dirty rectangles.
    m_clip = nullptr;
}

void Renderer::Present(const DirtyRegion& region)
{
    // Without a window or with nothing dirty, nothing is presented.
    if (m_window && !region.IsEmpty())
        m_window->PresentRects(region.Rects());
}

} // namespace telvara
