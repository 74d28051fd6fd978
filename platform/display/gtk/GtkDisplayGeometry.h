// GtkDisplayGeometry: the display-geometry service on GDK's monitors.
#pragma once

#include "platform/display/DisplayGeometry.h"

namespace telvara {

class GtkDisplayGeometry : public DisplayGeometry {
public:
    std::optional<MonitorGeometry> PrimaryMonitor() override;
    std::optional<MonitorGeometry> MonitorAt(int x, int y) override;
    std::optional<MonitorGeometry> MonitorOf(HWND window) override;
};

} // namespace telvara
