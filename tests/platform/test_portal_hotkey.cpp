// The hot key through a GlobalShortcuts portal of the test's own on a private session bus: the
// session and the Alt+D shortcut it binds, Activated reaching the owner as WM_HOTKEY, and the
// portals that refuse, never answer, lack the interface, are missing or leave the bus.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hotkey/portal/PortalHotKeyService.h"
#include "tests/platform/HotKeyFrame.h"
#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using testing::RunFor;
using testing::RunUntil;
using State = PortalHotKeyService::BindingState;

// These are the well-known name and object path the service addresses; owning this name on the
// private bus is what makes the fake act as the portal.
constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// This is the introspection data for the three interfaces the fake exports, which the constructor
// and Call pick by index (0 GlobalShortcuts, 1 Settings, 2 Session), so reordering them changes
// what each object serves.
constexpr char kPortalXml[] = R"xml(<node>
 <interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession">
   <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
  </method>
  <method name="BindShortcuts">
   <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
   <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
  </method>
  <signal name="Activated">
   <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
  </signal>
  <property name="version" type="u" access="read"/>
 </interface>
 <interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.portal.Session">
  <method name="Close"/>
 </interface>
</node>)xml";

using testing::HotKeyFrame;

// How the fake portal behaves.
struct PortalBehaviour {
    bool offersShortcuts = true;          // exports GlobalShortcuts (else only a Settings interface)
    guint32 version = 1;                  // the interface's version property
    bool repliesToCalls = true;           // answers CreateSession and BindShortcuts at all
    std::optional<guint32> sessionAnswer; // Response code for CreateSession; none: never answers
    std::optional<guint32> bindAnswer;    // Response code for BindShortcuts; none: never answers
};

// Builds a portal that answers both requests with response code 0, which the binding test treats
// as a granted key.
PortalBehaviour Granting()
{
    PortalBehaviour behaviour;
    behaviour.sessionAnswer = 0;
    behaviour.bindAnswer = 0;
    return behaviour;
}

