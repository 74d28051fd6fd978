// A compositor of the test's own for the idle notifications: a Wayland server on a private socket.
#include "tests/platform/FakeIdleCompositor.h"

#include <glib-unix.h>
#include <wayland-server.h>

#include <algorithm>

#include "platform/idle/wayland/ext-idle-notify-v1-server-protocol.h"

namespace telvara::testing {

namespace {

// Serves every destroy and release request in the tables below; a destructor callback set on the
// resource runs from wl_resource_destroy.
void DestroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

// The client never asks the seat for devices; a request it might send still has a handler.
void NoDevice(wl_client*, wl_resource*, std::uint32_t) {}

// Entries follow the wl_seat request order: the three device requests, then release, which
// destroys the seat resource.
const struct wl_seat_interface kSeatRequests = {&NoDevice, &NoDevice, &NoDevice, &DestroyResource};
// The notification's only request is destroy; its destructor callback, NotificationGone, is set
// when the resource is made.
const struct ext_idle_notification_v1_interface kNotificationRequests = {&DestroyResource};

// Every resource made here carries the compositor as user data, taken from the global's data when
// bound, so any handler can reach it.
FakeIdleCompositor* CompositorOf(wl_resource* resource)
{
    return static_cast<FakeIdleCompositor*>(wl_resource_get_user_data(resource));
}

} // namespace

FakeIdleCompositor::FakeIdleCompositor(Notifier notifier) : m_display(wl_display_create())
{
    // Without a display no global, socket or watch is made; m_socket stays empty, so Ready() is
    // false.
    if (m_display == nullptr)
        return;
    // The seat is offered even without the notifier, since a notification request names a seat.
    wl_global_create(m_display, &wl_seat_interface, 1, this, &FakeIdleCompositor::BindSeat);
    if (notifier == Notifier::Offered)
        wl_global_create(m_display, &ext_idle_notifier_v1_interface, 1, this, &FakeIdleCompositor::BindNotifier);
    // A name of its own, so that compositors of one test never meet over a lock file.
    static int made = 0;
    // The counter is shared by every instance in the process: the first compositor gets
    // "telvara-compositor-1", the next "-2".
    const std::string socket = "telvara-compositor-" + std::to_string(++made);
    // Returns 0 on success; on failure m_socket stays empty and Ready() is false, though the watch
    // below is still added.
    if (wl_display_add_socket(m_display, socket.c_str()) == 0)
        m_socket = socket;
    // The event loop's fd becomes readable whenever a client or the listening socket has work, so
    // the test's GLib loop runs OnEvents.
    m_watch = g_unix_fd_add(wl_event_loop_get_fd(wl_display_get_event_loop(m_display)), G_IO_IN,
                            &FakeIdleCompositor::OnEvents, this);
}

FakeIdleCompositor::~FakeIdleCompositor()
{
    Stop();
}

void FakeIdleCompositor::Stop()
{
    // The watch goes first so OnEvents never runs on a destroyed display; zeroing both fields
    // makes a second Stop, as from the destructor, do nothing.
    if (m_watch != 0)
        g_source_remove(m_watch);
    m_watch = 0;
    if (m_display != nullptr) {
        // Destroying the clients runs each notification's destructor, so NotificationGone empties
        // the list while the display still exists.
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
    m_display = nullptr;
    m_notifications.clear();
}

void FakeIdleCompositor::SendIdled()
{
    for (wl_resource* notification : m_notifications)
        ext_idle_notification_v1_send_idled(notification);
    if (m_display != nullptr)
        wl_display_flush_clients(m_display);
}

void FakeIdleCompositor::SendResumed()
{
    for (wl_resource* notification : m_notifications)
        ext_idle_notification_v1_send_resumed(notification);
    if (m_display != nullptr)
        wl_display_flush_clients(m_display);
}

gboolean FakeIdleCompositor::OnEvents(gint, GIOCondition, gpointer data)
{
    auto* self = static_cast<FakeIdleCompositor*>(data);
    // A timeout of 0 dispatches only what is ready without blocking the main loop; the flush then
    // sends replies queued by the handlers.
    wl_event_loop_dispatch(wl_display_get_event_loop(self->m_display), 0);
    wl_display_flush_clients(self->m_display);
    return G_SOURCE_CONTINUE;
}

void FakeIdleCompositor::BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &kSeatRequests, data, nullptr);
}

void FakeIdleCompositor::BindNotifier(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    // Order of ext_idle_notifier_v1 requests: destroy, then get_idle_notification; static, so it
    // outlives every resource pointing at it.
    static const struct ext_idle_notifier_v1_interface requests = {&DestroyResource,
                                                                   &FakeIdleCompositor::GetIdleNotification};
    wl_resource* notifier = wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(notifier, &requests, data, nullptr);
}

void FakeIdleCompositor::GetIdleNotification(wl_client* client, wl_resource* notifier, std::uint32_t id,
                                             std::uint32_t timeout, wl_resource*)
{
    FakeIdleCompositor* self = CompositorOf(notifier);
    // Made at version 1 whatever the notifier's version; the seat argument is ignored, so every
    // notification gets the same events.
    wl_resource* notification = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    wl_resource_set_implementation(notification, &kNotificationRequests, self, &FakeIdleCompositor::NotificationGone);
    self->m_notifications.push_back(notification);
    // Each request overwrites the timeout, so RequestedTimeout reports the latest one.
    self->m_timeout = timeout;
}

void FakeIdleCompositor::NotificationGone(wl_resource* notification)
{
    FakeIdleCompositor* self = CompositorOf(notification);
    auto& list = self->m_notifications;
    // Erase-remove drops the resource and does nothing if it is already gone.
    list.erase(std::remove(list.begin(), list.end(), notification), list.end());
}

} // namespace telvara::testing
