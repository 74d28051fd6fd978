// The decision taken for each navigation before it starts.
#pragma once

#include <string>

#include "browser/TrustedOrigins.h"

namespace telvara {

// The host name of the service's download server; its addresses open outside the client.
inline constexpr const char* kDownloadHost = "download.telvara.localhost";

enum class NavigationVerdict {
    ShowErrorPage, // a browser error address: show the local error page, let it go on
    OpenOutside,   // the download host: open in the user's browser, cancel here
    Cancel,        // "https://" or "/me": cancel, nothing else
    Untrusted,     // a command from a page the client does not trust: cancel and log
    Candidate,     // anything else: the page command handler decides
};

struct NavigationRules {
    std::string downloadHost = kDownloadHost;
    TrustedOrigins trustedOrigins;
};

// True for addresses that carry a command for the client (a "$" command word or "app:").
bool LooksLikeCommand(const std::string& address);

// Tests the address in order; the first that matches decides. All matching is plain,
// case-sensitive substring search. sourcePage is the address of the page that navigates. A
// command is taken only from a trusted page, and, when it is a web address, only at a trusted
// origin: a frame of another origin cannot send commands through its trusted parent page.
NavigationVerdict FilterNavigation(const std::string& address, const std::string& sourcePage,
                                   const NavigationRules& rules);

} // namespace telvara
