// The default launcher for addresses opened outside the client.
#include "platform/webview/ExternalBrowser.h"

#include <gio/gio.h>

#include "diag/Report.h"
#include "platform/GObjectHolders.h"

namespace telvara {

// The explicit length 3 keeps the NUL in the set, so an address holding NUL, CR or LF is refused;
// c_str() below would end it at the NUL.
bool IsOpenableOutside(const std::string& address)
{
    if (address.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
        return false;
    GCharPtr scheme(g_uri_parse_scheme(address.c_str()));
    if (scheme == nullptr)
        return false;
    return g_ascii_strcasecmp(scheme.get(), "http") == 0 || g_ascii_strcasecmp(scheme.get(), "https") == 0;
}

bool OpenInDefaultBrowser(const std::string& address)
{
    if (!IsOpenableOutside(address))
        return false;
    GError* failure = nullptr;
    gboolean launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &failure);
    // The holder takes any error; a failure is only reported, and the result comes from launched.
    GErrorPtr error(failure);
    if (error != nullptr)
        Report(ReportLevel::Info, "opening %s outside failed: %s\n", address.c_str(), error->message);
    return launched != FALSE;
}

} // namespace telvara
