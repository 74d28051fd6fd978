// CWnd timers: window timers on the GLib main loop that deliver WM_TIMER.
#include "platform/framework/CWnd.h"

#include <algorithm>

#include "platform/framework/CallbackGuard.h"

namespace telvara {
namespace {

struct TimerData {
    HWND hwnd;
    UINT_PTR id;
};

// A zero interval would make the timer due on every pass of the loop and starve all other
// sources, so the shortest interval is one millisecond.
constexpr UINT kShortestIntervalMs = 1;

// SetTimer answers zero only when it fails, so a timer set with id 0 answers this instead.
constexpr UINT_PTR kResultForTimerIdZero = 1;

} // namespace

gboolean CWnd::OnTimerTick(gpointer data)
{
    const auto* timer = static_cast<TimerData*>(data);
    Message message{timer->hwnd, WM_TIMER, timer->id, 0, POINT{}};
    Guarded("WM_TIMER handler failed", [&] { DeliverQueued(message); });
    return G_SOURCE_CONTINUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds)
{
    if (m_widget == nullptr) {
        return 0;
    }
    KillTimer(id);
    auto* data = new TimerData{m_hwnd, id};
    const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, std::max(milliseconds, kShortestIntervalMs),
                                            OnTimerTick, data, [](gpointer p) { delete static_cast<TimerData*>(p); });
    m_timers[id] = source;
    return id == 0 ? kResultForTimerIdZero : id;
}

bool CWnd::KillTimer(UINT_PTR id)
{
    auto found = m_timers.find(id);
    if (found == m_timers.end()) {
        return false;
    }
    g_source_remove(found->second);
    m_timers.erase(found);
    return true;
}

bool CWnd::HasTimer(UINT_PTR id) const
{
    return m_timers.count(id) != 0;
}

} // namespace telvara
