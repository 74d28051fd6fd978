// The compositor's layer shell as gtk-layer-shell offers it; without the library (NoLayerShell.cpp)
// it is never offered.
#pragma once

#include <gtk/gtk.h>

#include "platform/shell/WindowShell.h"

namespace telvara {

// Whether the compositor of the default display offers the layer shell.
bool LayerShellOffered();
// Turns the not yet shown window into a layer surface on the top layer, anchored to the pin's
// corner with its margins and asking for the pin's size; the window takes the keyboard only when
// clicked.
bool PinAsLayerSurface(GtkWindow* window, const CornerPin& pin);

} // namespace telvara
