// Who started a navigation that carries a command, as far as the engine lets the client know.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/TrustedOrigins.h"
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
};

enum class CommandRefusal {
    None,              // the command may run
    UntrustedPage,     // the top page is not trusted
    UntrustedAddress,  // the command's own web address is on an untrusted origin
    UntrustedReferrer, // the Referer names a document of an untrusted origin
    ForeignFrameLive,  // no Referer, and a frame of an untrusted or unknown origin is live
};

// Whether a command may run, judged in the order of the values above. A trusted Referer settles
// it; without one the command runs only while every live document is trusted, so a trusted
// page without foreign frames never loses a command.
CommandRefusal JudgeCommandStarter(const std::string& address, const NavigationStarter& starter,
                                   const TrustedOrigins& trusted);

// Why a command was refused, for the log.
const char* DescribeRefusal(CommandRefusal refusal);

} // namespace telvara
