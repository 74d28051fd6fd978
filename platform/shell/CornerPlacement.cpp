// The choice of how a corner window is placed.
#include "platform/shell/CornerPlacement.h"

namespace telvara {

CornerPlacement ChooseCornerPlacement(bool layerShellOffered, bool clientPlacesWindows)
{
    if (layerShellOffered)
        return CornerPlacement::LayerSurface;
    return clientPlacesWindows ? CornerPlacement::MovedByClient : CornerPlacement::LeftToCompositor;
}

} // namespace telvara
