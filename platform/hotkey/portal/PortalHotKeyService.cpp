// Hot keys through org.freedesktop.portal.GlobalShortcuts: CreateSession, BindShortcuts, Activated.
#include "platform/hotkey/portal/PortalHotKeyService.h"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "diag/Report.h"
#include "platform/DbusErrors.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/hotkey/ShortcutTrigger.h"

namespace telvara {
namespace {

// Every call goes to this bus name, and the request and session paths the portal answers on are
// built under this object path.
constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";

// A token unique in this process; the portal takes it as the last element of an object path.
std::string NextToken(const char* kind)
{
    // The counter is shared by all kinds and is atomic, so tokens stay distinct across threads.
    // The first CreateSession draws telvara_request1, then telvara_session2.
    static std::atomic<unsigned> next{1};
    return std::string("telvara_") + kind + std::to_string(next++);
}

// The connection's unique name as the portal writes it in its object paths: ":1.42" -> "1_42".
std::string SenderElement(GDBusConnection* connection)
{
    // A connection without a unique name gives an empty sender element in every path built from
    // it.
    std::string sender =
        g_dbus_connection_get_unique_name(connection) != nullptr ? g_dbus_connection_get_unique_name(connection) : "";
    if (!sender.empty() && sender[0] == ':')
        sender.erase(0, 1);
    std::replace(sender.begin(), sender.end(), '.', '_');
    return sender;
}

} // namespace

// One hot key's binding through the portal, driven only by callbacks: bus connection, version
// check, CreateSession, BindShortcuts, then Activated signals. m_state starts at Binding and ends
// at Bound or Failed; from Failed nothing moves on.
class PortalHotKeyService::Binding {
public:
    Binding(HWND owner, int id, UINT modifiers, UINT virtualKey, std::string trigger, const PortalTimeouts& timeouts)
        : m_owner(owner), m_id(id), m_modifiers(modifiers), m_virtualKey(virtualKey), m_trigger(std::move(trigger)),
          m_name(HotKeyName(modifiers, virtualKey)), m_shortcutId("hotkey-" + std::to_string(id)), m_timeouts(timeouts),
          m_cancellable(g_cancellable_new())
    {
        // this is the callback's user data. The cancellable is cancelled in the destructor, and
        // OnBus returns before touching self when the result reports cancellation.
        g_bus_get(G_BUS_TYPE_SESSION, m_cancellable.get(), &Binding::OnBus, this);
    }

    ~Binding()
    {
        // Cancelling first means calls still in flight finish as cancelled and leave this object
        // alone. Then the signals and timer are dropped and any requested session is closed.
        g_cancellable_cancel(m_cancellable.get());
        Stop();
        CloseSession();
        if (m_portalWatch != 0)
            g_bus_unwatch_name(m_portalWatch);
    }

    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    // The identity the service matches a binding by, for lookups and Unregister.
    bool Is(HWND owner, int id) const { return m_owner == owner && m_id == id; }
    BindingState State() const { return m_state; }

private:
    // Which request's Response is being awaited; it picks both the answer handler and the time-out
    // length.
    enum class Step { Session, Bind };

    // On success the connection is taken over by m_connection. The portal name watch and the
    // version query then start on that same connection.
    static void OnBus(GObject*, GAsyncResult* result, gpointer self)
    {
        GError* failure = nullptr;
        GDBusConnection* connection = g_bus_get_finish(result, &failure);
        GErrorPtr error(failure);
        if (Cancelled(error.get()))
            return;
        Guarded("hot key: the session bus handler failed", [&] {
            auto* binding = static_cast<Binding*>(self);
            if (connection == nullptr) {
                binding->Fail("no session bus (" + std::string(ErrorText(error.get())) + ")");
                return;
            }
            binding->m_connection.reset(connection);
            binding->m_sender = SenderElement(connection);
            binding->m_portalWatch = g_bus_watch_name_on_connection(
                connection, kPortalName, G_BUS_NAME_WATCHER_FLAGS_NONE, &Binding::OnPortalAppeared,
                &Binding::OnPortalVanished, binding, nullptr);
            binding->AskVersion();
        });
    }

    // Records only that the name has had an owner, so that a later vanish counts as the portal
    // leaving rather than still starting.
    static void OnPortalAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self)
    {
        static_cast<Binding*>(self)->m_portalSeen = true;
    }

