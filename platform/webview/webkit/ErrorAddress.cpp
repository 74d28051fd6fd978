// Maps load failures and HTTP statuses to the browser's own error addresses.
#include "platform/webview/ErrorAddress.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace telvara {

std::optional<std::string> ErrorPageForStatus(unsigned status)
{
    switch (status) {
    case 400: return "http_400.htm";
    case 403: return "http_403.htm";
    case 404: return "http_404.htm";
    case 405: return "http_gen.htm";
    case 406: return "http_406.htm";
    case 407: return kProxyRefusedPage;
    case 410: return "http_410.htm";
    case 500: return "http_500.htm";
    case 501: return "http_501.htm";
    // A gateway that cannot reach the service, or gave up waiting for it.
    case 502: return "navcancl.htm";
    case 503: return "servbusy.htm";
    case 504: return "navcancl.htm";
    default: return std::nullopt;
    }
}

std::optional<std::string> ErrorPageForLoadError(const GError* error)
{
    if (error == nullptr)
        return std::nullopt;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        // A load the client stopped or replaced with another.
        case WEBKIT_NETWORK_ERROR_CANCELLED: return std::nullopt;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return "navcancl.htm";
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return "http_404.htm";
        default: return "dnserror.htm";
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR) {
        switch (error->code) {
        // Only the client's own decisions interrupt a load this way: a navigation it refused
        // (a command address, a filtered link), a response it turned into a download, or one it
        // refused after choosing an error page for it.
        case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE: return std::nullopt;
        case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE: return kUnshowableResponsePage;
        default: return "navcancl.htm";
        }
    }
    if (error->domain == WEBKIT_DOWNLOAD_ERROR || error->domain == WEBKIT_PLUGIN_ERROR)
        return std::nullopt;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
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

FailureCause CauseOfLoadError(const GError* error)
{
    if (error == nullptr)
        return FailureCause::Other;
    if (error->domain == G_RESOLVER_ERROR)
        return error->code == G_RESOLVER_ERROR_INTERNAL ? FailureCause::Other : FailureCause::NameResolution;
    if (error->domain == WEBKIT_NETWORK_ERROR)
        return error->code == WEBKIT_NETWORK_ERROR_TRANSPORT ? FailureCause::Unreachable : FailureCause::Other;
    if (error->domain != G_IO_ERROR)
        return FailureCause::Other;
    switch (error->code) {
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE: return FailureCause::Unreachable;
    case G_IO_ERROR_HOST_NOT_FOUND: return FailureCause::NameResolution;
    case G_IO_ERROR_TIMED_OUT: return FailureCause::TimedOut;
    case G_IO_ERROR_CONNECTION_CLOSED:
    case G_IO_ERROR_NOT_CONNECTED: return FailureCause::ConnectionReset;
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_NOT_ALLOWED: return FailureCause::ProxyUnreachable;
    default: return FailureCause::Other;
    }
}

std::optional<std::string> ErrorPageForBlankCommit(const std::string& committed, bool blankAskedFor)
{
    // The engine shows a blank document in place of an address it will not connect to (a
    // restricted port such as 9 or 6000), without reporting a failure.
    if (committed != "about:blank" || blankAskedFor)
        return std::nullopt;
    return "navcancl.htm";
}

std::string ErrorAddress(const std::string& page)
{
    return std::string(kErrorPageBase) + page;
}

} // namespace telvara
