// Notify calls, their fallback and the action that opens a folder.
#include "platform/notify/DesktopNotifier.h"

#include <gio/gio.h>

#include <map>

#include "diag/Report.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"

namespace telvara {

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAction = "open";
// Milliseconds a Notify call may wait for its reply before it fails and the notice goes to the
// fallback.
constexpr int kCallTimeoutMs = 5000;

} // namespace

struct DesktopNotifier::Core {
    Fallback fallback;
    // Cleared by the notifier's destructor; replies and signals that arrive after that do nothing,
    // because Core itself can outlive the notifier.
    bool alive = true;
    GObjectPtr<GDBusConnection> bus; // held once the session bus is reached
    unsigned actionSubscription = 0;
    unsigned closedSubscription = 0;
    // Filled from a Notify reply when the notice has an address and emptied by NotificationClosed;
    // an ActionInvoked whose id is not here is ignored.
    std::map<guint32, std::string> shown; // notification id -> address its action opens

    ~Core()
    {
        // Removing a subscription here also frees its weak_ptr through ForgetCore.
        if (bus != nullptr) {
            if (actionSubscription != 0)
                g_dbus_connection_signal_unsubscribe(bus.get(), actionSubscription);
            if (closedSubscription != 0)
                g_dbus_connection_signal_unsubscribe(bus.get(), closedSubscription);
        }
    }

    void FallBack(const DesktopNotice& notice)
    {
        // After the notifier is gone no fallback runs, and with an empty fallback a failed notice
        // is simply dropped.
        if (!alive || !fallback)
            return;
        Guarded("the notification fallback failed", [&] { fallback(notice); });
    }
};

namespace {

using Core = DesktopNotifier::Core;

// One Notify call in flight; owns a reference on the notifier's core.
struct NotifyCall {
    std::shared_ptr<Core> core;
    DesktopNotice notice;
};

void OnLaunched(GObject*, GAsyncResult* result, gpointer data)
{
    // The heap copy of the address made by OnActionInvoked is freed here whether or not the launch
    // worked.
    std::unique_ptr<std::string> uri(static_cast<std::string*>(data));
    Guarded("desktop notification: the open-folder reply handler failed", [&] {
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
            Report(ReportLevel::Info, "opening %s failed: %s\n", uri->c_str(), error != nullptr ? error->message : "");
            g_clear_error(&error);
        }
    });
}

void OnActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer data)
{
    Guarded("desktop notification: the action handler failed", [&] {
        // The subscription holds only a weak reference, so it does not keep Core alive; a signal
        // that arrives after Core is gone finds nothing to lock.
        std::shared_ptr<Core> core = static_cast<std::weak_ptr<Core>*>(data)->lock();
        if (!core || !core->alive || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")))
            return;
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        auto found = core->shown.find(id);
        // Both the notice's own button and the service's "default" action open the address; any
        // other action name is ignored.
        if (found == core->shown.end() || (g_strcmp0(action, kAction) != 0 && g_strcmp0(action, "default") != 0))
            return;
        // Copied onto the heap so that OnLaunched can still name the address even after
        // NotificationClosed has erased the map entry.
        auto* uri = new std::string(found->second);
        g_app_info_launch_default_for_uri_async(uri->c_str(), nullptr, nullptr, OnLaunched, uri);
    });
}

void OnClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
              gpointer data)
{
    Guarded("desktop notification: the closed handler failed", [&] {
        std::shared_ptr<Core> core = static_cast<std::weak_ptr<Core>*>(data)->lock();
        if (!core || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)")))
            return;
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Any closing reason ends the entry; erasing an id that was never stored does nothing.
        core->shown.erase(id);
    });
}

void ForgetCore(gpointer data)
{
    delete static_cast<std::weak_ptr<Core>*>(data);
}

