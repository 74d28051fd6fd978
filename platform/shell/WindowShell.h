// The window shell: what the display lets the client do with the place of its windows. On X11
// the client moves its windows and menus itself; on Wayland the compositor places them, a pop-up
// against its parent.
#pragma once

#include <gtk/gtk.h>

#include "platform/shell/PopupPlacement.h"

namespace telvara {

class WindowShell {
public:
    virtual ~WindowShell() = default;
    // Whether moving a top-level window or a pop-up to screen coordinates puts it there (X11).
    virtual bool ClientPlacesWindows() const = 0;
    // Makes the not yet shown pop-up a child of parent, placed against it; false when the display
    // cannot (the caller then moves the pop-up itself).
    virtual bool AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement) = 0;
};

// The shell in use: the one set by SetWindowShell, else the display's own (gtk/).
WindowShell& CurrentWindowShell();
// Sets the shell (not owned; null restores the display's own); returns the previous one.
WindowShell* SetWindowShell(WindowShell* shell);

} // namespace telvara
