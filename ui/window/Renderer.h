// The cairo renderer of sprite windows: image and font tables with integer handles, blits and text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/window/BlitRecord.h"
#include "platform/CairoHolders.h"
#include "geometry/Rect.h"

namespace telvara {

class DirtyRegion;
class HostWindow;

inline constexpr int kNoHandle = -1;

// Face and size of the font used for text whose font handle is unknown.
inline constexpr const char* kDefaultGuiFontFace = "Sans";
inline constexpr int kDefaultGuiFontHeight = 12;

class Renderer {
public:
    // Starts the image decoders, so that they are ready before the first image is loaded.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Connects the renderer to the window it presents to; false for no window.
    bool AttachToWindow(HostWindow* window);
    HostWindow* Window() const { return m_window; }

    // Images. Every creating call returns a non-negative handle or kNoHandle.
    int CreateBlankImage(int width, int height);
    // Replaces the image's pixels by a blank image of the new size. The format argument is
    // accepted for callers that pass one; every image is 32-bit ARGB. With a scale above 1 the
    // image holds scale x scale device pixels for each of its width x height pixels, and drawing
    // into it still uses its own width and height (a back buffer on a scaled screen).
    // A hole, when given, is an area of the image nothing ever shows (a child window covers it):
    // its pixels are not kept, drawing there does nothing and painting the image leaves it out.
    bool ResizeImage(int handle, int width, int height, int format, int scale = 1, const Rect& hole = {});
    int LoadImage(const std::string& path, int type = 0);
    // Enters an existing surface in the table (used by tests and tools).
    int AddImage(SurfacePtr surface);
    void ReleaseImage(int handle);
    // The image's size in the pixels drawing into it uses (device pixels divided by its scale).
    std::optional<Size> ImageSize(int handle) const;
    // The image's pixels; null for an image with a hole, whose pixels are kept in pieces.
    cairo_surface_t* ImageSurface(int handle) const;
    // Copies the image to target at its origin, replacing what is there; a hole is left as it is.
    // False for no such image.
    bool PaintImage(int handle, cairo_t* target) const;

    // Fonts: height in pixels, escapement in tenths of a degree, weight 100-900.
    int CreateFont(int height, int escapement, int orientation, int weight, const std::string& face);
    // The size text takes in the font; width and height are swapped for a quarter-turn escapement.
    Size MeasureText(const std::string& text, int font) const;

    void DrawImage(int target, const Rect& destination, int source, const Rect& sourceRect, const BlitRecord& blit);
    // Draws text with a transparent background, clipped to rect, starting from the corner the
    // font's escapement names.
    void DrawText(int target, const Rect& rect, const std::string& text, ColourRef colour, int font);
    void FillRect(int target, const Rect& rect, ColourRef colour);

    // Between these two calls every drawing is limited to the rectangles of the region.
    void BeginDrawing(const DirtyRegion* clip);
    void EndDrawing();
    // Copies the region's rectangles of the back buffer to the window.
    void Present(const DirtyRegion& region);

private:
    // One stretch of an image with a hole: its place in the image and its pixels.
    struct Piece {
        Rect area;
        SurfacePtr surface;
    };
    struct Image {
        SurfacePtr surface;
        // The colour-key copy of the image, made on the first colour-key blit.
        SurfacePtr keyed;
        // An image with a hole keeps only these (surface is null); size is then its whole size.
        std::vector<Piece> pieces;
        Size size;
    };
    struct Font {
        std::string face;
        int height = kDefaultGuiFontHeight;
        int escapement = 0;
        int weight = 400;
    };

    // Drawing contexts on the target limited to bounds and the dirty rectangles, in the image's
    // own coordinates: one, or one for each piece of an image with a hole that bounds meets.
    std::vector<ContextPtr> BeginTargets(int target, const Rect& bounds) const;
    cairo_surface_t* KeyedSurface(Image& image);
    // One blit of source into c; false when the blit cannot be made.
    bool Blit(cairo_t* c, Image& source, const Rect& destination, const Rect& src, const BlitRecord& blit);
    const Font& FontOrDefault(int font) const;

    std::map<int, Image> m_images;
    std::map<int, Font> m_fonts;
    int m_nextImage = 0;
    int m_nextFont = 0;
    HostWindow* m_window = nullptr;
    const DirtyRegion* m_clip = nullptr;
};

} // namespace telvara
