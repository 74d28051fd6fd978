// Maps load failures and HTTP statuses to the browser's own error addresses.
#include "platform/webkit/ErrorAddress.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace telvara {

// Nine statuses get a browser page: 405 shares the generic page and 503 has its own page. Any
// other status, such as 200, 302 or 401, returns none, so the server's response is shown.
std::optional<std::string> ErrorPageForStatus(unsigned status)
{
    switch (status) {
    case 400: return "http_400.htm";
    case 403: return "http_403.htm";
    case 404: return "http_404.htm";
    case 405: return "http_gen.htm";
    case 406: return "http_406.htm";
    case 410: return "http_410.htm";
    case 500: return "http_500.htm";
    case 501: return "http_501.htm";
    case 503: return "servbusy.htm";
    default: return std::nullopt;
    }
}

std::optional<std::string> ErrorPageForLoadError(const GError* error)
{
    if (error == nullptr)
        return std::nullopt;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        // Cancelled loads and unknown schemes are not shown as errors. A missing file reads as
        // 404, and every other network error gets dnserror.htm.
        case WEBKIT_NETWORK_ERROR_CANCELLED:
        // An address such as "app:about" that no page handled simply goes nowhere.
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
            return std::nullopt;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return "http_404.htm";
        default:
            return "dnserror.htm";
        }
    }
    // Of the policy errors, only a restricted port or an address that cannot be shown gets
    // navcancl.htm; the rest return none.
    if (error->domain == WEBKIT_POLICY_ERROR) {
        if (error->code == WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT ||
            error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI)
            return "navcancl.htm";
        return std::nullopt;
    }
    if (error->domain == WEBKIT_DOWNLOAD_ERROR || error->domain == WEBKIT_PLUGIN_ERROR)
        return std::nullopt;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        // Cancelled shows nothing and not found is 404. A timeout or a closed connection gets
        // navcancl.htm, an unreachable network offcancl.htm, and anything else dnserror.htm.
        case G_IO_ERROR_CANCELLED: return std::nullopt;
        case G_IO_ERROR_NOT_FOUND: return "http_404.htm";
        case G_IO_ERROR_TIMED_OUT:
        case G_IO_ERROR_CONNECTION_CLOSED: return "navcancl.htm";
        case G_IO_ERROR_NETWORK_UNREACHABLE: return "offcancl.htm";
        default: return "dnserror.htm";
        }
    }
    // Name resolution, refused connections and anything else below HTTP.
    return "dnserror.htm";
}

std::string ErrorAddress(const std::string& page)
{
    // Plain concatenation: the page name is appended to kErrorPageBase unchanged, with no
    // escaping.
    return std::string(kErrorPageBase) + page;
}

} // namespace telvara