// A GlobalShortcuts portal of the test's own: answers requests through Request::Response signals
// on the request path the caller's handle_token names, records what it was asked, and emits
// Activated when the test says so.
class FakePortal {
public:
    // Registers the portal object before asking for the name, so once `owned` is set, any caller
    // that resolves the name already finds the interface exported.
    FakePortal(GDBusConnection* bus, PortalBehaviour behaviour) : m_bus(bus), m_behaviour(behaviour)
    {
        m_info = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
        // The vtable is static because GDBus keeps its address while the object stays registered;
        // the set-property slot is null because version is declared read-only.
        static const GDBusInterfaceVTable table = {&FakePortal::OnCall, &FakePortal::OnProperty, nullptr, {}};
        m_object = g_dbus_connection_register_object(
            bus, kPortalPath, m_info->interfaces[behaviour.offersShortcuts ? 0 : 1], &table, this, nullptr, nullptr);
        // The name-acquired callback only flips `owned`, and the fixture spins the loop until it
        // does; no name-lost handler is given.
        m_owner = g_bus_own_name_on_connection(
            bus, kPortalName, G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakePortal*>(self)->owned = true; },
            nullptr, this, nullptr);
    }
    // Releases the name first, then answers every call a silent portal held back with an error so
    // no invocation is left unreturned, and removes the session objects and the portal object
    // before freeing the introspection data their registrations point into.
    ~FakePortal()
    {
        Leave();
        for (GDBusMethodInvocation* invocation : m_unanswered)
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "gone");
        for (unsigned object : m_sessionObjects)
            g_dbus_connection_unregister_object(m_bus, object);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_node_info_unref(m_info);
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Gives up the portal's name, as a portal that quits does.
    void Leave()
    {
        // Both tests and the destructor call this; zeroing m_owner makes a second call do nothing.
        if (m_owner != 0)
            g_bus_unown_name(m_owner);
        m_owner = 0;
    }

    // Broadcasts Activated with no destination, as a portal does, so the service itself must match
    // the session path and shortcut id; the options dictionary is empty.
    void Activate(const std::string& session, const std::string& shortcut)
    {
        g_dbus_connection_emit_signal(m_bus, nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts",
                                      "Activated",
                                      g_variant_new("(ost@a{sv})", session.c_str(), shortcut.c_str(), guint64(1234),
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                      nullptr);
    }

    // Set by the name-acquired callback once the bus has granted the portal name.
    bool owned = false;
    std::vector<std::string> calls; // the methods called, in order
    std::string session;            // the session it created
    std::string sessionToken;       // the caller's session_handle_token
    std::string shortcutId;         // what BindShortcuts was given
    std::string description;
    std::string trigger;
    std::vector<std::string> closed; // the sessions closed

private:
    // Turns a unique bus name into the path element used in request and session handles by
    // dropping a leading colon and replacing dots with underscores, so ":1.42" becomes "1_42".
    static std::string SenderElement(const gchar* sender)
    {
        std::string element = sender[0] == ':' ? sender + 1 : sender;
        for (char& c : element)
            c = c == '.' ? '_' : c;
        return element;
    }

    // Returns the caller's handle_token option, or an empty string when it is absent; "&s" borrows
    // from options, and the returned std::string copies it before options is released.
    static std::string Token(GVariant* options)
    {
        const gchar* token = nullptr;
        return g_variant_lookup(options, "handle_token", "&s", &token) ? token : "";
    }

    // Answers every property read with the configured version; "version" is the only declared
    // property, so it is the only one GDBus routes here.
    static GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                                gpointer self)
    {
        return g_variant_new_uint32(static_cast<FakePortal*>(self)->m_behaviour.version);
    }

    // This static trampoline is shared by the portal object and every session object; `self` is
    // the FakePortal given at registration.
    static void OnCall(GDBusConnection*, const gchar* sender, const gchar* path, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        static_cast<FakePortal*>(self)->Call(sender, path, method, parameters, invocation);
    }

    // Records the method, then answers Close at once, holds the invocation when the portal is
    // silent, or returns a request path and emits Response on it when an answer code is
    // configured.
    void Call(const gchar* sender, const gchar* path, const std::string& method, GVariant* parameters,
              GDBusMethodInvocation* invocation)
    {
        calls.push_back(method);
        // Close exists only on the Session interface, so the path here is always a session object;
        // it is answered even by a silent portal so teardown can close sessions.
        if (method == "Close") {
            closed.push_back(path);
            g_dbus_method_invocation_return_value(invocation, nullptr);
            return;
        }
        if (!m_behaviour.repliesToCalls) {
            // Held invocations stay pending until the destructor fails them.
            m_unanswered.push_back(invocation);
            return;
        }
        std::string request;
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        std::optional<guint32> answer;
        // The session path follows the portal form: the portal path, "/session/", the sender
        // element, then the caller's session_handle_token.
        if (method == "CreateSession") {
            GVariant* options = g_variant_get_child_value(parameters, 0);
            request = Token(options);
            const gchar* token = nullptr;
            if (g_variant_lookup(options, "session_handle_token", "&s", &token))
                sessionToken = token;
            g_variant_unref(options);
            session = std::string(kPortalPath) + "/session/" + SenderElement(sender) + "/" + sessionToken;
            static const GDBusInterfaceVTable table = {&FakePortal::OnCall, nullptr, nullptr, {}};
            // Exports the Session interface at that path so the service's Close lands in Call; the
            // registration id is kept for the destructor.
            m_sessionObjects.push_back(g_dbus_connection_register_object(m_bus, session.c_str(), m_info->interfaces[2],
                                                                         &table, this, nullptr, nullptr));
            // Version 1 portals name the session as a string.
            g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.c_str()));
            answer = m_behaviour.sessionAnswer;
        } else {
            GVariant* shortcuts = nullptr;
            GVariant* options = nullptr;
            const gchar* parent = nullptr;
            const gchar* boundSession = nullptr;
            // The "&o" and "&s" results borrow from parameters, while the "@" forms give
            // references that are released below.
            g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &boundSession, &shortcuts, &parent, &options);
            request = Token(options);
            GVariant* properties = nullptr;
            const gchar* id = nullptr;
            // Only a single-shortcut bind fills shortcutId, description and trigger; any other
            // count leaves them as they were.
            if (g_variant_n_children(shortcuts) == 1) {
                g_variant_get_child(shortcuts, 0, "(&s@a{sv})", &id, &properties);
                shortcutId = id;
                const gchar* text = nullptr;
                if (g_variant_lookup(properties, "description", "&s", &text))
                    description = text;
                if (g_variant_lookup(properties, "preferred_trigger", "&s", &text))
                    trigger = text;
                g_variant_unref(properties);
            }
            // Echoes the requested shortcuts back in the results, as a granting portal reports
            // what it bound.
            g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_ref(shortcuts));
            g_variant_unref(shortcuts);
            g_variant_unref(options);
            answer = m_behaviour.bindAnswer;
        }
        // The request path mirrors the session path but uses handle_token; the service listens for
        // Response on the path it computes the same way, so the two must agree.
        const std::string requestPath = std::string(kPortalPath) + "/request/" + SenderElement(sender) + "/" + request;
        // The method reply carrying the request handle goes out before Response is emitted on the
        // same connection, so the caller sees the handle first.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", requestPath.c_str()));
        if (answer) {
            // Response goes only to the caller, with the configured code; with no answer code the
            // builder is cleared, the request never completes, and the service's answer time-out
            // is what ends it.
            g_dbus_connection_emit_signal(m_bus, sender, requestPath.c_str(), "org.freedesktop.portal.Request",
                                          "Response", g_variant_new("(ua{sv})", *answer, &results), nullptr);
        } else {
            g_variant_builder_clear(&results);
        }
    }

    // This connection is not owned; the fixture's bus must outlive the fake.
    GDBusConnection* m_bus;
    PortalBehaviour m_behaviour;
    GDBusNodeInfo* m_info = nullptr;
    unsigned m_object = 0;
    unsigned m_owner = 0;
    // These are registration ids of the session objects created by CreateSession; the destructor
    // unregisters them.
    std::vector<unsigned> m_sessionObjects;
    // These are calls a silent portal never answered; the destructor returns an error for each of
    // them.
    std::vector<GDBusMethodInvocation*> m_unanswered;
};

