// The sleep watch on logind's PrepareForSleep signal (false: the machine has woken).
#include <gio/gio.h>

#include "diag/Report.h"
#include "platform/DbusErrors.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/sleep/SleepWatch.h"

namespace telvara {

namespace {

constexpr const char* kLoginName = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";

// Shared by the watch and the pending bus request; the request holds only a weak reference, so
// dropping the watch before the bus arrives ends everything.
struct WatchCore {
    std::function<void()> onWake;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<GDBusConnection> bus;
    unsigned subscription = 0;

    // Unsubscribing here, while onWake still exists, keeps the signal handler from reaching a
    // destroyed core; without a subscription nothing is removed.
    ~WatchCore()
    {
        if (bus != nullptr && subscription != 0)
            g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    }
};

// PrepareForSleep carries true before sleep and false after waking; only false calls onWake, and a
// payload of any other type is ignored.
void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data)
{
    Guarded("sleep watch: the signal handler failed", [&] {
        auto* core = static_cast<WatchCore*>(data);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
            return;
        gboolean goingToSleep = FALSE;
        g_variant_get(parameters, "(b)", &goingToSleep);
        if (!goingToSleep && core->onWake)
            core->onWake();
    });
}

void OnBusReady(GObject*, GAsyncResult* result, gpointer data)
{
    auto* held = static_cast<std::weak_ptr<WatchCore>*>(data);
    // The heap weak_ptr from the constructor is moved out and freed first, so it is freed on every
    // path, cancellation included.
    std::weak_ptr<WatchCore> weak = std::move(*held);
    delete held;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    GErrorPtr failure(error);
    // Owning the connection here drops it when the core is gone or the call failed; only success
    // moves it into the core.
    GObjectPtr<GDBusConnection> owned(bus);
    Guarded("sleep watch: subscribing failed", [&] {
        std::shared_ptr<WatchCore> core = weak.lock();
        // A cancelled call means the watch was dropped, so it is neither reported nor subscribed.
        if (!core || Cancelled(failure.get()))
            return;
        if (bus == nullptr) {
            Report(ReportLevel::Trace, "sleep watch: no system bus: %s\n", ErrorText(failure.get()));
            return;
        }
        core->bus = std::move(owned);
        // The subscription's data is the core, which unsubscribes before it goes.
        core->subscription = g_dbus_connection_signal_subscribe(
            core->bus.get(), kLoginName, kManagerInterface, "PrepareForSleep", kLoginPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, core.get(), nullptr);
        Report(ReportLevel::Trace, "sleep watch: listening for %s.PrepareForSleep\n", kManagerInterface);
    });
}

class LogindSleepWatch : public SleepWatch {
public:
    explicit LogindSleepWatch(std::function<void()> onWake) : m_core(std::make_shared<WatchCore>())
    {
        m_core->onWake = std::move(onWake);
        // The callback gets a new heap weak_ptr that OnBusReady deletes; the cancellable lets the
        // destructor stop the pending request.
        g_bus_get(G_BUS_TYPE_SYSTEM, m_core->cancellable.get(), OnBusReady, new std::weak_ptr<WatchCore>(m_core));
    }
    // Cancelling makes a pending g_bus_get finish as cancelled; the core then goes with this last
    // shared_ptr, unsubscribing on its way.
    ~LogindSleepWatch() override { g_cancellable_cancel(m_core->cancellable.get()); }
    LogindSleepWatch(const LogindSleepWatch&) = delete;
    LogindSleepWatch& operator=(const LogindSleepWatch&) = delete;

private:
    std::shared_ptr<WatchCore> m_core;
};

} // namespace

std::unique_ptr<SleepWatch> WatchSleep(std::function<void()> onWake)
{
    return std::make_unique<LogindSleepWatch>(std::move(onWake));
}

} // namespace telvara
