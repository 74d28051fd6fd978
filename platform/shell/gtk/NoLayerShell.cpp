// The layer shell where gtk-layer-shell is not built in: never offered.
#include "platform/shell/gtk/LayerShell.h"

namespace telvara {

bool LayerShellOffered()
{
    return false;
}

bool PinAsLayerSurface(GtkWindow*, const CornerPin&)
{
    return false;
}

} // namespace telvara
