// The idle source of a session without X11: the session's D-Bus services, then the compositor.
#pragma once

#include <memory>

#include "platform/idle/IdleTime.h"
#include "platform/idle/dbus/SessionBusIdleSource.h"
#include "platform/idle/wayland/IdleNotifyIdleSource.h"

namespace telvara {

// Tries GNOME's idle monitor and the screen saver's idle time over D-Bus first (the session bus
// source tries them in that order, asynchronously); when neither answers, the compositor's
// ext-idle-notify-v1 notifications, if it offers them. With none the idle time stays unknown (the
// user counts as active) and one line says so.
class SessionIdleChain : public IdleSource {
public:
    enum class Choice { SessionBus, Deciding, Compositor, Nothing };

    SessionIdleChain();
    std::optional<std::uint32_t> IdleMilliseconds() override;
    // Which source answers now; for diagnostics and tests.
    Choice CurrentChoice() const { return m_choice; }

private:
    std::optional<std::uint32_t> FromCompositor();
    void GiveUp();

    SessionBusIdleSource m_bus;
    std::unique_ptr<IdleNotifyIdleSource> m_compositor;
    Choice m_choice = Choice::SessionBus;
};

} // namespace telvara
