// The idle source of Wayland compositors that offer ext-idle-notify-v1 (wlroots compositors).
#pragma once

#include <glib.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/idle/IdleTime.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_callback;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;

namespace telvara {

// Watches the user through an idle notification on a connection of its own to the compositor:
// the compositor says when the seat has had no input for kNotifyAfterMs ("idled") and when input
// comes again ("resumed"), so the idle time is 0 while the user is active and the time since the
// last input (now - idled + kNotifyAfterMs) while idle. Everything arrives through a main-loop
// watch on the connection: nothing waits for the compositor.
class IdleNotifyIdleSource : public IdleSource {
public:
    // How long without input the compositor waits before it says the user is idle; an idle time
    // shorter than this reads as 0.
    static constexpr std::uint32_t kNotifyAfterMs = 1000;

    enum class State {
        Connecting, // the compositor has not yet listed its globals
        Watching,   // the notification is in place
        NoNotifier, // the compositor offers no ext_idle_notifier_v1 (or no seat)
        Lost,       // the connection failed or the compositor went away
    };

    // Connects to the compositor of that socket name (WAYLAND_DISPLAY when empty); null when
    // there is none to connect to.
    static std::unique_ptr<IdleNotifyIdleSource> Open(const std::string& socketName = "");
    ~IdleNotifyIdleSource() override;
    IdleNotifyIdleSource(const IdleNotifyIdleSource&) = delete;
    IdleNotifyIdleSource& operator=(const IdleNotifyIdleSource&) = delete;

    // None unless Watching.
    std::optional<std::uint32_t> IdleMilliseconds() override;
    State CurrentState() const { return m_state; }

private:
    using Clock = std::chrono::steady_clock;

    explicit IdleNotifyIdleSource(wl_display* display);
    static gboolean OnConnectionEvents(gint fd, GIOCondition condition, gpointer self);
    static void OnGlobal(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);
    static void OnGlobalRemoved(void* self, wl_registry* registry, std::uint32_t name);
    static void OnGlobalsListed(void* self, wl_callback* callback, std::uint32_t serial);
    static void OnIdled(void* self, ext_idle_notification_v1* notification);
    static void OnResumed(void* self, ext_idle_notification_v1* notification);
    // Reads and handles whatever the compositor sent; false when the connection is gone.
    bool ReadEvents();
    void Lose();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_callback* m_globalsListed = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    guint m_watch = 0;
    State m_state = State::Connecting;
    std::optional<Clock::time_point> m_idledAt;
};

} // namespace telvara
