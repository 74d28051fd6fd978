// Where a page dialog sits on the screen and where it drags.
#include "dialogs/logic/DialogPlacement.h"

#include <algorithm>

namespace telvara {

Rect PlaceDialog(int screenWidth, int screenHeight, const DialogPlacement& placement, DialogSizing sizing)
{
    const int grow = sizing == DialogSizing::OnePixelLarger ? 1 : -1;
    // A window system refuses empty windows, so a zero or negative size becomes one pixel.
    return Rect::FromSize((screenWidth - placement.size.width) / 2 + placement.offset.x,
                          (screenHeight - placement.size.height) / 2 + placement.offset.y,
                          std::max(1, placement.size.width + grow), std::max(1, placement.size.height + grow));
}

Rect ShownBrowserGeometry(const Rect& browserRect)
{
    return Rect::FromSize(0, 0, std::max(0, browserRect.right + 1), std::max(0, browserRect.bottom + 1));
}

Rect PlaceInCorner(int workX, int workY, int workWidth, int workHeight, int width, int height)
{
    const int shownWidth = std::clamp(width, 1, std::max(1, workWidth));
    const int shownHeight = std::clamp(height, 1, std::max(1, workHeight));
    return Rect::FromSize(workX + workWidth - shownWidth, workY + workHeight - shownHeight, shownWidth, shownHeight);
}

bool StartsDrag(bool leftButtonDown, int clientY)
{
    return leftButtonDown && clientY >= kDragBandTop && clientY <= kDragBandBottom;
}

} // namespace telvara
