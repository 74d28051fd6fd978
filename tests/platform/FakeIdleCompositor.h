// A compositor of the test's own for the idle notifications: a Wayland server on a private socket.
#pragma once

#include <glib.h>

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_resource;
struct wl_client;

namespace telvara::testing {

// Advertises wl_seat and, when asked to, ext_idle_notifier_v1; sends idled and resumed to every
// idle notification when the test says so. It runs on the test's main loop, so the code under
// test and the compositor take turns there. Its socket is made in XDG_RUNTIME_DIR.
class FakeIdleCompositor {
public:
    enum class Notifier { Offered, Absent };

    explicit FakeIdleCompositor(Notifier notifier);
    ~FakeIdleCompositor();
    FakeIdleCompositor(const FakeIdleCompositor&) = delete;
    FakeIdleCompositor& operator=(const FakeIdleCompositor&) = delete;

    bool Ready() const { return !m_socket.empty(); }
    const std::string& SocketName() const { return m_socket; }

    // The idle notifications clients hold now, and the timeout the last one asked for.
    int Notifications() const { return static_cast<int>(m_notifications.size()); }
    std::uint32_t RequestedTimeout() const { return m_timeout; }

    void SendIdled();
    void SendResumed();
    // The compositor goes away: every client's connection is closed.
    void Stop();

private:
    static gboolean OnEvents(gint fd, GIOCondition condition, gpointer self);
    static void BindSeat(wl_client* client, void* self, std::uint32_t version, std::uint32_t id);
    static void BindNotifier(wl_client* client, void* self, std::uint32_t version, std::uint32_t id);
    static void GetIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id, std::uint32_t timeout,
                                    wl_resource* seat);
    static void NotificationGone(wl_resource* notification);

    wl_display* m_display = nullptr;
    guint m_watch = 0;
    std::string m_socket;
    std::vector<wl_resource*> m_notifications;
    std::uint32_t m_timeout = 0;
};

} // namespace telvara::testing
