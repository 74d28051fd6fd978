// The idle time from the session's own services over D-Bus.
#include "platform/idle/dbus/SessionBusIdleSource.h"

#include <algorithm>

#include "diag/Report.h"
#include "platform/DbusErrors.h"

namespace telvara {
namespace {

// One D-Bus call that yields the idle time. kServices is indexed by m_service and tried in array
// order.
struct IdleService {
    const char* name;
    const char* path;
    const char* interface;
    const char* method;
};

// Both answer in milliseconds: GNOME's as a 64-bit number, the screen saver's as a 32-bit one.
constexpr IdleService kServices[SessionBusIdleSource::kServiceCount] = {
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
     "GetIdletime"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime"},
};

// How long a service may take to answer before the next one is tried.
constexpr int kAnswerTimeoutMs = 2000;

} // namespace

// m_pending is set so that IdleMilliseconds asks nothing before OnBusReady has stored the
// connection.
SessionBusIdleSource::SessionBusIdleSource(NoServiceReport report)
    : m_cancellable(g_cancellable_new()), m_report(report)
{
    m_pending = true;
    g_bus_get(G_BUS_TYPE_SESSION, m_cancellable.get(), &SessionBusIdleSource::OnBusReady, this);
}

// Cancelling makes a pending OnBusReady or OnAnswer see a cancelled error and return before it
// touches this object.
SessionBusIdleSource::~SessionBusIdleSource()
{
    g_cancellable_cancel(m_cancellable.get());
}

const char* SessionBusIdleSource::ServiceName() const
{
    // The index check keeps a source that gave up from reading past the table.
    return m_answered && m_service < kServiceCount ? kServices[m_service].name : "";
}

// At most one call is in flight at a time. Each call returns the answer to the previous request,
// so the first calls return nothing and later values lag by one call.
std::optional<std::uint32_t> SessionBusIdleSource::IdleMilliseconds()
{
    if (!m_pending && m_connection && !GaveUp()) {
        Ask();
    }
    return m_latest;
}

void SessionBusIdleSource::OnBusReady(GObject*, GAsyncResult* result, gpointer self)
{
    GError* failure = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &failure);
    GErrorPtr error(failure);
    if (Cancelled(error.get())) {
        return;
    }
    auto* source = static_cast<SessionBusIdleSource*>(self);
    source->m_pending = false;
    if (connection == nullptr) {
        // Setting m_service past the table makes GaveUp true, so IdleMilliseconds never asks.
        source->m_service = kServiceCount;
        if (source->m_report == NoServiceReport::Warn)
            Report(ReportLevel::Warning, "no session bus, so no idle time: the user counts as always active (%s)\n",
                   ErrorText(error.get()));
        return;
    }
    source->m_connection.reset(connection);
    source->Ask();
}

void SessionBusIdleSource::Ask()
{
    const IdleService& service = kServices[m_service];
    m_pending = true;
    // With NO_AUTO_START, a service that is not running is not started; the call fails and
    // OnAnswer moves to the next service.
    g_dbus_connection_call(m_connection.get(), service.name, service.path, service.interface, service.method, nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerTimeoutMs, m_cancellable.get(),
                           &SessionBusIdleSource::OnAnswer, this);
}

void SessionBusIdleSource::OnAnswer(GObject* connection, GAsyncResult* result, gpointer self)
{
    GError* failure = nullptr;
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &failure));
    GErrorPtr error(failure);
    if (Cancelled(error.get())) {
        return;
    }
    auto* source = static_cast<SessionBusIdleSource*>(self);
    source->m_pending = false;
    if (reply && g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(t)"))) {
        guint64 idle = 0;
        g_variant_get(reply.get(), "(t)", &idle);
        // GNOME's 64-bit milliseconds are clamped to the 32-bit range instead of wrapping.
        source->m_latest = static_cast<std::uint32_t>(std::min<guint64>(idle, UINT32_MAX));
        source->m_answered = true;
        return;
    }
    if (reply && g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(u)"))) {
        guint32 idle = 0;
        g_variant_get(reply.get(), "(u)", &idle);
        source->m_latest = idle;
        source->m_answered = true;
        return;
    }
    // A failed or unexpected reply leaves the idle time unknown until the next answer.
    source->m_latest.reset();
    if (source->m_answered) {
        // A service that answered before and fails now (a session restarting): ask it again later.
        return;
    }
    // Only a service that never answered is skipped. After the last one fails, GaveUp is true and
    // no further Ask follows, so the warning is written only once.
    ++source->m_service;
    if (source->GaveUp()) {
        if (source->m_report == NoServiceReport::Warn)
            Report(ReportLevel::Warning,
                   "no idle-time service on the session bus (GNOME's idle monitor or a screen saver): the user counts "
                   "as always active\n");
        return;
    }
    source->Ask();
}

} // namespace telvara
