// A display-geometry service with monitors a test chooses, installed while it lives.
#pragma once

#include <optional>
#include <vector>

#include "platform/display/DisplayGeometry.h"
#include "platform/framework/CWnd.h"

namespace telvara::testing {

// The first monitor is the primary one; no monitors is a machine without a display. A point
// outside every monitor finds none, and a window is on the monitor that holds its centre.
class FakeDisplayGeometry : public DisplayGeometry {
public:
    explicit FakeDisplayGeometry(std::vector<MonitorGeometry> monitors)
        : m_monitors(std::move(monitors)), m_previous(SetDisplayGeometry(this))
    {
    }
    ~FakeDisplayGeometry() override { SetDisplayGeometry(m_previous); }
    FakeDisplayGeometry(const FakeDisplayGeometry&) = delete;
    FakeDisplayGeometry& operator=(const FakeDisplayGeometry&) = delete;

    std::optional<MonitorGeometry> PrimaryMonitor() override
    {
        if (m_monitors.empty())
            return std::nullopt;
        return m_monitors.front();
    }

    std::optional<MonitorGeometry> MonitorAt(int x, int y) override
    {
        for (const MonitorGeometry& monitor : m_monitors) {
            const Rect& r = monitor.bounds;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return monitor;
        }
        return std::nullopt;
    }

    std::optional<MonitorGeometry> MonitorOf(HWND window) override
    {
        CWnd* wnd = CWnd::FromHandle(window);
        if (wnd == nullptr)
            return PrimaryMonitor();
        const RECT place = wnd->GetWindowRect();
        const std::optional<MonitorGeometry> monitor =
            MonitorAt((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        return monitor ? monitor : PrimaryMonitor();
    }

private:
    std::vector<MonitorGeometry> m_monitors;
    DisplayGeometry* m_previous;
};

} // namespace telvara::testing
