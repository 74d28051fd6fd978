// The frame's place when maximised, judged from where the desktop's work area leaves the taskbar.
#include "mainwnd/logic/WorkArea.h"

namespace telvara {

std::optional<FramePlace> MaximizedFramePlace(int screenWidth, int screenHeight, const ScreenArea& work)
{
    if (work.top >= 1)
        return FramePlace{0, work.top, screenWidth, screenHeight - work.top};
    if (screenHeight + work.top - work.bottom >= 1)
        return FramePlace{0, 0, screenWidth, work.bottom - work.top};
    if (work.left >= 1)
        return FramePlace{work.left, 0, screenWidth - work.left, screenHeight};
    if (screenWidth + work.left - work.right >= 1)
        return FramePlace{0, 0, work.right - work.left, screenHeight};
    return std::nullopt;
}

} // namespace telvara
