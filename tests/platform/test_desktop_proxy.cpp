// GNOME's proxy settings as the client reads them, on a settings store in memory.
#include "platform/proxy/DesktopProxy.h"
#include "tests/support/ScopedEnvironment.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace telvara {
namespace {

// Looks the schema up in the default source and its parents (the TRUE argument), so a machine
// without GNOME's schemas skips the test; g_settings_new on an unknown schema is a fatal error,
// not a failure a test can report.
bool GnomeSchemaInstalled()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source != nullptr ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
    // The lookup hands back a reference the caller owns, so it is released here and only whether
    // it was found is returned.
    if (schema != nullptr)
        g_settings_schema_unref(schema);
    return schema != nullptr;
}

class DesktopProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the first settings object: the store is chosen once per process.
        m_environment.Set("GSETTINGS_BACKEND", "memory");
        if (!GnomeSchemaInstalled())
            GTEST_SKIP() << "GNOME's proxy settings schema is not installed";
        // Set after the skip check; GNOME is one entry of this colon-separated list, and the test
        // later shows that "KDE" alone is not read as a GNOME session.
        m_environment.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    }

    // Holds the variables set in SetUp; as a fixture member it lives through the whole test body,
    // which also uses it to change the desktop name halfway.
    testing::ScopedEnvironment m_environment;
};

TEST_F(DesktopProxyTest, AManualSettingIsReadWithItsIgnoredHosts)
{
    // These writes go to the in-memory backend chosen in SetUp, so no real user settings are
    // touched and nothing outlives the process.
    GSettings* proxy = g_settings_new("org.gnome.system.proxy");
    // The per-protocol keys live in child schemas, so the reader has to combine the parent's mode
    // and ignore-hosts with these children.
    GSettings* http = g_settings_get_child(proxy, "http");
    GSettings* socks = g_settings_get_child(proxy, "socks");
    g_settings_set_string(proxy, "mode", "manual");
    g_settings_set_string(http, "host", "office.example");
    g_settings_set_int(http, "port", 3128);
    g_settings_set_boolean(http, "use-authentication", TRUE);
    g_settings_set_string(http, "authentication-user", "ann");
    g_settings_set_string(http, "authentication-password", "pw");
    g_settings_set_string(socks, "host", "socks.example");
    g_settings_set_int(socks, "port", 1080);
    const char* ignored[] = {"intranet.example", "10.0.0.0/8", nullptr};
    g_settings_set_strv(proxy, "ignore-hosts", ignored);

    // The reader takes no arguments and opens the schema itself; it sees these values because the
    // whole process shares one memory backend.
    std::optional<DesktopProxySetting> setting = ReadDesktopProxySetting();
    ASSERT_TRUE(setting.has_value());
    EXPECT_EQ(setting->mode, DesktopProxySetting::Mode::Manual);
    EXPECT_EQ(setting->httpHost, "office.example");
    EXPECT_EQ(setting->httpPort, 3128);
    EXPECT_EQ(setting->httpUser, "ann");
    // The password is held behind Reveal(), so it can only be compared through that call.
    EXPECT_EQ(setting->httpPassword.Reveal(), "pw");
    EXPECT_EQ(setting->socksHost, "socks.example");
    EXPECT_EQ(setting->socksPort, 1080);
    // The nullptr ends the string array; the reader yields exactly the two entries, in their
    // order.
    EXPECT_EQ(setting->ignoreHosts, (std::vector<std::string>{"intranet.example", "10.0.0.0/8"}));

    // A change is read at the next call; outside a GNOME session there is nothing to read.
    g_settings_set_string(proxy, "mode", "auto");
    // Dereferenced without a check because the desktop is still GNOME at this point.
    EXPECT_EQ(ReadDesktopProxySetting()->mode, DesktopProxySetting::Mode::Auto);
    m_environment.Set("XDG_CURRENT_DESKTOP", "KDE");
    // The stored settings have not changed; the desktop name alone turns the result into nullopt.
    EXPECT_FALSE(ReadDesktopProxySetting().has_value());
    g_object_unref(socks);
    g_object_unref(http);
    g_object_unref(proxy);
}

} // namespace
} // namespace telvara
