// The network watch on GIO's default network monitor.
#include <gio/gio.h>

#include "diag/Report.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/network/NetworkWatch.h"

namespace telvara {

namespace {

// Shared by the watch and the work that finds the monitor off the main loop, so either may end
// first.
struct WatchCore {
    std::function<void()> onNetworkUsable;
    bool alive = true;
    GNetworkMonitor* monitor = nullptr; // not owned: GIO's process-wide monitor
    gulong handlers[3] = {};

    ~WatchCore()
    {
        for (gulong handler : handlers) {
            if (monitor != nullptr && handler != 0)
                g_signal_handler_disconnect(monitor, handler);
        }
    }

    void Usable()
    {
        if (alive && onNetworkUsable)
            onNetworkUsable();
    }
};

// The kernel's routes changed (every monitor reports these).
void OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer data)
{
    Guarded("network watch: the change handler failed", [&] {
        if (available)
            static_cast<WatchCore*>(data)->Usable();
    });
}

// The desktop's network service tells its state through the monitor's properties only: the
// network became available, or the internet reachable again.
void OnAvailabilityChanged(GObject* monitor, GParamSpec*, gpointer data)
{
    Guarded("network watch: the change handler failed", [&] {
        if (g_network_monitor_get_network_available(G_NETWORK_MONITOR(monitor)))
            static_cast<WatchCore*>(data)->Usable();
    });
}

void OnConnectivityChanged(GObject* monitor, GParamSpec*, gpointer data)
{
    Guarded("network watch: the change handler failed", [&] {
        if (g_network_monitor_get_connectivity(G_NETWORK_MONITOR(monitor)) == G_NETWORK_CONNECTIVITY_FULL)
            static_cast<WatchCore*>(data)->Usable();
    });
}

// Finding the default monitor may ask the system bus for the network service synchronously, so it
// runs on a worker thread. The monitor delivers its signal to the context that was the thread's
// default when it was made: on a worker without one of its own, that is the main context.
void FindMonitor(GTask* task, gpointer, gpointer, GCancellable*)
{
    g_task_return_pointer(task, g_network_monitor_get_default(), nullptr);
}

void OnMonitorFound(GObject*, GAsyncResult* result, gpointer data)
{
    auto* held = static_cast<std::shared_ptr<WatchCore>*>(data);
    std::shared_ptr<WatchCore> core = std::move(*held);
    delete held;
    Guarded("network watch: connecting the monitor failed", [&] {
        auto* monitor = static_cast<GNetworkMonitor*>(g_task_propagate_pointer(G_TASK(result), nullptr));
        if (!core->alive || monitor == nullptr)
            return;
        core->monitor = monitor;
        core->handlers[0] = g_signal_connect(monitor, "network-changed", G_CALLBACK(OnNetworkChanged), core.get());
        core->handlers[1] =
            g_signal_connect(monitor, "notify::network-available", G_CALLBACK(OnAvailabilityChanged), core.get());
        core->handlers[2] =
            g_signal_connect(monitor, "notify::connectivity", G_CALLBACK(OnConnectivityChanged), core.get());
        Report(ReportLevel::Trace, "network watch: %s\n", G_OBJECT_TYPE_NAME(monitor));
    });
}

class GioNetworkWatch : public NetworkWatch {
public:
    explicit GioNetworkWatch(std::function<void()> onNetworkUsable) : m_core(std::make_shared<WatchCore>())
    {
        m_core->onNetworkUsable = std::move(onNetworkUsable);
        GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, OnMonitorFound, new std::shared_ptr<WatchCore>(m_core)));
        g_task_run_in_thread(task.get(), FindMonitor);
    }
    ~GioNetworkWatch() override { m_core->alive = false; }
    GioNetworkWatch(const GioNetworkWatch&) = delete;
    GioNetworkWatch& operator=(const GioNetworkWatch&) = delete;

private:
    std::shared_ptr<WatchCore> m_core;
};

} // namespace

std::unique_ptr<NetworkWatch> WatchNetwork(std::function<void()> onNetworkUsable)
{
    return std::make_unique<GioNetworkWatch>(std::move(onNetworkUsable));
}

} // namespace telvara