void Subscribe(const std::shared_ptr<Core>& core)
{
    // Subscribes once per core: the first call to reach the bus sets both ids, and later calls
    // return here.
    if (core->actionSubscription != 0)
        return;
    // Each subscription gets its own heap weak_ptr, which ForgetCore frees when that subscription
    // is removed.
    core->actionSubscription = g_dbus_connection_signal_subscribe(
        core->bus.get(), nullptr, kName, "ActionInvoked", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnActionInvoked,
        new std::weak_ptr<Core>(core), ForgetCore);
    core->closedSubscription = g_dbus_connection_signal_subscribe(core->bus.get(), nullptr, kName, "NotificationClosed",
                                                                  kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnClosed,
                                                                  new std::weak_ptr<Core>(core), ForgetCore);
}

void OnNotified(GObject* source, GAsyncResult* result, gpointer data)
{
    // Takes back ownership of the call released by SendNotify, so it is freed on every path out.
    std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
    Guarded("desktop notification: the reply handler failed", [&] {
        GError* error = nullptr;
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
        // An error answer, no owner of the name or the timeout all leave reply null and send the
        // notice to the fallback.
        if (reply == nullptr) {
            Report(ReportLevel::Info, "no desktop notification: %s\n", error != nullptr ? error->message : "");
            g_clear_error(&error);
            call->core->FallBack(call->notice);
            return;
        }
        guint32 id = 0;
        g_variant_get(reply.get(), "(u)", &id);
        // Only a notice with an address is remembered, under the id the service returned for this
        // call.
        if (!call->notice.openUri.empty())
            call->core->shown[id] = call->notice.openUri;
    });
}

void SendNotify(std::unique_ptr<NotifyCall> call)
{
    Core& core = *call->core;
    // Subscribing before the call goes out means an ActionInvoked for the new id cannot arrive
    // unheard.
    Subscribe(call->core);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The button is offered only when both a label and an address are set; actions go as
    // identifier-then-label pairs.
    if (!call->notice.actionLabel.empty() && !call->notice.openUri.empty()) {
        g_variant_builder_add(&actions, "s", kAction);
        g_variant_builder_add(&actions, "s", call->notice.actionLabel.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The service reads the body as markup; ours is plain text (a file name such as "Q&A <b>.pdf"
    // shows as written).
    GCharPtr body(g_markup_escape_text(call->notice.body.c_str(), -1));
    // Arguments in order: application name, replaces-id 0 for a new notification, icon, summary,
    // escaped body, actions, empty hints and expiry; g_dbus_connection_call takes over the
    // floating variant.
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", "Telvara", 0u, call->notice.iconName.c_str(), call->notice.summary.c_str(),
                      body.get(), &actions, &hints, call->notice.expireMilliseconds);
    // No auto-start: a desktop without a running notification service gets the fallback at once.
    g_dbus_connection_call(core.bus.get(), kName, kPath, kName, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, OnNotified, call.release());
}

void OnBus(GObject*, GAsyncResult* result, gpointer data)
{
    // Frees the call on each path that does not pass it on to SendNotify.
    std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
    Guarded("desktop notification: the session bus handler failed", [&] {
        GError* error = nullptr;
        GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, &error));
        if (bus == nullptr) {
            Report(ReportLevel::Info, "no session bus for desktop notifications: %s\n",
                   error != nullptr ? error->message : "");
            g_clear_error(&error);
            call->core->FallBack(call->notice);
            return;
        }
        // The first connection reached is kept; a later one goes with its holder.
        if (call->core->bus == nullptr)
            call->core->bus = std::move(bus);
        // A notifier destroyed while the bus was being reached sends nothing and does not fall
        // back.
        if (!call->core->alive)
            return;
        SendNotify(std::move(call));
    });
}

} // namespace

DesktopNotifier::DesktopNotifier(Fallback fallback) : m_core(std::make_shared<Core>())
{
    m_core->fallback = std::move(fallback);
}

DesktopNotifier::~DesktopNotifier()
{
    // Calls still in flight hold the core; they end without showing anything.
    m_core->alive = false;
}

void DesktopNotifier::Notify(const DesktopNotice& notice)
{
    auto call = std::make_unique<NotifyCall>(NotifyCall{m_core, notice});
    // While no bus is held, each Notify asks for the session bus itself, so several requests can
    // be in flight at once and OnBus keeps the first connection.
    if (m_core->bus != nullptr) {
        SendNotify(std::move(call));
        return;
    }
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, call.release());
}

} // namespace telvara