    static void OnPortalVanished(GDBusConnection*, const gchar*, gpointer self)
    {
        Guarded("hot key: the portal watch failed", [&] {
            auto* binding = static_cast<Binding*>(self);
            // Before the portal was first seen it may still be starting: the calls tell.
            if (binding->m_portalSeen)
                binding->Fail("the desktop portal left the session bus");
        });
    }

    // Reads the GlobalShortcuts version property. A (v) reply is required, and OnVersion decides
    // whether CreateSession follows.
    void AskVersion()
    {
        g_dbus_connection_call(m_connection.get(), kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
                               G_DBUS_CALL_FLAGS_NONE, m_timeouts.callMs, m_cancellable.get(), &Binding::OnVersion,
                               this);
    }

    // Finishes a portal call and, while the binding is still being made, gives its reply to
    // answered; a failed call ends the binding with the reason.
    template <typename Answered>
    static void FinishCall(GObject* source, GAsyncResult* result, gpointer self, const char* what, Answered answered)
    {
        GError* failure = nullptr;
        // The reply and the error are wrapped at once, so both are freed on every return path, the
        // cancelled one included.
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
        GErrorPtr error(failure);
        // A cancelled call means the Binding is being destroyed, so self must not be touched.
        if (Cancelled(error.get()))
            return;
        Guarded(what, [&] {
            auto* binding = static_cast<Binding*>(self);
            // A reply that arrives after the binding failed, for example after a time-out, or
            // after it was bound, is dropped.
            if (binding->m_state != BindingState::Binding)
                return;
            if (reply == nullptr) {
                binding->Fail(NoPortalReason(error.get()));
                return;
            }
            answered(*binding, reply.get());
        });
    }

    static void OnVersion(GObject* source, GAsyncResult* result, gpointer self)
    {
        FinishCall(
            source, result, self, "hot key: the portal version handler failed", [](Binding& binding, GVariant* reply) {
                GVariantPtr value(g_variant_get_child_value(reply, 0));
                GVariantPtr inner(g_variant_get_variant(value.get()));
                // A property of any type other than uint32 counts as version 0 and is refused like
                // a missing interface.
                const guint32 version =
                    g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(inner.get()) : 0;
                if (version < 1) {
                    binding.Fail("the desktop portal offers no usable GlobalShortcuts interface");
                    return;
                }
                binding.CreateSession();
            });
    }

