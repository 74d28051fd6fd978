// Judging the document that started a command navigation.
#include "browser/logic/CommandStarter.h"

namespace telvara {

namespace {

// Returns true when any frame may be foreign. Frames that could not report their origin
// (unseenFrames) count as foreign without further checks. Each reported frame is judged by trusted
// on both its origin and its address. With no frames and no unseen ones, the result is false.
bool ForeignFrameLive(const NavigationStarter& starter, const TrustedOrigins& trusted)
{
    if (starter.unseenFrames)
        return true;
    for (const FrameDocument& frame : starter.frames) {
        if (!trusted.IsTrustedDocument(frame.origin, frame.address))
            return true;
    }
    return false;
}

} // namespace

CommandRefusal JudgeCommandStarter(const std::string& address, const NavigationStarter& starter,
                                   const TrustedOrigins& trusted)
{
    // Checks run in the order of the CommandRefusal values, and the first refusal found is
    // returned. The top page is tested first, so an untrusted top page is refused whatever its
    // Referer or frames.
    if (!trusted.IsTrusted(starter.topPage))
        return CommandRefusal::UntrustedPage;
    // A relative command word resolves against the document that navigates, so a foreign
    // frame's own command shows itself in the address.
    if (const std::optional<std::string> origin = WebOriginOf(address); origin && !trusted.IsTrusted(*origin))
        return CommandRefusal::UntrustedAddress;
    // The redirect chain is judged before the Referer, because a redirect's Referer names the page
    // that sent the first request rather than the server that redirected it.
    if (const CommandRefusal refusal = JudgeRedirect(starter, trusted); refusal != CommandRefusal::None)
        return refusal;
    // A non-empty Referer settles the case on its own, and frames are not consulted. An empty
    // Referer counts as absent and falls through to the frame check.
    if (starter.referrer && !starter.referrer->empty())
        return trusted.IsTrusted(*starter.referrer) ? CommandRefusal::None : CommandRefusal::UntrustedReferrer;
    // Without a Referer, a trusted top page with no foreign or unseen frames lets the command run.
    return ForeignFrameLive(starter, trusted) ? CommandRefusal::ForeignFrameLive : CommandRefusal::None;
}

CommandRefusal JudgeRedirect(const NavigationStarter& starter, const TrustedOrigins& trusted)
{
    if (!starter.redirect)
        return CommandRefusal::None;
    // A redirect whose source chain is incomplete is refused outright, even if every address that
    // was seen is trusted.
    if (!starter.redirectSource.complete)
        return CommandRefusal::UnknownRedirect;
    // Every address in the chain must be trusted, from the first request on. A single untrusted
    // hop refuses the redirect.
    for (const std::string& address : starter.redirectSource.addresses) {
        if (!trusted.IsTrusted(address))
            return CommandRefusal::UntrustedRedirect;
    }
    return CommandRefusal::None;
}

const char* DescribeRefusal(CommandRefusal refusal)
{
    switch (refusal) {
    case CommandRefusal::None: return "not refused";
    case CommandRefusal::UntrustedPage: return "the page is not trusted";
    case CommandRefusal::UntrustedAddress: return "the address is on an untrusted origin";
    case CommandRefusal::UntrustedRedirect:
        return "a server redirected to it a request that went to an untrusted origin";
    case CommandRefusal::UnknownRedirect: return "a server redirected to it a request the client did not see start";
    case CommandRefusal::UntrustedReferrer: return "it was started by a document of an untrusted origin";
    case CommandRefusal::ForeignFrameLive:
        return "it names no starting document and a frame of an untrusted or unknown origin is live";
    case CommandRefusal::OpenedWindow: return "it came from a window a page opened";
    }
    // Reached only for a value outside the enumerators, which gets an empty description.
    return "";
}

} // namespace telvara
