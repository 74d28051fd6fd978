// A rectangle on the screen or in a window, and its middle, where a test points and clicks.
#pragma once

namespace telvara::testing {

struct ScreenPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

} // namespace telvara::testing