    // Turns a failed portal call into a reason line. Name lookup errors mean no portal and
    // interface, property or argument errors mean no GlobalShortcuts. A time-out means no answer,
    // and anything else quotes the error text.
    static std::string NoPortalReason(const GError* error)
    {
        if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
            return "no desktop portal on the session bus";
        }
        if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY) ||
            g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS)) {
            return "the desktop portal offers no GlobalShortcuts";
        }
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            return "the desktop portal did not answer";
        return "the desktop portal failed (" + std::string(ErrorText(error)) + ")";
    }

    // Predicts where the portal answers a request. Sender 1_42 and token telvara_request1 give
    // /org/freedesktop/portal/desktop/request/1_42/telvara_request1.
    std::string RequestPath(const std::string& token) const
    {
        return std::string(kPortalPath) + "/request/" + m_sender + "/" + token;
    }

    // The Response of a request is subscribed to before the request is made, so even an answer
    // sent at once is seen.
    void ExpectResponse(Step step, const std::string& path)
    {
        // Only one Response is awaited at a time, so the previous subscription is dropped before
        // the new path is watched.
        Unsubscribe(m_responseSubscription);
        m_step = step;
        m_requestPath = path;
        m_responseSubscription = g_dbus_connection_signal_subscribe(
            m_connection.get(), kPortalName, kRequestInterface, "Response", path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Binding::OnResponse, this, nullptr);
        // The answer timer restarts with each expected response. A second ExpectResponse for a
        // path the portal chose therefore gets the full wait again.
        RemoveTimer();
        const int waitMs = step == Step::Session ? m_timeouts.sessionAnswerMs : m_timeouts.bindAnswerMs;
        m_answerTimer = g_timeout_add(static_cast<guint>(waitMs), &Binding::OnAnswerTimeout, this);
    }

    void CreateSession()
    {
        const std::string token = NextToken("request");
        m_sessionToken = NextToken("session");
        ExpectResponse(Step::Session, RequestPath(token));
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(m_sessionToken.c_str()));
        // The session path is predicted from the token now, so CloseSession can close it even
        // before the answer comes. OnSessionAnswer may replace it with the path the portal names.
        m_sessionPath = std::string(kPortalPath) + "/session/" + m_sender + "/" + m_sessionToken;
        // Set before the call is made, so a Binding destroyed while waiting still closes the
        // session it asked for.
        m_sessionRequested = true;
        g_dbus_connection_call(m_connection.get(), kPortalName, kPortalPath, kShortcutsInterface, "CreateSession",
                               g_variant_new("(a{sv})", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                               m_timeouts.callMs, m_cancellable.get(), &Binding::OnRequestSent, this);
    }

    void BindShortcut()
    {
        const std::string token = NextToken("request");
        ExpectResponse(Step::Bind, RequestPath(token));
        // The session is checked in the handler: a match on an object-path argument is not
        // understood alike by every bus and GLib version.
        m_activatedSubscription = g_dbus_connection_signal_subscribe(
            m_connection.get(), kPortalName, kShortcutsInterface, "Activated", kPortalPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Binding::OnActivated, this, nullptr);
        const std::string description = "Telvara: " + m_name;
        GVariantBuilder shortcut;
        g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(description.c_str()));
        g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(m_trigger.c_str()));
        GVariantBuilder shortcuts;
        // A single entry keyed by m_shortcutId ("hotkey-" plus the id). Both the bind answer and
        // Activated are matched against this key.
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        g_variant_builder_add(&shortcuts, "(sa{sv})", m_shortcutId.c_str(), &shortcut);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        // The empty string is the parent-window argument of BindShortcuts.
        g_dbus_connection_call(m_connection.get(), kPortalName, kPortalPath, kShortcutsInterface, "BindShortcuts",
                               g_variant_new("(oa(sa{sv})sa{sv})", m_sessionPath.c_str(), &shortcuts, "", &options),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, m_timeouts.callMs, m_cancellable.get(),
                               &Binding::OnRequestSent, this);
    }

    // The replies to both CreateSession and BindShortcuts land here. The request handle in the
    // reply is checked against the path predicted in ExpectResponse.
    static void OnRequestSent(GObject* source, GAsyncResult* result, gpointer self)
    {
        FinishCall(source, result, self, "hot key: the portal request handler failed",
                   [](Binding& binding, GVariant* reply) {
                       const gchar* handle = nullptr;
                       // &o borrows the path from the reply, which stays alive until this handler
                       // returns; ExpectResponse copies it.
                       g_variant_get(reply, "(&o)", &handle);
                       // Portals older than the handle_token option answer on a path of their own
                       // choosing.
                       if (handle != binding.m_requestPath)
                           binding.ExpectResponse(binding.m_step, handle);
                   });
    }

    static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer self)
    {
        Guarded("hot key: the portal answer handler failed", [&] {
            auto* binding = static_cast<Binding*>(self);
            // A response of an unexpected signature, or one that comes once the binding is no
            // longer Binding, is ignored rather than treated as a failure.
            if (binding->m_state != BindingState::Binding ||
                !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
                return;
            // Unsubscribing and stopping the timer first means a repeated Response is not seen,
            // and the time-out cannot fire after a real answer.
            binding->Unsubscribe(binding->m_responseSubscription);
            binding->RemoveTimer();
            guint32 code = 0;
            GVariantPtr results;
            {
                GVariant* dictionary = nullptr;
                g_variant_get(parameters, "(u@a{sv})", &code, &dictionary);
                results.reset(dictionary);
            }
            if (binding->m_step == Step::Session)
                binding->OnSessionAnswer(code, results.get());
            else
                binding->OnBindAnswer(code, results.get());
        });
    }

    void OnSessionAnswer(guint32 code, GVariant* results)
    {
        if (code != 0) {
            // A refused session was never opened, so clearing this keeps CloseSession from calling
            // Close on it.
            m_sessionRequested = false;
            Fail("the desktop portal refused the shortcut session (answer " + std::to_string(code) + ")");
            return;
        }
        // Version 1 of the interface names the session as a string, later ones as an object path.
        const gchar* session = nullptr;
        // The string form is tried first, then the object-path form.
        if (g_variant_lookup(results, "session_handle", "&s", &session) ||
            g_variant_lookup(results, "session_handle", "&o", &session)) {
            // A value that is not a valid object path leaves the predicted path in place.
            if (g_variant_is_object_path(session))
                m_sessionPath = session;
        }
        BindShortcut();
    }

    void OnBindAnswer(guint32 code, GVariant* results)
    {
        if (code != 0) {
            Fail("the desktop portal refused the shortcut (answer " + std::to_string(code) + ")");
            return;
        }
        // An answer that lists no shortcuts counts as success. One that lists shortcuts must
        // include ours, matched by id.
        GVariantPtr bound(g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
        if (bound != nullptr) {
            bool found = false;
            GVariantIter iter;
            g_variant_iter_init(&iter, bound.get());
            const gchar* id = nullptr;
            GVariant* properties = nullptr;
            // Each properties value comes out of the iterator as a new reference. heldProperties
            // releases it at the end of each pass.
            while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
                const GVariantPtr heldProperties(properties);
                found = found || m_shortcutId == id;
            }
            if (!found) {
                Fail("the desktop portal did not bind the shortcut");
                return;
            }
        }
        m_state = BindingState::Bound;
        Report(ReportLevel::Trace, "hot key %s is bound through the desktop portal\n", m_name.c_str());
    }

    static gboolean OnAnswerTimeout(gpointer self)
    {
        auto* binding = static_cast<Binding*>(self);
        // Cleared before Fail, so RemoveTimer inside Fail does not remove the source that is
        // running now; G_SOURCE_REMOVE ends it instead.
        binding->m_answerTimer = 0;
        Guarded("hot key: the portal time-out handler failed", [&] {
            const int waitMs = binding->m_step == Step::Session ? binding->m_timeouts.sessionAnswerMs
                                                                : binding->m_timeouts.bindAnswerMs;
            binding->Fail("the desktop portal did not answer within " + std::to_string(waitMs) + " ms");
        });
        return G_SOURCE_REMOVE;
    }

    static void OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer self)
    {
        Guarded("hot key: posting WM_HOTKEY failed", [&] {
            auto* binding = static_cast<Binding*>(self);
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})")))
                return;
            const gchar* session = nullptr;
            const gchar* shortcut = nullptr;
            g_variant_get_child(parameters, 0, "&o", &session);
            g_variant_get_child(parameters, 1, "&s", &shortcut);
            // Activated is subscribed for the whole portal path, so the session path and the
            // shortcut id must both match. Only a failed binding is held back; a match while still
            // Binding is posted too.
            if (binding->m_state == BindingState::Failed || binding->m_sessionPath != session ||
                binding->m_shortcutId != shortcut) {
                return;
            }
            // Id 3 with MOD_ALT and 'D' posts wParam 3 and an lParam holding MOD_ALT in its low
            // word and 0x44 in its high word.
            PostMessage(binding->m_owner, WM_HOTKEY, static_cast<WPARAM>(binding->m_id),
                        MAKELPARAM(binding->m_modifiers, binding->m_virtualKey));
        });
    }

    // Reported once; the key will not arrive.
    void Fail(const std::string& reason)
    {
        // Repeated failures, for example a time-out and then a portal vanish, report only the
        // first.
        if (m_state == BindingState::Failed)
            return;
        m_state = BindingState::Failed;
        // Signals and the timer go before the session is closed, so no later answer or activation
        // reaches a failed binding.
        Stop();
        CloseSession();
        Report(ReportLevel::Warning, "no hot key %s: %s\n", m_name.c_str(), reason.c_str());
    }

    void Stop()
    {
        RemoveTimer();
        Unsubscribe(m_responseSubscription);
        Unsubscribe(m_activatedSubscription);
    }

    void CloseSession()
    {
        // Nothing to close when no session was asked for or no bus connection was ever made.
        if (!m_sessionRequested || m_connection == nullptr)
            return;
        // Cleared first, so a Fail followed by destruction sends Close only once.
        m_sessionRequested = false;
        // The call holds the connection until it is answered: the binding may be gone by then, and
        // a bus connection nobody holds any more is closed before its queued messages are sent.
        g_dbus_connection_call(m_connection.get(), kPortalName, m_sessionPath.c_str(), kSessionInterface, "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, m_timeouts.callMs, nullptr,
                               &Binding::OnSessionClosed, g_object_ref(m_connection.get()));
    }

    static void OnSessionClosed(GObject* source, GAsyncResult* result, gpointer connection)
    {
        // Takes over the reference added in CloseSession, and releases the connection once the
        // Close call is finished.
        GObjectPtr<GDBusConnection> held(G_DBUS_CONNECTION(connection));
        GError* failure = nullptr;
        // The reply and any error are only freed; a failed Close is not reported.
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
        // A session the portal already dropped is gone all the same.
        GErrorPtr error(failure);
    }

    // Zeroes the id in every case, so a second call, or a call when no connection was made, does
    // nothing more.
    void Unsubscribe(unsigned& subscription) const
    {
        if (subscription != 0 && m_connection != nullptr)
            g_dbus_connection_signal_unsubscribe(m_connection.get(), subscription);
        subscription = 0;
    }

    // Zeroes the id, so a later call does not remove a source twice.
    void RemoveTimer()
    {
        if (m_answerTimer != 0)
            g_source_remove(m_answerTimer);
        m_answerTimer = 0;
    }

    HWND m_owner;
    int m_id;
    UINT m_modifiers;
    UINT m_virtualKey;
    std::string m_trigger;
    std::string m_name;
    std::string m_shortcutId;
    PortalTimeouts m_timeouts;
    GObjectPtr<GCancellable> m_cancellable;
    // Set only in OnBus; it stays null until the session bus is reached, which CloseSession and
    // Unsubscribe check for.
    GObjectPtr<GDBusConnection> m_connection;
    std::string m_sender;
    std::string m_sessionToken;
    // Predicted in CreateSession and possibly replaced by the session answer; Activated is matched
    // against it and Close is sent to it.
    std::string m_sessionPath;
    // The path whose Response is subscribed; OnRequestSent compares the handle the portal returns
    // with it.
    std::string m_requestPath;
    Step m_step = Step::Session;
    BindingState m_state = BindingState::Binding;
    // True from the CreateSession call until the session is refused or closed; CloseSession sends
    // Close only while it is set.
    bool m_sessionRequested = false;
    bool m_portalSeen = false;
    // For the watch, both subscriptions and the timer, 0 means none is active.
    unsigned m_portalWatch = 0;
    unsigned m_responseSubscription = 0;
    unsigned m_activatedSubscription = 0;
    guint m_answerTimer = 0;
};

