// A system bus of the journey's own with the login manager and the network manager on it:
// python3-dbusmock's logind and networkmanager templates on a private bus, which the client takes
// for its system bus (GLib's DBUS_SYSTEM_BUS_ADDRESS).
#pragma once

#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Polling.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara::testing {

using namespace std::chrono_literals;
using telvara::testing::Child;
using telvara::testing::ScopedEnvironment;
using telvara::testing::WaitFor;
namespace fs = std::filesystem;

class SystemBusMocks {
    static constexpr const char* kLogin = "org.freedesktop.login1";
    static constexpr const char* kNetworkManager = "org.freedesktop.NetworkManager";

public:
    // Starts the bus and the mocks; the variable is set for the clients started afterwards.
    explicit SystemBusMocks(const fs::path& folder)
    {
        m_dbus = g_test_dbus_new(G_TEST_DBUS_NONE);
        {
            // The private bus stands for the system bus only: the session bus stays as it was, and
            // so does the display, which starting the bus takes away.
            ScopedEnvironment kept;
            kept.Keep("DBUS_SESSION_BUS_ADDRESS");
            kept.Keep("DISPLAY");
            g_test_dbus_up(m_dbus);
        }
        m_address = g_test_dbus_get_bus_address(m_dbus);
        m_environment.Set("DBUS_SYSTEM_BUS_ADDRESS", m_address);
        m_logind =
            Child({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"}, folder / "logind.log");
        m_networkManager = Child({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "networkmanager"},
                                 folder / "networkmanager.log");
        m_bus = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        m_ready = m_bus != nullptr && m_logind.Started() && m_networkManager.Started() &&
                  WaitFor([&] { return HasOwner(kLogin) && HasOwner(kNetworkManager); }, 20s);
    }
    ~SystemBusMocks()
    {
        m_logind.Stop();
        m_networkManager.Stop();
        if (m_bus != nullptr) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
        ScopedEnvironment kept;
        kept.Keep("DBUS_SESSION_BUS_ADDRESS");
        kept.Keep("DISPLAY");
        g_test_dbus_down(m_dbus);
        g_object_unref(m_dbus);
    }
    SystemBusMocks(const SystemBusMocks&) = delete;
    SystemBusMocks& operator=(const SystemBusMocks&) = delete;

    bool Ready() const { return m_ready; }

    // Emits PrepareForSleep(false), the machine has woken, times times in a row.
    bool EmitWake(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            GVariantBuilder arguments;
            g_variant_builder_init(&arguments, G_VARIANT_TYPE("av"));
            g_variant_builder_add(&arguments, "v", g_variant_new_boolean(FALSE));
            if (!CallMock(
                    kLogin, "/org/freedesktop/login1", "EmitSignal",
                    g_variant_new("(sssav)", "org.freedesktop.login1.Manager", "PrepareForSleep", "b", &arguments)))
                return false;
        }
        return true;
    }

    // The network manager's connectivity: 1 none, 4 full (the network is usable).
    bool SetConnectivity(unsigned connectivity)
    {
        return CallMock(kNetworkManager, "/org/freedesktop/NetworkManager", "SetConnectivity",
                        g_variant_new("(u)", connectivity));
    }

private:
    bool CallMock(const char* name, const char* path, const char* method, GVariant* arguments)
    {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(m_bus, name, path, "org.freedesktop.DBus.Mock", method, arguments,
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (reply == nullptr) {
            g_clear_error(&error);
            return false;
        }
        g_variant_unref(reply);
        return true;
    }
    bool HasOwner(const char* name)
    {
        GVariant* reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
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
    ScopedEnvironment m_environment;
    Child m_logind;
    Child m_networkManager;
    bool m_ready = false;
};

} // namespace telvara::testing
