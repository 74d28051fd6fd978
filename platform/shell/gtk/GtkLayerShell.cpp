// The layer shell through gtk-layer-shell.
#include "platform/shell/gtk/LayerShell.h"

#include <gtk-layer-shell/gtk-layer-shell.h>

namespace telvara {

bool LayerShellOffered()
{
    return gtk_layer_is_supported();
}

bool PinAsLayerSurface(GtkWindow* window, const CornerPin& pin)
{
    if (!gtk_layer_is_layer_window(window)) {
        // gtk-layer-shell takes a window over only before it is realized; a hidden window that
        // was realized for its content is unrealized first (its children are realized again).
        if (gtk_widget_get_realized(GTK_WIDGET(window)))
            gtk_widget_unrealize(GTK_WIDGET(window));
        gtk_layer_init_for_window(window);
        gtk_layer_set_namespace(window, "telvara-tips");
    }
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, pin.right);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, !pin.right);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, pin.bottom);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, !pin.bottom);
    gtk_layer_set_margin(window, pin.right ? GTK_LAYER_SHELL_EDGE_RIGHT : GTK_LAYER_SHELL_EDGE_LEFT, pin.marginX);
    gtk_layer_set_margin(window, pin.bottom ? GTK_LAYER_SHELL_EDGE_BOTTOM : GTK_LAYER_SHELL_EDGE_TOP, pin.marginY);
    // A layer surface takes the size its window asks for. The framework's windows ask for none of
    // their own (their content is placed, not packed), and GTK would then shrink the shown window
    // to nothing and keep its drawing frozen until a configure event that a layer surface never
    // brings: the window would stay mapped but never painted.
    if (pin.width > 0 && pin.height > 0)
        gtk_widget_set_size_request(GTK_WIDGET(window), pin.width, pin.height);
    return true;
}

} // namespace telvara