// The 600 ms answer time-outs keep the failure cases short, while the 5000 ms call time-out leaves
// only a portal that never replies to hit it.
PortalTimeouts Quick()
{
    PortalTimeouts timeouts;
    timeouts.callMs = 5000;
    timeouts.sessionAnswerMs = 600;
    timeouts.bindAnswerMs = 600;
    return timeouts;
}

// Each test gets a private session bus, a loaded frame window as the hot-key owner, and, when it
// asks, a fake portal and one service.
class PortalHotKey : public testing::PrivateSessionBus {
protected:
    void SetUp() override
    {
        // GTK first: the private bus takes DISPLAY away from what starts after it.
        TELVARA_REQUIRE_DISPLAY();
        PrivateSessionBus::SetUp();
        ASSERT_TRUE(m_frame.LoadFrame("portal hot key"));
    }
    void TearDown() override
    {
        // The service and the portal hold the bus; both go before it.
        m_service.reset();
        // Lets the Close calls and signal clean-up from the service's destruction reach the bus
        // before the portal they address is removed.
        RunFor(50ms);
        m_portal.reset();
        if (m_dbus != nullptr) {
            PrivateSessionBus::TearDown();
        }
    }
    // Replaces any earlier fake and waits until it owns the name, so a service created next never
    // finds the name unowned.
    FakePortal& Portal(PortalBehaviour behaviour)
    {
        m_portal = std::make_unique<FakePortal>(m_bus, behaviour);
        EXPECT_TRUE(RunUntil([&] { return m_portal->owned; }));
        return *m_portal;
    }
    // Builds a fresh service with the given time-outs, dropping any earlier one.
    PortalHotKeyService& Service(PortalTimeouts timeouts = Quick())
    {
        m_service = std::make_unique<PortalHotKeyService>(timeouts);
        return *m_service;
    }
    HWND Owner() { return m_frame.GetSafeHwnd(); }
    // Spins the main loop until id 0 of the owner reaches the expected state; an id the service
    // does not know gives nullopt, which never matches.
    bool Settles(State expected)
    {
        return RunUntil([&] { return m_service->StateOf(Owner(), 0) == std::optional<State>(expected); });
    }

    HotKeyFrame m_frame;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<PortalHotKeyService> m_service;
};

