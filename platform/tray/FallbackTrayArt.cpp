// The tray's own icon drawn in code, for when no icon file is at hand.
#include "platform/tray/FallbackTrayArt.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include "platform/CairoHolders.h"

namespace telvara {

GdkPixbuf* CreateFallbackTrayPixbuf(int size)
{
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    ContextPtr context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.78, 0.12, 0.12);
    cairo_rectangle(cr, 1, 1, size - 2, size - 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, size * 0.25, size * 0.25, size * 0.5, size * 0.15);
    cairo_rectangle(cr, size * 0.42, size * 0.25, size * 0.16, size * 0.5);
    cairo_fill(cr);
    context.reset();
    return gdk_pixbuf_get_from_surface(surface.get(), 0, 0, size, size);
}

} // namespace telvara
