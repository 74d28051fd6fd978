// The window shell on GDK: X11 places windows itself, Wayland through the compositor.
#pragma once

#include "platform/shell/WindowShell.h"

namespace telvara {

class GtkWindowShell : public WindowShell {
public:
    bool ClientPlacesWindows() const override;
    bool OffersLayerShell() const override;
    bool AnchorPopup(GtkWindow* popup, GtkWindow* parent, const PopupPlacement& placement) override;
    bool PinToCorner(GtkWindow* window, const CornerPin& pin) override;
};

} // namespace telvara
