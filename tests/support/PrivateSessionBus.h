// A session bus of the test's own (a private dbus-daemon), with a connection for the test's
// fake services and hosts; the code under test reaches it as its session bus.
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace telvara::testing {

class PrivateSessionBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dbus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_dbus);
        GError* error = nullptr;
        m_bus = g_dbus_connection_new_for_address_sync(
            g_test_dbus_get_bus_address(m_dbus),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        ASSERT_NE(m_bus, nullptr) << (error != nullptr ? error->message : "");
    }
    void TearDown() override
    {
        if (m_bus != nullptr) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
        g_test_dbus_down(m_dbus);
        g_object_unref(m_dbus);
    }

    GTestDBus* m_dbus = nullptr;
    // The test's own connection to the bus.
    GDBusConnection* m_bus = nullptr;
};

} // namespace telvara::testing
