// Where the main window goes on the screen: centred at the configured size, clamped to fit.
#pragma once

#include "geometry/Rect.h"

namespace telvara {

// Centres a window of width x height on the screen (integer division truncating toward zero).
// A window wider than the screen goes to x = 0 with the full screen width; the same for the
// height. The caller stores the returned size back into its settings.
Rect PlaceMainWindow(int screenWidth, int screenHeight, int width, int height);

} // namespace telvara
