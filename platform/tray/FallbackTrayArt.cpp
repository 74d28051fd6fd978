// The tray's own icon drawn in code, for when no icon file is at hand.
#include "platform/tray/FallbackTrayArt.h"

#include <cairo.h>
#include <gdk/gdk.h>

namespace telvara {

GdkPixbuf* CreateFallbackTrayPixbuf(int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.78, 0.12, 0.12);
    cairo_rectangle(cr, 1, 1, size - 2, size - 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, size * 0.25, size * 0.25, size * 0.5, size * 0.15);
    cairo_rectangle(cr, size * 0.42, size * 0.25, size * 0.16, size * 0.5);
    cairo_fill(cr);
    cairo_destroy(cr);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
    cairo_surface_destroy(surface);
    return pixbuf;
}

} // namespace telvara
