// Where the main window goes on the screen.
#include "mainwnd/logic/WindowPlacement.h"

namespace telvara {

Rect PlaceMainWindow(int screenWidth, int screenHeight, int width, int height)
{
    int x = (screenWidth - width) / 2;
    int y = (screenHeight - height) / 2;
    if (x < 0) {
        x = 0;
        width = screenWidth;
    }
    if (y < 0) {
        y = 0;
        height = screenHeight;
    }
    return Rect::FromSize(x, y, width, height);
}

} // namespace telvara
