// GNOME's proxy settings, read through GSettings (its settings store is a memory-mapped file).
#include "platform/proxy/DesktopProxy.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

namespace telvara {

namespace {

bool SchemaInstalled(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return false;
    // TRUE makes the lookup also search the source's parents; a null answer means the schema is
    // not installed.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (schema == nullptr)
        return false;
    // Only presence matters, so the looked-up reference is released at once.
    g_settings_schema_unref(schema);
    return true;
}

std::string Text(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    // A null result becomes empty text, which the setting reads as none.
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

// The engine's resolver follows GNOME's settings only in a GNOME session.
bool GnomeSession()
{
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    // This is a substring match, so a colon-separated list such as "ubuntu:GNOME" counts as a
    // GNOME session.
    return desktops != nullptr && std::strstr(desktops, "GNOME") != nullptr;
}

} // namespace

std::optional<DesktopProxySetting> ReadDesktopProxySetting()
{
    // The schema is checked first because g_settings_new aborts the process for a schema that is
    // not installed.
    if (!GnomeSession() || !SchemaInstalled("org.gnome.system.proxy"))
        return std::nullopt;
    // Made once: a settings object follows its store's changes for the life of the process.
    static GSettings* proxy = g_settings_new("org.gnome.system.proxy");
    // The http, https and socks children are read through objects held alongside the parent for
    // the life of the process.
    static GSettings* http = g_settings_get_child(proxy, "http");
    static GSettings* https = g_settings_get_child(proxy, "https");
    static GSettings* socks = g_settings_get_child(proxy, "socks");
    DesktopProxySetting setting;
    const std::string mode = Text(proxy, "mode");
    // Any text other than "manual" or "auto", such as "none", maps to Mode::None.
    setting.mode = mode == "manual" ? DesktopProxySetting::Mode::Manual
                   : mode == "auto" ? DesktopProxySetting::Mode::Auto
                                    : DesktopProxySetting::Mode::None;
    setting.httpHost = Text(http, "host");
    setting.httpPort = g_settings_get_int(http, "port");
    // The user and password are read only when authentication is on; otherwise they stay empty.
    if (g_settings_get_boolean(http, "use-authentication")) {
        setting.httpUser = Text(http, "authentication-user");
        setting.httpPassword = Secret(Text(http, "authentication-password"));
    }
    // "!= FALSE" turns the gboolean into a bool.
    setting.sameForAll = g_settings_get_boolean(proxy, "use-same-proxy") != FALSE;
    setting.httpsHost = Text(https, "host");
    setting.httpsPort = g_settings_get_int(https, "port");
    setting.socksHost = Text(socks, "host");
    setting.socksPort = g_settings_get_int(socks, "port");
    gchar** ignored = g_settings_get_strv(proxy, "ignore-hosts");
    // The null check covers a missing vector, and the loop stops at its terminating null entry.
    for (gchar** host = ignored; host != nullptr && *host != nullptr; ++host)
        setting.ignoreHosts.emplace_back(*host);
    // The strings were copied into the setting, so the vector and each of its strings are freed
    // here.
    g_strfreev(ignored);
    return setting;
}

} // namespace telvara
