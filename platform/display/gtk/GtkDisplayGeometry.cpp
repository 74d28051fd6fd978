// GtkDisplayGeometry: monitors found through the default GDK display.
#include "platform/display/gtk/GtkDisplayGeometry.h"

#include <gtk/gtk.h>

#include "platform/framework/CWnd.h"

namespace telvara {

namespace {

Rect RectOf(const GdkRectangle& rectangle)
{
    // Copies x, y, width and height straight across.
    return Rect::FromSize(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

std::optional<MonitorGeometry> GeometryOf(GdkMonitor* monitor)
{
    // A null monitor gives nothing, which is how every public method answers empty when there is
    // no monitor.
    if (monitor == nullptr)
        return std::nullopt;
    GdkRectangle bounds;
    GdkRectangle work;
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    return MonitorGeometry{RectOf(bounds), RectOf(work), gdk_monitor_get_scale_factor(monitor)};
}

GdkMonitor* PrimaryOf(GdkDisplay* display)
{
    // Falls back to monitor 0 when none is marked primary; the result is null when the display has
    // no monitors.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

} // namespace

std::optional<MonitorGeometry> GtkDisplayGeometry::PrimaryMonitor()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr ? GeometryOf(PrimaryOf(display)) : std::nullopt;
}

std::optional<MonitorGeometry> GtkDisplayGeometry::MonitorAt(int x, int y)
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr ? GeometryOf(gdk_display_get_monitor_at_point(display, x, y)) : std::nullopt;
}

std::optional<MonitorGeometry> GtkDisplayGeometry::MonitorOf(HWND window)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return std::nullopt;
    GdkMonitor* monitor = nullptr;
    // Only a window whose widget has a GdkWindow can be placed on a monitor; otherwise, or when
    // GDK finds none, the primary monitor answers.
    if (CWnd* wnd = CWnd::FromHandle(window); wnd != nullptr && wnd->GetWidget() != nullptr) {
        if (GdkWindow* shown = gtk_widget_get_window(wnd->GetWidget()))
            monitor = gdk_display_get_monitor_at_window(display, shown);
    }
    return GeometryOf(monitor != nullptr ? monitor : PrimaryOf(display));
}

} // namespace telvara
