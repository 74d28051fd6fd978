// The browser's own error addresses ("res://…/dnserror.htm" and its kin) by kind of failure.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

#include "platform/webview/BrowserEvents.h"

namespace telvara {

// The scheme and folder of the browser's own error pages. The host serves a blank page there, so
// the address can be navigated to, shown by the events, and replaced by the client's own page.
inline constexpr const char* kErrorPageBase = "res://browser/";

// The error page for an HTTP status of the main resource, or none when the server's own page is
// shown (success, redirects and statuses the browser leaves alone).
std::optional<std::string> ErrorPageForStatus(unsigned status);

// The error page for a response of the host's own page load that is a file to download, not a
// page ("无法显示资源").
inline constexpr const char* kUnshowableResponsePage = "http_406.htm";

// The error page of a page whose proxy asked for a password that was not given or not accepted.
inline constexpr const char* kProxyRefusedPage = "http_407.htm";

// The error page of a page whose web process ended under it ("您要访问的功能页有问题，无法显示。").
inline constexpr const char* kCrashedPage = "http_500.htm";

// The error page of a top-level load that got no answer in time (a proxy or server that
// accepts the connection and never answers).
inline constexpr const char* kNoAnswerPage = "navcancl.htm";

// The error page for a failed load, or none when the failure is one the client made itself (a
// navigation it cancelled, replaced by another or turned into a download).
std::optional<std::string> ErrorPageForLoadError(const GError* error);

// Why a load failed, for the decision whether the failure may pass (see FailureCause).
FailureCause CauseOfLoadError(const GError* error);

// The error page when a main-frame load commits committed: the engine replaces an address it
// refuses to connect to with a blank document and reports no failure, so a blank document the
// host did not ask for is that refusal. None for any other document. (A page that sends its own
// top to about:blank is taken for a refusal too; service pages have no reason to.)
std::optional<std::string> ErrorPageForBlankCommit(const std::string& committed, bool blankAskedFor);

// The full error address of a page name such as "dnserror.htm".
std::string ErrorAddress(const std::string& page);

} // namespace telvara
