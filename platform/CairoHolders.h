// Owning holders for cairo surfaces, contexts, patterns and regions.
#pragma once

#include <memory>

#include <cairo.h>

namespace telvara {

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
struct CairoRegionRelease {
    void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using ContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using RegionPtr = std::unique_ptr<cairo_region_t, CairoRegionRelease>;

// A new ARGB32 image surface, or null when cairo cannot make one of that size.
inline SurfacePtr MakeImageSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

} // namespace telvara
