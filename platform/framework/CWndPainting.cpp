// CWnd painting: invalidating and repainting a window and cutting its rounded outline.
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <cmath>

#include "platform/CairoHolders.h"

namespace telvara {
namespace {

// Corner ellipses this narrow round nothing off, so the window keeps its plain outline.
constexpr int kNarrowestRoundingEllipse = 1;

// Each row of the outline is measured at its middle, half a pixel below its top edge.
constexpr double kRowMiddle = 0.5;

} // namespace

void CWnd::Invalidate()
{
    if (m_widget != nullptr) {
        gtk_widget_queue_draw(m_widget);
    }
}

void CWnd::UpdateWindow()
{
    if (m_widget != nullptr && gtk_widget_get_realized(m_widget)) {
        // Painting at once is what callers of UpdateWindow expect; GTK keeps only this old call.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(gtk_widget_get_window(m_widget), TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void CWnd::SetRoundedShape(std::optional<int> ellipse)
{
    if (!m_topLevel || m_widget == nullptr) {
        return;
    }
    if (!ellipse || *ellipse <= kNarrowestRoundingEllipse) {
        gtk_widget_shape_combine_region(m_widget, nullptr);
        return;
    }
    const RECT client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // Corner quarter-ellipses with radii ellipse/2, cut row by row.
    const double r = *ellipse / 2.0;
    RegionPtr region(cairo_region_create());
    for (int y = 0; y < h; ++y) {
        double inset = 0;
        const double dy = y < r ? r - (y + kRowMiddle) : (y >= h - r ? (y + kRowMiddle) - (h - r) : -1);
        if (dy > 0) {
            inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        }
        const int cut = static_cast<int>(std::lround(inset));
        cairo_rectangle_int_t row{cut, y, std::max(w - 2 * cut, 0), 1};
        cairo_region_union_rectangle(region.get(), &row);
    }
    gtk_widget_shape_combine_region(m_widget, region.get());
}

} // namespace telvara
