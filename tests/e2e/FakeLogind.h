// A login manager of the journey's own: python3-dbusmock's logind template on a private bus,
// which the client takes for its system bus (GLib's DBUS_SYSTEM_BUS_ADDRESS).
#pragma once

#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Polling.h"

namespace telvara::e2e {

using namespace std::chrono_literals;
using telvara::testing::Child;
using telvara::testing::WaitFor;
namespace fs = std::filesystem;

// Owns the private bus, the dbusmock child and a client connection to that bus; construct it
// before starting the clients that should see it, and note that it changes the process
// environment.
class FakeLogind {
public:
    // Starts the bus and the mock; the variable is set for the clients started afterwards.
    explicit FakeLogind(const fs::path& log)
    {
        // Saved because bringing the test bus up points DBUS_SESSION_BUS_ADDRESS at the new bus
        // and clears DISPLAY.
        const std::optional<std::string> sessionBus = Variable("DBUS_SESSION_BUS_ADDRESS");
        const std::optional<std::string> display = Variable("DISPLAY");
        m_dbus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_dbus);
        // The private bus stands for the system bus only: the session bus stays as it was, and so
        // does the display, which starting the bus takes away.
        Restore("DBUS_SESSION_BUS_ADDRESS", sessionBus);
        Restore("DISPLAY", display);
        m_address = g_test_dbus_get_bus_address(m_dbus);
        // Set before the mock starts, since dbusmock's --system mode connects to the bus this
        // variable names.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
        m_mock = Child({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"}, log);
        // The fixture's own connection, used to poll for the mock's name and to ask it to emit
        // signals; it is null when connecting fails, and the error is dropped.
        m_bus = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // Ready only when all three hold; the && order keeps HasOwner from running on a null
        // connection, and the mock gets up to 20 s to claim org.freedesktop.login1.
        m_ready = m_bus != nullptr && m_mock.Started() && WaitFor([&] { return HasOwner(); }, 20s);
    }
    ~FakeLogind()
    {
        // The mock stops while its bus still runs.
        m_mock.Stop();
        if (m_bus != nullptr) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
        // Saved again because taking the test bus down also alters the session bus variable.
        const std::optional<std::string> sessionBus = Variable("DBUS_SESSION_BUS_ADDRESS");
        const std::optional<std::string> display = Variable("DISPLAY");
        g_test_dbus_down(m_dbus);
        g_object_unref(m_dbus);
        Restore("DBUS_SESSION_BUS_ADDRESS", sessionBus);
        Restore("DISPLAY", display);
        // Removed rather than restored: any value it had before the constructor is not kept.
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    FakeLogind(const FakeLogind&) = delete;
    FakeLogind& operator=(const FakeLogind&) = delete;

    bool Ready() const { return m_ready; }

    // Emits PrepareForSleep(false), the machine has woken, times times in a row.
    bool EmitWake(int times = 1)
    {
        // A count of zero or less sends nothing and reports success.
        for (int i = 0; i < times; ++i) {
            GVariantBuilder arguments;
            // The mock's EmitSignal takes the signal's arguments as an array of variants, with "b"
            // as their signature.
            g_variant_builder_init(&arguments, G_VARIANT_TYPE("av"));
            g_variant_builder_add(&arguments, "v", g_variant_new_boolean(FALSE));
            GError* error = nullptr;
            // The builder is ended into the call's arguments; the call waits at most 5 s.
            GVariant* reply = g_dbus_connection_call_sync(
                m_bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "EmitSignal",
                g_variant_new("(sssav)", "org.freedesktop.login1.Manager", "PrepareForSleep", "b", &arguments), nullptr,
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            // Stops at the first failed call; signals already emitted stay emitted.
            if (reply == nullptr) {
                g_clear_error(&error);
                return false;
            }
            g_variant_unref(reply);
        }
        return true;
    }

private:
    static std::optional<std::string> Variable(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    bool HasOwner()
    {
        // Asks the bus daemon whether the name has an owner, waiting at most 2 s.
        GVariant* reply =
            g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.login1"),
                                        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        // Any error or timeout counts as not owned, so WaitFor keeps polling.
        if (reply == nullptr)
            return false;
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }

    GTestDBus* m_dbus = nullptr;
    GDBusConnection* m_bus = nullptr;
    std::string m_address;
    Child m_mock;
    bool m_ready = false;
};

} // namespace telvara::e2e
