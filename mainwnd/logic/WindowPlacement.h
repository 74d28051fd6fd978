// Where the main window goes on the screen: centred at the configured size, clamped to fit.
#pragma once

namespace telvara {

struct MainWindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;  // the configured width, or the screen width when it did not fit
    int height = 0; // the configured height, or the screen height when it did not fit
};

// Centres a window of width x height on the screen (integer division truncating toward zero).
// A window wider than the screen goes to x = 0 with the full screen width; the same for the
// height. The caller stores the returned size back into its settings.
MainWindowPlacement PlaceMainWindow(int screenWidth, int screenHeight, int width, int height);

} // namespace telvara
