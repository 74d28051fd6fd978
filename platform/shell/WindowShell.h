// The window shell: what the display lets the client do with the place of its windows. On X11
// the client moves its windows and menus itself; on Wayland the compositor places them, a pop-up
// against its parent and, where the compositor offers a layer shell, a window in a corner of the
// output.
#pragma once

#include <gtk/gtk.h>

#include "platform/shell/CornerPlacement.h"
#include "platform/shell/PopupPlacement.h"

namespace telvara {

// The corner of the output a pinned window sits in, its distance from the two edges and its size.
struct CornerPin {
    bool right = true;
    bool bottom = true;
    int marginX = 0;
    int marginY = 0;
    int width = 0;
    int height = 0;
};

class WindowShell {
public:
    virtual ~WindowShell() = default;
    // Whether moving a top-level window or a pop-up to screen coordinates puts it there (X11).
    virtual bool ClientPlacesWindows() const = 0;
    // Whether the compositor offers the layer shell for this window's display.
    virtual bool OffersLayerShell() const = 0;
    // Makes the not yet shown pop-up a child of parent, placed against it; false when the display
    // cannot (the caller then moves the pop-up itself).
    virtual bool AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement) = 0;
    // Makes the not yet shown window a layer surface pinned to a corner of the output, as large as
    // the pin; false when the compositor offers no layer shell or the window is shown already.
    virtual bool PinToCorner(GtkWindow* window, const CornerPin& pin) = 0;

    // How a window that belongs in a corner is placed on this display.
    CornerPlacement CornerPlacementHere() const
    {
        return ChooseCornerPlacement(OffersLayerShell(), ClientPlacesWindows());
    }
};

// The shell in use: the one set by SetWindowShell, else the display's own (gtk/).
WindowShell& CurrentWindowShell();
// Sets the shell (not owned; null restores the display's own); returns the previous one.
WindowShell* SetWindowShell(WindowShell* shell);

} // namespace telvara
