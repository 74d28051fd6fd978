// The idle time from the compositor's ext-idle-notify-v1 notifications.
#include "platform/idle/wayland/IdleNotifyIdleSource.h"

#include <glib-unix.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/idle/wayland/ext-idle-notify-v1-client-protocol.h"

namespace telvara {

namespace {

// Compared with each global the registry lists in OnGlobal.
constexpr const char* kSeatInterface = "wl_seat";
constexpr const char* kNotifierInterface = "ext_idle_notifier_v1";

} // namespace

std::unique_ptr<IdleNotifyIdleSource> IdleNotifyIdleSource::Open(const std::string& socketName)
{
    // An empty name passes null, and libwayland then takes the socket from WAYLAND_DISPLAY. Null
    // is returned when no compositor accepts the connection.
    wl_display* display = wl_display_connect(socketName.empty() ? nullptr : socketName.c_str());
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<IdleNotifyIdleSource>(new IdleNotifyIdleSource(display));
}

IdleNotifyIdleSource::IdleNotifyIdleSource(wl_display* display) : m_display(display)
{
    static const wl_registry_listener registryListener = {&IdleNotifyIdleSource::OnGlobal,
                                                          &IdleNotifyIdleSource::OnGlobalRemoved};
    static const wl_callback_listener listedListener = {&IdleNotifyIdleSource::OnGlobalsListed};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The compositor answers the sync after it has listed every global; the answer, like every
    // other event, is read when the main loop sees the connection readable.
    m_globalsListed = wl_display_sync(m_display);
    wl_callback_add_listener(m_globalsListed, &listedListener, this);
    // EAGAIN only means the socket buffer is full and the requests go out on a later flush. Any
    // other error marks the source Lost without a watch; Lose warns only after Watching, so this
    // warning is left to the caller.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        Lose();
        return;
    }
    // HUP and ERR are watched as well, so a compositor that goes away is noticed even with nothing
    // left to read.
    m_watch = g_unix_fd_add(wl_display_get_fd(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                            &IdleNotifyIdleSource::OnConnectionEvents, this);
}

IdleNotifyIdleSource::~IdleNotifyIdleSource()
{
    // The watch is removed first, so OnConnectionEvents cannot run on a half-destroyed object.
    // Child objects go before the notifier, seat and registry.
    if (m_watch != 0)
        g_source_remove(m_watch);
    if (m_notification != nullptr)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier != nullptr)
        ext_idle_notifier_v1_destroy(m_notifier);
    if (m_seat != nullptr)
        wl_seat_destroy(m_seat);
    if (m_globalsListed != nullptr)
        wl_callback_destroy(m_globalsListed);
    if (m_registry != nullptr)
        wl_registry_destroy(m_registry);
    // The destroy requests are not flushed: disconnecting tells the compositor all of it.
    wl_display_disconnect(m_display);
}

std::optional<std::uint32_t> IdleNotifyIdleSource::IdleMilliseconds()
{
    // Unknown unless a notification was requested. Zero while the user is active, that is, before
    // any idled event or after a resume.
    if (m_state != State::Watching)
        return std::nullopt;
    if (!m_idledAt)
        return 0;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *m_idledAt).count();
    // The compositor sends idled only after kNotifyAfterMs without input, so that threshold is
    // added. With threshold T and an idled event 3000 ms ago, the result is T + 3000, clamped to
    // the 32-bit range.
    return static_cast<std::uint32_t>(std::min<long long>(since + kNotifyAfterMs, UINT32_MAX));
}

