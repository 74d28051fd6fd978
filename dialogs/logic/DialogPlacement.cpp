// Where a page dialog sits on the screen and where it drags.
#include "dialogs/logic/DialogPlacement.h"

#include <algorithm>

namespace telvara {

WindowGeometry PlaceDialog(int screenWidth, int screenHeight, const DialogPlacement& placement, DialogSizing sizing)
{
    const int grow = sizing == DialogSizing::OnePixelLarger ? 1 : -1;
    WindowGeometry geometry;
    geometry.x = (screenWidth - placement.width) / 2 + placement.xOffset;
    geometry.y = (screenHeight - placement.height) / 2 + placement.yOffset;
    // A window system refuses empty windows, so a zero or negative size becomes one pixel.
    geometry.width = std::max(1, placement.width + grow);
    geometry.height = std::max(1, placement.height + grow);
    return geometry;
}

WindowGeometry ShownBrowserGeometry(const BrowserRect& rect)
{
    return {0, 0, std::max(0, rect.right + 1), std::max(0, rect.bottom + 1)};
}

WindowGeometry PlaceInCorner(int workX, int workY, int workWidth, int workHeight, int width, int height)
{
    const int shownWidth = std::clamp(width, 1, std::max(1, workWidth));
    const int shownHeight = std::clamp(height, 1, std::max(1, workHeight));
    return {workX + workWidth - shownWidth, workY + workHeight - shownHeight, shownWidth, shownHeight};
}

bool StartsDrag(bool leftButtonDown, int clientY)
{
    return leftButtonDown && clientY >= kDragBandTop && clientY <= kDragBandBottom;
}

} // namespace telvara
