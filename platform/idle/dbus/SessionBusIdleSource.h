// The idle source of desktops without X11: the idle time their session services tell over D-Bus.
#pragma once

#include <gio/gio.h>

#include "platform/GObjectHolders.h"
#include "platform/idle/IdleTime.h"

namespace telvara {

// Asks, in this order, GNOME's idle monitor (org.gnome.Mutter.IdleMonitor GetIdletime) and the
// screen saver of KDE and others (org.freedesktop.ScreenSaver GetSessionIdleTime); the first that
// answers is kept. Every call is asynchronous: IdleMilliseconds returns the latest answer and asks
// again, so the main loop never waits for the bus. Without any answering service the source
// reports one line (unless a source tried after it reports instead) and stays unknown (the user
// counts as active).
class SessionBusIdleSource : public IdleSource {
public:
    enum class NoServiceReport { Warn, Silent };

    explicit SessionBusIdleSource(NoServiceReport report = NoServiceReport::Warn);
    ~SessionBusIdleSource() override;
    SessionBusIdleSource(const SessionBusIdleSource&) = delete;
    SessionBusIdleSource& operator=(const SessionBusIdleSource&) = delete;

    std::optional<std::uint32_t> IdleMilliseconds() override;

    // The service that answered ("" while none has yet); for diagnostics.
    const char* ServiceName() const;
    // True once every service was tried and none answered.
    bool GaveUp() const { return m_service >= kServiceCount; }

    static constexpr int kServiceCount = 2;

private:
    static void OnBusReady(GObject* source, GAsyncResult* result, gpointer self);
    static void OnAnswer(GObject* source, GAsyncResult* result, gpointer self);
    void Ask();

    GObjectPtr<GCancellable> m_cancellable;
    GObjectPtr<GDBusConnection> m_connection;
    NoServiceReport m_report;
    int m_service = 0; // the service being tried, kServiceCount once all failed
    bool m_answered = false;
    bool m_pending = false;
    std::optional<std::uint32_t> m_latest;
};

} // namespace telvara
