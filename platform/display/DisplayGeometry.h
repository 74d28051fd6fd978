// The display's geometry: the monitor and work-area rectangles and the scale factor, and the
// service that answers them.
#pragma once

#include <optional>

#include "geometry/Rect.h"
#include "platform/framework/WinTypes.h"

namespace telvara {

// One monitor: its whole rectangle, the part panels and taskbars leave free, both in screen
// coordinates and logical pixels (device pixels divided by the scale factor), and how many
// device pixels make one logical pixel.
struct MonitorGeometry {
    Rect bounds;
    Rect workArea;
    int scaleFactor = 1;
    bool operator==(const MonitorGeometry&) const = default;
};

// Answers which monitor a point or a window is on. Every answer is empty when there is no
// display or no monitor.
class DisplayGeometry {
public:
    virtual ~DisplayGeometry() = default;
    // The primary monitor, or the first one when none is marked primary.
    virtual std::optional<MonitorGeometry> PrimaryMonitor() = 0;
    // The monitor that holds the point, or the nearest one.
    virtual std::optional<MonitorGeometry> MonitorAt(int x, int y) = 0;
    // The monitor that shows most of the window; the primary one while the window is not shown.
    virtual std::optional<MonitorGeometry> MonitorOf(HWND window) = 0;
};

// The service in use: the GTK one unless a test installed another (not owned; null restores).
DisplayGeometry& CurrentDisplayGeometry();
DisplayGeometry* SetDisplayGeometry(DisplayGeometry* service);

} // namespace telvara
