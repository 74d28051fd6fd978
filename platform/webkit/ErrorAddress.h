// The browser's own error addresses ("res://…/dnserror.htm" and its kin) by kind of failure.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

namespace telvara {

// The scheme and folder of the browser's own error pages. The host serves a blank page there, so
// the address can be navigated to, shown by the events, and replaced by the client's own page.
inline constexpr const char* kErrorPageBase = "res://browser/";

// The error page for an HTTP status of the main resource, or none when the server's own page is
// shown (success, redirects and statuses the browser leaves alone).
std::optional<std::string> ErrorPageForStatus(unsigned status);

// The error page for a failed load, or none when the failure is not shown as an error (a
// navigation cancelled or replaced by another, an address of an unknown scheme, a download).
std::optional<std::string> ErrorPageForLoadError(const GError* error);

// The full error address of a page name such as "dnserror.htm".
std::string ErrorAddress(const std::string& page);

} // namespace telvara
