// The frame's place when maximised, judged from where the desktop's work area leaves the taskbar.
#pragma once

#include <optional>

namespace telvara {

// Right and bottom are exclusive, as the work area is reported.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct FramePlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const FramePlace&) const = default;
};

// The taskbar is looked for at the top, then the bottom, the left and the right; none when the
// work area is the whole screen, so the frame is not moved.
std::optional<FramePlace> MaximizedFramePlace(int screenWidth, int screenHeight, const ScreenArea& workArea);

} // namespace telvara
