// The decision taken for each navigation before it starts.
#pragma once

#include <string>

#include "browser/CommandStarter.h"
#include "browser/TrustedOrigins.h"

namespace telvara {

// The host name of the service's download server; its addresses open outside the client.
inline constexpr const char* kDownloadHost = "download.telvara.localhost";

enum class NavigationVerdict {
    ShowErrorPage, // a browser error address: show the local error page, let it go on
    OpenOutside,   // the download host: open in the user's browser, cancel here
    Cancel,        // "https://" off the trusted origins, or "/me": cancel, nothing else
    Untrusted,     // a command the client does not take from where it came: cancel and log
    Candidate,     // anything else: the page command handler decides
};

struct NavigationRules {
    std::string downloadHost = kDownloadHost;
    TrustedOrigins trustedOrigins;
};

// True for addresses that carry a command for the client (a "$" command word or "app:").
bool LooksLikeCommand(const std::string& address);

// Tests the address in order; the first that matches decides. Matching is plain, case-sensitive
// substring search, except that an https address on a trusted origin is treated as the http
// ones are (loaded, and checked for a command) instead of being cancelled. A command is taken
// only when JudgeCommandStarter finds nothing against the document that started it.
NavigationVerdict FilterNavigation(const std::string& address, const NavigationStarter& starter,
                                   const NavigationRules& rules);
// The same, knowing only the top page (no Referer, no frame reports).
NavigationVerdict FilterNavigation(const std::string& address, const std::string& sourcePage,
                                   const NavigationRules& rules);

} // namespace telvara
