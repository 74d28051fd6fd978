// GtkWindowShell: pop-ups anchored with gdk_window_move_to_rect on Wayland, corner windows as
// layer surfaces where the compositor offers the layer shell.
#include "platform/shell/gtk/GtkWindowShell.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include "platform/shell/gtk/LayerShell.h"

namespace telvara {

namespace {

// With no default display this answers false, so AnchorPopup and OffersLayerShell then answer
// false as well.
bool OnWayland()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
}

// The switch names every gravity; the final return only covers a value outside the enum.
GdkGravity ToGdk(PopupGravity gravity)
{
    switch (gravity) {
    case PopupGravity::NorthWest: return GDK_GRAVITY_NORTH_WEST;
    case PopupGravity::NorthEast: return GDK_GRAVITY_NORTH_EAST;
    case PopupGravity::SouthWest: return GDK_GRAVITY_SOUTH_WEST;
    case PopupGravity::SouthEast: return GDK_GRAVITY_SOUTH_EAST;
    }
    return GDK_GRAVITY_NORTH_WEST;
}

// Each flag set in the placement adds its hint; with all three false the display neither flips nor
// slides the pop-up.
GdkAnchorHints ToGdk(const PopupPlacement& placement)
{
    unsigned hints = 0;
    if (placement.flipY)
        hints |= GDK_ANCHOR_FLIP_Y;
    if (placement.slideX)
        hints |= GDK_ANCHOR_SLIDE_X;
    if (placement.slideY)
        hints |= GDK_ANCHOR_SLIDE_Y;
    return static_cast<GdkAnchorHints>(hints);
}

} // namespace

bool GtkWindowShell::ClientPlacesWindows() const
{
    GdkDisplay* display = gdk_display_get_default();
    // With no default display the client is taken to place its windows, as on X11, so
    // CornerPlacementHere then picks MovedByClient.
    return display == nullptr || GDK_IS_X11_DISPLAY(display);
}

bool GtkWindowShell::OffersLayerShell() const
{
    return OnWayland() && LayerShellOffered();
}

bool GtkWindowShell::AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement)
{
    // On X11 the parent's place on the screen is known and the caller moves the pop-up there.
    if (!OnWayland() || popup == nullptr || parent == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(parent)))
        return false;
    // gdk_window_move_to_rect places the pop-up relative to its transient parent, and realizing
    // creates the GdkWindow it acts on.
    gtk_window_set_transient_for(popup, parent);
    gtk_widget_realize(GTK_WIDGET(popup));
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(popup));
    if (window == nullptr)
        return false;
    const Rect& place = placement.anchor;
    // The rectangle is in the parent's coordinates, e.g. MenuPlacementAt's 1x1 anchor at the
    // clamped point; the two zero offsets add no shift.
    const GdkRectangle anchor{place.left, place.top, place.Width(), place.Height()};
    gdk_window_move_to_rect(window, &anchor, ToGdk(placement.rectAnchor), ToGdk(placement.popupAnchor),
                            ToGdk(placement), 0, 0);
    return true;
}

bool GtkWindowShell::PinToCorner(GtkWindow* window, const CornerPin& pin)
{
    // A mapped window is refused because gtk-layer-shell can take over only a window that is not
    // yet shown.
    if (window == nullptr || !OffersLayerShell() || gtk_widget_get_mapped(GTK_WIDGET(window)))
        return false;
    return PinAsLayerSurface(window, pin);
}

} // namespace telvara
