// Where the main window goes on the screen.
#include "mainwnd/logic/WindowPlacement.h"

namespace telvara {

MainWindowPlacement PlaceMainWindow(int screenWidth, int screenHeight, int width, int height)
{
    MainWindowPlacement placement{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
    if (placement.x < 0) {
        placement.x = 0;
        placement.width = screenWidth;
    }
    if (placement.y < 0) {
        placement.y = 0;
        placement.height = screenHeight;
    }
    return placement;
}

} // namespace telvara