TEST_F(PortalHotKey, BindsAltDInASessionAndActivatedReachesTheOwnerAsWmHotKey)
{
    testing::Watchdog watchdog(30);
    FakePortal& portal = Portal(Granting());
    PortalHotKeyService& service = Service();
    ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D'));
    // Register returns before the portal round trip, so the key is still Binding here.
    EXPECT_EQ(service.StateOf(Owner(), 0), std::optional<State>(State::Binding)) << "Register does not wait";
    ASSERT_TRUE(Settles(State::Bound));

    // The two calls come in this order because the key is bound inside the session CreateSession
    // made.
    EXPECT_EQ(portal.calls, (std::vector<std::string>{"CreateSession", "BindShortcuts"}));
    EXPECT_FALSE(portal.sessionToken.empty());
    // The expected trigger is MOD_ALT with 'D' spelled in the portal's own form, and the id
    // carries the hot-key id 0.
    EXPECT_EQ(portal.trigger, "ALT+d");
    EXPECT_EQ(portal.shortcutId, "hotkey-0");
    EXPECT_NE(portal.description.find("Alt+D"), std::string::npos) << portal.description;

    portal.Activate(portal.session, "hotkey-0");
    ASSERT_TRUE(RunUntil([&] { return m_frame.hotKeys.size() == 1; }));
    // The same message the X11 grab posts: wParam the id, lParam MAKELPARAM(modifiers, key).
    EXPECT_EQ(m_frame.hotKeys[0].first, 0u);
    EXPECT_EQ(m_frame.hotKeys[0].second, MAKELPARAM(MOD_ALT, 'D'));

    // Another shortcut, or another program's session, is not this key.
    portal.Activate(portal.session, "hotkey-7");
    portal.Activate(std::string(kPortalPath) + "/session/other/s1", "hotkey-0");
    RunFor(200ms);
    EXPECT_EQ(m_frame.hotKeys.size(), 1u);

    // A second Register for the same owner and id is refused while the first one holds it.
    EXPECT_FALSE(service.Register(Owner(), 0, MOD_ALT, 'D')) << "the id is already in use";
    ASSERT_TRUE(service.Unregister(Owner(), 0));
    // Unregistering an id that is already released reports false.
    EXPECT_FALSE(service.Unregister(Owner(), 0));
    // Releasing the key closes its session asynchronously, so the loop runs until the portal
    // records the Close.
    ASSERT_TRUE(RunUntil([&] { return portal.closed.size() == 1; }));
    EXPECT_EQ(portal.closed[0], portal.session);
    portal.Activate(portal.session, "hotkey-0");
    RunFor(200ms);
    EXPECT_EQ(m_frame.hotKeys.size(), 1u) << "a released key no longer arrives";
}

// A key with no trigger spelling and a null owner are both refused synchronously, before any bus
// traffic, and leave no state for the id.
TEST_F(PortalHotKey, KeysNoTriggerCanNameAreRefusedAtOnce)
{
    Portal(Granting());
    PortalHotKeyService& service = Service();
    EXPECT_FALSE(service.Register(Owner(), 1, MOD_ALT, VK_RETURN));
    EXPECT_FALSE(service.Register(HWND{}, 2, MOD_ALT, 'D'));
    EXPECT_FALSE(service.StateOf(Owner(), 1).has_value());
}

// Describes one failure case: the fake's behaviour (none meaning no portal), the time-outs, the
// text the single stderr line must contain, and whether a session the portal made must be closed
// again.
struct FailingPortal {
    const char* name;
    std::optional<PortalBehaviour> behaviour; // none: nothing owns the portal's name
    PortalTimeouts timeouts;
    const char* reason;
    bool closesSession;
};

// Builds a portal with chosen response codes, where nullopt leaves that request unanswered.
PortalBehaviour With(std::optional<guint32> sessionAnswer, std::optional<guint32> bindAnswer)
{
    PortalBehaviour behaviour;
    behaviour.sessionAnswer = sessionAnswer;
    behaviour.bindAnswer = bindAnswer;
    return behaviour;
}

// Builds a granting portal that exports only Settings, or reports the given interface version.
PortalBehaviour Lacking(bool offersShortcuts, guint32 version)
{
    PortalBehaviour behaviour = Granting();
    behaviour.offersShortcuts = offersShortcuts;
    behaviour.version = version;
    return behaviour;
}

// Builds a portal that never replies to CreateSession or BindShortcuts, so the service's call
// time-out, not an answer time-out, must end the wait.
PortalBehaviour Silent()
{
    PortalBehaviour behaviour = Granting();
    behaviour.repliesToCalls = false;
    return behaviour;
}

// Cuts the call time-out to 600 ms so the silent case ends inside the watchdog.
PortalTimeouts ShortCalls()
{
    PortalTimeouts timeouts = Quick();
    timeouts.callMs = 600;
    return timeouts;
}

