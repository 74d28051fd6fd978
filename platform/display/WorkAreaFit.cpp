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

DisplayRect FitIntoWorkArea(const DisplayRect& window, const DisplayRect& workArea)
{
    if (workArea.width <= 0 || workArea.height <= 0)
        return window;
    DisplayRect fitted = window;
    FitAxis(fitted.x, fitted.width, workArea.x, workArea.width);
    FitAxis(fitted.y, fitted.height, workArea.y, workArea.height);
    return fitted;
}

} // namespace telvara
