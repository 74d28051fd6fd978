// Who started a navigation that carries a command, as far as the engine lets the client know.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/logic/TrustedOrigins.h"
#include "platform/webview/BrowserEvents.h"

namespace telvara {

// The engine does not say which frame started a navigation. What the client knows instead: the
// top page, the request's Referer (a frame can suppress it, never forge a trusted one), and the
// documents its frames reported (each frame reports its own origin; data: and blob: documents
// cannot, so they are only known to be there).
struct NavigationStarter {
    std::string topPage;
    std::optional<std::string> referrer;
    std::vector<FrameDocument> frames;
    bool unseenFrames = false;
    // A server's redirect: it runs a command only when every request it may continue, from the
    // first on, was on a trusted origin.
    bool redirect = false;
    RedirectSource redirectSource;
};

enum class CommandRefusal {
    None,              // the command may run
    UntrustedPage,     // the top page is not trusted
    UntrustedAddress,  // the command's own web address is on an untrusted origin
    UntrustedRedirect, // a server redirect, after a request to an untrusted origin
    UnknownRedirect,   // a server redirect whose first request the client did not see
    UntrustedReferrer, // the Referer names a document of an untrusted origin
    ForeignFrameLive,  // no Referer, and a frame of an untrusted or unknown origin is live
    OpenedWindow,      // it came from a window a page opened, which takes no command
};

// Whether a command may run, judged in the order of the values above. A redirect needs its whole
// chain trusted (its Referer names the page that sent the first request, not the server that
// redirected it). Then a trusted Referer settles it; without one the command runs only while
// every live document is trusted, so a trusted page without foreign frames never loses a
// command. address is as the engine will use it (percent-encoded): its origin is taken from it.
CommandRefusal JudgeCommandStarter(const std::string& address, const NavigationStarter& starter,
                                   const TrustedOrigins& trusted);
// The redirect part of JudgeCommandStarter alone (None for a navigation that is no redirect).
CommandRefusal JudgeRedirect(const NavigationStarter& starter, const TrustedOrigins& trusted);

// Why a command was refused, for the log.
const char* DescribeRefusal(CommandRefusal refusal);

} // namespace telvara
