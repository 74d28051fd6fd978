// The anchor rectangle of a pop-up menu inside its parent window.
#include "platform/shell/PopupPlacement.h"

#include <algorithm>

namespace telvara {

std::optional<PopupPlacement> MenuPlacementAt(int screenX, int screenY, int parentX, int parentY, int parentWidth,
                                              int parentHeight)
{
    if (parentWidth <= 0 || parentHeight <= 0)
        return std::nullopt;
    PopupPlacement placement;
    placement.anchor = Rect::FromSize(std::clamp(screenX - parentX, 0, parentWidth - 1),
                                      std::clamp(screenY - parentY, 0, parentHeight - 1), 1, 1);
    return placement;
}

} // namespace telvara
