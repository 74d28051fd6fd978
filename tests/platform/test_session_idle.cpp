// The idle time from the session's services on a private session bus: GNOME's idle monitor first,
// the screen saver's session idle time next, then a compositor's idle notifications, and nothing
// (the user counts as active) without them.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/idle/SessionIdleChain.h"
#include "platform/idle/dbus/SessionBusIdleSource.h"
#include "tests/platform/FakeIdleCompositor.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::RunUntil;

// One idle-time service of the test's own, answering with a fixed idle time.
class FakeIdleService {
public:
    // Builds introspection XML for one method with a single out argument of the given D-Bus type,
    // then registers the object and asks for the name. `owned` only turns true inside the
    // name-acquired callback, which runs from the main loop, so callers must pump the loop before
    // a client can find the service; Add does this.
    FakeIdleService(GDBusConnection* bus, const std::string& name, const std::string& path,
                    const std::string& interface, const std::string& method, const std::string& type,
                    std::uint64_t idle)
        : idle(idle), m_bus(bus), m_type(type)
    {
        const std::string xml = "<node><interface name='" + interface + "'><method name='" + method + "'><arg type='" +
                                type + "' direction='out'/></method></interface></node>";
        m_info = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
        // One static vtable serves every instance; the `this` passed as user data picks the
        // instance. Only the method slot is filled, so the object offers no properties.
        static const GDBusInterfaceVTable table = {&FakeIdleService::OnCall, nullptr, nullptr, {}};
        m_object =
            g_dbus_connection_register_object(bus, path.c_str(), m_info->interfaces[0], &table, this, nullptr, nullptr);
        m_owner = g_bus_own_name_on_connection(
            bus, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeIdleService*>(self)->owned = true; },
            nullptr, this, nullptr);
    }
    // Releases the name and the object registration before freeing the node info that the
    // registered interface info came from.
    ~FakeIdleService()
    {
        g_bus_unown_name(m_owner);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_node_info_unref(m_info);
    }
    // Public and read again on every call, so a test can change the answer between polls, as
    // `mutter.idle = 10` does.
    std::uint64_t idle;
    bool owned = false;
    // Counts every call the object receives, so a test can show that a service was never asked.
    int calls = 0;

private:
    // Answers any call on the registered interface with the current idle value. The value is a
    // 64-bit "(t)" when the type is "t"; otherwise it is a "(u)" holding the low 32 bits, so 65000
    // stays 65000.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* service = static_cast<FakeIdleService*>(self);
        ++service->calls;
        g_dbus_method_invocation_return_value(invocation, service->m_type == "t"
                                                              ? g_variant_new("(t)", service->idle)
                                                              : g_variant_new("(u)", guint32(service->idle)));
    }
    GDBusConnection* m_bus;
    std::string m_type;
    GDBusNodeInfo* m_info;
    unsigned m_object = 0;
    unsigned m_owner = 0;
};

