// How a window that belongs in a corner of the screen gets there on this display.
#pragma once

namespace telvara {

enum class CornerPlacement {
    LayerSurface,     // the compositor's layer shell anchors it to the output's corner
    MovedByClient,    // the client moves it there itself (X11)
    LeftToCompositor, // neither: the compositor puts it where it puts new windows
};

// A layer shell, where the compositor offers one, places the window better than the client can;
// without it a display that lets clients place their windows (X11) gets the window moved.
CornerPlacement ChooseCornerPlacement(bool layerShellOffered, bool clientPlacesWindows);

} // namespace telvara
