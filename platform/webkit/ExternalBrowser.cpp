// The default launcher for addresses opened outside the client.
#include "platform/webkit/ExternalBrowser.h"

#include <gio/gio.h>

namespace telvara {

bool IsOpenableOutside(const std::string& address)
{
    // The set is built with an explicit length of 3 so the NUL is part of it. Any NUL, CR or LF
    // anywhere refuses the address.
    if (address.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
        return false;
    char* scheme = g_uri_parse_scheme(address.c_str());
    if (scheme == nullptr)
        return false;
    bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
    g_free(scheme);
    return web;
}

bool OpenInDefaultBrowser(const std::string& address)
{
    if (!IsOpenableOutside(address))
        return false;
    GError* error = nullptr;
    // A failed launch is logged and the error freed; the result comes from the launch's return
    // value.
    gboolean launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_message("opening %s outside failed: %s", address.c_str(), error->message);
        g_error_free(error);
    }
    return launched != FALSE;
}

} // namespace telvara
