// The frame's place when maximised, judged from where the desktop's work area leaves the taskbar.
#pragma once

#include <optional>

#include "geometry/Rect.h"

namespace telvara {

// The frame's place on a screen of the given size whose work area is workArea, both in the
// screen's own coordinates. The taskbar is looked for at the top, then the bottom, the left and
// the right; none when the work area is the whole screen, so the frame is not moved.
std::optional<Rect> MaximizedFramePlace(int screenWidth, int screenHeight, const Rect& workArea);

} // namespace telvara
