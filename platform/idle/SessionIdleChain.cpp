// The idle source of a session without X11: the session's D-Bus services, then the compositor.
#include "platform/idle/SessionIdleChain.h"

#include "diag/Report.h"

namespace telvara {

SessionIdleChain::SessionIdleChain() : m_bus(SessionBusIdleSource::NoServiceReport::Silent) {}

std::optional<std::uint32_t> SessionIdleChain::IdleMilliseconds()
{
    if (m_choice == Choice::SessionBus) {
        const std::optional<std::uint32_t> idle = m_bus.IdleMilliseconds();
        if (!m_bus.GaveUp())
            return idle;
        // Neither D-Bus service answered: the compositor's own notifications are next.
        m_compositor = IdleNotifyIdleSource::Open();
        m_choice = Choice::Deciding;
        if (!m_compositor) {
            GiveUp();
            return std::nullopt;
        }
    }
    return FromCompositor();
}

std::optional<std::uint32_t> SessionIdleChain::FromCompositor()
{
    if (!m_compositor)
        return std::nullopt;
    switch (m_compositor->CurrentState()) {
    case IdleNotifyIdleSource::State::Connecting: return std::nullopt;
    case IdleNotifyIdleSource::State::Watching:
        if (m_choice == Choice::Deciding) {
            m_choice = Choice::Compositor;
            Report(ReportLevel::Trace, "idle time from the compositor's idle notifications (ext-idle-notify-v1)\n");
        }
        return m_compositor->IdleMilliseconds();
    case IdleNotifyIdleSource::State::NoNotifier:
        m_compositor.reset();
        GiveUp();
        return std::nullopt;
    case IdleNotifyIdleSource::State::Lost:
        // A compositor that went away after it answered has said so itself.
        if (m_choice == Choice::Deciding)
            GiveUp();
        m_compositor.reset();
        m_choice = Choice::Nothing;
        return std::nullopt;
    }
    return std::nullopt;
}

void SessionIdleChain::GiveUp()
{
    m_choice = Choice::Nothing;
    Report(ReportLevel::Warning,
           "no idle-time service on the session bus (GNOME's idle monitor or a screen saver) and no idle "
           "notifications from the compositor: the user counts as always active\n");
}

} // namespace telvara
