// Where a shown GTK widget is on the screen, so that a test clicks it where it is drawn.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "tests/support/ScreenPlace.h"

namespace telvara::testing {

// The widget's allocation in screen coordinates; none while it is not realised.
inline std::optional<ScreenPlace> PlaceOnScreen(GtkWidget* widget)
{
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window == nullptr)
        return std::nullopt;
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    // A widget without a window of its own is allocated inside its parent's window.
    if (!gtk_widget_get_has_window(widget)) {
        originX += allocation.x;
        originY += allocation.y;
    }
    return ScreenPlace{originX, originY, allocation.width, allocation.height};
}

} // namespace telvara::testing