TEST_F(PortalHotKey, APortalThatCannotOrWillNotBindIsReportedOnceAndTheLoopRunsOn)
{
    // closesSession holds where the portal may be holding a session, because it was granted or its
    // answer never came; a refused session, or one never created, needs no Close.
    const FailingPortal cases[] = {
        {"no portal at all", std::nullopt, Quick(), "no desktop portal on the session bus", false},
        {"the user cancels the session", With(1, 0), Quick(), "refused the shortcut session (answer 1)", false},
        {"the user declines the key", With(0, 2), Quick(), "refused the shortcut (answer 2)", true},
        {"no answer to CreateSession", With(std::nullopt, 0), Quick(), "did not answer within 600 ms", true},
        {"no answer to BindShortcuts", With(0, std::nullopt), Quick(), "did not answer within 600 ms", true},
        {"no reply to the call at all", Silent(), ShortCalls(), "did not answer", false},
        {"no GlobalShortcuts interface", Lacking(false, 1), Quick(), "offers no GlobalShortcuts", false},
        {"version 0", Lacking(true, 0), Quick(), "offers no usable GlobalShortcuts", false},
    };
    for (const FailingPortal& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Watchdog watchdog(30);
        // With no behaviour, no FakePortal is made and nothing owns the portal name.
        if (c.behaviour)
            Portal(*c.behaviour);
        PortalHotKeyService& service = Service(c.timeouts);
        int ticks = 0;
        // A 20 ms ticker counts loop turns; more than ten turns show that the registration did not
        // block the main loop.
        const guint ticker = g_timeout_add(
            20,
            [](gpointer count) -> gboolean {
                ++*static_cast<int*>(count);
                return G_SOURCE_CONTINUE;
            },
            &ticks);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D')) << "the answer comes later";
        const bool failed = Settles(State::Failed);
        RunFor(300ms); // a late answer or a second time-out would add a line
        const std::string said = ::testing::internal::GetCapturedStderr();
        g_source_remove(ticker);
        EXPECT_TRUE(failed);
        EXPECT_GT(ticks, 10) << "the main loop kept running while the portal was asked";
        // rfind at position 0 checks that the output starts with this prefix.
        EXPECT_EQ(said.rfind("telvara: no hot key Alt+D: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // Exactly one newline proves the failure is reported once, not again on a late answer or a
        // second time-out.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        if (m_portal) {
            // The long wait applies when a Close is expected, and the short one when the check is
            // that none arrives.
            const bool closed = RunUntil([&] { return !m_portal->closed.empty(); }, c.closesSession ? 5s : 200ms);
            EXPECT_EQ(closed, c.closesSession) << "a session the portal made is closed again";
        }
        // A failed key still holds its id, so Unregister succeeds and frees it.
        EXPECT_TRUE(service.Unregister(Owner(), 0));
        // Each case builds its own service and portal, so both are dropped here, and the short run
        // lets the name release settle before the next case claims it.
        m_service.reset();
        m_portal.reset();
        RunFor(50ms);
    }
}

TEST_F(PortalHotKey, APortalLeavingTheBusEndsTheKeyWithOneLine)
{
    testing::Watchdog watchdog(30);
    FakePortal& portal = Portal(Granting());
    PortalHotKeyService& service = Service();
    ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D'));
    ASSERT_TRUE(Settles(State::Bound));
    ::testing::internal::CaptureStderr();
    // Dropping the name, as a quitting portal does, must move a bound key to Failed with one line.
    portal.Leave();
    const bool failed = Settles(State::Failed);
    RunFor(100ms);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_EQ(said, "telvara: no hot key Alt+D: the desktop portal left the session bus\n");
}

TEST_F(PortalHotKey, WithoutASessionBusTheKeyIsReportedOnceAndNotBound)
{
    testing::Watchdog watchdog(30);
    // The session bus is looked up when the first key is registered; here its address leads nowhere.
    testing::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/telvara-bus");
    PortalHotKeyService& service = Service();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D'));
    const bool failed = Settles(State::Failed);
    RunFor(100ms);
    const std::string said = ::testing::internal::GetCapturedStderr();
    address.Restore();
    EXPECT_TRUE(failed);
    EXPECT_EQ(said.rfind("telvara: no hot key Alt+D: no session bus (", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(PortalHotKey, AServiceGoneWhileItsRequestsAreUnderWayIsNotCalledBack)
{
    testing::Watchdog watchdog(30);
    Portal(Granting());
    {
        // This service is destroyed while its CreateSession reply and Response are still in
        // flight.
        PortalHotKeyService service(Quick());
        ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D'));
    }
    // Gives those late replies time to arrive; they must not reach the destroyed service.
    RunFor(300ms);
    // A new service on the same bus binds as before.
    PortalHotKeyService& service = Service();
    ASSERT_TRUE(service.Register(Owner(), 0, MOD_ALT, 'D'));
    EXPECT_TRUE(Settles(State::Bound));
}

} // namespace
} // namespace telvara