class SessionIdle : public testing::PrivateSessionBus {
protected:
    // Services go before the base tear-down, so each destructor can still unown its name and
    // unregister its object on a live connection.
    void TearDown() override
    {
        m_services.clear();
        PrivateSessionBus::TearDown();
    }
    // GNOME's idle monitor answers GetIdletime with a 64-bit value.
    FakeIdleService& Mutter(std::uint64_t idle)
    {
        return Add(std::make_unique<FakeIdleService>(m_bus, "org.gnome.Mutter.IdleMonitor",
                                                     "/org/gnome/Mutter/IdleMonitor/Core",
                                                     "org.gnome.Mutter.IdleMonitor", "GetIdletime", "t", idle));
    }
    // The screen saver answers GetSessionIdleTime with a 32-bit value.
    FakeIdleService& ScreenSaver(std::uint64_t idle)
    {
        return Add(std::make_unique<FakeIdleService>(m_bus, "org.freedesktop.ScreenSaver",
                                                     "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                                     "GetSessionIdleTime", "u", idle));
    }
    // m_services keeps ownership, so the returned reference stays valid until TearDown. The name
    // must be owned before the source under test starts looking. EXPECT is used instead of ASSERT
    // because a fatal assertion cannot return a reference.
    FakeIdleService& Add(std::unique_ptr<FakeIdleService> service)
    {
        FakeIdleService& added = *service;
        m_services.push_back(std::move(service));
        EXPECT_TRUE(RunUntil([&] { return added.owned; }));
        return added;
    }
    // Polls the source as the idle timer does until it tells the expected idle time.
    static bool Reads(SessionBusIdleSource& source, std::uint32_t expected)
    {
        // The comparison is against an optional, so an unknown idle time (nullopt) never counts as
        // a match, not even for an expected 0.
        return RunUntil([&] { return source.IdleMilliseconds() == std::optional<std::uint32_t>(expected); });
    }

    std::vector<std::unique_ptr<FakeIdleService>> m_services;
};

// Both services run. The idle monitor's 4200 must win over the screen saver's 99, and the screen
// saver must not be asked at all.
TEST_F(SessionIdle, GnomesIdleMonitorIsAskedFirstAndFollowedAsItChanges)
{
    FakeIdleService& mutter = Mutter(4200);
    FakeIdleService& saver = ScreenSaver(99);
    SessionBusIdleSource source;
    // The source asks asynchronously, so the call that starts the lookup returns before any reply
    // has arrived.
    EXPECT_FALSE(source.IdleMilliseconds().has_value()) << "the first answer cannot be there yet";
    ASSERT_TRUE(Reads(source, 4200));
    EXPECT_STREQ(source.ServiceName(), "org.gnome.Mutter.IdleMonitor");
    mutter.idle = 10;
    // A new reading proves the source asks again on each poll instead of keeping its first answer.
    ASSERT_TRUE(Reads(source, 10));
    EXPECT_EQ(saver.calls, 0);
    // At least two calls: the first for 4200 and at least one more for 10.
    EXPECT_GE(mutter.calls, 2);
}

TEST_F(SessionIdle, TheScreenSaverAnswersWhereThereIsNoIdleMonitor)
{
    // Only the screen saver runs, so the source has to fall through to it.
    ScreenSaver(65000);
    SessionBusIdleSource source;
    ASSERT_TRUE(Reads(source, 65000));
    EXPECT_STREQ(source.ServiceName(), "org.freedesktop.ScreenSaver");
}

TEST_F(SessionIdle, WithoutAnyServiceTheIdleTimeStaysUnknown)
{
    SessionBusIdleSource source;
    // Each poll gives the source a chance to move through its attempts. The loop ends once it has
    // tried everything and given up.
    ASSERT_TRUE(RunUntil([&] {
        source.IdleMilliseconds();
        return source.GaveUp();
    }));
    EXPECT_FALSE(source.IdleMilliseconds().has_value());
    // With no service chosen, the name is empty instead of null.
    EXPECT_STREQ(source.ServiceName(), "");
}

TEST_F(SessionIdle, ASourceGoneBeforeItsAnswerLeavesTheNextOneWorking)
{
    Mutter(5);
    {
        // Its bus and its first call are still under way when it goes: their answers are dropped.
        SessionBusIdleSource source;
        // This starts the bus connection and the first call, then destroys the source at once.
        source.IdleMilliseconds();
    }
    // Gives the dropped replies time to arrive, so a crash or a stray callback into the destroyed
    // source would show up before the next one starts.
    testing::RunFor(std::chrono::milliseconds(200));
    SessionBusIdleSource next;
    EXPECT_TRUE(Reads(next, 5));
}

// The chain a session without X11 gets, with a compositor of the test's own as its Wayland display.
class SessionIdleWithCompositor : public SessionIdle {
protected:
    // Each test gets its own temporary runtime directory in the environment after the base set-up.
    // The tear-down restores the environment before the bus goes.
    void SetUp() override
    {
        SessionIdle::SetUp();
        m_environment.Set("XDG_RUNTIME_DIR", m_runtime.Path());
    }
    void TearDown() override
    {
        m_environment.Restore();
        SessionIdle::TearDown();
    }
    // The ASSERT inside this helper only returns from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test itself.
    void UseCompositor(const testing::FakeIdleCompositor& compositor)
    {
        ASSERT_TRUE(compositor.Ready());
        m_environment.Set("WAYLAND_DISPLAY", compositor.SocketName());
    }
    // Polls the chain the same way the idle timer does, so it can move from one choice to the next
    // until it reaches the expected one.
    static bool Chooses(SessionIdleChain& chain, SessionIdleChain::Choice choice)
    {
        return RunUntil([&] {
            chain.IdleMilliseconds();
            return chain.CurrentChoice() == choice;
        });
    }

    testing::TempFolder m_runtime{"telvara-wayland"};
    testing::ScopedEnvironment m_environment;
};

// The compositor offers its notifier and the idle monitor is on the bus. The chain must settle on
// the bus, and it must never register with the compositor.
TEST_F(SessionIdleWithCompositor, TheBusServicesComeBeforeTheCompositor)
{
    testing::FakeIdleCompositor compositor(testing::FakeIdleCompositor::Notifier::Offered);
    ASSERT_NO_FATAL_FAILURE(UseCompositor(compositor));
    Mutter(4200);
    SessionIdleChain chain;
    ASSERT_TRUE(RunUntil([&] { return chain.IdleMilliseconds() == std::optional<std::uint32_t>(4200); }));
    EXPECT_EQ(chain.CurrentChoice(), SessionIdleChain::Choice::SessionBus);
    // Waits on purpose, so a late registration with the compositor would still be counted.
    testing::RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(compositor.Notifications(), 0) << "the compositor was asked as well";
}

// With no bus service, the compositor's idle notification decides. Before the "idled" event the
// user counts as active (0 ms). After it the reported idle time must reach at least one second.
TEST_F(SessionIdleWithCompositor, WithoutBusServicesTheCompositorsNotificationsAnswer)
{
    testing::FakeIdleCompositor compositor(testing::FakeIdleCompositor::Notifier::Offered);
    ASSERT_NO_FATAL_FAILURE(UseCompositor(compositor));
    SessionIdleChain chain;
    ASSERT_TRUE(Chooses(chain, SessionIdleChain::Choice::Compositor));
    EXPECT_EQ(chain.IdleMilliseconds(), std::optional<std::uint32_t>(0));
    // The chain registers exactly one notification before the test sends the event.
    ASSERT_TRUE(RunUntil([&] { return compositor.Notifications() == 1; }));
    compositor.SendIdled();
    EXPECT_TRUE(RunUntil([&] { return chain.IdleMilliseconds().value_or(0) >= 1000; }));
}

// Both runs expect Nothing. In the first the compositor runs but offers no notifier; in the second
// it is stopped, so no compositor is reachable at the display.
TEST_F(SessionIdleWithCompositor, WithNeitherTheIdleTimeStaysUnknown)
{
    for (bool compositorRuns : {true, false}) {
        SCOPED_TRACE(compositorRuns ? "a compositor without the notifier" : "no compositor at all");
        testing::FakeIdleCompositor compositor(testing::FakeIdleCompositor::Notifier::Absent);
        ASSERT_NO_FATAL_FAILURE(UseCompositor(compositor));
        if (!compositorRuns)
            compositor.Stop();
        SessionIdleChain chain;
        ASSERT_TRUE(Chooses(chain, SessionIdleChain::Choice::Nothing));
        EXPECT_EQ(chain.IdleMilliseconds(), std::nullopt);
    }
}

} // namespace
} // namespace telvara