gboolean IdleNotifyIdleSource::OnConnectionEvents(gint, GIOCondition condition, gpointer data)
{
    auto* self = static_cast<IdleNotifyIdleSource*>(data);
    // Events that arrived before a hang-up are still read, then the connection counts as gone; so
    // does one whose events could not be handled.
    const bool open = Guarded("idle notifications: reading the compositor's events failed", false, [&] {
        const bool hungUp = (condition & (G_IO_HUP | G_IO_ERR)) != 0;
        // G_IO_IN is read first even when HUP is also set, then a hang-up counts as closed.
        // Guarded's false covers a read that throws.
        return ((condition & G_IO_IN) == 0 || self->ReadEvents()) && !hungUp;
    });
    if (open)
        return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE removes the source itself; clearing m_watch keeps the destructor
    // from removing it a second time.
    self->m_watch = 0;
    Guarded("idle notifications: ending the watch failed", [&] { self->Lose(); });
    return G_SOURCE_REMOVE;
}

bool IdleNotifyIdleSource::ReadEvents()
{
    // The reading protocol of a connection shared with a main loop: it only reads what is there.
    while (wl_display_prepare_read(m_display) != 0) {
        // prepare_read fails while events are already queued, so those are dispatched first until
        // the queue is empty.
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
    }
    if (wl_display_read_events(m_display) < 0)
        return false;
    // Dispatching runs the listeners (OnGlobal, OnGlobalsListed, OnIdled, OnResumed).
    if (wl_display_dispatch_pending(m_display) < 0)
        return false;
    // The flush sends the requests those listeners made, such as the binds and the
    // idle-notification request; a full buffer (EAGAIN) is retried on the next event.
    return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
}

void IdleNotifyIdleSource::Lose()
{
    // Only a loss after Watching warns here; SessionIdleChain reports losses that happen earlier.
    const bool wasWatching = m_state == State::Watching;
    m_state = State::Lost;
    m_idledAt.reset();
    if (wasWatching) {
        Report(ReportLevel::Warning,
               "the compositor's idle notifications ended: the user counts as always active from now on\n");
    }
}

// Only the first seat and the first notifier are bound, at version 1 whatever version is offered;
// later ones are ignored.
void IdleNotifyIdleSource::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                    std::uint32_t)
{
    auto* self = static_cast<IdleNotifyIdleSource*>(data);
    // Version 1 of each is all the notification needs; the first seat is the user's.
    if (std::strcmp(interface, kSeatInterface) == 0 && self->m_seat == nullptr) {
        self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, kNotifierInterface) == 0 && self->m_notifier == nullptr) {
        self->m_notifier =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    }
}

// Removed globals are ignored; a notifier or seat that disappears is not tracked.
void IdleNotifyIdleSource::OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

// The sync answer comes after every global that existed was announced, so both binds are done by
// now. The callback is destroyed and its pointer nulled so the destructor does not destroy it
// again.
void IdleNotifyIdleSource::OnGlobalsListed(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<IdleNotifyIdleSource*>(data);
    wl_callback_destroy(callback);
    self->m_globalsListed = nullptr;
    if (self->m_seat == nullptr || self->m_notifier == nullptr) {
        // The connection and the watch stay open; IdleMilliseconds returns nothing in this state.
        self->m_state = State::NoNotifier;
        return;
    }
    static const ext_idle_notification_v1_listener notificationListener = {&IdleNotifyIdleSource::OnIdled,
                                                                           &IdleNotifyIdleSource::OnResumed};
    self->m_notification = ext_idle_notifier_v1_get_idle_notification(self->m_notifier, kNotifyAfterMs, self->m_seat);
    ext_idle_notification_v1_add_listener(self->m_notification, &notificationListener, self);
    // Watching is set before the compositor has read the request; the idled and resumed events
    // that follow drive m_idledAt.
    self->m_state = State::Watching;
}

void IdleNotifyIdleSource::OnIdled(void* data, ext_idle_notification_v1*)
{
    auto* self = static_cast<IdleNotifyIdleSource*>(data);
    // Marks the moment idleness began; IdleMilliseconds counts from it.
    self->m_idledAt = Clock::now();
}

void IdleNotifyIdleSource::OnResumed(void* data, ext_idle_notification_v1*)
{
    static_cast<IdleNotifyIdleSource*>(data)->m_idledAt.reset();
}

} // namespace telvara
