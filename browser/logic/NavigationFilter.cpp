// The navigation filter: error addresses, downloads, refused addresses, page commands.
#include "browser/logic/NavigationFilter.h"

#include <glib.h>

#include "platform/webview/AddressText.h"

namespace telvara {

namespace {

// An empty part never matches; std::string::find would otherwise report an empty string as found
// at position 0.
bool Contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(part) != std::string::npos;
}

// An address that is itself https (not one that merely mentions "https://") on a trusted origin.
bool TrustedHttpsAddress(const std::string& address, const TrustedOrigins& trusted)
{
    const std::optional<std::string> origin = WebOriginOf(address);
    // The scheme is compared case-insensitively on its first six characters, so "HTTPS:" passes as
    // well.
    return origin && g_ascii_strncasecmp(origin->c_str(), "https:", 6) == 0 && trusted.IsTrusted(*origin);
}

} // namespace

bool LooksLikeCommand(const std::string& address)
{
    // A "$" anywhere marks a command. "app:" counts only at the very start, and only in lower
    // case.
    return Contains(address, "$") || address.starts_with("app:");
}

bool CancelsNavigation(const NavigationVerdict& verdict)
{
    // Only a command that cancels drops the navigation; a GoOn command, Allow and ErrorPage let it
    // continue.
    if (const auto* command = std::get_if<verdict::Command>(&verdict))
        return command->after == AfterCommand::CancelNavigation;
    return std::holds_alternative<verdict::Cancel>(verdict) || std::holds_alternative<verdict::OpenOutside>(verdict) ||
           std::holds_alternative<verdict::Refused>(verdict);
}

bool IsOnHost(const std::string& rawAddress, const std::string& host)
{
    // An empty download host means there is none, so no address is on it.
    if (host.empty())
        return false;
    const std::optional<std::string> origin = WebOriginOf(rawAddress);
    if (!origin)
        return false;
    // The origin string is parsed again to read its host, which is compared case-insensitively.
    // The parsed URI is released before returning.
    GUri* uri = g_uri_parse(origin->c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr)
        return false;
    const char* found = g_uri_get_host(uri);
    const bool same = found != nullptr && g_ascii_strcasecmp(found, host.c_str()) == 0;
    g_uri_unref(uri);
    return same;
}

NavigationVerdict FilterNavigation(const NavigationAddress& address, const NavigationStarter& starter,
                                   const NavigationRules& rules)
{
    const std::string& text = address.text;
    if (Contains(text, "res://"))
        return verdict::ErrorPage{ErrorPageSize::Full};
    if (IsOnHost(address.raw, rules.downloadHost)) {
        // For the download host only a redirect is judged. A direct navigation there opens outside
        // whatever its starter.
        if (const CommandRefusal refusal = JudgeRedirect(starter, rules.trustedOrigins);
            refusal != CommandRefusal::None)
            return verdict::Refused{refusal};
        return verdict::OpenOutside{};
    }
    if (Contains(text, "https://") && !TrustedHttpsAddress(address.raw, rules.trustedOrigins))
        return verdict::Cancel{};
    // This is a plain substring test, so any text holding "/me" is cancelled, including longer
    // segments that begin with "me".
    if (Contains(text, "/me"))
        return verdict::Cancel{};
    if (!LooksLikeCommand(text))
        return verdict::Allow{};
    // The starter is judged against the raw address, whose origin is what the engine will actually
    // navigate to.
    if (const CommandRefusal refusal = JudgeCommandStarter(address.raw, starter, rules.trustedOrigins);
        refusal != CommandRefusal::None)
        return verdict::Refused{refusal};
    // Only the decoded text is matched against command words.
    return ClassifyCommand(text, rules.findCommand);
}

NavigationVerdict FilterNavigation(const std::string& rawAddress, const NavigationStarter& starter,
                                   const NavigationRules& rules)
{
    // The raw address is decoded once here; raw and decoded forms travel together in
    // NavigationAddress.
    return FilterNavigation(NavigationAddress{rawAddress, DecodeAddress(rawAddress)}, starter, rules);
}

NavigationVerdict ClassifyCommand(const std::string& address, const PageCommandFinder& findCommand)
{
    // The table is asked exactly once. With no finder, every address counts as unknown.
    const std::optional<PageCommand> command = findCommand ? findCommand(address) : std::nullopt;
    // An "app:" address is a command only when the table knows it, and it still loads.
    if (!Contains(address, "$"))
        return command ? NavigationVerdict(verdict::Command{command, AfterCommand::GoOn}) : verdict::Allow{};
    // Any "$" address cancels its navigation, even when the table knows no command in it (command
    // is then nullopt).
    return verdict::Command{command, AfterCommand::CancelNavigation};
}

NavigationVerdict FilterNavigation(const std::string& rawAddress, const std::string& sourcePage,
                                   const NavigationRules& rules)
{
    // The starter carries only the top page: no Referer, no frames, no unseen frames and no
    // redirect. The judgment therefore rests on the top page and the address's own origin.
    NavigationStarter starter;
    starter.topPage = sourcePage;
    return FilterNavigation(rawAddress, starter, rules);
}

} // namespace telvara
