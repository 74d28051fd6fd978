// The frame's place when maximised, judged from where the desktop's work area leaves the taskbar.
#include "mainwnd/logic/WorkArea.h"

namespace telvara {

std::optional<Rect> MaximizedFramePlace(int screenWidth, int screenHeight, const Rect& work)
{
    if (work.top >= 1)
        return Rect::FromSize(0, work.top, screenWidth, screenHeight - work.top);
    if (screenHeight + work.top - work.bottom >= 1)
        return Rect::FromSize(0, 0, screenWidth, work.Height());
    if (work.left >= 1)
        return Rect::FromSize(work.left, 0, screenWidth - work.left, screenHeight);
    if (screenWidth + work.left - work.right >= 1)
        return Rect::FromSize(0, 0, work.Width(), screenHeight);
    return std::nullopt;
}

} // namespace telvara