PortalHotKeyService::PortalHotKeyService(PortalTimeouts timeouts) : m_timeouts(timeouts) {}

// Destroying the service destroys every Binding, and each one cancels its calls and closes its
// session.
PortalHotKeyService::~PortalHotKeyService() = default;

bool PortalHotKeyService::Register(HWND owner, int id, UINT modifiers, UINT virtualKey)
{
    std::optional<std::string> trigger = PortalTrigger(modifiers, virtualKey);
    // Fails at once for a null owner, for a key with no portal trigger, or for an id this owner
    // already holds in any state, Failed included.
    if (!owner || !trigger || StateOf(owner, id).has_value())
        return false;
    // The Binding starts its session-bus request in its own constructor, so true here means only
    // that the binding was asked for.
    m_bindings.push_back(std::make_unique<Binding>(owner, id, modifiers, virtualKey, *trigger, m_timeouts));
    return true;
}

bool PortalHotKeyService::Unregister(HWND owner, int id)
{
    auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                              [&](const std::unique_ptr<Binding>& b) { return b->Is(owner, id); });
    if (found == m_bindings.end())
        return false;
    // Erasing destroys the Binding, which cancels its pending calls, drops its signals and closes
    // its portal session.
    m_bindings.erase(found);
    return true;
}

// Returns nullopt when no binding has this owner and id; Register relies on that to refuse
// duplicates.
std::optional<PortalHotKeyService::BindingState> PortalHotKeyService::StateOf(HWND owner, int id) const
{
    for (const std::unique_ptr<Binding>& binding : m_bindings) {
        if (binding->Is(owner, id))
            return binding->State();
    }
    return std::nullopt;
}

} // namespace telvara
