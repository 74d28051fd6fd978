// A window's rectangle kept inside a monitor's work area.
#include "platform/display/WorkAreaFit.h"

#include <algorithm>

namespace telvara {

namespace {

// One axis: the window's start and length kept inside the area's.
void FitAxis(int& start, int& length, int areaStart, int areaLength)
{
    length = std::min(length, areaLength);
    start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

Rect FitIntoWorkArea(const Rect& window, const Rect& workArea)
{
    if (workArea.IsEmpty())
        return window;
    int x = window.left;
    int y = window.top;
    int width = window.Width();
    int height = window.Height();
    FitAxis(x, width, workArea.left, workArea.Width());
    FitAxis(y, height, workArea.top, workArea.Height());
    return Rect::FromSize(x, y, width, height);
}

} // namespace telvara
